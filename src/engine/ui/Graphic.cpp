/*
 * Works out the rectangles a graphic uses for hit tests and drawing, in its own RectTransform's
 * space. Sprite data comes from Sprites::Find, and a missing transform gives an empty rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Sprite.h"

namespace driftholm::engine {

namespace {
constexpr float kReferencePixelsPerUnit = 100;
}

RectTransform* Graphic::rectTransform() const { return gameObject() ? gameObject()->rectTransform() : nullptr; }

Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

Rect Graphic::raycastRect() const {
  RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  const Vec4& p = raycastPadding;
  // Positive padding shrinks the hit area and negative padding grows it: width 100 with x 10 and z
  // 20 starts 10 further in and is 70 wide.
  return {r.x + p.x, r.y + p.y, r.width - p.x - p.z, r.height - p.y - p.w};
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  const SpriteInfo* info = Sprites::Find(activeSprite());
  if (!rt || !info) return;
  // A sprite with 50 pixels per unit gets a factor of 2, so 64 pixels become 128 units.
  float unitsPerPixel = kReferencePixelsPerUnit / info->pixelsPerUnit;
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(info->size * unitsPerPixel);
}

Rect Image::GetDrawingRect() const {
  RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  const SpriteInfo* info = Sprites::Find(activeSprite());
  if (!preserveAspect || type == Type::Sliced || !info || info->size.x <= 0 || info->size.y <= 0 || r.width <= 0 ||
      r.height <= 0) {
    return r;
  }
  float spriteAspect = info->size.x / info->size.y;
  float rectAspect = r.width / r.height;
  // A 2:1 sprite in a 100 by 100 rectangle is drawn 100 by 50; a pivot y of 0.5 puts 25 of the
  // spare height below it.
  if (spriteAspect > rectAspect) {
    float h = r.width / spriteAspect;
    return {r.x, r.y + (r.height - h) * rt->pivot().y, r.width, h};
  }
  float w = r.height * spriteAspect;
  return {r.x + (r.width - w) * rt->pivot().x, r.y, w, r.height};
}

}  // namespace driftholm::engine
