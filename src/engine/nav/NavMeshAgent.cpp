#include "engine/nav/NavMeshAgent.h"

#include <cmath>

#include "engine/Log.h"

namespace driftholm::engine {

NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : SteppedComponent(o),
      speed(o.speed),
      angularSpeed(o.angularSpeed),
      stoppingDistance(o.stoppingDistance),
      areaMask(o.areaMask),
      updatePosition(o.updatePosition),
      updateRotation(o.updateRotation),
      isStopped(o.isStopped) {}

void NavMeshAgent::OnEnable() {
  position_ = transform()->position();
  JoinSteps(StepKind::NavAgent);
}

void NavMeshAgent::OnDisable() {
  LeaveSteps();
  ResetPath();
}

void NavMeshAgent::TakePosition() {
  // Whoever moved the transform since the last step moved the agent too.
  if (updatePosition) position_ = transform()->position();
}

bool NavMeshAgent::isOnNavMesh() const {
  if (!isActiveAndEnabled()) return false;
  Vec3 p = updatePosition ? transform()->position() : position_;
  return NavMesh::Current().Locate(p, areaMask).has_value();
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (!isOnNavMesh()) {
    Log::Warning("navigation agent on '" + gameObject()->name() + "' is not on the walkable area; no destination taken");
    return false;
  }
  auto hit = NavMesh::Current().Locate(target, areaMask);
  if (!hit) return false;
  TakePosition();
  destination_ = hit->position;
  pending_ = true;
  return true;
}

void NavMeshAgent::ResetPath() {
  pending_ = false;
  hasPath_ = false;
  path_.ClearCorners();
  corner_ = 0;
  velocity_ = {};
}

bool NavMeshAgent::Warp(Vec3 p) {
  auto hit = NavMesh::Current().Locate(p, areaMask);
  if (!hit) return false;
  ResetPath();
  position_ = hit->position;
  transform()->SetPosition(position_);
  return true;
}

void NavMeshAgent::SetVelocity(Vec3 v) {
  forcedVelocity_ = v;
  forced_ = true;
}

float NavMeshAgent::remainingDistance() const {
  if (pending_) return std::numeric_limits<float>::infinity();
  if (!hasPath_ || corner_ >= path_.corners.size()) return 0;
  return Vec3::Distance(position_, path_.corners[corner_]) + after_[corner_];
}

Vec3 NavMeshAgent::steeringTarget() const {
  if (!hasPath_ || corner_ >= path_.corners.size()) return position_;
  return path_.corners[corner_];
}

void NavMeshAgent::FinishPath() {
  hasPath_ = false;
  path_.corners.clear();
  corner_ = 0;
}

void NavMeshAgent::TakePath() {
  // The length left after each corner, so the distance still to go costs one step.
  const std::size_t n = path_.corners.size();
  after_.assign(n, 0.0f);
  for (std::size_t i = n; i-- > 1;) after_[i - 1] = after_[i] + Vec3::Distance(path_.corners[i - 1], path_.corners[i]);
}

void NavMeshAgent::Turn(Vec3 heading, float dt) {
  if (!updateRotation) return;
  Vec3 flat{heading.x, 0, heading.z};
  if (flat.SqrLength() < 1e-10f) return;
  // The aim is kept while the heading holds, and nothing is done once it is reached.
  if (!(flat == heading_)) {
    heading_ = flat;
    aim_ = Quat::LookRotation(flat);
  }
  Transform* t = transform();
  const Quat now = t->rotation();
  if (now == aim_) return;
  t->SetRotation(Quat::RotateTowards(now, aim_, angularSpeed * dt));
}

void NavMeshAgent::Step(double dtD) {
  const float dt = static_cast<float>(dtD);
  TakePosition();
  if (pending_) {
    pending_ = false;
    hasPath_ = NavMesh::Current().CalculatePath(position_, destination_, areaMask, path_);
    corner_ = 1;
    if (!hasPath_) path_.corners.clear();
    TakePath();
  }
  const Vec3 start = position_;
  // Faces along the segment walked (not the step, whose float error would move the aim).
  Vec3 heading{};
  const bool forcedStep = forced_;
  if (forced_) {
    forced_ = false;
    if (dt > 0) {
      position_ += forcedVelocity_ * dt;
      // Stays on the ground it can walk.
      if (!NavMesh::Current().Locate(position_, areaMask)) {
        if (auto hit = NavMesh::Current().SamplePosition(position_, std::numeric_limits<float>::infinity(), areaMask)) {
          position_ = hit->position;
        }
      }
    }
  } else if (hasPath_ && !isStopped && dt > 0) {
    // Within a hair of a corner counts as on it, so float steps never leave a walk unfinished.
    constexpr float kReach = 1e-4f;
    const float remaining = remainingDistance();
    float move = std::min(speed * dt, std::max(0.0f, remaining - stoppingDistance));
    if (stoppingDistance <= 0 && remaining <= std::max(move, kReach) + kReach) {
      // The last step (or a walk of no length) ends on the end.
      const std::size_t n = path_.corners.size();
      if (n >= 2) heading = path_.corners[n - 1] - path_.corners[n - 2];
      position_ = path_.corners.back();
      corner_ = path_.corners.size();
      move = 0;
    }
    while (move > 0 && corner_ < path_.corners.size()) {
      const Vec3 target = path_.corners[corner_];
      const float d = Vec3::Distance(position_, target);
      heading = target - path_.corners[corner_ - 1];
      if (d <= move + kReach) {
        position_ = target;
        move -= d;
        ++corner_;
      } else {
        position_ = position_ + (target - position_) * (move / d);
        move = 0;
      }
    }
    if (corner_ >= path_.corners.size()) FinishPath();
  }
  velocity_ = dt > 0 ? (position_ - start) / dt : Vec3{};
  if (updatePosition && !(position_ == start)) transform()->SetPosition(position_);
  if (forcedStep) heading = velocity_;
  Turn(heading, dt);
}

}  // namespace driftholm::engine
