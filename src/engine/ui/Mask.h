#pragma once
// Clip what lies under them to their rectangle, for drawing and for taps alike.
#include "engine/GameObject.h"

namespace driftholm::engine {

// Clips by the shape of the graphic on the same object (drawn as its rectangle here).
class Mask : public Component {};

// Clips to the rectangle.
class RectMask2D : public Component {};

}  // namespace driftholm::engine
