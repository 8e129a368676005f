// The level models of world 1's buildings, built by code: a model root with the children the
// building scenes look for ("ModelParent" with its parts, the construction tip "MakeUpgrade", the
// arrow marker "UpgradeArrow", the camera tags "BuildingShot" and the seats).
#include "engine/AssetsPrefabs.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/Render.h"
#include "engine/ui/Text.h"
#include "game/buildings/BuildManager.h"

namespace driftholm {
namespace {
struct ModelShape {
  const char* type;
  int seats;  // seats per level
};
constexpr ModelShape kShapes[] = {{"Camp", 2},      {"CatchMaterial", 1}, {"Warehouse", 0}, {"CatchFish", 2},
                                  {"Kitchen", 2},   {"Bedroom", 2},       {"Discovery", 1}};
constexpr int kModelLevels = 5;

engine::GameObject* Child(engine::GameObject* parent, const std::string& name, engine::Vec3 at) {
  auto* go = engine::GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  go->transform()->SetLocalPosition(at);
  return go;
}

engine::GameObject* BuildModel(engine::Transform* parent, const std::string& type, int level, int seats) {
  auto* root = engine::GameObject::Create(type + "_Lv" + std::to_string(level));
  root->transform()->SetParent(parent, false);
  auto* body = Child(root, "ModelParent", {0, 0, 0});
  // One part per level, spread along x, so bigger levels show more parts.
  for (int i = 0; i < level + 1; ++i) {
    auto* part = Child(body, "Part_" + std::to_string(i), {2.0f * static_cast<float>(i), 0, 0});
    part->AddComponent<engine::Renderer>();
  }
  auto* tip = Child(root, "MakeUpgrade", {0, 3, 0});
  // The construction tip takes taps while it shows (its building scene sets its ids).
  tip->SetLayer(kBuildingLayer);
  tip->AddComponent<BuildingTag>();
  tip->AddComponent<engine::BoxCollider>()->size = {2, 1.5f, 0.5f};
  Child(tip, "Text", {0, 0, 0})->AddComponent<engine::Text>();
  tip->SetActive(false);
  auto* prop = Child(root, "UpgradePropAni", {0, 0, 0});
  prop->SetActive(false);
  Child(root, "UpgradeArrow", {static_cast<float>(level), 0, 0});
  Child(root, "BuildingShot", {0, 0, 0});
  for (int s = 0; s < seats * level; ++s) {
    Child(root, "Seat_" + std::to_string(s + 1), {static_cast<float>(s), 0, -2});
  }
  return root;
}
}  // namespace

void RegisterBuildingModels() {
  for (const ModelShape& shape : kShapes) {
    for (int level = 1; level <= kModelLevels; ++level) {
      const std::string type = shape.type;
      const int seats = shape.seats;
      engine::PrefabRegistry::Register("Build/" + type + "_Lv" + std::to_string(level),
                                       [type, level, seats](engine::Transform* parent) {
                                         return BuildModel(parent, type, level, seats);
                                       });
    }
  }
}

}  // namespace driftholm
