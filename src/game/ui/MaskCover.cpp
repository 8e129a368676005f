/*
 * Sizes the object's image once, in Start, to coverRate times the screen: at 1.1, a 1000 by 2000
 * screen gives 1100 by 2200. An object without an image is left alone.
 */
#include "game/ui/MaskCover.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"

namespace driftholm {

void MaskCover::Start() {
  auto* image = gameObject()->GetComponent<engine::Image>();
  if (!image) return;
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const engine::Vec2 size{coverRate * w, coverRate * h};
  image->rectTransform()->SetSizeDelta(size);
  if (gameObject()->name() == "Bg") {
    engine::Log::Info("(" + engine::ToText(size.x) + ", " + engine::ToText(size.y) + ")_" + engine::ToText(coverRate * h) + "_" +
                      engine::ToText(h) + "_" + engine::ToText(coverRate));
  }
}

}  // namespace driftholm
