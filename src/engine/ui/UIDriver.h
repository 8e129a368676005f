#pragma once
// Drives the UI the way a player would, for tests: each gesture step feeds the input and runs a
// frame, so taps go through the hit test like real ones (a covered button is not reached).
#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace driftholm::engine {

class Runtime;
class GameObject;

class UIDriver {
 public:
  explicit UIDriver(Runtime& runtime, double frameSeconds = 1.0 / 60.0);

  // Use the mouse's left button instead of finger 0.
  void UseMouse(bool mouse) { mouse_ = mouse; }

  // One frame each.
  void PressAt(Vec2 screen);
  void MoveTo(Vec2 screen);
  void Release();
  // Press and release at one point: two frames.
  void TapAt(Vec2 screen);
  // Press at `from`, move in `steps` frames to `to`, release there.
  void Drag(Vec2 from, Vec2 to, int steps = 5);
  void Frame();

  // Taps the middle of the object found by name or slash path ("Canvas/Panel/Button"). False
  // (with an error line) when there is no such active object or its middle is off screen.
  bool Tap(std::string_view path);
  // The text of the plain or rich text on the object at `path` (as set, markup kept).
  std::optional<std::string> ReadText(std::string_view path) const;
  // The middle of the object's rectangle in screen pixels.
  static std::optional<Vec2> ScreenCenterOf(const GameObject* object);

 private:
  Runtime& runtime_;
  double dt_;
  bool mouse_ = false;
  bool down_ = false;
  Vec2 at_{};
};

}  // namespace driftholm::engine
