#pragma once
// Internal: the routine scheduler of the runtime. Routines resume in the order they were started;
// each owner also keeps its own list of them, so stopping or asking about one owner's routines
// costs what that owner has, not what the world has.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace driftholm::engine {

namespace detail {
// The fields every frame's pass reads come first and fill one cache line.
struct alignas(64) RoutineEntry {
  bool finished = false;
  bool killed = false;
  bool running = false;  // resuming, or inside its predicate: a kill only marks it
  bool recorded = false;
  bool counted = false;  // in the scheduler's count of its wait's kind
  int wait = kWaitNone;
  std::int64_t waitFrame = 0;
  std::int64_t waitFixed = 0;
  double waitValue = 0;  // target time for timed waits
  // The frame's main pass skips the entry while its time is below this: a timed wait's target,
  // minus infinity for every other wait (and for a routine whose owner went, which that pass
  // stops).
  double wake = -std::numeric_limits<double>::infinity();
  PredicateRef predicate;
  std::coroutine_handle<> leaf;
  // The owner, linked into its list; null once the routine ended or the owner went (an owner
  // stops its routines before it goes, and one freed without that leaves them detached).
  Component* ownerRaw = nullptr;

  RoutineId id = 0;
  std::size_t slot = 0;  // its place in the scheduler's list
  RoutineEntry* ownerPrev = nullptr;
  RoutineEntry* ownerNext = nullptr;
  RoutinePolicy policy = RoutinePolicy::StopOnDeactivate;
  std::string tag;
  Routine routine;

  // Back to a fresh entry for the next routine, keeping the tag's storage.
  void Reuse() {
    finished = killed = running = recorded = counted = false;
    wait = kWaitNone;
    waitFrame = waitFixed = 0;
    waitValue = 0;
    wake = -std::numeric_limits<double>::infinity();
    predicate = {};
    leaf = {};
    ownerRaw = nullptr;
    id = 0;
    slot = 0;
    ownerPrev = ownerNext = nullptr;
    policy = RoutinePolicy::StopOnDeactivate;
    tag.clear();
    routine = Routine{};
  }
};
RoutineEntry* SetCurrentEntry(RoutineEntry* e);
// Invokes carry "invoke:<name>" as their tag.
inline constexpr std::string_view kInvokePrefix = "invoke:";
inline bool IsInvokeTag(std::string_view tag) { return tag.starts_with(kInvokePrefix); }
inline bool IsInvokeTag(std::string_view tag, std::string_view name) {
  return tag.size() == kInvokePrefix.size() + name.size() && IsInvokeTag(tag) && tag.ends_with(name);
}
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
  // The owner's routines that stop when its object leaves the active hierarchy.
  void StopOwnerOnDeactivate(const Component* owner);
  void StopTagged(const Component* owner, std::string_view tag);
  bool HasTagged(const Component* owner, std::string_view tag) const;
  // Kills the owner's routines that match `pred`.
  void StopOwnerWhere(const Component* owner, const std::function<bool(const detail::RoutineEntry&)>& pred);
  // Resumes every routine whose wait of `kind` is satisfied.
  void Resume(int kind, const Clock& clock);
  void Clear();
  std::size_t size() const { return live_; }
  // The owner's live routines, for tests and counters.
  std::size_t CountOwned(const Component* owner) const;
  // How many waiting routines the last main pass looked into (timed ones not due are passed
  // over unread), for tests.
  std::size_t lookedAt() const { return lookedAt_; }

  // The owner is going away: its routines forget it (they are stopped before this).
  static void Detach(Component* owner);

 private:
  void Step(detail::RoutineEntry& e, const Clock& clock);
  bool Poll(detail::RoutineEntry& e);
  void Kill(detail::RoutineEntry& e);
  void Ended(detail::RoutineEntry& e);
  void Link(detail::RoutineEntry& e, Component* owner);
  static void Unlink(detail::RoutineEntry& e);
  template <class Pred>
  void KillOwned(const Component* owner, Pred&& pred);
  void Compact(bool force = false);
  // Few routines wait for a fixed step or the frame's end: the passes for those kinds look at the
  // list only while someone waits so.
  static int RareKind(int wait) {
    return wait == detail::kWaitFixedStep ? 0 : wait == detail::kWaitEndOfFrame ? 1 : -1;
  }
  void Count(detail::RoutineEntry& e);
  void Uncount(detail::RoutineEntry& e);
  std::size_t rareWaiting_[2] = {0, 0};
  static constexpr std::size_t kSpareEntries = 256;
  std::vector<std::unique_ptr<detail::RoutineEntry>> entries_;
  std::vector<std::unique_ptr<detail::RoutineEntry>> spare_;
  std::vector<unsigned char> over_;  // by place: 1 once the routine there ended, so passes skip it unread
  RoutineId nextId_ = 0;
  std::size_t live_ = 0;
  std::size_t ended_ = 0;
  std::size_t lookedAt_ = 0;
  int depth_ = 0;
};

}  // namespace driftholm::engine
