/*
 * Derives what the game shows and checks about one upgradable unit: its texts, affordability,
 * current limit, stage progress and value strings. The constructor takes its settings from the
 * configuration records and starts with the locked appearance. Level, cost and base values are not
 * set here, so they must be up to date before the update methods run. GetCurLimitData steps
 * through the limit rows and refreshes the stage when a building level limit has been met.
 */
#include "game/buildings/UnitModel.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "game/buildings/BuildAttributeMgr.h"
#include "game/buildings/BuildingMakeTime.h"
#include "game/buildings/BuildingModel.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/G.h"

namespace driftholm {

namespace {
// Returns a reference to one of its arguments, so both must outlive the use of the result.
const std::string& Or(const std::string& first, const std::string& fallback) { return first.empty() ? fallback : first; }
const std::vector<ResData> kNoCost;
}  // namespace

UnitModel::UnitModel(UnitTypeConfig* typeConfig, UnitConfig* config, UnitUpgradeData* table, UpgradeLimitConfig* limit)
    : unitTypeConfig(typeConfig), unitConfig(config), upgradeData(table), upgradeLimit(limit) {
  id = config ? config->id : 0;
  if (!limit) {
    engine::Log::Error(engine::Format("单位{0}配置表中没有找到限制配置{1}", id, config ? config->limitId : 0));
  }
  unitType = static_cast<UnitType>(IdBuildUnit::GetUnitType(id));
  // A missing or unknown type name leaves DataType::None, which gives plain number formatting
  // without a suffix.
  if (table) dataType = DataTypeFromName(table->upgradeType).value_or(DataType::None);
  maxLevel = table ? table->GetMaxLevel() : 0;
  if (typeConfig) {
    // A unit starts with its locked icon and texts, falling back to the normal ones where no
    // locked variant is set. UpdateValue switches to the normal ones once the level is not 0.
    icon = Or(typeConfig->lockIcon, typeConfig->icon);
    name = Or(typeConfig->lockNameLanguageId, typeConfig->nameLanguageId);
    des = Or(typeConfig->lockDesLanguageId, typeConfig->desLanguageId);
  }
  stageStartLevel = 0;
  stageEndLevel = 1;
}

bool UnitModel::IsCanUnlock() const {
  // An empty list counts as fulfilled, so a unit without unlock costs passes. The flags come from
  // UpdateResEnough, which has to run first for the answer to reflect the player's stock.
  return std::all_of(isEnoughUnlock.begin(), isEnoughUnlock.end(), [](bool b) { return b; });
}

const std::vector<ResData>& UnitModel::GetUnlockCost() const { return unitConfig ? unitConfig->unlockData : kNoCost; }

BuildingMakeData UnitModel::GetUnlockMakeData() const {
  BuildingMakeData data;
  data.id = id;
  data.nameLanguageId = name;
  data.isNameNum = isNameNum();
  if (unitConfig) {
    data.makeTime = unitConfig->unlockTime;
    data.adSkipTime = unitConfig->adSkipTime;
    data.maxAdNumber = unitConfig->maxAdNumber;
    data.maxTimeDiamond = unitConfig->muchTimeOneDiamond;
  }
  return data;
}

void UnitModel::UpdateResEnough() {
  DataCenter& dc = G::dc();
  isEnoughRes = dc.HasEnoughItems(ToName(costType), cost);
  // Unlock costs matter only at level 0; after that the flags keep their last values.
  if (level == 0 && unitConfig) {
    isEnoughUnlock.resize(unitConfig->unlockData.size());
    for (std::size_t i = 0; i < unitConfig->unlockData.size(); ++i) {
      const ResData& item = unitConfig->unlockData[i];
      isEnoughUnlock[i] = dc.HasEnoughItems(item.type, item.GetCurrency());
    }
  }
}

void UnitModel::UpdateValue() {
  if (!attribute) {
    attribute = BuildAttributeMgr::Instance()->AddAttribute(id, baseValue, nextBaseValue);
  } else {
    // Updates the existing attribute instead of replacing it, so that other holders of the shared
    // pointer see the new values.
    attribute->UpdateBaseValue(baseValue, nextBaseValue);
  }
  if (isUnlock() && unitTypeConfig) {
    icon = unitTypeConfig->icon;
    name = unitTypeConfig->nameLanguageId;
    des = unitTypeConfig->desLanguageId;
  }
}

std::pair<const LimitData*, const LimitData*> UnitModel::GetBuildingLimited(int L) const {
  const LimitData* previous = nullptr;
  if (!upgradeLimit) return {nullptr, nullptr};
  auto* mgr = UpgradeManager::Instance();
  // Relies on rows in ascending level order. With rows at 10, 20 and 30 and only 10 met, L = 10
  // gives (10, 20); if 10 is not met either, it gives (null, 10). A row above L that is already
  // met is passed over and does not become previous.
  for (const auto& row : upgradeLimit->limitData) {
    if (row.UpgradeLimit != "BuildLevel") continue;
    if (row.level < L) {
      previous = &row;
    } else if (row.level == L) {
      if (!mgr->IsUnlockLimit(&row)) return {previous, &row};
      previous = &row;
    } else if (!mgr->IsUnlockLimit(&row)) {
      return {previous, &row};
    }
  }
  return {previous, nullptr};
}

void UnitModel::UpdateStageByLimited() {
  // The stage stays fixed until its end level is reached. The initial end of 1 makes the first
  // call after unlocking compute a real stage.
  if (!isUnlock() || level < stageEndLevel) return;
  auto [previous, next] = GetBuildingLimited(level);
  stageStartLevel = previous ? previous->level : 1;
  stageEndLevel = next ? next->level : maxLevel;
}

void UnitModel::UpdateStageProgress() {
  const int span = stageEndLevel - stageStartLevel;
  const int done = std::max(level - stageStartLevel, 0);
  // In a stage from 10 to 20, level 13 gives progress 0.3 and nextProgress 0.4. An empty stage
  // would divide by zero, so it counts as complete.
  if (span > 0) {
    progress = static_cast<float>(done) / static_cast<float>(span);
    nextProgress = static_cast<float>(done + 1) / static_cast<float>(span);
  } else {
    progress = 1;
    nextProgress = 2;
  }
}

void UnitModel::GetCurLimitData() {
  isLimited = false;
  auto* mgr = UpgradeManager::Instance();
  if (limitData) {
    // While the remembered limit is still closed, it alone decides and the rows are not searched
    // again. The unit may keep upgrading until it reaches the limit's level.
    if (!mgr->IsUnlockLimit(limitData)) {
      isLimited = level >= limitData->level;
      return;
    }
    // Meeting a building level limit can move the end of the stage, so the stage is recomputed
    // before its progress.
    if (limitData->UpgradeLimit == "BuildLevel") {
      UpdateStageByLimited();
      UpdateStageProgress();
    }
  }
  if (!upgradeLimit || upgradeLimit->limitData.empty()) return;
  for (const auto& row : upgradeLimit->limitData) {
    // Remembers the first closed row for the next call. If all rows are met, the last one stays
    // remembered and isLimited remains false.
    limitData = &row;
    if (!mgr->IsUnlockLimit(&row)) {
      isLimited = level >= row.level;
      return;
    }
  }
}

bool UnitModel::IsUIActive() const {
  if (!isActive) return false;
  // The display rule applies only up to level 1; a unit upgraded beyond that stays visible
  // whatever its condition says.
  if (!unitConfig || unitConfig->showNeedPre.empty() || level > 1) return true;
  auto* mgr = UpgradeManager::Instance();
  const std::string& rule = unitConfig->showNeedPre;
  int ruleLevel = 0;
  if (rule == "BuildLevel") {
    ruleLevel = mgr->GetBuildingLevel(unitConfig->showNeedId);
  } else if (rule == "UnitLevel") {
    ruleLevel = mgr->GetUnitLevel(unitConfig->showNeedId);
  } else if (rule == "StarNumber") {
    engine::Log::Info("还没写！！");
  } else {
    engine::Log::Error(engine::Format("单位{0}在UI中是否展示配置不存在，showNeedPre = {1} ", id, rule));
  }
  return ruleLevel >= unitConfig->showNeedValue;
}

bool UnitModel::JudgeIsShow() const {
  auto* building = UpgradeManager::Instance()->FindBuildingData(buildingId);
  if (!building) return false;
  const auto& current = building->lstCurrentUnits;
  return std::find(current.begin(), current.end(), id) != current.end();
}

std::string UnitModel::ValueText(float value) const {
  std::string text;
  switch (unitType) {
    case UnitType::CatchMaterialTool:
    case UnitType::CatchMaterialTransport:
    case UnitType::WarehouseWoodRoom:
    case UnitType::DiscoveryWarehouse:
      text = Currency(value).GetValueOmit();
      break;
    default: {
      // Diamond bonuses are stored as fractions and shown as percentages, so 0.25 becomes 25 with
      // a percent sign added below.
      const double scale = dataType == DataType::DiamondBonus ? 100.0 : 1.0;
      text = engine::ToText(engine::RoundToEven(value * scale, 2));
    }
  }
  if (dataType == DataType::DiamondBonus) text += "%";
  if (dataType == DataType::Time) text += upgrade_outlets::Text(G::dc().Ltext.TextData.Text_Seconds);
  return text;
}

std::pair<std::string, std::string> UnitModel::GetValueText(bool isNoAds) const {
  if (!attribute) return {};
  float now = isNoAds ? attribute->GetNoAdsValue(false) : attribute->value;
  float next = isNoAds ? attribute->GetNoAdsValue(true) : attribute->NextValue;
  return {ValueText(now), ValueText(next)};
}

std::pair<int, std::string> UnitModel::NextShownChange(bool isNoAds) const {
  if (!attribute || UpgradeManager::IsNull()) return {0, {}};
  const std::string now = GetValueText(isNoAds).first;
  const UpgradeData& data = UpgradeManager::Instance()->upgradeData;
  for (int L = level + 1; L <= maxLevel; ++L) {
    const UnitLevelConfig* row = data.GetUnitLevelData(id, L);
    if (!row) break;
    const std::string shown = ValueText(attribute->ValueOf(row->value, isNoAds));
    // Compares the texts, not the numbers, because rounding to two places hides small steps. In a
    // plain number type, 1.001 and 1.004 both show as 1, so the search goes on until a level with
    // 1.006 shows 1.01.
    if (shown != now) return {L, shown};
  }
  return {0, {}};
}

}  // namespace driftholm
