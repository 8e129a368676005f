/*
 * Schedules actions as coroutines on one component per scene. The static calls find or create that
 * helper through Get and pass the request to its Delay methods, so a request made without a
 * running game is logged and dropped. A condition that already holds runs its action inside the
 * call, with no coroutine.
 */
#include "game/core/MonoHelper.h"

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"

namespace driftholm {
namespace {
engine::Routine WhenTrue(ResultCallBack<bool> status, std::function<void()> action) {
  // Named: the predicate owns a copy of the callback list.
  engine::WaitUntil holds{[status] { return status.Invoke(); }};
  co_await holds;
  action();
}
}  // namespace

MonoHelper* MonoHelper::Get() {
  // The handle turns null once the helper is destroyed with its scene, so a stale cache falls
  // through to the search below.
  if (MonoHelper* cached = ins.get()) return cached;
  if (!engine::Runtime::TryCurrent()) {
    engine::Log::Error("MonoHelper: no game is running");
    return nullptr;
  }
  engine::GameObject* go = engine::GameObject::Find(kObjectName);
  if (!go) go = engine::GameObject::Create(kObjectName);
  MonoHelper* helper = go->GetOrAddComponent<MonoHelper>();
  ins = engine::Handle<MonoHelper>(helper);
  return helper;
}

void MonoHelper::DelayAction(float time, std::function<void()> action) {
  if (MonoHelper* helper = Get()) helper->Delay(time, std::move(action));
}

void MonoHelper::DelayAction(ResultCallBack<bool> status, std::function<void()> action) {
  if (MonoHelper* helper = Get()) helper->Delay(std::move(status), std::move(action));
}

void MonoHelper::Delay(float time, std::function<void()> action) {
  // An empty action would fail when it came due; it is refused now, where the caller can be seen.
  if (!action) {
    engine::Log::Error("MonoHelper.Delay: empty action");
    return;
  }
  StartCoroutine(engine::AfterSeconds(time, std::move(action)), engine::RoutinePolicy::SurviveDeactivation);
}

void MonoHelper::Delay(ResultCallBack<bool> status, std::function<void()> action) {
  if (!action) {
    engine::Log::Error("MonoHelper.Delay: empty action");
    return;
  }
  if (status.Invoke()) {
    action();
    return;
  }
  // Only a condition that is false now needs a coroutine; under this policy the wait goes on while
  // the helper object is inactive.
  StartCoroutine(WhenTrue(std::move(status), std::move(action)), engine::RoutinePolicy::SurviveDeactivation);
}

}  // namespace driftholm
