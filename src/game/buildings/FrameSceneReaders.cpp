/*
 * Lets the scene loader build the buildings' frame components from JSON. The field lists serve
 * components whose members are read under their own names, while ReadBuildingTag also fills a
 * nested list of camera areas, each with an object reference of its own. RegisterFrameSceneReaders
 * ties each component name to its reader, so it has to run before a scene that uses those names is
 * read.
 */
#include "engine/scene/SceneReaders.h"
#include "game/buildings/BuildUnit.h"
#include "game/buildings/BuildingTag.h"
#include "game/buildings/DiamondUnitProp.h"
#include "game/buildings/RepairCtrl.h"
#include "game/buildings/Seat.h"
#include "game/buildings/ShotManager.h"

namespace driftholm {

DH_SCENE_FIELDS(RestorePoint, buildingType, showPoint, startRepairFx, endRepairFx)
DH_SCENE_FIELDS(ShotManager, taskTipsPrefabs)
DH_SCENE_FIELDS(FoamMeshCreate, meshObj)
DH_SCENE_FIELDS(NavMeshSurfaceNavigation, id, navMeshLink)
DH_SCENE_FIELDS(UpgradeArrowSign, targetMission)
DH_SCENE_FIELDS(BuildUnit, unitId, modelNameList)
DH_SCENE_FIELDS(DiamondUnitProp, cacheLevel)
DH_SCENE_FIELDS(NavigationManager, navMeshSurfaceNavigations)

namespace {

// A tag's camera areas: { "level", "cameraArea" (a path), "offsetSize", "offset" } each, in
// ascending level order.
engine::Component* ReadBuildingTag(engine::GameObject& o, const engine::Json& j, engine::SceneReadContext& ctx) {
  auto* tag = o.AddComponent<BuildingTag>();
  ctx.Read(j, "buildId", tag->buildId);
  ctx.Read(j, "tagId", tag->tagId);
  ctx.Read(j, "targetUnitId", tag->targetUnitId);
  ctx.Read(j, "cameraFollow", tag->cameraFollow);
  ctx.Read(j, "follow", tag->follow);
  ctx.Read(j, "followOffset", tag->followOffset);
  ctx.Read(j, "followRoate", tag->followRoate);
  auto list = j.find("cameraList");
  // A tag without areas is valid and keeps an empty list.
  if (list == j.end() || list->is_null()) return tag;
  if (!list->is_array()) {
    ctx.Error("member 'cameraList' should be a list of camera areas");
    return tag;
  }
  // Sized in full before the loop, so area references stay good and each index matches its scene
  // entry.
  tag->cameraList.assign(list->size(), LevelCamera{});
  engine::Handle<BuildingTag> self(tag);
  for (std::size_t i = 0; i < list->size(); ++i) {
    const engine::Json& item = (*list)[i];
    if (!item.is_object()) {
      ctx.Error("entry " + std::to_string(i) + " of 'cameraList' should be an object");
      // The default area stays in place, with level 0 and no camera area, so later entries keep
      // their index.
      continue;
    }
    LevelCamera& area = tag->cameraList[i];
    ctx.Read(item, "level", area.level);
    ctx.Read(item, "offsetSize", area.offsetSize);
    ctx.Read(item, "offset", area.offset);
    // The callback goes through the handle and the index instead of a pointer to the area, so a
    // tag that is gone or a shortened list is passed over.
    ctx.ReferMember(item, "cameraArea", [self, i](engine::GameObject* g) {
      BuildingTag* t = self.get();
      if (t && i < t->cameraList.size()) t->cameraList[i].cameraArea = engine::Handle<engine::GameObject>(g);
    });
  }
  return tag;
}

}  // namespace

void RegisterFrameSceneReaders() {
  engine::SceneComponents::Register("BuildingTag", ReadBuildingTag);
  engine::SceneComponents::Register<RestorePoint>("RestorePoint");
  engine::SceneComponents::Register<ShotManager>("ShotManager");
  engine::SceneComponents::Register<FoamMeshCreate>("FoamMeshCreate");
  engine::SceneComponents::Register<NavMeshSurfaceNavigation>("NavMeshSurfaceNavigation");
  engine::SceneComponents::Register<UpgradeArrowSign>("UpgradeArrowSign");
  engine::SceneComponents::Register<BuildUnit>("BuildUnit");
  engine::SceneComponents::Register<DiamondUnitProp>("DiamondUnitProp");
  engine::SceneComponents::Register<NavigationManager>("NavigationManager");
}

}  // namespace driftholm
