#pragma once
// A call a building makes a little later, in game time. It dies with the component that owns
// it, so a delayed step never reaches a building or character that is gone.
#include <functional>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"

namespace driftholm {

inline engine::Routine DelayedCall(float seconds, std::function<void()> fn) {
  co_await engine::WaitForSeconds{seconds};
  fn();
}

inline engine::RoutineId Later(engine::Component* owner, float seconds, std::function<void()> fn) {
  return owner->StartCoroutine(DelayedCall(seconds, std::move(fn)), engine::RoutinePolicy::SurviveDeactivation);
}

// The live manager of a type when the world has one; never makes one just to be asked.
template <class T>
T* Existing() {
  if (!T::IsNull()) return T::Instance();
  auto* rt = engine::Runtime::TryCurrent();
  return rt ? rt->template FindObjectOfType<T>() : nullptr;
}

}  // namespace driftholm
