#pragma once
// The one orthographic camera over the raft. It pans by moving the root of its own object
// hierarchy: one-finger drags with a drift after the finger lifts, pinch zoom within the world's
// limits, a pan rectangle that widens as the view zooms in, following a target, and timed moves
// and zooms. A timed move without a completion callback blocks drags until it ends.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/ui/Input.h"
#include "game/core/CallBack.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class CameraManager : public SingleInstance<CameraManager> {
 public:
  // Layer of objects the world camera never draws.
  static constexpr int kHiddenLayer = 20;

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // ---- gestures (the game manager's callbacks)
  void CameraMove(engine::Vec2 mouseOffset);
  void StartInertialMove();
  // One pinch step: a finger distance change in pixels (positive zooms out).
  void SetCameraSize(float addValue);

  // ---- follow
  void CameraFollow(engine::Transform* aim, bool canStop);
  void CameraFollow(engine::Transform* aim, engine::Vec3 offset);
  void StopCameraFollow();
  bool IsCameraFollowTarget() const { return cameraFollow.get() != nullptr; }

  // ---- timed moves and zooms
  void MoveCamera(engine::Transform* aim);
  void MoveCamera(engine::Vec3 position, float time);
  void MoveCamera(float x, float y, float z, float time) { MoveCamera(engine::Vec3{x, y, z}, time); }
  void MoveToLookatPointByTime(engine::Vec3 point, float duration);
  void MoveToLookatPointByTime(float x, float y, float z, float duration) {
    MoveToLookatPointByTime(engine::Vec3{x, y, z}, duration);
  }
  void MoveToLookatPointByTime(engine::Vec3 point, float duration, CallBack<> callBack);
  void MoveToLookatPointByTime_NoActRefresh(engine::Vec3 point, float duration);
  void MoveSizeByTime(float targetSize, float duration, bool isStretch = false);

  // ---- placing
  void SetCameraPos(engine::Vec3 tpos);
  void SetCameraPos(float x, float y, float z) { SetCameraPos(engine::Vec3{x, y, z}); }
  void SetCameraTrueSize(float size);
  float GetCameraSize() const;
  bool GetCameraInNearby(engine::Vec3 targetPosition) const;

  // ---- blocks and culling
  void GuidanceStopMove();
  void ProhibitClick(float time);
  void StopCamraMove();
  void MatchCulling(bool show);
  void SetCullingMask(std::uint32_t mask) { cullingMask = mask; }

  // ---- kept with the class, not called by the game
  void CameraMoveVector3(engine::Vec3 collider);
  void UpgradeLimitCameraPoint();

  // ---- state
  engine::Transform* cameraRoot = nullptr;
  engine::Transform* self = nullptr;
  engine::Camera* camera = nullptr;

  float moveSpeed = 1;
  float inertialDecaySpeed = 1;
  float inertialIndexSpeed = 1;
  int inertialMoveCount = 5;
  engine::Vec4 minBoundary;  // at maxSize: x..y along the root's right, z..w along its up
  engine::Vec4 maxBoundary;  // the same at minSize
  float minSize = 5;
  float maxSize = 30;

  std::vector<engine::Vec3> inertialMoveSpeeds;
  int inertialMoveSpeedsIndex = 0;
  engine::Vec3 inertialMoveSpeed{};
  bool inertialMove = false;

  engine::Touch oneTouch{}, twoTouch{};
  float twoTouchDistance = 0;
  float screenAdjust = 1;
  float cameraMoveRatio = 1;

  float dontClickTime = 0;
  float dontClickMaxTime = 5;
  bool isCanMoveCamera = true;
  bool canClick = true;
  bool limitCamera = true;
  bool isCanControl = true;
  bool isCanNoviceControl = true;

  CallBack<> act;
  engine::Handle<engine::Transform> cameraFollow;
  bool canStopFollow = false;
  engine::Vec3 offset{};
  float cameraFollowSpeed = 10;
  std::uint32_t cullingMask = engine::Camera::kEverything;

 private:
  void Pinch();
  void RecordStep(engine::Vec3 step);
  void StopDrift();
  void Block();
  void ApplyBoundary();
  // The pan ranges for the current size: (right lo, right hi, up lo, up hi).
  engine::Vec4 BoundaryForSize() const;
  engine::Vec3 RootPosition() const;
  void SetRootPosition(engine::Vec3 p);
  void StartOpenMove(engine::Vec3 point, float duration);

  engine::Vec2 lastMouseOffset_{};
  // The two fingers whose distance twoTouchDistance holds; re-measured whenever they change.
  bool pinchMeasured_ = false;
  int pinchFingers_[2] = {-1, -1};
  // The root's axes, worked out again only when its turn changes (the boundary needs them every
  // frame, the root turns almost never).
  struct RootAxes {
    engine::Quat turn;
    engine::Vec3 right, up, forward;
  };
  std::optional<RootAxes> rootAxes_;
};

}  // namespace driftholm
