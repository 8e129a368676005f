#include "engine/RoutineScheduler.h"

#include "engine/Log.h"

namespace driftholm::engine {

using detail::RoutineEntry;

RoutineId Scheduler::Start(Component* owner, Routine routine, RoutinePolicy policy, std::string tag,
                           const Clock& clock) {
  if (!routine.valid() || routine.done()) return 0;
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = ++nextId_;
  entry->owner = Handle<Component>(owner);
  entry->ownerRaw = owner;
  entry->policy = policy;
  entry->tag = std::move(tag);
  entry->leaf = routine.h_;
  entry->routine = std::move(routine);
  RoutineEntry* e = entry.get();
  entries_.push_back(std::move(entry));
  RoutineId id = e->id;
  ++depth_;
  Step(*e, clock);
  --depth_;
  Compact();
  return id;
}

void Scheduler::Step(RoutineEntry& e, const Clock& clock) {
  e.running = true;
  e.recorded = false;
  RoutineEntry* old = detail::SetCurrentEntry(&e);
  e.leaf.resume();
  detail::SetCurrentEntry(old);
  e.running = false;
  if (e.routine.done()) {
    e.finished = true;
    e.routine = Routine{};
    return;
  }
  if (e.killed) {
    e.routine = Routine{};
    return;
  }
  if (!e.recorded) {
    Log::Error("routine suspended on something that is not a routine wait; stopped");
    e.killed = true;
    e.routine = Routine{};
    return;
  }
  e.waitFrame = clock.frame;
  e.waitFixed = clock.fixedSteps;
  if (e.wait == detail::kWaitSeconds) e.waitValue += clock.time;
  if (e.wait == detail::kWaitRealSeconds) e.waitValue += clock.unscaledTime;
}

void Scheduler::Kill(RoutineEntry& e) {
  if (e.finished || e.killed) return;
  e.killed = true;
  if (!e.running) e.routine = Routine{};
}

void Scheduler::Stop(RoutineId id) {
  ++depth_;
  for (auto& e : entries_) {
    if (e->id == id) Kill(*e);
  }
  --depth_;
  Compact();
}

void Scheduler::StopOwner(const Component* owner) {
  StopWhere([owner](const RoutineEntry& e) { return e.ownerRaw == owner; });
}

void Scheduler::StopTagged(const Component* owner, std::string_view tag) {
  StopWhere([owner, tag](const RoutineEntry& e) { return e.ownerRaw == owner && e.tag == tag; });
}

bool Scheduler::HasTagged(const Component* owner, std::string_view tag) const {
  for (const auto& e : entries_) {
    if (!e->finished && !e->killed && e->ownerRaw == owner && e->tag == tag) return true;
  }
  return false;
}

void Scheduler::StopWhere(const std::function<bool(const RoutineEntry&)>& pred) {
  ++depth_;
  // Killing can destroy frames whose locals stop other routines: index, don't iterate.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    RoutineEntry& e = *entries_[i];
    if (!e.finished && !e.killed && pred(e)) Kill(e);
  }
  --depth_;
  Compact();
}

void Scheduler::Resume(int kind, const Clock& clock) {
  ++depth_;
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *entries_[i];
    if (e.finished || e.killed || e.running) continue;
    if (!e.owner) {
      Kill(e);
      continue;
    }
    bool ready = false;
    switch (e.wait) {
      case detail::kWaitNextFrame:
        ready = kind < 0 && clock.frame > e.waitFrame;
        break;
      case detail::kWaitSeconds:
        ready = kind < 0 && clock.frame > e.waitFrame && clock.time + 1e-6 >= e.waitValue;
        break;
      case detail::kWaitRealSeconds:
        ready = kind < 0 && clock.frame > e.waitFrame && clock.unscaledTime + 1e-6 >= e.waitValue;
        break;
      case detail::kWaitUntil:
        ready = kind < 0 && clock.frame > e.waitFrame && (!e.predicate || e.predicate());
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
    // The predicate may have destroyed the owner.
    if (ready && !e.killed && e.owner) Step(e, clock);
  }
  --depth_;
  Compact();
}

void Scheduler::Compact() {
  if (depth_ > 0) return;
  std::erase_if(entries_, [](const std::unique_ptr<RoutineEntry>& e) { return e->finished || e->killed; });
}

void Scheduler::Clear() {
  ++depth_;
  for (std::size_t i = 0; i < entries_.size(); ++i) Kill(*entries_[i]);
  --depth_;
  Compact();
}

std::size_t Scheduler::size() const {
  std::size_t n = 0;
  for (const auto& e : entries_) n += (!e->finished && !e->killed) ? 1 : 0;
  return n;
}

}  // namespace driftholm::engine
