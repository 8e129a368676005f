/*
 * Turns SDL events into touches, keys and text for the engine's Input, in two stages around each
 * frame. Handle runs between frames: it starts touches and passes keys on at once, but stores a
 * release that comes too soon after its press, and adds wheel steps to wheel_. AfterFrame then
 * makes those waiting changes, so that a frame runs between the start of a touch and its move or
 * end. Both stages share the finger's and the pinch's state, and every pointer position goes
 * through ToScreen.
 */
#include "window/InputBridge.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/ui/Input.h"

namespace driftholm::window {

// The window draws and feeds the engine's own objects.
using namespace engine;

// A size with a zero or negative side is ignored and the last good one stays, which keeps ToScreen
// from dividing by zero.
void InputBridge::SetSizes(Vec2 windowSize, Vec2 screenSize) {
  if (windowSize.x > 0 && windowSize.y > 0) window_ = windowSize;
  if (screenSize.x > 0 && screenSize.y > 0) screen_ = screenSize;
}

// Scales to the engine screen, holds the point within its edges and turns y to count from the
// bottom. With a 375x667 window and a 750x1334 screen, (100, 100) becomes (200, 1134).
Vec2 InputBridge::ToScreen(int x, int y) const {
  float sx = std::clamp(static_cast<float>(x) * screen_.x / window_.x, 0.0f, screen_.x);
  float sy = std::clamp(static_cast<float>(y) * screen_.y / window_.y, 0.0f, screen_.y);
  return {sx, screen_.y - sy};
}

KeyCode InputBridge::KeyFromSdl(SDL_Keycode key) {
  // The three ranges are mapped by offset, so KeyCode must keep its letters, digits and function
  // keys consecutive.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    default: return KeyCode::None;
  }
}

bool InputBridge::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      close_ = true;
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        close_ = true;
        return true;
      }
      if (auto* rt = Runtime::TryCurrent()) {
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) rt->SetFocus(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) rt->SetFocus(false);
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) rt->SetPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) rt->SetPaused(false);
      }
      return false;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also makes mouse events out of real touches; those carry SDL_TOUCH_MOUSEID and are
      // left out here.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
      at_ = ToScreen(e.button.x, e.button.y);
      if (endPending_) return false;  // pressed again before any frame saw the release: one tap
      Input::BeginTouch(kMouseFinger, at_);
      pressedAt_ = at_;
      down_ = true;
      beganThisFrame_ = true;
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      if (!down_ || endPending_) return false;
      at_ = ToScreen(e.motion.x, e.motion.y);
      // In the frame of the press only at_ is updated; a later move or the release carries the new
      // place.
      if (!beganThisFrame_) Input::MoveTouch(kMouseFinger, at_);
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || !down_) return false;
      at_ = ToScreen(e.button.x, e.button.y);
      if (beganThisFrame_) {
        endPending_ = true;  // a frame must see the press before the release
      } else {
        EndFinger();
      }
      return true;
    case SDL_MOUSEWHEEL: {
      float steps = static_cast<float>(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      if (steps == 0) return false;
      // The first step fixes the pinch's centre at the pointer. Later steps only add up, also
      // while the fingers are lifted for a new grip, when wheel_ still holds the rest.
      if (!pinch_ && wheel_ == 0) {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        pinchCentre_ = ToScreen(mx, my);
        BeginPinch();
      }
      wheel_ += steps;
      idle_ = 0;
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return false;
      KeyCode k = KeyFromSdl(e.key.keysym.sym);
      if (k == KeyCode::None) return false;
      if (e.type == SDL_KEYDOWN) Input::PressKey(k); else Input::ReleaseKey(k);
      return true;
    }
    case SDL_TEXTINPUT:
      Input::AddText(e.text.text);
      return true;
    default:
      return false;
  }
}

// Leaves wheel_ alone, so steps carried over from a previous grip are still made from the fresh
// distance.
void InputBridge::BeginPinch() {
  distance_ = kPinchStart;
  Vec2 half{distance_ / 2, 0};
  Input::BeginTouch(kPinchFingers[0], pinchCentre_ - half);
  Input::BeginTouch(kPinchFingers[1], pinchCentre_ + half);
  pinch_ = true;
  idle_ = 0;
}

void InputBridge::EndPinch() {
  Vec2 half{distance_ / 2, 0};
  Input::EndTouch(kPinchFingers[0], pinchCentre_ - half);
  Input::EndTouch(kPinchFingers[1], pinchCentre_ + half);
  pinch_ = false;
  idle_ = 0;
}

void InputBridge::MovePinch() {
  Vec2 half{distance_ / 2, 0};
  Input::MoveTouch(kPinchFingers[0], pinchCentre_ - half);
  Input::MoveTouch(kPinchFingers[1], pinchCentre_ + half);
}

// Only the press and release points are compared: a drag that comes back to within 20 screen
// pixels of its start counts as a tap.
void InputBridge::EndFinger() {
  Input::EndTouch(kMouseFinger, at_);
  down_ = false;
  // As the game tells a tap from a drag.
  if (Vec2::Distance(pressedAt_, at_) < 20) tapEnded_ = at_;
}

std::optional<Vec2> InputBridge::TakeTap() {
  std::optional<Vec2> t = tapSeen_;
  tapSeen_.reset();
  return t;
}

void InputBridge::AfterFrame() {
  beganThisFrame_ = false;
  // A release the frame just run has seen.
  if (tapEnded_) {
    // Comes before the pending release below: a tap ended in this call is reported by the next
    // one, after a frame has run with it.
    tapSeen_ = tapEnded_;
    tapEnded_.reset();
  }
  if (endPending_) {
    EndFinger();
    endPending_ = false;
  }
  if (!pinch_) {
    // Steps left over when the fingers ran out of room: they take a fresh grip and go on.
    if (wheel_ != 0) BeginPinch();
    // Returns even after gripping, so a frame sees the fingers at their starting distance before
    // they move.
    return;
  }
  // The frame just run saw the fingers at their limit. They lift now, grip in the next call and
  // move in the one after.
  if (regrip_) {
    EndPinch();
    regrip_ = false;
    return;
  }
  if (wheel_ != 0) {
    // Each wheel step spreads (or closes) the fingers by the same few pixels, so every click
    // zooms alike; fingers that would close past each other or spread past the screen stop there
    // and grip again, so the wheel reaches every size a pinch can.
    const float lo = 20.0f, hi = std::max(screen_.x, screen_.y);
    const float wanted = distance_ + kWheelStepPixels * wheel_;
    const float reached = std::clamp(wanted, lo, hi);
    // What did not fit is turned back into steps. From 200, six steps inwards want -40 and reach
    // 20, leaving -1.5 steps; after the new grip these close the fingers from 200 to 140.
    wheel_ = (wanted - reached) / kWheelStepPixels;
    // A rounding remainder must not count as a step, or it would cause a needless new grip.
    if (std::fabs(wheel_) < 0.01f) wheel_ = 0;
    regrip_ = wheel_ != 0;
    distance_ = reached;
    MovePinch();
  } else if (++idle_ >= kPinchIdleFrames) {
    EndPinch();
  }
}

}  // namespace driftholm::window
