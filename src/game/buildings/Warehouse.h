#pragma once
// The warehouse building scene (building 12). Until its storage rooms are in, it keeps the wood
// and metal the resource API hands it as one stock per type.
#include <map>

#include "engine/scene/SceneReaders.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

class Warehouse : public BuildSceneBase {
 public:
  Warehouse() : BuildSceneBase(12) {}
  void AddRes(ResourcesType resourcesType, const Currency& currency, int index);
  void UseRes(ResourcesType resourcesType, const Currency& currency);
  const Currency& Stock(ResourcesType type) { return stock_[type]; }
  void OnCloned(const engine::CloneMap& map) override { engine::RemapSceneFields(map, *this); }

  // Set in the scene: child i is the standing point of the i-th unloading post of that type, and
  // the lines porters wait in for a post.
  engine::Handle<engine::Transform> woodWorkTransParent, metalWorkTransParent;
  // The objects carrying the lines (the framework does not know the line type).
  engine::Handle<engine::GameObject> workCQueues_Wood, workCQueues_Metal;

 private:
  std::map<ResourcesType, Currency> stock_;
};

DH_SCENE_FIELDS(Warehouse, woodWorkTransParent, metalWorkTransParent, workCQueues_Wood, workCQueues_Metal)

}  // namespace driftholm
