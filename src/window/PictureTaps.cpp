#include "window/PictureTaps.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameManager.h"
#include "window/FramePainter.h"

namespace driftholm::window {

namespace {
// Whether the game's own tap answers what its ray hit (the deck under a picture it does not).
bool Answered(const engine::GameObject& o) {
  const int layer = o.layer();
  if (layer == GameManager::kBuildingsLayer || layer == GameManager::kFlotsamLayer || layer == GameManager::kBreedingPoolLayer) {
    return true;
  }
  for (const char* tag : {"Boat", "Repairbuilding", "SceneRes", "UpgradeArrow"}) {
    if (o.CompareTag(tag)) return true;
  }
  return false;
}
}  // namespace

bool TapThroughPicture(const FramePainter& painter, engine::Vec2 at) {
  if (GameManager::IsNull()) return false;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;
  // The interface takes what lies on it.
  if (engine::EventSystem* events = engine::EventSystem::current(); events && events->Raycast(at).isValid()) return false;
  // What the game's own tap answers, it answers itself.
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(camera->ScreenPointToRay(at), hit, GameManager::kTapRayLength,
                               ~engine::Physics::LayerBit(GameManager::kIgnoreTapsLayer)) &&
      hit.gameObject() && Answered(*hit.gameObject())) {
    return false;
  }
  const engine::GameObject* building = painter.drawer().world().BuildingDrawnAt(at);
  if (!building) return false;
  // The middle of its tap box, a unit over its place on the deck.
  const engine::Vec3 place = camera->WorldToScreenPoint(building->transform()->position() + engine::Vec3{0, 1, 0});
  GameManager::Instance()->OnClick(engine::Vec2{place.x, place.y});
  return true;
}

}  // namespace driftholm::window
