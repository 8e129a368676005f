#include "game/buildings/discovery/Discovery.h"

#include "engine/scene/SceneReaders.h"

namespace driftholm {

void RegisterDiscoverySceneReaders() {
  engine::SceneComponents::Register("Discovery", [](engine::GameObject& o, const engine::Json&, engine::SceneReadContext&) {
    return static_cast<engine::Component*>(o.AddComponent<Discovery>());
  });
}

}  // namespace driftholm
