#include "engine/scene/SceneReaders.h"
#include "game/buildings/Seat.h"
#include "game/buildings/Warehouse.h"

namespace driftholm {

void RegisterBuildingSceneReaders() {
  engine::SceneComponents::Register<Seat>("Seat");
  engine::SceneComponents::Register<Warehouse>("Warehouse");
  RegisterFrameSceneReaders();
}

}  // namespace driftholm
