/*
 * Passes a tap and the painted scene's buildings on to the view's function of the same name.
 */
#include "window/PictureTaps.h"

#include "game/view/WorldScene.h"
#include "window/FramePainter.h"

namespace driftholm::window {

bool TapThroughPicture(const FramePainter& painter, engine::Vec2 at) {
  return view::TapThroughPicture(painter.drawer().world().buildings(), at);
}

}  // namespace driftholm::window
