#include "engine/scene/SceneReaders.h"
#include "game/buildings/BuildingTag.h"
#include "game/buildings/Seat.h"
#include "game/buildings/UpgradeTipsMgr.h"

namespace driftholm {

DH_SCENE_FIELDS(BuildingTag, buildId, tagId, targetUnitId, cameraFollow)

void RegisterBuildingSceneReaders() {
  engine::SceneComponents::Register<BuildingTag>("BuildingTag");
  engine::SceneComponents::Register<Seat>("Seat");
  RegisterUpgradeTipsSceneReaders();
}

}  // namespace driftholm
