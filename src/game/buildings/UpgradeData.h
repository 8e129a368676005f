#pragma once
// The upgrade configuration of one world ("GameData/UpgradeData/upgrade_data_" + upgrade path
// id): unit types, units, buildings with their level rows, unit level tables, limit tables and
// the unlock records of buildings that start locked. Read once per world entry; Init builds the
// lookup maps. The maps point into the arrays, so Init runs again whenever the record is moved
// or copied, and the arrays are not changed after it.
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/JsonRecord.h"
#include "game/core/Ids.h"
#include "game/core/Currency.h"
#include "game/core/ResData.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

// The kind of value a unit provides.
enum class DataType : int {
  None = 0,
  Income = 1,
  Count = 2,
  Queue = 3,
  Time = 4,
  Efficiency = 5,
  Speed = 6,
  Capacity = 7,
  DiamondBonus = 51,
  DiamondCount = 52,
};
std::optional<DataType> DataTypeFromName(std::string_view name);

enum class LimitType : int { None = 0, UnitLevel = 1, GameLevel = 2, BuildLevel = 3, DirectorLevel = 4 };
std::optional<LimitType> LimitTypeFromName(std::string_view name);
std::string_view ToName(LimitType type);

struct UnitTypeConfig {
  int id = 0;
  std::string icon;
  std::string nameLanguageId;
  std::string desLanguageId;
  std::string lockIcon;
  std::string lockNameLanguageId;
  std::string lockDesLanguageId;
  std::vector<int> lstUnits;  // built
};
DH_JSON_RECORD_DECLARE(UnitTypeConfig)

struct UnitConfig {
  int id = 0;
  int dataId = 0;
  int limitId = 0;
  bool needNameNumber = false;
  std::string showNeedPre;
  int showNeedId = 0;
  int showNeedValue = 0;
  std::vector<ResData> unlockData;
  int unlockTime = 0;
  int adSkipTime = 0;
  int maxAdNumber = 0;
  int muchTimeOneDiamond = 0;

  UnitType GetUnitType() const;

 private:
  mutable UnitType cacheUnitType = UnitType::None;
};
DH_JSON_RECORD_DECLARE(UnitConfig)

// One building level: what it takes to go from this level to the next.
struct BuildLevelConfig {
  int level = 0;
  int limitStar = 0;
  int makeNeedTime = 0;
  int adSkipTime = 0;
  int maxAdNumber = 0;
  int muchTimeOneDiamond = 0;
  std::vector<ResData> cost;
  std::vector<std::string> upgradeNeed;  // "unitId,level"
  std::unordered_map<int, int> dicNeedUnits;  // built

  // False when an entry is not two integers (it is left out).
  bool Init();
  bool Needs(int unitId) const { return dicNeedUnits.count(unitId) != 0; }
  int NeedLevel(int unitId) const;
};
DH_JSON_RECORD_DECLARE(BuildLevelConfig)

struct BuildingConfig {
  int id = 0;
  std::string nameLanguageId;
  std::string icon;
  std::vector<int> allUnitId;
  std::vector<BuildLevelConfig> upgradeData;
  std::map<int, BuildLevelConfig*> dicLevelData;  // built

  void Init();
  BuildLevelConfig* GetLevelConfig(int level) const;
  BuildLevelConfig* GetMaxLevelConfig() const;
};
DH_JSON_RECORD_DECLARE(BuildingConfig)

// One unit level: the unit at this level and the price of the next.
struct UnitLevelConfig {
  int level = 0;
  float value = 0;
  int cost = 0;
  std::string unit = "1";
  int sceneExp = 0;
  ResourcesType cacheType = ResourcesType::None;  // built

  void Init(const std::string& costType);
  Currency GetCost() const;
};
DH_JSON_RECORD_DECLARE(UnitLevelConfig)

struct UnitUpgradeData {
  int dataId = 0;
  std::string upgradeType;
  std::string costType = "Money";
  std::vector<UnitLevelConfig> chargeData;
  std::map<int, UnitLevelConfig*> dicLevelData;  // built

  void Init();
  UnitLevelConfig* GetLevelData(int level) const;
  int GetMaxLevel() const { return chargeData.empty() ? 0 : chargeData.back().level; }
};
DH_JSON_RECORD_DECLARE(UnitUpgradeData)

struct LimitData {
  int level = 0;
  std::string UpgradeLimit;
  int UpgradeLimitId = 0;
  int UpgradeLimitValue = 0;

  LimitType GetLimitType() const;

 private:
  mutable LimitType cacheType = LimitType::None;
};
DH_JSON_RECORD_DECLARE(LimitData)

struct UpgradeLimitConfig {
  int id = 0;
  std::vector<LimitData> limitData;
};
DH_JSON_RECORD_DECLARE(UpgradeLimitConfig)

struct BuildingUnlockTimeData {
  int buildingId = 0;
  int unlockNeedTime = 0;
  int unlockNeedStar = 0;
  std::vector<ResData> unlockCost;
  std::string icon;
  std::string introduceTextId;
  int adSkipTime = 0;
  int maxAdNumber = 0;
  int muchTimeOneDiamond = 0;
  std::vector<int> sceneNoTime;
};
DH_JSON_RECORD_DECLARE(BuildingUnlockTimeData)

struct UpgradeData {
  std::vector<UnitTypeConfig> unitTypeData;
  std::vector<UnitConfig> unitData;
  std::vector<BuildingConfig> buildingData;
  std::vector<UnitUpgradeData> unitUpgradeData;
  std::vector<UpgradeLimitConfig> unitUpgradeLimit;
  std::vector<BuildingUnlockTimeData> buildingUnlockTimeDatas;

  // Built by Init. Buildings keep the array order (the order they are modelled and loaded in).
  std::map<int, UnitTypeConfig*> dicUnitTypeData;
  std::map<int, UnitConfig*> dicUnitData;
  std::vector<BuildingConfig*> dicBuildingData;
  std::map<int, UnitUpgradeData*> dicUnitUpgradeData;
  std::map<int, UpgradeLimitConfig*> dicUpgradeLimitData;
  std::map<int, BuildingUnlockTimeData*> dicBuildingUnlockData;

  void Init();

  UnitConfig* GetUnitConfig(int unitId) const;
  UnitTypeConfig* GetUnitTypeConfig(int unitId) const;
  UnitUpgradeData* GetUpgradeTable(int unitId) const;
  UpgradeLimitConfig* GetUpgradeLimited(int unitId) const;
  UnitLevelConfig* GetUnitLevelData(int unitId, int level) const;
  BuildingConfig* GetBuildingConfig(int buildingId) const;
  BuildingUnlockTimeData* GetBuildingUnlockData(int buildingId) const;
};
DH_JSON_RECORD_DECLARE(UpgradeData)

}  // namespace driftholm
