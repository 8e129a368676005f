#pragma once
// Stand-ins for the parts of the building framework that have not landed yet, and the one header
// callers include for the building services.
#include <map>
#include <string>
#include <vector>

#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/buildings/BuildingMakeTime.h"
#include "game/buildings/Warehouse.h"
#include "game/core/CallBack.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"

namespace driftholm {

// Stand-in building and unit models: the level, model level and construction flags the building
// scenes read.
struct BuildingModel {
  int id = 0;
  int level = 0;
  int modelLevel = 1;
  bool isUnlocking = false;
  bool isMaking = false;
  std::vector<int> lstCurrentUnits;
  BuildingMakeData makeData;
  bool isUnlock() const { return level > 0; }
  BuildingMakeData GetBuildingTimeData() const {
    BuildingMakeData d = makeData;
    d.id = id;
    return d;
  }
  std::string GetPrepareModelName(int targetLv = -1) const;
};

struct UnitModel {
  int id = 0;
  int level = 0;
  bool isUnlocking = false;
  BuildingMakeData makeData;
  bool isUnlock() const { return level != 0; }
  BuildingMakeData GetUnlockMakeData() const {
    BuildingMakeData d = makeData;
    d.id = id;
    return d;
  }
};

class UpgradeManager : public SingleInstance<UpgradeManager> {
 public:
  void LoadData() { StandInCall("UpgradeManager.LoadData"); }
  // No saved levels to restore yet: the building pass ends at once.
  void Init() override {
    StandInCall("UpgradeManager.Init");
    BuildManager::Instance()->InitCompleted();
  }
  BuildingModel* GetBuildingData(int id);
  UnitModel* GetUnitData(int id);
  bool IsUnlockBuilding(int id) {
    auto* m = GetBuildingData(id);
    return m && m->isUnlock();
  }
  void MakeCompletedBuilding(int id) { StandInCall("UpgradeManager.MakeCompletedBuilding " + std::to_string(id)); }
  void MakeUnitCompleted(int id) { StandInCall("UpgradeManager.MakeUnitCompleted " + std::to_string(id)); }
  std::map<int, BuildingModel> buildings;
  std::map<int, UnitModel> units;
};

class RepairCtrl : public SingleInstance<RepairCtrl> {
 public:
  void IninValue() { StandInCall("RepairCtrl.IninValue"); }
};

}  // namespace driftholm
