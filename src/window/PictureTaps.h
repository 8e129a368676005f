#pragma once
// The window draws the buildings taller than the game's own tap boxes (a locked building's sign
// stands above its plot). A tap on such a picture, where neither the interface nor anything of the
// world takes it, is handed to the game as a tap on the building's own place.
#include "engine/Math.h"

namespace driftholm::window {

class FramePainter;

// `at` is where the tap was let go (engine pixels, origin lower left). True when it was handed on.
bool TapThroughPicture(const FramePainter& painter, engine::Vec2 at);

}  // namespace driftholm::window
