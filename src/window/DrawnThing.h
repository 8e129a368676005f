#pragma once
// What was drawn, for a screenshot's record and for tests: the view's record of a frame.
#include "game/view/DrawList.h"

namespace driftholm::window {

using view::DrawnThing;

}  // namespace driftholm::window
