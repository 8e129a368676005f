#pragma once
// Internal: the routine scheduler of the runtime.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace driftholm::engine {

namespace detail {
struct RoutineEntry {
  RoutineId id = 0;
  Handle<Component> owner;
  const Component* ownerRaw = nullptr;
  RoutinePolicy policy = RoutinePolicy::StopOnDeactivate;
  std::string tag;
  Routine routine;
  std::coroutine_handle<> leaf;
  int wait = kWaitNone;
  double waitValue = 0;  // target time for timed waits
  std::int64_t waitFrame = 0;
  std::int64_t waitFixed = 0;
  std::function<bool()> predicate;
  bool recorded = false;
  bool running = false;
  bool killed = false;
  bool finished = false;
};
RoutineEntry* SetCurrentEntry(RoutineEntry* e);
}  // namespace detail

class Scheduler {
 public:
  struct Clock {
    std::int64_t frame;
    std::int64_t fixedSteps;
    double time;
    double unscaledTime;
  };

  RoutineId Start(Component* owner, Routine routine, RoutinePolicy policy, std::string tag, const Clock& clock);
  void Stop(RoutineId id);
  void StopOwner(const Component* owner);
  void StopTagged(const Component* owner, std::string_view tag);
  bool HasTagged(const Component* owner, std::string_view tag) const;
  // Kills routines whose owner matches `pred`.
  void StopWhere(const std::function<bool(const detail::RoutineEntry&)>& pred);
  // Resumes every routine whose wait of `kind` is satisfied.
  void Resume(int kind, const Clock& clock);
  void Clear();
  std::size_t size() const;

 private:
  void Step(detail::RoutineEntry& e, const Clock& clock);
  void Kill(detail::RoutineEntry& e);
  void Compact();
  std::vector<std::unique_ptr<detail::RoutineEntry>> entries_;
  RoutineId nextId_ = 0;
  int depth_ = 0;
};

}  // namespace driftholm::engine
