#pragma once
// An ordered list of objects on a level model; buildings read their layouts from it by index.
#include <vector>

#include "engine/GameObject.h"
#include "engine/scene/SceneReaders.h"

namespace driftholm {

class Seat : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> gameObjects;

  Seat() = default;
  Seat(const Seat&) = default;
  void OnCloned(const engine::CloneMap& map) override { engine::RemapSceneFields(map, *this); }
  // The object at `index`, or null beyond the list.
  engine::GameObject* At(int index) const {
    return index >= 0 && index < static_cast<int>(gameObjects.size()) ? gameObjects[static_cast<std::size_t>(index)].get()
                                                                      : nullptr;
  }
};

DH_SCENE_FIELDS(Seat, gameObjects)

// Registers the readers of the building framework's scene components.
void RegisterBuildingSceneReaders();

}  // namespace driftholm
