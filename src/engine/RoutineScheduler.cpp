#include "engine/RoutineScheduler.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/Log.h"

namespace driftholm::engine {

using detail::RoutineEntry;

RoutineId Scheduler::Start(Component* owner, Routine routine, RoutinePolicy policy, std::string tag,
                           const Clock& clock) {
  if (!routine.valid() || routine.done()) return 0;
  std::unique_ptr<RoutineEntry> entry;
  if (spare_.empty()) {
    entry = std::make_unique<RoutineEntry>();
  } else {
    entry = std::move(spare_.back());
    spare_.pop_back();
  }
  entry->id = ++nextId_;
  entry->policy = policy;
  entry->tag = std::move(tag);
  entry->leaf = routine.h_;
  entry->routine = std::move(routine);
  RoutineEntry* e = entry.get();
  e->slot = entries_.size();
  entries_.push_back(std::move(entry));
  over_.push_back(0);
  ++live_;
  Link(*e, owner);
  RoutineId id = e->id;
  ++depth_;
  Step(*e, clock);
  --depth_;
  Compact();
  return id;
}

void Scheduler::Link(RoutineEntry& e, Component* owner) {
  if (!owner) return;
  e.ownerRaw = owner;
  e.ownerNext = nullptr;
  RoutineEntry* head = owner->routineHead_;
  if (!head) {
    owner->routineHead_ = &e;
    e.ownerPrev = &e;
    return;
  }
  RoutineEntry* tail = head->ownerPrev;
  tail->ownerNext = &e;
  e.ownerPrev = tail;
  head->ownerPrev = &e;
}

void Scheduler::Unlink(RoutineEntry& e) {
  Component* owner = e.ownerRaw;
  if (!owner) return;
  RoutineEntry* head = owner->routineHead_;
  if (&e == head) {
    owner->routineHead_ = e.ownerNext;
    if (e.ownerNext) e.ownerNext->ownerPrev = e.ownerPrev;  // the last one
  } else {
    e.ownerPrev->ownerNext = e.ownerNext;
    (e.ownerNext ? e.ownerNext->ownerPrev : head->ownerPrev) = e.ownerPrev;
  }
  e.ownerRaw = nullptr;
  e.ownerPrev = e.ownerNext = nullptr;
}

void Scheduler::Detach(Component* owner) {
  for (RoutineEntry* e = owner->routineHead_; e;) {
    RoutineEntry* next = e->ownerNext;
    e->ownerRaw = nullptr;
    e->wake = -std::numeric_limits<double>::infinity();  // the next main pass stops it
    e->ownerPrev = e->ownerNext = nullptr;
    e = next;
  }
  owner->routineHead_ = nullptr;
}

void Scheduler::Count(RoutineEntry& e) {
  const int k = RareKind(e.wait);
  if (k < 0 || e.counted) return;
  e.counted = true;
  ++rareWaiting_[k];
}

void Scheduler::Uncount(RoutineEntry& e) {
  if (!e.counted) return;
  e.counted = false;
  --rareWaiting_[RareKind(e.wait)];
}

void Scheduler::Step(RoutineEntry& e, const Clock& clock) {
  Uncount(e);
  e.running = true;
  e.recorded = false;
  RoutineEntry* old = detail::SetCurrentEntry(&e);
  e.leaf.resume();
  detail::SetCurrentEntry(old);
  e.running = false;
  if (e.killed) {
    e.routine = Routine{};
    return;
  }
  if (e.routine.done()) {
    Ended(e);
    return;
  }
  if (!e.recorded) {
    Log::Error("routine suspended on something that is not a routine wait; stopped");
    Kill(e);
    return;
  }
  e.waitFrame = clock.frame;
  e.waitFixed = clock.fixedSteps;
  if (e.wait == detail::kWaitSeconds) e.waitValue += clock.time;
  if (e.wait == detail::kWaitRealSeconds) e.waitValue += clock.unscaledTime;
  // The main pass compares `time + 1e-6 >= waitValue`; below the target it need not look.
  e.wake = e.wait == detail::kWaitSeconds && e.ownerRaw ? e.waitValue : -std::numeric_limits<double>::infinity();
  Count(e);
}

// A predicate lives in the routine's frame: the frame stays until the call has returned.
bool Scheduler::Poll(RoutineEntry& e) {
  if (!e.predicate) return true;
  e.running = true;
  bool ready = e.predicate();
  e.running = false;
  if (e.killed) {
    e.routine = Routine{};
    return false;
  }
  return ready;
}

void Scheduler::Ended(RoutineEntry& e) {
  Uncount(e);
  e.finished = true;
  over_[e.slot] = 1;
  Unlink(e);
  --live_;
  ++ended_;
  e.predicate = {};
  e.routine = Routine{};
}

void Scheduler::Kill(RoutineEntry& e) {
  if (e.finished || e.killed) return;
  Uncount(e);
  e.killed = true;
  over_[e.slot] = 1;
  Unlink(e);
  --live_;
  ++ended_;
  e.predicate = {};
  if (!e.running) e.routine = Routine{};
}

void Scheduler::Stop(RoutineId id) {
  // Entries stay in start order, so ids ascend.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const std::unique_ptr<RoutineEntry>& e, RoutineId want) { return e->id < want; });
  if (it == entries_.end() || (*it)->id != id) return;
  ++depth_;
  Kill(**it);
  --depth_;
  Compact();
}

// Killing can destroy frames whose locals stop other routines of the same owner, so the owner's
// list is copied first; entries stay allocated while depth_ > 0.
template <class Pred>
void Scheduler::KillOwned(const Component* owner, Pred&& pred) {
  if (!owner || !owner->routineHead_) return;
  std::array<RoutineEntry*, 8> small{};
  std::vector<RoutineEntry*> large;
  std::size_t n = 0;
  for (RoutineEntry* e = owner->routineHead_; e; e = e->ownerNext) {
    if (n < small.size()) {
      small[n] = e;
    } else {
      if (large.empty()) large.assign(small.begin(), small.end());
      large.push_back(e);
    }
    ++n;
  }
  RoutineEntry* const* list = large.empty() ? small.data() : large.data();
  ++depth_;
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *list[i];
    if (!e.finished && !e.killed && pred(e)) Kill(e);
  }
  --depth_;
  Compact();
}

void Scheduler::StopOwner(const Component* owner) {
  KillOwned(owner, [](const RoutineEntry&) { return true; });
}

void Scheduler::StopOwnerOnDeactivate(const Component* owner) {
  KillOwned(owner, [](const RoutineEntry& e) { return e.policy == RoutinePolicy::StopOnDeactivate; });
}

void Scheduler::StopTagged(const Component* owner, std::string_view tag) {
  KillOwned(owner, [tag](const RoutineEntry& e) { return e.tag == tag; });
}

void Scheduler::StopOwnerWhere(const Component* owner, const std::function<bool(const RoutineEntry&)>& pred) {
  KillOwned(owner, pred);
}

bool Scheduler::HasTagged(const Component* owner, std::string_view tag) const {
  if (!owner) return false;
  for (const RoutineEntry* e = owner->routineHead_; e; e = e->ownerNext) {
    if (e->tag == tag) return true;
  }
  return false;
}

std::size_t Scheduler::CountOwned(const Component* owner) const {
  std::size_t n = 0;
  if (owner) {
    for (const RoutineEntry* e = owner->routineHead_; e; e = e->ownerNext) ++n;
  }
  return n;
}

void Scheduler::Resume(int kind, const Clock& clock) {
  if (const int k = RareKind(kind); k >= 0 && rareWaiting_[k] == 0) return;
  ++depth_;
  const std::size_t n = entries_.size();
  // Only the main pass wakes timed waits; the others look at every entry.
  const double now = kind < 0 ? clock.time + 1e-6 : std::numeric_limits<double>::infinity();
  std::size_t looked = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (over_[i]) continue;  // ended: no need to look at the entry
    RoutineEntry& e = *entries_[i];
    if (now < e.wake) continue;  // a timed wait not due
    ++looked;
    if (e.finished || e.killed || e.running) continue;
    // An owner stops its routines before it goes; one that went without (freed outside the
    // runtime) left them detached.
    if (!e.ownerRaw) {
      Kill(e);
      continue;
    }
    bool ready = false;
    switch (e.wait) {
      case detail::kWaitNextFrame:
        ready = kind < 0 && clock.frame > e.waitFrame;
        break;
      case detail::kWaitSeconds:
        ready = kind < 0 && clock.frame > e.waitFrame && now >= e.waitValue;
        break;
      case detail::kWaitRealSeconds:
        ready = kind < 0 && clock.frame > e.waitFrame && clock.unscaledTime + 1e-6 >= e.waitValue;
        break;
      case detail::kWaitUntil:
        ready = kind < 0 && clock.frame > e.waitFrame && Poll(e);
        break;
      case detail::kWaitFixedStep:
        ready = kind == detail::kWaitFixedStep && clock.fixedSteps > e.waitFixed;
        break;
      case detail::kWaitEndOfFrame:
        ready = kind == detail::kWaitEndOfFrame;
        break;
      default:
        break;
    }
    // The predicate may have destroyed the owner, which kills its routines.
    if (ready && !e.killed && e.ownerRaw) Step(e, clock);
  }
  if (kind < 0) lookedAt_ = looked;
  --depth_;
  Compact();
}

void Scheduler::Compact(bool force) {
  if (depth_ > 0 || ended_ == 0) return;
  // Ended entries are swept out once they are an eighth of the list: each sweep is paid for by
  // the kills before it, and a frame's pass skips few of them.
  if (!force && (ended_ <= 32 || ended_ * 8 <= entries_.size())) return;
  std::size_t keep = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::unique_ptr<RoutineEntry>& e = entries_[i];
    if (over_[i]) {
      // Entries are kept for the next routines a wait loop starts.
      if (spare_.size() < kSpareEntries) {
        e->Reuse();
        spare_.push_back(std::move(e));
      }
      e.reset();
    } else {
      if (keep != i) {
        entries_[keep] = std::move(e);
        entries_[keep]->slot = keep;
      }
      ++keep;
    }
  }
  entries_.resize(keep);
  over_.assign(keep, 0);
  ended_ = 0;
}

void Scheduler::Clear() {
  ++depth_;
  for (std::size_t i = 0; i < entries_.size(); ++i) Kill(*entries_[i]);
  --depth_;
  Compact(true);
}

}  // namespace driftholm::engine
