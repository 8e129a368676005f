#pragma once
// Where a scripted tap on an object lands, in engine pixels (origin lower left): a world object
// where the camera sees it, a UI element in the middle of what it and its children draw. Nothing
// when the object is missing, hidden or off the screen.
#include <optional>
#include <string>

#include "engine/Math.h"

namespace driftholm::window {

std::optional<engine::Vec2> TapPoint(const std::string& target, engine::Vec2 screen);

}  // namespace driftholm::window
