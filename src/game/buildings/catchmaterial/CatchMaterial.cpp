#include "game/buildings/catchmaterial/CatchMaterial.h"

#include "game/actors/RaftCharPathManager.h"

namespace driftholm {

DH_SCENE_FIELDS(CatchMaterial, workCQueue, porterCQueue)

void CatchMaterial::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

namespace {
std::vector<engine::Transform*> ChildrenOf(engine::GameObject* model, const char* name) {
  std::vector<engine::Transform*> out;
  if (!model) return out;
  if (engine::Transform* t = model->transform()->Find(name)) out = t->children();
  return out;
}
}  // namespace

void CatchMaterial::RefreshStations() {
  if (stations.empty()) {
    Station wood;
    wood.work = WorkType::Wood;
    wood.post = 1102;
    wood.meter = StaminaSpendMeterType::Cleaner;
    wood.animation = "ThrowHook";
    Station porter;
    porter.work = WorkType::Porter;
    porter.post = 1103;
    porter.meter = StaminaSpendMeterType::MaterialPorter;
    porter.animation = "PickWood";
    porter.prop = PropName::WoodRes;
    stations = {wood, porter};
  }
  Station& wood = stations[0];
  wood.queue = workCQueue;
  wood.cycle = UnitValue(110401, kDefaultCycle);
  SetPlaces(wood, ChildrenOf(curLevelModel, "Work"), UnlockedUnits(1102, 3));
  Station& porter = stations[1];
  porter.queue = porterCQueue;
  porter.cycle = UnitValue(110501, kDefaultCycle);
  SetPlaces(porter, ChildrenOf(curLevelModel, "PoterWork"), UnlockedUnits(1103, 3));
}

void CatchMaterial::OnUnit(int id, int) {
  const int type = id / 100;
  if (type == 1102) RaftCharPathManager::Instance()->UnlockPost(11, 1102, stations[0].open);
  if (type == 1103) RaftCharPathManager::Instance()->UnlockPost(11, 1103, stations[1].open);
}

void RegisterCatchMaterialSceneReaders() {
  engine::SceneComponents::Register<CatchMaterial>("CatchMaterial");
  engine::SceneComponents::Register<CatchFloatingObj>("CatchFloatingObj");
}

}  // namespace driftholm
