/*
 * Reads and writes the upgrade configuration records and turns their rows into lookups by id and
 * level. UpgradeData::Init has to run once the rows are loaded; it calls the Init of the building
 * and unit tables, which prepare their own rows. The lookups store pointers into the row vectors,
 * so adding or removing rows afterwards requires another Init. Finding a unit's level data goes
 * from the unit id to its dataId, then to the upgrade table and the row. A failed lookup returns
 * null, in many cases with a logged error.
 */
#include "game/buildings/UpgradeData.h"

#include <array>
#include <utility>

#include "engine/Format.h"
#include "engine/Json.h"
#include "engine/Log.h"

namespace driftholm {

// The records' readers and writers, declared with the records.
DH_JSON_RECORD_DEFINE(UnitTypeConfig, id, icon, nameLanguageId, desLanguageId, lockIcon, lockNameLanguageId,
                      lockDesLanguageId)
DH_JSON_RECORD_DEFINE(UnitConfig, id, dataId, limitId, needNameNumber, showNeedPre, showNeedId, showNeedValue,
                      unlockData, unlockTime, adSkipTime, maxAdNumber, muchTimeOneDiamond)
DH_JSON_RECORD_DEFINE(BuildLevelConfig, level, limitStar, makeNeedTime, adSkipTime, maxAdNumber, muchTimeOneDiamond,
                      cost, upgradeNeed)
DH_JSON_RECORD_DEFINE(BuildingConfig, id, nameLanguageId, icon, allUnitId, upgradeData)
DH_JSON_RECORD_DEFINE(UnitLevelConfig, level, value, cost, unit, sceneExp)
DH_JSON_RECORD_DEFINE(UnitUpgradeData, dataId, upgradeType, costType, chargeData)
DH_JSON_RECORD_DEFINE(LimitData, level, UpgradeLimit, UpgradeLimitId, UpgradeLimitValue)
DH_JSON_RECORD_DEFINE(UpgradeLimitConfig, id, limitData)
DH_JSON_RECORD_DEFINE(BuildingUnlockTimeData, buildingId, unlockNeedTime, unlockNeedStar, unlockCost, icon,
                      introduceTextId, adSkipTime, maxAdNumber, muchTimeOneDiamond, sceneNoTime)
DH_JSON_RECORD_DEFINE(UpgradeData, unitTypeData, unitData, buildingData, unitUpgradeData, unitUpgradeLimit,
                      buildingUnlockTimeDatas)

namespace {
// These names must match the text in the configuration exactly. Change the array size along with
// the entries: too many do not compile, and too few leave entries with an empty name at the end.
constexpr std::array<std::pair<DataType, std::string_view>, 10> kDataTypeNames{{
    {DataType::None, "None"},
    {DataType::Income, "Income"},
    {DataType::Count, "Count"},
    {DataType::Queue, "Queue"},
    {DataType::Time, "Time"},
    {DataType::Efficiency, "Efficiency"},
    {DataType::Speed, "Speed"},
    {DataType::Capacity, "Capacity"},
    {DataType::DiamondBonus, "DiamondBonus"},
    {DataType::DiamondCount, "DiamondCount"},
}};
constexpr std::array<std::pair<LimitType, std::string_view>, 5> kLimitTypeNames{{
    {LimitType::None, "None"},
    {LimitType::UnitLevel, "UnitLevel"},
    {LimitType::GameLevel, "GameLevel"},
    {LimitType::BuildLevel, "BuildLevel"},
    {LimitType::DirectorLevel, "DirectorLevel"},
}};

// Unlike the index operator, this never inserts an entry, so a failed lookup leaves the map
// unchanged and const methods can use it.
template <class T>
T* Find(const std::map<int, T*>& map, int key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : it->second;
}
}  // namespace

// An unknown name gives nullopt, which callers can tell apart from the valid name "None".
std::optional<DataType> DataTypeFromName(std::string_view name) {
  for (const auto& [v, n] : kDataTypeNames) {
    if (n == name) return v;
  }
  return std::nullopt;
}

std::optional<LimitType> LimitTypeFromName(std::string_view name) {
  for (const auto& [v, n] : kLimitTypeNames) {
    if (n == name) return v;
  }
  return std::nullopt;
}

std::string_view ToName(LimitType type) {
  for (const auto& [v, n] : kLimitTypeNames) {
    if (v == type) return n;
  }
  return {};
}

UnitType UnitConfig::GetUnitType() const {
  // None doubles as the mark for not computed yet, so the type is normally derived from the id
  // once.
  if (cacheUnitType == UnitType::None) cacheUnitType = static_cast<UnitType>(IdBuildUnit::GetUnitType(id));
  return cacheUnitType;
}

bool BuildLevelConfig::Init() {
  dicNeedUnits.clear();
  bool ok = true;
  for (const auto& entry : upgradeNeed) {
    // Each entry is a unit id and a level separated by a comma: "120301,5" means unit 120301 needs
    // level 5. A malformed entry is logged and skipped while the rest still load, and the result
    // turns false. If a unit is listed twice, the later entry counts.
    const auto comma = entry.find(',');
    int unitId = 0, need = 0;
    if (comma == std::string::npos || !engine::ParseInt(std::string_view(entry).substr(0, comma), unitId) ||
        !engine::ParseInt(std::string_view(entry).substr(comma + 1), need)) {
      engine::Log::Error("建筑等级需求格式错误 " + entry);
      ok = false;
      continue;
    }
    dicNeedUnits[unitId] = need;
  }
  return ok;
}

int BuildLevelConfig::NeedLevel(int unitId) const {
  auto it = dicNeedUnits.find(unitId);
  // A unit that is not listed has no requirement, which 0 expresses because no level lies below
  // it.
  return it == dicNeedUnits.end() ? 0 : it->second;
}

void BuildingConfig::Init() {
  dicLevelData.clear();
  for (auto& row : upgradeData) {
    row.Init();
    // Points into upgradeData, so the vector must not grow or shrink while the map is in use.
    dicLevelData[row.level] = &row;
  }
}

BuildLevelConfig* BuildingConfig::GetLevelConfig(int level) const {
  // Level 0 has no row by design, so it returns null without an error message.
  if (level == 0) return nullptr;
  if (auto* row = Find(dicLevelData, level)) return row;
  engine::Log::Error(engine::Format("建筑{0}没有该等级{1}的配置", id, level));
  return nullptr;
}

BuildLevelConfig* BuildingConfig::GetMaxLevelConfig() const {
  // Takes the last row without comparing levels, so the rows must be in ascending order.
  return upgradeData.empty() ? nullptr : const_cast<BuildLevelConfig*>(&upgradeData.back());
}

void UnitLevelConfig::Init(const std::string& costType) {
  // Once a currency is resolved, later calls change nothing, even with another name. An unknown
  // name leaves None, so the next call tries again.
  if (cacheType != ResourcesType::None) return;
  cacheType = ResourcesTypeFromName(costType).value_or(ResourcesType::None);
}

Currency UnitLevelConfig::GetCost() const {
  return Currency(cost, unit.empty() ? std::string_view("1") : std::string_view(unit));
}

void UnitUpgradeData::Init() {
  dicLevelData.clear();
  // An unknown currency is only reported; the rows are still indexed, with None as their cost
  // type.
  if (!ResourcesTypeFromName(costType)) engine::Log::Error("升级数据表 " + std::to_string(dataId) + " 的货币类型不存在 " + costType);
  for (auto& row : chargeData) {
    row.Init(costType);
    dicLevelData[row.level] = &row;
  }
}

UnitLevelConfig* UnitUpgradeData::GetLevelData(int level) const {
  if (auto* row = Find(dicLevelData, level)) return row;
  // Past the top is how the model finds the last level: no message.
  if (level < GetMaxLevel()) engine::Log::Error(engine::Format("升级数据表 {0} 中没有 等级 {1}的数据", dataId, level));
  return nullptr;
}

LimitType LimitData::GetLimitType() const {
  if (cacheType != LimitType::None) return cacheType;
  auto parsed = LimitTypeFromName(UpgradeLimit);
  if (!parsed) {
    engine::Log::Error("限制表中限制类型" + UpgradeLimit + "不存在");
    // A failed parse is not cached, so each call on such a row logs again.
    return LimitType::None;
  }
  cacheType = *parsed;
  return cacheType;
}

void UpgradeData::Init() {
  dicUnitTypeData.clear();
  dicUnitData.clear();
  dicBuildingData.clear();
  dicUnitUpgradeData.clear();
  dicUpgradeLimitData.clear();
  dicBuildingUnlockData.clear();
  for (auto& t : unitTypeData) {
    // Cleared because the unit loop below appends to it; a second Init would otherwise list each
    // unit twice.
    t.lstUnits.clear();
    dicUnitTypeData[t.id] = &t;
  }
  for (auto& u : unitData) {
    dicUnitData[u.id] = &u;
    // Needs the unit types to be indexed already, which is why their loop comes first. A unit
    // without a known type is still found by its id but belongs to no type's list.
    if (auto* type = Find(dicUnitTypeData, IdBuildUnit::GetUnitType(u.id))) type->lstUnits.push_back(u.id);
  }
  for (auto& b : buildingData) {
    b.Init();
    // dicBuildingData is a plain list that keeps the order of the configuration. A repeated id
    // takes over the earlier slot: rows with ids 1, 2, 1 leave the third row first and the second
    // row after it.
    bool replaced = false;
    for (auto*& known : dicBuildingData) {
      if (known->id == b.id) {
        known = &b;
        replaced = true;
      }
    }
    if (!replaced) dicBuildingData.push_back(&b);
  }
  for (auto& table : unitUpgradeData) {
    table.Init();
    dicUnitUpgradeData[table.dataId] = &table;
  }
  for (auto& limit : unitUpgradeLimit) dicUpgradeLimitData[limit.id] = &limit;
  for (auto& unlock : buildingUnlockTimeDatas) dicBuildingUnlockData[unlock.buildingId] = &unlock;
}

UnitConfig* UpgradeData::GetUnitConfig(int unitId) const {
  if (auto* u = Find(dicUnitData, unitId)) return u;
  engine::Log::Error(engine::Format("没有找到单位 {0} 的配置", unitId));
  return nullptr;
}

UnitTypeConfig* UpgradeData::GetUnitTypeConfig(int unitId) const {
  if (auto* t = Find(dicUnitTypeData, IdBuildUnit::GetUnitType(unitId))) return t;
  engine::Log::Error(engine::Format("没有找到单位 {0} 对应的类型数据", unitId));
  return nullptr;
}

UnitUpgradeData* UpgradeData::GetUpgradeTable(int unitId) const {
  auto* unit = GetUnitConfig(unitId);
  // GetUnitConfig has already logged the missing unit, so no second message is needed.
  if (!unit) return nullptr;
  if (auto* table = Find(dicUnitUpgradeData, unit->dataId)) return table;
  engine::Log::Error(engine::Format("没有找到单位 {0} 的升级表", unitId) + std::to_string(unit->dataId));
  return nullptr;
}

UpgradeLimitConfig* UpgradeData::GetUpgradeLimited(int unitId) const {
  auto* unit = GetUnitConfig(unitId);
  if (!unit) return nullptr;
  if (auto* limit = Find(dicUpgradeLimitData, unit->limitId)) return limit;
  engine::Log::Error(engine::Format("没有找到单位 {0} 的限制表", unitId) + std::to_string(unit->limitId));
  return nullptr;
}

UnitLevelConfig* UpgradeData::GetUnitLevelData(int unitId, int level) const {
  // Uses the silent lookup so that a missing unit and a missing table share the one message below,
  // which also names the level. A missing row is left to GetLevelData to report.
  auto* unit = Find(dicUnitData, unitId);
  auto* table = unit ? Find(dicUnitUpgradeData, unit->dataId) : nullptr;
  if (!table) {
    engine::Log::Error(engine::Format("没有该等级数据 {0} Lv.{1}", unitId, level));
    return nullptr;
  }
  return table->GetLevelData(level);
}

BuildingConfig* UpgradeData::GetBuildingConfig(int buildingId) const {
  for (auto* b : dicBuildingData) {
    if (b->id == buildingId) return b;
  }
  // Returns null without logging, so callers have to handle an unknown building themselves.
  return nullptr;
}

BuildingUnlockTimeData* UpgradeData::GetBuildingUnlockData(int buildingId) const {
  return Find(dicBuildingUnlockData, buildingId);
}

}  // namespace driftholm
