/*
 * Moves a transform in two ways: Actor walks a list of points itself, while ActorNav hands a
 * destination to a NavMeshAgent and watches the distance left. In both, SetPath clears isArrive,
 * and the repeated call, Step or ActorMove, notices the end, sets isArrive, fires idleAction and
 * runs the pending action once. ActorNav::SetPath may first go through Retry until the agent
 * stands on the mesh. Callbacks may destroy the object, so code that continues after them checks a
 * copy of alive_.
 */
#include "game/actors/Actor.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace driftholm {

using engine::Quat;
using engine::Vec3;

// ---------------------------------------------------------------- Actor

Actor::Actor(engine::Transform* t) : transform(t) {}

// Tells an Arrive still on the call stack, through its copy of the pointer, that the members are
// gone.
Actor::~Actor() { *alive_ = false; }

Vec3 Actor::Direction(Vec3 from, Vec3 to) {
  Vec3 d = to - from;
  float l = d.Length();
  return l > kMinDirectionLength ? d / l : Vec3{};
}

// Walked nodes stay in the vector before head_, so taking one shifts nothing; the storage is reset
// once the last is taken.
void Actor::PopFront() {
  ++head_;
  if (head_ >= path_.size()) {
    path_.clear();
    head_ = 0;
  }
}

void Actor::Step(float speed) {
  if (PathNull()) {
    Arrive();
    return;
  }
  const float dt = static_cast<float>(engine::Time::deltaTime());
  const Vec3 pos = transform->position();
  const Vec3 target = path_[head_];
  // Distance covered this frame: speed 3 at 0.02 s gives 0.06, and a node within that is reached
  // now.
  const float step = speed * dt;
  // The distance and the heading from one difference: its length is the same, bit for bit, as
  // that of the difference the other way round.
  const Vec3 d = target - pos;
  const float l = d.Length();
  if (l <= step) {
    // The rest of the frame's distance is lost: one node a frame at most, and no turn.
    transform->SetPosition(target);
    PopFront();
    ++pathNodeIndex;
    if (!PathNull()) moveDirction = Direction(target, path_[head_]);
    return;
  }
  moveDirction = l > kMinDirectionLength ? d / l : Vec3{};
  transform->SetPosition(pos + moveDirction * step);
  // Facing backwards negates every product below, which is exact: the turned vector is made
  // only when the aim changes.
  if (moveDirction.SqrLength() <= 0) return;
  // The threshold is a cosine, so a turn of less than about 0.03 degrees keeps the old aim. Since
  // aimFor_ holds the facing and not the heading, the product changes sign when walking backwards.
  const float along = Vec3::Dot(moveDirction, aimFor_);
  // The aim is kept while the heading holds: on a straight stretch it changes by rounding only.
  if ((rotateIsReversal ? -along : along) < 0.9999999f) {
    const Vec3 facing = rotateIsReversal ? -moveDirction : moveDirction;
    aimFor_ = facing;
    aim_ = Quat::LookRotation(facing, Vec3::up());
    if (shadow) shadow->SetRotation(aim_);
  }
  if (moveRotate) {
    const Quat from = transform->rotation();
    // Facing its way already, as it is along a straight stretch: the turn below would write
    // nothing (the aim is never NaN).
    if (engine::SameBits(from, aim_)) return;
    const Quat to = aim_;
    // The absolute value is needed because q and -q are the same rotation. Rounding can push the
    // dot past 1, where acos would return NaN, hence the test below.
    const float dot = std::fabs(Quat::Dot(from.Normalized(), to));
    const float angle = dot >= 1 ? 0.0f : 2.0f * std::acos(dot) * engine::kRad2Deg;
    if (dot > 0.999999f || angle == 0) {
      // Already facing its way: nothing to write.
      if (!(from == to)) transform->SetRotation(to);
    } else {
      // The turn is capped per frame: rotateSpeed 2 at 0.02 s allows 7.2 degrees, so a gap of 36
      // is slerped by 0.2. The min stops it from overshooting, and the branch above rules out a
      // division by zero.
      const float maxDegrees = rotateSpeed * dt * 180.0f;
      transform->SetRotation(Quat::Slerp(from, to, std::min(1.0f, maxDegrees / angle)));
    }
  }
}

void Actor::Arrive() {
  // Once per move, although the step keeps asking while the path stays empty.
  if (isArrive) return;
  isArrive = true;
  // A local copy, because an idle listener may destroy this actor and no member may be read after
  // that.
  auto alive = alive_;
  idleAction.Invoke();
  if (!*alive || !action) return;
  pathNodeIndex = 0;
  // Cleared before it runs, so the action may set a new path and a new action of its own.
  std::function<void()> run = std::move(action);
  action = nullptr;
  // A separate copy from the local one being run, so clearing nowAction from inside the action
  // does not destroy the function while it executes.
  nowAction = run;
  run();
  if (*alive) nowAction = nullptr;
}

void Actor::SetPath(const std::vector<Vec3>* points, bool isClear) {
  if (!points) {
    engine::Log::Error("寻路路线为空！" + (transform ? transform->gameObject()->name() : std::string()));
    return;
  }
  SetPath(std::span<const Vec3>(*points), isClear);
}

// Appends to the nodes still ahead unless isClear is set. Clearing isArrive rearms Arrive, so even
// an empty path leads to an arrival on the next Step.
void Actor::SetPath(std::span<const Vec3> points, bool isClear) {
  if (isClear) {
    path_.clear();
    head_ = 0;
  } else if (head_ > 32 && head_ * 2 > path_.size()) {
    // Drops the walked part once it passes 32 nodes and half the vector: with head_ 40 of 70, 40
    // nodes go and 30 move to the front. Steady appending thus cannot grow the storage without
    // limit.
    path_.erase(path_.begin(), path_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  path_.insert(path_.end(), points.begin(), points.end());
  if (!PathNull()) moveDirction = Direction(transform->position(), path_[head_]);
  isArrive = false;
  if (woken) woken();
  moveAction.Invoke();
  pathNodeIndex = 0;
}

// Queues the point behind the current path instead of replacing it.
void Actor::SetPath(Vec3 point) { SetPath(std::span<const Vec3>(&point, 1), false); }

void Actor::AddAction(std::function<void()> move, std::function<void()> idle, const engine::Object* owner) {
  moveAction.Add(std::move(move), owner);
  idleAction.Add(std::move(idle), owner);
}

// Setting isArrive makes the next Step quiet: neither idleAction nor the pending action runs. That
// action stays stored until a later arrival or CleanAction.
void Actor::CleanPath() {
  path_.clear();
  head_ = 0;
  pathNodeIndex = 0;
  isArrive = true;
}

void Actor::CleanAction() {
  action = nullptr;
  nowAction = nullptr;
}

void Actor::RemoveLastPointNoAction(int count) {
  if (count <= 0 || PathNull()) return;
  pathNodeIndex = 0;
  const std::size_t left = PathCount();
  if (left == 1) {
    path_.clear();
    head_ = 0;
    return;
  }
  // Counted against the unwalked nodes only, so the resize never cuts below head_: with 5 left, a
  // count of 2 leaves 3 and a count of 9 leaves none.
  const std::size_t drop = std::min(static_cast<std::size_t>(count), left);
  path_.resize(path_.size() - drop);
  if (PathNull()) {
    path_.clear();
    head_ = 0;
  }
}

// Jumps to the last node and faces along the final segment, without firing any callback.
void Actor::MoveTransferToEnd() {
  if (PathNull()) return;
  const Vec3 last = path_.back();
  // Read before the transform moves; with a single node left, the start position would otherwise
  // equal the end and give no direction.
  const Vec3 prev = PathCount() >= 2 ? path_[path_.size() - 2] : transform->position();
  transform->SetPosition(last);
  path_.clear();
  head_ = 0;
  const Vec3 along = Direction(prev, last);
  if (along.SqrLength() > 0) transform->SetRotation(Quat::LookRotation(along, Vec3::up()));
}

// Walks the remaining path from the current position, using up distance segment by segment. With
// segments of 3 and 4, a distance of 5 leaves 2 for the second and returns its midpoint; beyond
// the end it returns the last node.
Vec3 Actor::GetPathDistancePos(float distance) const {
  Vec3 from = transform->position();
  if (PathNull()) return from;
  for (std::size_t i = head_; i < path_.size(); ++i) {
    const float seg = Vec3::Distance(from, path_[i]);
    if (distance <= seg) {
      return seg > 0 ? from + (path_[i] - from) * (distance / seg) : path_[i];
    }
    distance -= seg;
    from = path_[i];
  }
  return path_.back();
}

// ---------------------------------------------------------------- ActorNav

ActorNav::ActorNav(engine::Transform* t, engine::Component* host) : transform(t), host_(host) {}

ActorNav::~ActorNav() { *alive_ = false; }

void ActorNav::AddAction(std::function<void()> move, std::function<void()> idle, const engine::Object* owner) {
  moveAction.Add(std::move(move), owner);
  idleAction.Add(std::move(idle), owner);
}

void ActorNav::OpenNavMeshAgent() {
  auto* agent = navMeshAgent.get();
  // Looks for an existing agent, inactive ones included, before adding one, so reopening does not
  // stack a second component.
  if (!agent) agent = transform->gameObject()->GetComponentInChildren<engine::NavMeshAgent>(true);
  if (!agent) agent = transform->gameObject()->AddComponent<engine::NavMeshAgent>();
  navMeshAgent = engine::Handle<engine::NavMeshAgent>(agent);
  agent->SetEnabled(true);
  agent->angularSpeed = 720;
  agent->stoppingDistance = 0;
  openNav = true;
  if (woken) woken();
}

void ActorNav::CloseNavMeshAgent() {
  if (auto* agent = navMeshAgent.get()) agent->SetEnabled(false);
  openNav = false;
}

// The agent does the moving; this sets its speed, halved while crossing an off-mesh link, and
// detects arrival by straight-line distance to the destination.
void ActorNav::ActorMove(float speed) {
  if (!openNav) return;
  auto* agent = navMeshAgent.get();
  if (!agent) return;
  agent->speed = agent->isOnOffMeshLink() ? speed * 0.5f : speed;
  const float distance = Vec3::Distance(transform->position(), agent->destination());
  if (distance <= arriveDistance) {
    if (isArrive) return;
    if (agent->enabled()) agent->isStopped = true;
    isArrive = true;
    auto alive = alive_;
    idleAction.Invoke();
    if (!*alive || !action) return;
    std::function<void()> run = std::move(action);
    action = nullptr;
    nowAction = run;
    run();
    if (*alive) nowAction = nullptr;
    return;
  }
  if (SpeedBraking && distance <= 2 && agent->speed > 2) {
    // The cap falls with the distance but not below 2: at 1 unit it is 5, at 0.3 it is 2. The
    // velocity is redirected at the steering target, so braking also straightens the approach.
    const float cap = std::max(2.0f, 5 * distance);
    const Vec3 v = agent->velocity();
    if (v.Length() > 1 && v.Length() > cap) {
      agent->SetVelocity((agent->steeringTarget() - transform->position()).Normalized() * cap);
    }
  }
}

// Waits 0.1 s and calls SetPath again, which either succeeds and resets the counter or comes back
// here. On giving up, onArrive is dropped and failAction runs instead.
void ActorNav::Retry(Vec3 position, std::function<void()> onArrive) {
  // Bounded: a walker that never reaches the area gives up and says so once.
  if (++retries_ > kMaxRetries) {
    retries_ = 0;
    engine::Log::Error("navigation walker gave up after " + std::to_string(kMaxRetries) +
                       " tries to reach the walkable area: " + transform->gameObject()->name());
    if (failAction) failAction();
    return;
  }
  // Without a host there is nothing to run the timer, so the request ends here.
  if (!host_) return;
  auto alive = alive_;
  // The lambda carries the alive flag because this object may be destroyed during the wait.
  host_->StartCoroutine(engine::AfterSeconds(0.1f,
                                     [this, alive, position, onArrive = std::move(onArrive)]() mutable {
                                       if (*alive) SetPath(position, std::move(onArrive));
                                     }),
                        engine::RoutinePolicy::SurviveDeactivation);
}

void ActorNav::SetPath(Vec3 position, std::function<void()> onArrive) {
  if (!openNav) {
    OpenNavMeshAgent();
    engine::Log::Warning("角色没开寻路组件");
    Retry(position, std::move(onArrive));
    return;
  }
  auto* agent = navMeshAgent.get();
  if (!agent) return;
  if (agent->isOnNavMesh()) {
    retries_ = 0;
    agent->isStopped = false;
    if (!agent->SetDestination(position)) {
      // When the exact point is refused, the nearest mesh point within 10 is used instead.
      if (auto hit = engine::NavMesh::SamplePosition(position, 10)) agent->SetDestination(hit->position);
    }
    // Fires only when starting from rest; a new destination given mid-walk replaces the action
    // without announcing another start.
    if (isArrive) moveAction.Invoke();
    action = std::move(onArrive);
    isArrive = false;
    agent->updatePosition = true;
    agent->updateRotation = true;
    return;
  }
  // Off the mesh, the transform and the agent are both put on the nearest mesh point within 20.
  // The destination is left to the retry, which checks isOnNavMesh afresh.
  if (auto hit = engine::NavMesh::SamplePosition(transform->position(), 20)) {
    transform->SetPosition(hit->position);
    agent->Warp(hit->position);
  }
  agent->SetEnabled(true);
  engine::Log::Warning("角色不在寻路网格上:" + transform->gameObject()->name());
  Retry(position, std::move(onArrive));
}

std::vector<Vec3> ActorNav::NavToLinePath() const {
  const auto* agent = navMeshAgent.get();
  if (!openNav || !agent) return {};
  return agent->path().corners;
}

// Sums the straight pieces between the corners of the agent's path; fewer than two corners give 0.
float ActorNav::NavMeshPathDistance() const {
  const auto* agent = navMeshAgent.get();
  if (!openNav || !agent) return 0;
  const auto& c = agent->path().corners;
  float sum = 0;
  for (std::size_t i = 1; i < c.size(); ++i) sum += Vec3::Distance(c[i - 1], c[i]);
  return sum;
}

}  // namespace driftholm
