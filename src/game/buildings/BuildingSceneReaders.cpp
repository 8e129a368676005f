/*
 * Registers the seat reader and then the upgrade tips' and frame components' readers in one call.
 */
#include "engine/scene/SceneReaders.h"
#include "game/buildings/Seat.h"
#include "game/buildings/UpgradeTipsMgr.h"

namespace driftholm {

void RegisterBuildingSceneReaders() {
  engine::SceneComponents::Register<Seat>("Seat");
  RegisterUpgradeTipsSceneReaders();
  RegisterFrameSceneReaders();
}

}  // namespace driftholm
