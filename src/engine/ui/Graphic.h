#pragma once
// Drawn UI elements. Plain data the window draws from; the event system hit-tests the ones that
// are raycast targets against their rectangle (shrunk by the raycast padding).
#include <string>

#include "engine/GameObject.h"

namespace driftholm::engine {

class Canvas;
struct UIMesh;

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  std::string material;   // empty: the default material
  Vec4 raycastPadding{};  // left, bottom, right, top; positive shrinks the hit area, negative widens it

  RectTransform* rectTransform() const;
  // The nearest canvas at or above the graphic.
  Canvas* canvas() const;
  // The rectangle that takes taps, in the graphic's own space.
  Rect raycastRect() const;
  virtual void SetNativeSize() {}
  // The graphic's own vertices before mesh effects (UIMesh.h): its rectangle as one quad.
  virtual void OnPopulateMesh(UIMesh& mesh) const;
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // Fill origins: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 90 the corners
  // 0 bottom-left .. 3 bottom-right clockwise; radial 180 and 360 the edges 0 bottom, 1 left,
  // 2 top, 3 right.

  std::string sprite;
  std::string overrideSprite;  // drawn instead of `sprite` while set
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool fillCenter = true;  // sliced: draw the middle cell
  bool preserveAspect = false;
  float pixelsPerUnitMultiplier = 1;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }
  const std::string& activeSprite() const { return overrideSprite.empty() ? sprite : overrideSprite; }
  // Sizes the rectangle to the sprite's pixels (anchors collapse to the minimum anchor). Nothing
  // happens when the sprite's size is not known.
  void SetNativeSize() override;
  // Where the sprite is drawn inside the rectangle: all of it, or the centred largest box of the
  // sprite's shape when `preserveAspect` is set on a simple or filled image.
  Rect GetDrawingRect() const;

 private:
  float fillAmount_ = 1;
};

}  // namespace driftholm::engine
