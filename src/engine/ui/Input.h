#pragma once
// Per-frame input state. The front end (or a test) feeds it between frames; game code and the
// event system read it during the frame. "This frame" flags and touch phases belong to the frame
// that follows the feed and age on their own when the next frame starts: a press is "down" for
// one frame only, an unmoved touch turns stationary, an ended touch disappears.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace driftholm::engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{};       // pixels, origin at the lower-left corner of the screen
  Vec2 deltaPosition{};  // pixels moved since the previous frame
};

enum class KeyCode {
  None,
  Escape, Return, KeypadEnter, Space, Backspace, Tab,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

class Input {
 public:
  // Reading.
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool mousePresent();
  static Vec3 mousePosition();
  // Buttons: 0 left, 1 right, 2 middle.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mouseScrollDelta();
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // The text typed in this frame (UTF-8), as the keyboard composed it.
  static const std::string& inputString();

  // Feeding, before the frame the input belongs to.
  static void BeginTouch(int fingerId, Vec2 position);
  static void MoveTouch(int fingerId, Vec2 position);
  static void EndTouch(int fingerId, Vec2 position);
  static void CancelTouch(int fingerId);
  static void SetMousePosition(Vec2 position);
  static void PressMouseButton(int button);
  static void ReleaseMouseButton(int button);
  static void AddScroll(Vec2 delta);
  static void PressKey(KeyCode key);
  static void ReleaseKey(KeyCode key);
  static void AddText(std::string_view utf8);
  static void SetScreenSize(int width, int height);

  // Forgets everything, screen size included (750x1334).
  static void Reset();
};

struct Screen {
  static int width();
  static int height();
};

}  // namespace driftholm::engine
