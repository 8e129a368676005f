/*
 * Reads the directors' configuration and answers lookups by id. OnAfterRead fills in defaults that
 * depend on other fields, and Init then builds the two maps that Row and Scene search, so both
 * return null until it has run.
 */
#include "game/actors/DirectorData.h"

#include "engine/Json.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/CoreLinks.h"

namespace driftholm {

DH_JSON_RECORD_DEFINE(DirectorUpgradeData, level, effectValues, needCoin, needExp, needLevelType, needLevelCount,
                      needBuildLevel, needUpgradeType)
DH_JSON_RECORD_DEFINE(DirectorData, id, NamdLanguageId, headIconName, modelName, effectIcon, effectExplain, quality,
                      OnBuildId, WalkPathId, decLanguageId, order, directorUpgradeData, IconVec2, UpgradeIconVec2,
                      effect, employType, employCondition, unlockCount, ChestCanOpen_NoUnlock, ChestCanOpen_Unlock)
DH_JSON_RECORD_DEFINE(DirectorJsonData, ShopDirectorIdList, directorDatas)

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // An empty pattern matches at every position, so the loop would never end.
  if (from.empty()) return text;
  // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
  // again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

void DirectorData::OnAfterRead() {
  // -100 is the field's initial value and marks it as unset; -1 is kept as given.
  if (WalkPathId == -100) WalkPathId = OnBuildId;
  if (modelName.empty()) modelName = headIconName;
}

std::string DirectorBuildingNameKey(int buildingId) {
  if (UpgradeManager::IsNull()) return "";
  const BuildingModel* b = UpgradeManager::Instance()->FindBuildingData(buildingId);
  return b ? b->name : "";
}

std::string DirectorData::GetUnlockStr() const {
  const std::string number = std::to_string(employCondition);
  if (employType == "level") {
    std::string text = ReplaceAll(LinkText("Text_NeedBuildLevl"), "@", LinkText(DirectorBuildingNameKey(OnBuildId)));
    return ReplaceAll(text, "*", number);
  }
  return ReplaceAll(LinkText("Text_NeedStarLevel"), "*", number);
}

void DirectorJsonData::Init(const std::vector<DirectorSceneSetting>& sceneSettings) {
  // Clearing first lets Init run again without stale rows, but pointers handed out by Row and
  // Scene die with the old entries.
  directorDatasDict.clear();
  for (const DirectorData& row : directorDatas) directorDatasDict[row.id] = row;
  sceneSettingsDataDict.clear();
  for (const DirectorSceneSetting& s : sceneSettings) sceneSettingsDataDict[s.sceneId] = s;
}

const DirectorData* DirectorJsonData::Row(int id) const {
  auto it = directorDatasDict.find(id);
  return it == directorDatasDict.end() ? nullptr : &it->second;
}

const DirectorSceneSetting* DirectorJsonData::Scene(int sceneId) const {
  auto it = sceneSettingsDataDict.find(sceneId);
  return it == sceneSettingsDataDict.end() ? nullptr : &it->second;
}

}  // namespace driftholm
