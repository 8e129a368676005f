#pragma once
// World-space labels over buildings and characters: they grow with the camera's zoom up to a
// limit and can pop in when shown; they face the camera only when a caller asks.
#include <functional>

#include "engine/GameObject.h"

namespace driftholm {

// What a label needs of the camera looking at it: its orthographic size and its orientation.
struct BillboardCamera {
  std::function<float()> orthographicSize;
  engine::Handle<engine::Transform> transform;
  explicit operator bool() const { return orthographicSize || transform; }
};

class BillboardUI : public engine::Component {
 public:
  static constexpr float kPopInSeconds = 0.3f;

  BillboardCamera orthoCamera;  // unset: the main camera, taken at start
  float baseOrthoSize = 5;
  float baseScale = 1;
  float maxScaleLimit = 1.5f;
  bool fish = false;            // pop in when enabled
  bool showAnimation = false;   // a pop-in is running
  float animationScale = 1;
  bool faceCamera = false;  // also turn to face the camera (a caller's choice)

  // The game's camera; the camera manager sets it when it starts.
  inline static BillboardCamera mainCamera;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

  // clamp(camera size / baseOrthoSize / baseScale, 0, maxScaleLimit); 1 without a camera size.
  float ZoomScale() const;
  void ApplyScale();

  static void ResetStatics() { mainCamera = {}; }

 private:
  friend engine::Routine PopIn(engine::Handle<BillboardUI> self);
  const BillboardCamera& Camera() const { return orthoCamera ? orthoCamera : mainCamera; }
  engine::RoutineId popIn_ = 0;
};

}  // namespace driftholm
