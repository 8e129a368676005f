#pragma once
// Engine components that advance once a frame by themselves: after the frame's updates and
// routines, before the late updates, in a fixed order of kinds (navigation agents, then
// timelines, then animators) and within a kind in the order they were switched on. So what the
// game asked for in its updates (a destination, a play, a cross-fade) shows in the same frame.
#include <cstddef>
#include <vector>

#include "engine/GameObject.h"

namespace driftholm::engine {

enum class StepKind { NavAgent = 0, Timeline = 1, Animator = 2 };

class SteppedComponent : public Component {
 public:
  // Steps the first `n` of a kind's list (the rest joined during the pass), in order, leaving
  // out the empty places of those that left: a kind of one class steps itself without a call
  // through the table per component.
  using KindStepper = void (*)(const std::vector<SteppedComponent*>& items, std::size_t n, double dt);

  SteppedComponent() = default;
  SteppedComponent(const SteppedComponent& o) : Component(o) {}
  ~SteppedComponent() override;

  // Components of a kind that step now, in order (switched-off ones are left out).
  static std::vector<SteppedComponent*> Stepping(StepKind kind);

 protected:
  // `dt` is the frame's scaled time.
  virtual void Step(double dt) = 0;
  // Call from OnEnable and OnDisable; a kind's stepper is the same for all its components.
  void JoinSteps(StepKind kind, KindStepper stepper = nullptr);
  void LeaveSteps();

 private:
  friend struct FrameStepsAccess;
  StepKind kind_ = StepKind::NavAgent;
  std::size_t stepIndex_ = SIZE_MAX;
};

}  // namespace driftholm::engine
