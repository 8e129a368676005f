#pragma once
// The touch reader of the world: turns the first finger (or the left mouse button) into start,
// move, stationary and end callbacks with screen positions in pixels. A gesture that begins on
// the interface sends nothing, so a finger on a button never pans the world.
#include "engine/Math.h"
#include "game/core/CallBack.h"

namespace driftholm {

class UserInput {
 public:
  using Handler = CallBack<engine::Vec2>;

  UserInput(Handler controlStart, Handler controlMove, Handler controlEnd);
  UserInput(Handler controlStart, Handler controlMove, Handler controlStationary, Handler controlEnd);

  // Reads this frame's input; the owner calls it once a frame.
  void UserControl();
  void WXInit() {}

  // The current gesture began outside every interface element; callbacks fire only while set.
  bool ignoreUI = false;

 private:
  void TouchControl();
  void MouseControl();
  static void Send(Handler& handler, engine::Vec2 pos);

  bool moving = false;
  engine::Vec3 prevPos{};
  float threshold = 1;
  Handler controlStart, controlMove, controlStationary, controlEnd;
};

}  // namespace driftholm
