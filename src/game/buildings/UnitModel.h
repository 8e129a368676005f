#pragma once
// The live view of one upgradable unit of the current world: level, value, next price and its
// currency, affordability, upgrade limit and stage progress, and the texts the upgrade panel shows.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/buildings/BuildAttribute.h"
#include "game/buildings/UpgradeData.h"

namespace driftholm {

struct BuildingMakeData;

class UnitModel {
 public:
  UnitModel(UnitTypeConfig* unitTypeConfig, UnitConfig* unitConfig, UnitUpgradeData* upgradeData,
            UpgradeLimitConfig* upgradeLimit);

  int id = 0;
  std::string icon, name, des;
  UnitType unitType = UnitType::None;
  DataType dataType = DataType::None;
  bool isDiamondUnit = false;
  int buildingId = 0;
  int level = 0;
  int maxLevel = 0;
  int stageStartLevel = 0;
  int stageEndLevel = 1;
  float baseValue = 0, nextBaseValue = 0;
  std::shared_ptr<Attribute> attribute;
  float sceneExp = 0;
  float progress = 0, nextProgress = 0;
  bool isNewUnit = false, isActive = false;
  bool isMaxLevel = false;
  bool isEnoughRes = false;
  std::vector<bool> isEnoughUnlock;
  bool isLimited = false;
  bool isUnlocking = false;
  ResourcesType costType = ResourcesType::None;
  Currency cost;

  UnitTypeConfig* unitTypeConfig = nullptr;
  UnitConfig* unitConfig = nullptr;
  UnitUpgradeData* upgradeData = nullptr;
  UpgradeLimitConfig* upgradeLimit = nullptr;
  UnitLevelConfig* unitLevelConfig = nullptr;
  const LimitData* limitData = nullptr;

  bool isUnlock() const { return level != 0; }
  bool isCanUpgrade() const { return isEnoughRes && !isLimited && !isMaxLevel; }
  bool IsCanUnlock() const;
  bool isNameNum() const { return unitConfig && unitConfig->needNameNumber; }
  const std::vector<ResData>& GetUnlockCost() const;
  // The unlock timer's input, from the unit's record.
  BuildingMakeData GetUnlockMakeData() const;

  void UpdateResEnough();
  void UpdateValue();
  void UpdateStageByLimited();
  void UpdateStageProgress();
  // The BuildLevel limit rows around level L: (previous, next), either may be null.
  std::pair<const LimitData*, const LimitData*> GetBuildingLimited(int L) const;
  void GetCurLimitData();

  bool IsUIActive() const;
  bool JudgeIsShow() const;
  std::pair<std::string, std::string> GetValueText(bool isNoAds) const;
  // When the next level shows the same value: the first later level whose value shows otherwise
  // and that value's text, as GetValueText writes it; level 0 when none does.
  std::pair<int, std::string> NextShownChange(bool isNoAds) const;

 private:
  std::string ValueText(float value) const;
};

}  // namespace driftholm
