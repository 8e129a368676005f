#pragma once
// The directors' configuration ("GameData/manager_data"): one row per director with its level
// table, and the scene settings that say which directors belong to which world. Read once when the
// world loads and never changed afterwards.
#include <map>
#include <string>
#include <vector>

#include "engine/JsonRecord.h"
#include "game/actors/ActorTypes.h"
#include "game/core/GameDataRows.h"

namespace driftholm {

enum class DirectorQuality : int { Rare = 1, Epic = 2 };
enum class DirectorState : int { Lock = 0, HoldButLock = 1, Unlock = 2, FullLevel = 3 };

template <>
struct EnumNames<DirectorQuality> {
  using enum DirectorQuality;
  static constexpr std::pair<DirectorQuality, std::string_view> table[] = {{Rare, "Rare"}, {Epic, "Epic"}};
};
template <>
struct EnumNames<DirectorState> {
  using enum DirectorState;
  static constexpr std::pair<DirectorState, std::string_view> table[] = {
      {Lock, "Lock"}, {HoldButLock, "HoldButLock"}, {Unlock, "Unlock"}, {FullLevel, "FullLevel"}};
};

// One level row: its bonuses, and what the step to the next level costs.
struct DirectorUpgradeData {
  int level = 0;
  std::vector<int> effectValues;  // in units of 0.0001
  int needCoin = 0;
  int needExp = 0;
  std::string needLevelType = "all_star";
  int needLevelCount = 0;
  int needBuildLevel = 0;
  std::string needUpgradeType;
};
DH_JSON_RECORD_DECLARE(DirectorUpgradeData)

struct DirectorData {
  int id = 0;
  std::string NamdLanguageId;
  std::string headIconName;
  std::string modelName;
  std::string effectIcon;
  std::vector<std::string> effectExplain;
  int quality = static_cast<int>(DirectorQuality::Rare);
  int OnBuildId = -1;
  int WalkPathId = -100;
  std::string decLanguageId;
  int order = 0;
  std::vector<DirectorUpgradeData> directorUpgradeData;
  std::vector<float> IconVec2;
  std::vector<float> UpgradeIconVec2;
  std::vector<std::string> effect;
  std::string employType = "all_star";
  int employCondition = 0;
  int unlockCount = 1;
  bool ChestCanOpen_NoUnlock = true;
  bool ChestCanOpen_Unlock = true;

  // An unset walk path is the building's; an unset model is the head icon's name.
  void OnAfterRead();
  DirectorQuality Quality() const { return static_cast<DirectorQuality>(quality); }
  // The unlock requirement shown on locked cards and in the locked pop-up.
  std::string GetUnlockStr() const;
};
DH_JSON_RECORD_DECLARE(DirectorData)

struct DirectorJsonData {
  std::vector<int> ShopDirectorIdList;
  std::vector<DirectorData> directorDatas;

  // Built by Init: rows by id (a later row replaces an earlier one) and the scene settings of the
  // global configuration by scene id.
  std::map<int, DirectorData> directorDatasDict;
  std::map<int, DirectorSceneSetting> sceneSettingsDataDict;
  void Init(const std::vector<DirectorSceneSetting>& sceneSettings);
  const DirectorData* Row(int id) const;
  const DirectorSceneSetting* Scene(int sceneId) const;
};
DH_JSON_RECORD_DECLARE(DirectorJsonData)

// Every `from` in `text` becomes `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
// The building name key of a director's building ("" without one).
std::string DirectorBuildingNameKey(int buildingId);

}  // namespace driftholm
