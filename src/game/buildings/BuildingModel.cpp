/*
 * Works out what a building can do next from its configuration, the levels of its units, the star
 * level and the player's stock. UpdateLevelValue picks the rows for the current level and has
 * UpdateProgress recount the units; a full count leads on to the star gate and the price check.
 * Those results are stored in flags which the upgrade and unlock queries combine, so they are as
 * fresh as the last update. While the level is 0, the unlock record stands in for the level row.
 */
#include "game/buildings/BuildingModel.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/G.h"

namespace driftholm {

BuildingModel::BuildingModel(BuildingConfig* config, BuildingUnlockTimeData* unlock)
    : buildingUnlockTimeData(unlock), buildingConfig(config) {
  if (config) {
    id = config->id;
    name = config->nameLanguageId;
    icon = config->icon;
    lstAllUnits = config->allUnitId;
    maxLevelConfing = config->GetMaxLevelConfig();
  }
  // Without a level table the top level is 0, so the building counts as fully upgraded.
  maxLevel = maxLevelConfing ? maxLevelConfing->level : 0;
  modelLevel = 1;
}

void BuildingModel::InitValue(int lv) {
  level = lv;
  levelConfig = lv > 0 && buildingConfig ? buildingConfig->GetLevelConfig(lv) : nullptr;
  lastLevelConfig = lv > 1 && buildingConfig ? buildingConfig->GetLevelConfig(lv - 1) : nullptr;
}

void BuildingModel::AddUnit(UnitModel* unitModel) {
  // The model keeps a plain pointer and does not delete the unit; a second unit with the same id
  // replaces the first.
  if (unitModel) dicUnits[unitModel->id] = unitModel;
}

UnitModel* BuildingModel::Unit(int unitId) const {
  auto it = dicUnits.find(unitId);
  return it == dicUnits.end() ? nullptr : it->second;
}

void BuildingModel::UpdateLevelValue() {
  levelConfig = buildingConfig ? buildingConfig->GetLevelConfig(level) : nullptr;
  lastLevelConfig = level >= 2 && buildingConfig ? buildingConfig->GetLevelConfig(level - 1) : nullptr;
  // The recount just appends missing ids, so units of the previous level would stay listed without
  // this.
  lstCurrentUnits.clear();
  UpdateProgress(0);
}

// Offset 0 recounts everything, any other value is added to the last count. Say two units need
// levels 10 and 5, needed 5 and 0 in the previous row, and stand at 8 and 3: the base is 5,
// moveLevel 11 - 5 = 6, stageLevel 15 - 5 = 10 and progress 0.6. An offset of 1 then makes it 0.7.
void BuildingModel::UpdateProgress(int offset) {
  if (offset == 0) {
    baseLevel = 0;
    int gained = 0, required = 0;
    for (int unitId : lstAllUnits) {
      UnitModel* unit = Unit(unitId);
      if (!unit) continue;
      const bool listed = IsHasUnitInCurrent(unitId);
      if (!listed && !unit->isDiamondUnit) {
        unit->isNewUnit = true;
        unit->isActive = false;
        continue;
      }
      if (std::find(lstCurrentUnits.begin(), lstCurrentUnits.end(), unitId) == lstCurrentUnits.end()) {
        lstCurrentUnits.push_back(unitId);
      }
      unit->isActive = true;
      // Diamond units are listed and active at any building level but do not count towards its
      // progress.
      if (unit->isDiamondUnit) continue;
      if (lastLevelConfig) {
        baseLevel += lastLevelConfig->NeedLevel(unitId);
      } else {
        baseLevel += unit->stageStartLevel;
      }
      // The row cannot be null here, because a unit that is not a diamond unit gets this far just
      // when the row lists it.
      required += levelConfig->NeedLevel(unitId);
      gained += unit->level;
    }
    moveLevel = gained - baseLevel;
    stageLevel = required - baseLevel;
  } else {
    moveLevel += offset;
  }
  progress = stageLevel != 0 ? static_cast<float>(moveLevel) / static_cast<float>(stageLevel) : 0.0f;
  if (moveLevel > stageLevel) {
    engine::Log::Error(
        engine::Format("{0}+{1}建筑进度等级超过范围了，检查，单位限制！{2}/{3}", id, level, moveLevel, stageLevel));
  }
  if (moveLevel >= stageLevel) {
    progress = 1;
    // UpdateLimited examines the star gate of a finished level only while this flag is set, and
    // clears it when the stars suffice. Without the assignment, a gate opened for an earlier level
    // would stay open.
    isLimited = true;
    UpdateLimited();
    UpdateEnoughRes();
  }
}

// True reports that the gate has just opened. Once it is open, a further call returns false until
// the flag is set again.
bool BuildingModel::UpdateLimited() {
  const int star = upgrade_outlets::GetStarLevel();
  if (level <= 0) {
    // A locked building waits for its star level; reaching it opens the unlock.
    const bool was = isLimited;
    isLimited = buildingUnlockTimeData && star < buildingUnlockTimeData->unlockNeedStar && !IsGuideGift();
    return was && !isLimited;
  }
  if (progress == 1.0f && isLimited && levelConfig) {
    isLimited = star < levelConfig->limitStar;
    return star >= levelConfig->limitStar;
  }
  return false;
}

const std::vector<ResData>* BuildingModel::NextCost() const {
  if (level <= 0) return buildingUnlockTimeData ? &buildingUnlockTimeData->unlockCost : nullptr;
  return levelConfig ? &levelConfig->cost : nullptr;
}

const std::vector<ResData>* BuildingModel::ItemsToCheck() const {
  if (level <= 0 && buildingUnlockTimeData) return &buildingUnlockTimeData->unlockCost;
  // Unlike NextCost, this holds the level's price back until its units are done.
  if (level > 0 && progress == 1.0f && levelConfig) return &levelConfig->cost;
  return nullptr;
}

void BuildingModel::UpdateEnoughRes() {
  const std::vector<ResData>* items = ItemsToCheck();
  if (!items) return;
  DataCenter& dc = G::dc();
  lstIsEnoughRes.resize(items->size());
  for (std::size_t i = 0; i < items->size(); ++i) {
    const ResData& item = (*items)[i];
    lstIsEnoughRes[i] = IsGuideGift() || dc.HasEnoughItems(item.type, item.GetCurrency());
  }
}

bool BuildingModel::IsGuideGift() const {
  // The first world's guide builds its first production buildings with the player before any
  // star or wood is earned: at those steps they wait for no star and cost nothing.
  const int index = upgrade_outlets::GuideIndex();
  return level <= 0 && index >= 2 && index <= 9 && (id == 11 || id == 13 || id == 14 || id == 15);
}

// An empty flag list counts as enough, so a step without cost items is payable.
bool BuildingModel::IsEnoughRes() const {
  if (IsGuideGift()) return true;
  return std::all_of(lstIsEnoughRes.begin(), lstIsEnoughRes.end(), [](bool b) { return b; });
}

BuildingMakeData BuildingModel::GetBuildingTimeData() const {
  // If no record or row applies, the construction time stays 0 and a timer made from this data
  // completes at once.
  BuildingMakeData data;
  data.id = id;
  data.nameLanguageId = name;
  if (level <= 0) {
    if (buildingUnlockTimeData) {
      data.makeTime = buildingUnlockTimeData->unlockNeedTime;
      data.adSkipTime = buildingUnlockTimeData->adSkipTime;
      data.maxAdNumber = buildingUnlockTimeData->maxAdNumber;
      data.maxTimeDiamond = buildingUnlockTimeData->muchTimeOneDiamond;
    }
  } else if (levelConfig) {
    data.makeTime = levelConfig->makeNeedTime;
    data.adSkipTime = levelConfig->adSkipTime;
    data.maxAdNumber = levelConfig->maxAdNumber;
    data.maxTimeDiamond = levelConfig->muchTimeOneDiamond;
  }
  return data;
}

std::string BuildingModel::GetPrepareModelName(int targetLv) const {
  return ToName(static_cast<BuildingType>(id)) + "_Lv" + std::to_string(targetLv == -1 ? modelLevel : targetLv);
}

// The first locked unit that can be unlocked wins immediately, even over a cheaper upgrade already
// found. Next come the cheapest unit without a limit, the earlier one on equal cost, then the last
// unit held back by the director's level, and finally the fallback below.
UnitModel* BuildingModel::GetPriorityUpgradeUnit() const {
  UnitModel* best = nullptr;
  UnitModel* director = nullptr;
  for (int unitId : lstCurrentUnits) {
    UnitModel* unit = Unit(unitId);
    if (!unit || unit->isMaxLevel || unit->isDiamondUnit) continue;
    if (!unit->isUnlock()) {
      if (!unit->isUnlocking && unit->IsCanUnlock()) return unit;
      continue;
    }
    if (unit->isLimited) {
      if (unit->limitData && unit->limitData->GetLimitType() == LimitType::DirectorLevel) director = unit;
    } else if (!best || unit->cost < best->cost) {
      best = unit;
    }
  }
  if (best) return best;
  if (director) return director;
  return GetLastNotDiamondUnit();
}

UnitModel* BuildingModel::GetLastNotDiamondUnit() const {
  for (auto it = lstCurrentUnits.rbegin(); it != lstCurrentUnits.rend(); ++it) {
    UnitModel* unit = Unit(*it);
    if (unit && !unit->isDiamondUnit) return unit;
  }
  // With diamond units alone the first one listed is returned, and null when the list is empty.
  return lstCurrentUnits.empty() ? nullptr : Unit(lstCurrentUnits.front());
}

}  // namespace driftholm
