#pragma once
// The two movers. `Actor` walks a transform in straight lines through a list of points at the
// speed its owner passes each frame; `ActorNav` drives a navigation agent towards one
// destination. Both run move callbacks when a move starts, idle callbacks on arrival, then the
// one-shot arrival action. Movers are plain objects: their owner makes them on its own transform
// and steps them once a frame.
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/core/CallBack.h"

namespace driftholm::engine {
class NavMeshAgent;
}

namespace driftholm {

class Actor {
 public:
  explicit Actor(engine::Transform* transform);
  Actor(const Actor&) = delete;
  Actor& operator=(const Actor&) = delete;
  ~Actor();

  engine::Transform* transform;
  // Turned to face the travel direction; null for none.
  engine::Transform* shadow = nullptr;
  // The pending arrival action; owners assign it right after setting a path.
  std::function<void()> action;
  std::function<void()> nowAction;
  CallBack<> moveAction;
  CallBack<> idleAction;
  // Told whenever a walk is given, so an owner that stopped stepping the mover starts again.
  std::function<void()> woken;
  float rotateSpeed = 5;  // times 180 degrees a second
  int pathNodeIndex = 0;
  bool isArrive = true;
  engine::Vec3 moveDirction{};
  bool rotateIsReversal = false;
  bool moveRotate = true;

  // One frame's step at `speed` units a second.
  void ActorMove(float speed) {
    // Standing where it arrived (most survivors, most frames): nothing to do.
    if (PathNull() && isArrive) return;
    Step(speed);
  }
  // Null logs and changes nothing. With `isClear` the walk left is dropped first, otherwise the
  // points are appended to it. Every call runs the move callbacks, even during a move.
  void SetPath(const std::vector<engine::Vec3>* points, bool isClear);
  void SetPath(std::span<const engine::Vec3> points, bool isClear);
  void SetPath(engine::Vec3 point);
  void AddAction(std::function<void()> move, std::function<void()> idle, const engine::Object* owner = nullptr);
  void Clean() {
    CleanPath();
    CleanAction();
  }
  // Ends the walk silently: no idle callbacks, no arrival action.
  void CleanPath();
  void CleanAction();
  void RemoveLastPointNoAction(int count);
  void MoveTransferToEnd();
  engine::Vec3 GetPathDistancePos(float distance) const;
  // The points are dropped as soon as the last is reached (or cut off), so the walk has ended
  // exactly when none are kept.
  bool PathNull() const { return path_.empty(); }
  void SetMoveRotate(bool rotate) { moveRotate = rotate; }

  // The points still to visit, the current target first.
  std::span<const engine::Vec3> pathNode() const { return {path_.data() + head_, path_.size() - head_}; }
  std::size_t PathCount() const { return path_.size() - head_; }

 private:
  void Step(float speed);
  void Arrive();
  void PopFront();
  static engine::Vec3 Direction(engine::Vec3 from, engine::Vec3 to);
  // Shorter than this, two points give no direction.
  static constexpr float kMinDirectionLength = 1e-5f;

  std::vector<engine::Vec3> path_;
  std::size_t head_ = 0;
  // The rotation faced along the last travel direction, kept while the direction holds.
  engine::Vec3 aimFor_{};
  engine::Quat aim_{};
  // Cleared when the mover goes away, so an arrival action that destroys the owner is safe.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class ActorNav {
 public:
  // Retries of a move while the agent is closed or off the area: every 0.1 s, this many at most.
  static constexpr int kMaxRetries = 20;

  // `host` runs the delayed retries, so they end with it.
  ActorNav(engine::Transform* transform, engine::Component* host);
  ActorNav(const ActorNav&) = delete;
  ActorNav& operator=(const ActorNav&) = delete;
  ~ActorNav();

  engine::Transform* transform;
  engine::Handle<engine::NavMeshAgent> navMeshAgent;
  std::function<void()> action;
  std::function<void()> nowAction;
  CallBack<> moveAction;
  CallBack<> idleAction;
  // Runs once when a move has been retried kMaxRetries times without the agent reaching the area.
  std::function<void()> failAction;
  // Told when the agent is opened, so an owner that stopped stepping the mover starts again.
  std::function<void()> woken;
  bool isArrive = true;
  float arriveDistance = 0.2f;
  bool openNav = false;
  bool SpeedBraking = false;

  void ActorMove(float speed);
  void SetPath(engine::Vec3 position, std::function<void()> onArrive);
  void OpenNavMeshAgent();
  void CloseNavMeshAgent();
  void AddAction(std::function<void()> move, std::function<void()> idle, const engine::Object* owner = nullptr);
  void CleanAction() {
    action = nullptr;
    nowAction = nullptr;
  }
  void Clean() { CleanAction(); }
  void CleanPath() {}
  // The corners of the agent's path; empty while the agent is closed.
  std::vector<engine::Vec3> NavToLinePath() const;
  float NavMeshPathDistance() const;
  int retries() const { return retries_; }

 private:
  void Retry(engine::Vec3 position, std::function<void()> onArrive);
  engine::Component* host_;
  int retries_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace driftholm
