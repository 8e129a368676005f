/*
 * Keeps one list per kind of component that steps by itself and walks the lists from a hook that
 * runs after the routines. Joining appends to a list and puts the hook on the current runtime if
 * it is not there yet. Leaving nulls the component's slot, so the others keep their places while a
 * pass is running, and the gaps are closed once no pass is under way. The lists, the hole counts
 * and the pass depth are one static state shared by all of this.
 */
#include "engine/FrameSteps.h"

#include <memory>

#include "engine/Runtime.h"

namespace driftholm::engine {

constexpr int kKinds = 3;

struct FrameStepsAccess {
  static void Step(SteppedComponent* c, double dt) { c->Step(dt); }
  static std::size_t& Index(SteppedComponent* c) { return c->stepIndex_; }
  static StepKind Kind(const SteppedComponent* c) { return c->kind_; }
};

namespace {
struct Lists {
  std::vector<SteppedComponent*> items[kKinds];
  std::size_t holes[kKinds] = {0, 0, 0};
  SteppedComponent::KindStepper steppers[kKinds] = {nullptr, nullptr, nullptr};
  int depth = 0;
  // Lives as long as the hook of the runtime it was installed on.
  std::weak_ptr<int> installed;
  const Runtime* runtime = nullptr;
};
Lists& TheLists() {
  static Lists lists;
  return lists;
}

// Closes the gaps in one kind's list, keeping the order and rewriting the stored indices: [A,
// null, B] becomes [A, B] and B's index goes from 2 to 1. It waits while depth is above zero,
// since StepAll is then walking the list by position.
void Compact(Lists& l, int k) {
  if (l.depth > 0 || l.holes[k] == 0) return;
  auto& v = l.items[k];
  std::size_t out = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i]) continue;
    FrameStepsAccess::Index(v[i]) = out;
    v[out++] = v[i];
  }
  v.resize(out);
  l.holes[k] = 0;
}

void StepAll() {
  Lists& l = TheLists();
  Runtime* rt = Runtime::TryCurrent();
  if (!rt) return;
  const double dt = rt->deltaTime();
  ++l.depth;
  for (int k = 0; k < kKinds; ++k) {
    // Switched on during the pass: from the next frame.
    const std::size_t n = l.items[k].size();
    if (l.steppers[k]) {
      l.steppers[k](l.items[k], n, dt);
      continue;
    }
    for (std::size_t i = 0; i < n; ++i) {
      SteppedComponent* c = l.items[k][i];
      if (c) FrameStepsAccess::Step(c, dt);
    }
  }
  --l.depth;
  for (int k = 0; k < kKinds; ++k) Compact(l, k);
}

void EnsureHook() {
  Lists& l = TheLists();
  Runtime* rt = Runtime::TryCurrent();
  if (!rt) return;
  if (!l.installed.expired() && l.runtime == rt) return;
  auto token = std::make_shared<int>(0);
  rt->AddHook(Phase::AfterRoutines, [token] { StepAll(); });
  // Once this returns, the hook's lambda is what keeps the token alive, so `installed` expires
  // when the runtime lets go of its hooks and the next join installs a new one.
  l.installed = token;
  l.runtime = rt;
}
}  // namespace

SteppedComponent::~SteppedComponent() { LeaveSteps(); }

std::vector<SteppedComponent*> SteppedComponent::Stepping(StepKind kind) {
  std::vector<SteppedComponent*> out;
  for (SteppedComponent* c : TheLists().items[static_cast<int>(kind)]) {
    if (c) out.push_back(c);
  }
  return out;
}

void SteppedComponent::JoinSteps(StepKind kind, KindStepper stepper) {
  if (stepIndex_ != SIZE_MAX) return;
  EnsureHook();
  Lists& l = TheLists();
  kind_ = kind;
  if (stepper) l.steppers[static_cast<int>(kind)] = stepper;
  auto& v = l.items[static_cast<int>(kind)];
  stepIndex_ = v.size();
  v.push_back(this);
}

void SteppedComponent::LeaveSteps() {
  if (stepIndex_ == SIZE_MAX) return;
  Lists& l = TheLists();
  const int k = static_cast<int>(kind_);
  l.items[k][stepIndex_] = nullptr;
  stepIndex_ = SIZE_MAX;
  ++l.holes[k];
  Compact(l, k);
}

}  // namespace driftholm::engine
