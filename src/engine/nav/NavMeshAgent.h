#pragma once
// A walker on the world's walkable area. It is given a destination, finds its path on its next
// step (the path is pending until then) and follows the corners at `speed`, turning towards its
// heading at `angularSpeed`; it stops `stoppingDistance` short of the end. There is no avoidance
// between agents and no acceleration: an agent walks at its speed or stands.
//
// An agent stands on the area when its position lies on it (NavArea's tolerances); only then can
// it take a destination. Warp puts it somewhere else at once.
#include <limits>

#include "engine/FrameSteps.h"
#include "engine/nav/NavMesh.h"

namespace driftholm::engine {

class NavMeshAgent : public SteppedComponent {
 public:
  NavMeshAgent() = default;
  NavMeshAgent(const NavMeshAgent& o);

  float speed = 3.5f;
  float angularSpeed = 120;  // degrees per second
  float stoppingDistance = 0;
  int areaMask = NavMesh::AllAreas;
  // When off, the agent walks its own position (nextPosition) and leaves the transform alone.
  bool updatePosition = true;
  bool updateRotation = true;
  bool isStopped = false;

  // False (and nothing changes) when the agent is switched off or off the area, or when the
  // target is off the area.
  bool SetDestination(Vec3 target);
  Vec3 destination() const { return destination_; }
  void ResetPath();
  // Moves the agent (and its transform) to `p`; drops the path. False when `p` is off the area.
  bool Warp(Vec3 p);

  bool isOnNavMesh() const;
  // No links between areas exist here, so an agent is never on one.
  bool isOnOffMeshLink() const { return false; }
  bool pathPending() const { return pending_; }
  bool hasPath() const { return hasPath_; }
  NavMeshPathStatus pathStatus() const { return path_.status; }
  const NavMeshPath& path() const { return path_; }
  // Along the path from where the agent stands; infinity while the path is pending, 0 without one.
  float remainingDistance() const;
  // The corner the agent walks to next, or its position without a path.
  Vec3 steeringTarget() const;
  // The velocity of the last step; a velocity set here replaces the next step's walk (the agent
  // moves that way for one step and then follows its path again from where it stands).
  Vec3 velocity() const { return velocity_; }
  void SetVelocity(Vec3 v);
  Vec3 nextPosition() const { return position_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void Step(double dt) override;

 private:
  void TakePosition();
  void TakePath();
  void Turn(Vec3 heading, float dt);
  void FinishPath();

  Vec3 position_{};
  Vec3 destination_{};
  Vec3 velocity_{};
  Vec3 forcedVelocity_{};
  bool forced_ = false;
  bool pending_ = false;
  bool hasPath_ = false;
  NavMeshPath path_;
  std::size_t corner_ = 0;  // index of the corner walked to
  std::vector<float> after_;  // path length after each corner
  Vec3 heading_{};
  Quat aim_{};
};

}  // namespace driftholm::engine
