/*
 * Moves and zooms the world camera: position belongs to the root transform, zoom to the camera's
 * orthographic size. Drags, pinches, timed moves, following and drift all act on that pair, so
 * starting one usually cancels some of the others. Update handles pinches and the input block;
 * LateUpdate then applies drift, followed by either the follow target or the pan limits. Two kinds
 * of switch guard input: the control flags turn it off outright, while canClick is a temporary
 * block that a finished move or a timeout lifts.
 */
#include "game/core/CameraManager.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/ui/EventSystem.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameSceneData.h"

namespace driftholm {

using engine::Input;
using engine::TouchPhase;
using engine::Tween;
using engine::Vec3;

namespace {
// Lower bound first, upper bound second, even when the two are given the wrong way round
// (std::clamp would be undefined there).
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool TouchOverUI(const engine::Touch& t) {
  // Without an event system no touch counts as being over the interface.
  auto* events = engine::EventSystem::current();
  return events && events->IsPointerOverGameObject(t.fingerId);
}
}  // namespace

void CameraManager::Awake() {
  cameraRoot = transform()->root();
  self = transform();
  camera = GetComponent<engine::Camera>();
  if (!camera) {
    engine::Log::Warning("CameraManager without a camera; one is added");
    camera = gameObject()->AddComponent<engine::Camera>();
  }
}

void CameraManager::Start() {
  int width = engine::Screen::width();
  // Gestures are measured in screen widths, so a drag feels alike on different screens: at 1000
  // pixels wide, 500 pixels count as 0.5. A width of 0 gives 0, which disables gestures instead of
  // dividing by zero.
  screenAdjust = width > 0 ? 1.0f / static_cast<float>(width) : 0.0f;
  if (const auto& gsd = G::dc().gsd) {
    const CameraBoundary& b = gsd->cameraBoundary;
    minSize = b.minSize;
    maxSize = b.maxSize;
    camera->orthographicSize = b.startSize;
    minBoundary = b.minBoundary;
    maxBoundary = b.maxBoundary;
    // The configured start point is two-dimensional: its y becomes world z and the height is set
    // to 0.
    SetRootPosition({b.CameraStartPosition.x, 0, b.CameraStartPosition.y});
  } else {
    engine::Log::Error("CameraManager: no world configuration, the camera keeps its defaults");
  }
  if (maxSize <= minSize) {
    engine::Log::Error("cameraBoundary: maxSize must be greater than minSize; the pan limits of maxSize apply");
  }
  engine::Camera* mainCamera = engine::Camera::main();
  std::uint32_t mask = (mainCamera ? mainCamera->cullingMask : camera->cullingMask) & ~engine::Camera::LayerBit(kHiddenLayer);
  camera->cullingMask = mask;
  // The mask is kept so that MatchCulling can restore it after blanking the view.
  cullingMask = mask;
}

// ---- per frame

void CameraManager::Update() {
  if (!isCanControl || !isCanNoviceControl) {
    // Old drag steps are dropped, so control that returns later cannot start a drift from them.
    inertialMoveSpeeds.clear();
    pinchMeasured_ = false;
    return;
  }
  if (canClick) {
    Pinch();
  } else {
    pinchMeasured_ = false;
    // A safety release: if the completion that should lift the block never runs, clicks return
    // after dontClickMaxTime. The count stands still while control is off, because Update has
    // already returned.
    dontClickTime += static_cast<float>(engine::Time::deltaTime());
    if (dontClickTime >= dontClickMaxTime) canClick = true;
  }
}

void CameraManager::Pinch() {
  int count = Input::touchCount();
  // A pinch turns dragging off, and only a frame with exactly one finger turns it on again;
  // lifting both fingers at once leaves it off until the next single touch.
  if (count == 1) isCanMoveCamera = true;
  if (count < 2) {
    pinchMeasured_ = false;
    return;
  }
  engine::Touch a = Input::GetTouch(0);
  engine::Touch b = Input::GetTouch(1);
  float distance = engine::Vec2::Distance(a.position, b.position);
  // The start distance is taken on the first frame of every finger pair, wherever the fingers
  // are, and kept fresh while they rest on the interface: the first zoom step then compares
  // against where the fingers really were, never against 0 or an old pair.
  bool samePair = pinchMeasured_ && pinchFingers_[0] == a.fingerId && pinchFingers_[1] == b.fingerId;
  if (!samePair || b.phase == TouchPhase::Began) {
    twoTouchDistance = distance;
    pinchMeasured_ = true;
    pinchFingers_[0] = a.fingerId;
    pinchFingers_[1] = b.fingerId;
  }
  if (TouchOverUI(a) || TouchOverUI(b)) {
    twoTouchDistance = distance;
    return;
  }
  isCanMoveCamera = false;
  oneTouch = a;
  twoTouch = b;
  if (a.phase == TouchPhase::Moved || b.phase == TouchPhase::Moved) {
    // Spreading the fingers gives a negative value and so a smaller size, which zooms in: from 300
    // to 350 pixels apart on a 1000 pixel screen, the size falls by 1.
    SetCameraSize(twoTouchDistance - distance);
    twoTouchDistance = distance;
  }
  if (b.phase == TouchPhase::Ended) {
    twoTouchDistance = 0;
    pinchMeasured_ = false;
  }
}

void CameraManager::LateUpdate() {
  float dt = static_cast<float>(engine::Time::deltaTime());
  if (inertialMove) {
    SetRootPosition(RootPosition() - inertialMoveSpeed);
    // Applied once a frame; the decay alone follows the frame time.
    inertialMoveSpeed *= std::pow(inertialDecaySpeed, dt * inertialIndexSpeed);
    // The decay only approaches zero, so a small threshold ends the drift.
    if (inertialMoveSpeed.Length() < 0.001f) {
      inertialMove = false;
      inertialMoveSpeeds.clear();
    }
  }
  // The pan limits are not applied while a target is followed, so the follow may carry the camera
  // outside them.
  if (engine::Transform* target = cameraFollow.get()) {
    Vec3 aim = target->position();
    Vec3 root = RootPosition();
    if (Vec3::Distance(aim, root) < 0.2f) {
      SetRootPosition(aim + offset);
    } else {
      // Covers a share of the remaining way each frame: 0.02 s at speed 5 moves a tenth of it. The
      // upper clamp keeps a long frame from overshooting the target.
      SetRootPosition(root + (aim + offset - root) * Clamp(dt * cameraFollowSpeed, 0, 1));
    }
  } else if (limitCamera) {
    ApplyBoundary();
  }
}

// ---- gestures

void CameraManager::SetCameraSize(float addValue) {
  // A finger movement of one screen width changes the size by 20.
  float size = Clamp(camera->orthographicSize + addValue * 20 * screenAdjust, minSize, maxSize);
  // Dragging speeds up as the view widens: size 20 gives 1, size 30 gives 1.5, and sizes of 40 and
  // above stay at 2. The lower clamp keeps the factor from falling under 0.1.
  cameraMoveRatio = 1 + Clamp((size - 20) * 0.05f, -0.9f, 1);
  camera->orthographicSize = size;
}

void CameraManager::CameraMove(engine::Vec2 mouseOffset) {
  if (!isCanNoviceControl || !isCanControl || !isCanMoveCamera || !canClick) return;
  // A follow that may not be stopped stays active, and LateUpdate pulls the camera back towards
  // its target after the drag.
  if (canStopFollow) cameraFollow.reset();
  Tween::Kill(cameraRoot);
  Tween::Kill(self);
  if (inertialMove) StopDrift();
  lastMouseOffset_ = mouseOffset;
  float k = screenAdjust * moveSpeed;
  // Turns pixels into world units along the root's own axes: 100 pixels on a 1000 pixel screen at
  // moveSpeed 20 and ratio 1.5 gives a step of 3.
  Vec3 step = (cameraRoot->right() * (mouseOffset.x * k) + cameraRoot->up() * (mouseOffset.y * k)) * cameraMoveRatio;
  // The world follows the finger.
  SetRootPosition(RootPosition() - step);
  RecordStep(step);
}

void CameraManager::RecordStep(Vec3 step) {
  if (inertialMoveCount <= 0) return;
  // The list first fills up to inertialMoveCount steps and then overwrites its slots in turn: with
  // a count of 3 and the index at 0, the fourth step replaces the first.
  if (static_cast<int>(inertialMoveSpeeds.size()) < inertialMoveCount) {
    inertialMoveSpeeds.push_back(step);
    return;
  }
  // The index is checked against the current size, since the list may have been emptied and
  // refilled since the index was last used.
  if (inertialMoveSpeedsIndex < 0 || inertialMoveSpeedsIndex >= static_cast<int>(inertialMoveSpeeds.size())) {
    inertialMoveSpeedsIndex = 0;
  }
  inertialMoveSpeeds[static_cast<std::size_t>(inertialMoveSpeedsIndex)] = step;
  ++inertialMoveSpeedsIndex;
  if (inertialMoveSpeedsIndex >= inertialMoveCount) inertialMoveSpeedsIndex = 0;
}

void CameraManager::StartInertialMove() {
  if (inertialMoveSpeeds.empty()) return;
  Vec3 sum{};
  for (Vec3 s : inertialMoveSpeeds) sum += s;
  // The drift starts at the mean of the recorded steps, in the same sign as a drag step, which is
  // why LateUpdate subtracts it too. Steps of 2 and 4 along one axis give 3.
  inertialMoveSpeed = sum / static_cast<float>(inertialMoveSpeeds.size());
  inertialMove = true;
  // A flick that fast gives no drift.
  if (inertialMoveSpeed.Length() > 5) inertialMove = false;
}

void CameraManager::StopDrift() {
  inertialMove = false;
  inertialMoveSpeeds.clear();
  inertialMoveSpeedsIndex = 0;
}

// ---- follow

void CameraManager::CameraFollow(engine::Transform* aim, bool canStop) {
  // A running move or zoom would fight the follow, so both are ended. A null target gives an empty
  // handle and therefore no follow.
  Tween::Kill(cameraRoot);
  Tween::Kill(camera);
  cameraFollow = engine::Handle<engine::Transform>(aim);
  offset = {};
  canStopFollow = canStop;
}

void CameraManager::CameraFollow(engine::Transform* aim, Vec3 followOffset) {
  CameraFollow(aim, false);
  // Must come after the call above, which resets the offset to zero.
  offset = followOffset;
}

void CameraManager::StopCameraFollow() {
  canStopFollow = true;
  cameraFollow.reset();
}

// ---- timed moves and zooms

void CameraManager::Block() {
  canClick = false;
  // Each block gets the whole safety time.
  dontClickTime = 0;
}

void CameraManager::MoveCamera(engine::Transform* aim) {
  if (!aim) {
    engine::Log::Error("CameraManager.MoveCamera: no target");
    return;
  }
  Vec3 to = aim->position();
  float distance = Vec3::Distance(RootPosition(), to);
  // The time follows from the distance: 30 units at moveSpeed 20 take 1.5 s. A speed of 0 gives a
  // time of 0 instead of a division by zero.
  MoveCamera(to, moveSpeed > 0 ? distance / moveSpeed : 0.0f);
}

void CameraManager::MoveCamera(Vec3 position, float time) {
  Block();
  // The completion holds a handle, not a plain pointer, because the manager may be destroyed
  // before the move ends.
  engine::Handle<CameraManager> me(this);
  Tween::DOMove(cameraRoot, position, time).OnComplete([me] {
    if (me) me->canClick = true;
  });
}

void CameraManager::MoveToLookatPointByTime(Vec3 point, float duration) {
  Block();
  Tween::Kill(cameraRoot);
  engine::Handle<CameraManager> me(this);
  Tween::DOMove(cameraRoot, point, duration).OnComplete([me] {
    if (me) me->canClick = true;
  });
}

void CameraManager::MoveToLookatPointByTime(Vec3 point, float duration, CallBack<> callBack) {
  // A callback still waiting from an earlier move is replaced and will not run.
  act = std::move(callBack);
  StartOpenMove(point, duration);
}

void CameraManager::MoveToLookatPointByTime_NoActRefresh(Vec3 point, float duration) {
  // Leaves act untouched, so a callback kept from a cancelled move runs when this one completes.
  StartOpenMove(point, duration);
}

// The open move of the callback forms: input stays on, so a drag cancels it and its completion
// never runs.
void CameraManager::StartOpenMove(Vec3 point, float duration) {
  // LateUpdate would otherwise keep shifting the root by the drift while the tween moves it.
  StopDrift();
  Tween::Kill(cameraRoot);
  engine::Handle<CameraManager> me(this);
  Tween::DOMove(cameraRoot, point, duration).OnComplete([me] {
    CameraManager* m = me.get();
    if (!m) return;
    m->canClick = true;
    m->StopDrift();
    // Taken out first, so a new move started by the callback keeps its own.
    CallBack<> done = m->act;
    m->act = CallBack<>();
    if (!done.empty()) done.Invoke();
  });
}

void CameraManager::MoveSizeByTime(float targetSize, float duration, bool isStretch) {
  Tween::Kill(camera);
  engine::Handle<engine::Camera> cam(camera);
  auto get = [cam] { return cam ? cam->orthographicSize : 0.0f; };
  auto set = [cam](float v) {
    if (cam) cam->orthographicSize = v;
  };
  // The stretch applies only when the size grows: from 20 to 25 it goes to 25.9 over the duration
  // and settles at 25 in a further 0.25 s. The target is not clamped to minSize and maxSize.
  if (isStretch && camera->orthographicSize < targetSize) {
    auto seq = Tween::NewSequence(camera);
    seq.Append(Tween::To<float>(camera, get, set, targetSize + 0.9f, duration));
    seq.Append(Tween::To<float>(camera, get, set, targetSize, 0.25f).SetEase(engine::Ease::Linear));
  } else {
    Tween::To<float>(camera, get, set, targetSize, duration);
  }
}

// ---- placing

void CameraManager::SetCameraPos(Vec3 tpos) { SetRootPosition(tpos); }

void CameraManager::SetCameraTrueSize(float size) { camera->orthographicSize = Clamp(size, minSize, maxSize); }

float CameraManager::GetCameraSize() const { return camera->orthographicSize; }

bool CameraManager::GetCameraInNearby(Vec3 targetPosition) const {
  // The full distance in space counts, height included, and exactly 1 is not nearby.
  return Vec3::Distance(RootPosition(), targetPosition) < 1;
}

// ---- blocks and culling

void CameraManager::GuidanceStopMove() {
  canClick = true;
  Tween::Kill(cameraRoot, false);
}

void CameraManager::ProhibitClick(float time) {
  canClick = false;
  // Sets the safety clock so that it also runs out after the given time: with a limit of 5 and a
  // time of 2 it starts at 3. Either that clock or the delayed action below lifts the block.
  dontClickTime = dontClickMaxTime - time;
  engine::Handle<CameraManager> me(this);
  auto reopen = [me] {
    if (me) me->canClick = true;
  };
  if (auto* gm = engine::Runtime::Current().FindObjectOfType<GameManager>()) {
    gm->DelayAction(time, reopen);
  } else {
    Invoke("ProhibitClick", time, reopen);
  }
  inertialMoveSpeeds.clear();
}

void CameraManager::StopCamraMove() {
  Tween::Kill(cameraRoot);
  Tween::Kill(self);
}

// Showing the match blanks this camera with an empty mask; hiding it brings back the mask saved in
// Start.
void CameraManager::MatchCulling(bool show) { camera->cullingMask = show ? 0u : cullingMask; }

// ---- kept with the class

void CameraManager::CameraMoveVector3(Vec3 collider) {
  StopCamraMove();
  StopDrift();
  // The position is set outright to the given point; this step, rebuilt from the last drag offset,
  // only feeds the record from which a later drift is averaged.
  Vec3 step = Vec3{lastMouseOffset_.x, lastMouseOffset_.y, 0} * (screenAdjust * moveSpeed * cameraMoveRatio);
  SetRootPosition(collider);
  RecordStep(step);
}

void CameraManager::UpgradeLimitCameraPoint() {
  engine::Vec4 r = BoundaryForSize();
  Vec3 p = RootPosition();
  // Allows 50 units beyond each limit and works on world x and z, unlike ApplyBoundary, which uses
  // the root's axes. Limits of -30 and 30 let x range from -80 to 80.
  p.x = Clamp(p.x, r.x - 50, r.y + 50);
  p.z = Clamp(p.z, r.z - 50, r.w + 50);
  SetRootPosition(p);
}

// ---- boundary

engine::Vec4 CameraManager::BoundaryForSize() const {
  float range = maxSize - minSize;
  // A configuration without a size range pins the limits to those of maxSize.
  float t = range > 0 ? Clamp(1 - (camera->orthographicSize - minSize) / range, 0, 1) : 0.0f;
  // At minSize t is 1 and maxBoundary applies; at maxSize t is 0 and minBoundary applies. With
  // sizes from 10 to 30, a size of 15 gives t = 0.75, so limits of -20 and -40 blend to -35.
  return {engine::Lerp(minBoundary.x, maxBoundary.x, t), engine::Lerp(minBoundary.y, maxBoundary.y, t),
          engine::Lerp(minBoundary.z, maxBoundary.z, t), engine::Lerp(minBoundary.w, maxBoundary.w, t)};
}

void CameraManager::ApplyBoundary() {
  engine::Vec4 b = BoundaryForSize();
  Vec3 p = RootPosition();
  const engine::Quat turn = cameraRoot->rotation();
  // The axes are worked out again only when the root's rotation has changed, since this runs on
  // every frame without a follow target.
  if (!rootAxes_ || !engine::SameBits(rootAxes_->turn, turn)) {
    rootAxes_ = RootAxes{turn, cameraRoot->right(), cameraRoot->up(), cameraRoot->forward()};
  }
  const Vec3 right = rootAxes_->right, up = rootAxes_->up, forward = rootAxes_->forward;
  // The position is split along the root's right, up and forward axes. Only the first two are
  // limited; the forward part is kept, so clamping slides the camera within its view plane and
  // never changes its depth.
  float r = Clamp(Vec3::Dot(p, right), b.x, b.y);
  float u = Clamp(Vec3::Dot(p, up), b.z, b.w);
  float f = Vec3::Dot(p, forward);
  SetRootPosition(right * r + up * u + forward * f);
}

Vec3 CameraManager::RootPosition() const { return cameraRoot->position(); }

void CameraManager::SetRootPosition(Vec3 p) { cameraRoot->SetPosition(p); }

}  // namespace driftholm
