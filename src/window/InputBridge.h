#pragma once
// Turns desktop events into the engine's input, as a phone would give it: the left mouse button is
// one finger, the wheel a two-finger pinch around the pointer, Escape and the left arrow the keys
// the game reads for "back". Events arrive between frames; AfterFrame() moves on what must wait
// for the next frame (a release in the same frame as its press, the pinch's spreading).
#include <SDL.h>

#include <optional>

#include "engine/Math.h"

namespace driftholm::engine {
enum class KeyCode;
}  // namespace driftholm::engine

namespace driftholm::window {

class InputBridge {
 public:
  static constexpr int kMouseFinger = 0;
  static constexpr int kPinchFingers[2] = {1, 2};
  static constexpr float kPinchStart = 200;  // pixels between the pinch fingers when it begins
  static constexpr int kPinchIdleFrames = 8; // frames without a wheel step that end the pinch
  static constexpr float kWheelStepPixels = 40;  // how far one wheel click moves the fingers

  // `windowSize` is the size mouse events are measured in; the engine screen is `screenSize`.
  void SetSizes(engine::Vec2 windowSize, engine::Vec2 screenSize);
  // Feeds one event; true when it was input (or a close) the bridge used.
  bool Handle(const SDL_Event& e);
  // Call after each runtime frame.
  void AfterFrame();

  // A tap the game has seen end since the last call (the finger let go near where it went down):
  // where it was let go, once.
  std::optional<engine::Vec2> TakeTap();

  bool closeRequested() const { return close_; }
  bool fingerDown() const { return down_; }
  bool pinching() const { return pinch_; }
  float pinchDistance() const { return distance_; }

  static engine::KeyCode KeyFromSdl(SDL_Keycode key);

 private:
  engine::Vec2 ToScreen(int x, int y) const;
  void BeginPinch();
  void EndPinch();
  void MovePinch();

  engine::Vec2 window_{750, 1334}, screen_{750, 1334};
  bool close_ = false;
  // The finger.
  bool down_ = false;
  bool beganThisFrame_ = false;
  bool endPending_ = false;
  engine::Vec2 at_{};
  engine::Vec2 pressedAt_{};
  std::optional<engine::Vec2> tapEnded_, tapSeen_;  // let go; and seen by a frame since
  void EndFinger();
  // The pinch.
  bool pinch_ = false;
  engine::Vec2 pinchCentre_{};
  float distance_ = kPinchStart;
  float wheel_ = 0;  // steps not yet made
  int idle_ = 0;
  bool regrip_ = false;  // the fingers ran out of room: they lift and grip again
};

}  // namespace driftholm::window
