#pragma once
// The live view of one building of the current world. A level is complete when the units it
// lists have reached their levels; then a star gate and the next level's price decide whether the
// construction of the next level may start.
#include <map>
#include <string>
#include <vector>

#include "game/buildings/BuildingMakeTime.h"
#include "game/buildings/UnitModel.h"
#include "game/buildings/UpgradeData.h"

namespace driftholm {

class BuildingModel {
 public:
  BuildingModel(BuildingConfig* buildingConfig, BuildingUnlockTimeData* buildingUnlockTimeData);

  int id = 0;
  int level = 0;
  int maxLevel = 0;
  std::string name, icon;
  int modelLevel = 1;
  float progress = 0;
  bool isUnlocking = false;
  bool isMaking = false;
  bool isLimited = false;
  std::map<int, UnitModel*> dicUnits;
  std::vector<int> lstAllUnits;  // allUnitId order; dicUnits is walked in this order
  std::vector<int> lstCurrentUnits;
  BuildingUnlockTimeData* buildingUnlockTimeData = nullptr;
  BuildLevelConfig* levelConfig = nullptr;
  BuildLevelConfig* lastLevelConfig = nullptr;
  BuildLevelConfig* maxLevelConfing = nullptr;
  BuildingConfig* buildingConfig = nullptr;
  std::vector<bool> lstIsEnoughRes;
  int baseLevel = 0;
  int moveLevel = 0;
  int stageLevel = 0;

  void InitValue(int level);
  void AddUnit(UnitModel* unitModel);
  void UpdateLevelValue();
  void UpdateProgress(int offset);
  bool UpdateLimited();
  void UpdateEnoughRes();
  // The items UpdateEnoughRes checks now: the unlock costs while locked, the next level's once
  // this level's units are done; null when there is nothing to check (the flags stay).
  const std::vector<ResData>* ItemsToCheck() const;

  bool isUnlock() const { return level > 0; }
  bool isMaxLevel() const { return level >= maxLevel; }
  bool isCanUpgrade() const { return level > 0 && level < maxLevel && IsEnoughRes() && !isLimited; }
  bool IsCanUnlock() const { return level <= 0 && !isUnlocking && buildingUnlockTimeData && IsEnoughRes() && !isLimited; }
  bool IsEnoughRes() const;
  // Built by the first world's guide as its gift, free of its price and its star level.
  bool IsGuideGift() const;
  bool IsHasUnitInCurrent(int unitId) const { return levelConfig && levelConfig->Needs(unitId); }
  int GetNeedUpgradeCount() const { return std::max(0, stageLevel - moveLevel); }
  int GetCurLimitValue() const { return levelConfig ? levelConfig->limitStar : 0; }
  // The items to pay for the next step: the unlock costs while locked, else the current row's.
  const std::vector<ResData>* NextCost() const;
  // The construction timer's input: the unlock record while locked, else the current level's row.
  BuildingMakeData GetBuildingTimeData() const;
  std::string GetPrepareModelName(int targetLv = -1) const;
  UnitModel* GetPriorityUpgradeUnit() const;
  UnitModel* GetLastNotDiamondUnit() const;

 private:
  UnitModel* Unit(int unitId) const;
};

}  // namespace driftholm
