#include "game/core/UserInput.h"

#include <utility>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"

namespace driftholm {

using engine::Input;
using engine::TouchPhase;

namespace {
bool OverUI(int pointerId) {
  auto* events = engine::EventSystem::current();
  return events && events->IsPointerOverGameObject(pointerId);
}
}  // namespace

UserInput::UserInput(Handler controlStart, Handler controlMove, Handler controlEnd)
    : controlStart(std::move(controlStart)), controlMove(std::move(controlMove)), controlEnd(std::move(controlEnd)) {}

UserInput::UserInput(Handler controlStart, Handler controlMove, Handler controlStationary, Handler controlEnd)
    : controlStart(std::move(controlStart)),
      controlMove(std::move(controlMove)),
      controlStationary(std::move(controlStationary)),
      controlEnd(std::move(controlEnd)) {}

void UserInput::UserControl() {
  if (Input::touchCount() > 0) {
    TouchControl();
  } else {
    MouseControl();
  }
}

void UserInput::Send(Handler& handler, engine::Vec2 pos) {
  if (!handler.empty()) handler.Invoke(pos);
}

void UserInput::TouchControl() {
  // Only the first finger steers; a second one is the camera's pinch.
  engine::Touch touch = Input::GetTouch(0);
  if (touch.phase == TouchPhase::Began) ignoreUI = !OverUI(touch.fingerId);
  Handler* handler = nullptr;
  switch (touch.phase) {
    case TouchPhase::Began: handler = &controlStart; break;
    case TouchPhase::Moved: handler = &controlMove; break;
    case TouchPhase::Stationary: handler = &controlStationary; break;
    case TouchPhase::Ended: handler = &controlEnd; break;
    case TouchPhase::Canceled: return;  // a cancelled gesture never ends
  }
  if (ignoreUI) Send(*handler, touch.position);
}

void UserInput::MouseControl() {
  engine::Vec3 pos = Input::mousePosition();
  engine::Vec2 pos2{pos.x, pos.y};
  if (Input::GetMouseButtonDown(0)) {
    ignoreUI = !OverUI(engine::EventSystem::kMouseLeftId);
    // A press always begins a new gesture, even when the last release was never read (input
    // switched off meanwhile); otherwise the start would be skipped and the first move would
    // jump from the old gesture's position.
    moving = false;
  }
  if (Input::GetMouseButton(0) && ignoreUI) {
    if (!moving) {
      moving = true;
      Send(controlStart, pos2);
    }
    if (engine::Vec3::Distance(prevPos, pos) < threshold) {
      Send(controlStationary, pos2);
    } else {
      Send(controlMove, pos2);
    }
  } else if (Input::GetMouseButtonUp(0) && ignoreUI) {
    moving = false;
    Send(controlEnd, pos2);
  }
  prevPos = pos;
}

}  // namespace driftholm
