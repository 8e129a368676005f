#pragma once
// The touch reader of the world (gestures: start, move, stationary, end). The gesture logic lands
// with the camera and input work; until then it only holds the handlers.
#include <functional>

#include "engine/Math.h"

namespace driftholm {

class UserInput {
 public:
  using Handler = std::function<void(engine::Vec2)>;
  UserInput(Handler start, Handler move, Handler stationary, Handler end)
      : onStart(std::move(start)), onMove(std::move(move)), onStationary(std::move(stationary)), onEnd(std::move(end)) {}
  void UserControl() {}
  Handler onStart, onMove, onStationary, onEnd;
};

}  // namespace driftholm
