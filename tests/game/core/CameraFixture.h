#pragma once
// A camera rig without the rest of the world: a root with the main camera under it, limits
// from a world configuration made here, on a 1000x2000 screen (one screen width = 1000 px).
#include <memory>

#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "engine/ui/Input.h"
#include "game/core/CameraManager.h"
#include "game/core/G.h"
#include "game/core/GameSceneData.h"
#include "support/GameFixture.h"

namespace driftholm::testing {

class CameraFixture : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::Input::Reset();
    engine::Input::SetScreenSize(1000, 2000);
  }
  void TearDown() override {
    engine::Input::Reset();
    WorldFixture::TearDown();
  }

  // Limits so wide that nothing is clamped; sizes 1 to 40, starting at 20 at the origin.
  static CameraBoundary Wide() {
    CameraBoundary b;
    b.minSize = 1;
    b.maxSize = 40;
    b.startSize = 20;
    b.minBoundary = {-1000, 1000, -1000, 1000};
    b.maxBoundary = {-1000, 1000, -1000, 1000};
    b.CameraStartPosition = {0, 0};
    return b;
  }

  CameraManager* Build(const CameraBoundary& boundary = Wide(), engine::Vec3 rootEuler = {}) {
    auto gsd = std::make_unique<GameSceneData>();
    gsd->cameraBoundary = boundary;
    G::dc().gsd = std::move(gsd);
    auto* root = engine::GameObject::Create("CameraRoot");
    root->transform()->SetEulerAngles(rootEuler);
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag(engine::Camera::kMainCameraTag);
    cam->transform()->SetParent(root->transform(), false);
    cam->transform()->SetLocalPosition({0, 0, -100});
    cam->AddComponent<engine::Camera>();
    manager = cam->AddComponent<CameraManager>();
    manager->moveSpeed = 10;
    Frame();  // start
    return manager;
  }

  void Frame(double dt = 1.0 / 60.0) { rt->StepFrame(dt); }
  void Seconds(double s, double dt = 0.05) {
    for (double t = 0; t < s - 1e-9; t += dt) rt->StepFrame(dt);
  }
  engine::Vec3 Root() const { return manager->cameraRoot->position(); }
  float Size() const { return manager->camera->orthographicSize; }
  // Brings the size there through pinch steps, so the drag gain follows.
  void PinchTo(float size) { manager->SetCameraSize((size - Size()) / (20 * manager->screenAdjust)); }

  CameraManager* manager = nullptr;
};

}  // namespace driftholm::testing
