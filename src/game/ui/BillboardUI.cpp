/*
 * Scales a label by the camera's zoom times a pop-in factor and, on request, turns it to the
 * camera. Enabling with fish set starts PopIn, which drives the scale until it clears
 * showAnimation; from then on Update applies it. Both go through ZoomScale, so zooming during the
 * pop-in still counts.
 */
#include "game/ui/BillboardUI.h"

#include <algorithm>

#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"

namespace driftholm {

engine::Routine PopIn(engine::Handle<BillboardUI> self) {
  float elapsed = 0;
  while (self && elapsed < BillboardUI::kPopInSeconds) {
    co_await engine::NextFrame{};
    if (!self) co_return;
    elapsed += static_cast<float>(engine::Time::deltaTime());
    self->animationScale = std::min(1.0f, elapsed / BillboardUI::kPopInSeconds);
    self->ApplyScale();
  }
  if (!self) co_return;
  self->animationScale = 1;
  self->ApplyScale();
  self->showAnimation = false;
  self->popIn_ = 0;
}

void BillboardUI::Start() {
  if (!orthoCamera) orthoCamera = mainCamera;
}

void BillboardUI::OnEnable() {
  if (!fish) return;
  if (popIn_) StopCoroutine(popIn_);
  animationScale = 0;
  showAnimation = true;
  // Applied at once, so the label does not show at its old size until the first step of PopIn.
  ApplyScale();
  popIn_ = StartCoroutine(PopIn(this));
}

void BillboardUI::OnDisable() {
  // The pop-in dies with the object's activity; the next enabling starts afresh.
  if (popIn_) StopCoroutine(popIn_);
  popIn_ = 0;
  showAnimation = false;
  animationScale = 1;
}

void BillboardUI::Update() {
  if (!showAnimation) ApplyScale();
}

void BillboardUI::LateUpdate() {
  if (!faceCamera) return;
  if (engine::Transform* cam = Camera().transform.get()) transform()->SetRotation(cam->rotation());
}

float BillboardUI::ZoomScale() const {
  const BillboardCamera& cam = Camera();
  if (!cam.orthographicSize || baseOrthoSize <= 0 || baseScale <= 0) return 1;
  // A camera size of 10 over the defaults 5 and 1 gives 2, which the default limit cuts to 1.5.
  return std::clamp(cam.orthographicSize() / baseOrthoSize / baseScale, 0.0f, maxScaleLimit);
}

void BillboardUI::ApplyScale() {
  const float s = ZoomScale() * animationScale;
  transform()->SetLocalScale({s, s, s});
}

namespace {
[[maybe_unused]] const bool kBillboardUIReset = engine::StaticState::Register("BillboardUI", &BillboardUI::ResetStatics);
}  // namespace

}  // namespace driftholm
