/*
 * Plays gestures as input events, each followed by a frame so the UI reacts before the next one.
 * Tap finds an object, converts its middle to screen pixels, then presses and releases there. The
 * driver remembers whether it is pressing and the last position, which Release uses as the lifting
 * point.
 */
#include "engine/ui/UIDriver.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace driftholm::engine {

UIDriver::UIDriver(Runtime& runtime, double frameSeconds) : runtime_(runtime), dt_(frameSeconds) {}

void UIDriver::Frame() { runtime_.StepFrame(dt_); }

void UIDriver::PressAt(Vec2 p) {
  // A press still held is let go first, which costs one extra frame.
  if (down_) Release();
  at_ = p;
  down_ = true;
  if (mouse_) {
    Input::SetMousePosition(p);
    Input::PressMouseButton(0);
  } else {
    Input::BeginTouch(0, p);
  }
  Frame();
}

void UIDriver::MoveTo(Vec2 p) {
  at_ = p;
  // The mouse moves with or without a press, so it can hover; a finger has a position only while
  // it is down.
  if (mouse_) {
    Input::SetMousePosition(p);
  } else if (down_) {
    Input::MoveTouch(0, p);
  }
  Frame();
}

void UIDriver::Release() {
  if (down_) {
    if (mouse_) {
      Input::SetMousePosition(at_);
      Input::ReleaseMouseButton(0);
    } else {
      Input::EndTouch(0, at_);
    }
    down_ = false;
  }
  Frame();
}

void UIDriver::TapAt(Vec2 p) {
  PressAt(p);
  Release();
}

void UIDriver::Drag(Vec2 from, Vec2 to, int steps) {
  PressAt(from);
  if (steps < 1) steps = 1;
  // With five steps the points lie at 0.2, 0.4, 0.6, 0.8 and 1 of the way, so the last move lands
  // on the target.
  for (int i = 1; i <= steps; ++i) MoveTo(Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
  Release();
}

std::optional<Vec2> UIDriver::ScreenCenterOf(const GameObject* object) {
  RectTransform* rt = object ? object->rectTransform() : nullptr;
  if (!rt) return std::nullopt;
  Canvas::ForceUpdateCanvases();
  Rect r = rt->rect();
  Vec3 mid = rt->TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0});
  Vec2 screen;
  if (!RectTransformUtility::WorldToScreenPoint(rt, mid, &screen)) return std::nullopt;
  return screen;
}

bool UIDriver::Tap(std::string_view path) {
  GameObject* o = GameObject::Find(path);
  if (!o) {
    Log::Error("tap: no active object at '" + std::string(path) + "'");
    return false;
  }
  auto p = ScreenCenterOf(o);
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // The far edges are excluded: on a screen 800 wide, x runs from 0 to just under 800.
  if (!p || p->x < 0 || p->y < 0 || p->x >= w || p->y >= h) {
    Log::Error("tap: '" + std::string(path) + "' is not on screen");
    return false;
  }
  TapAt(*p);
  return true;
}

std::optional<std::string> UIDriver::ReadText(std::string_view path) const {
  GameObject* o = GameObject::Find(path);
  if (!o) return std::nullopt;
  auto* t = o->GetComponent<TextGraphic>();
  if (!t) return std::nullopt;
  return t->text;
}

}  // namespace driftholm::engine
