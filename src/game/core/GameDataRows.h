#pragma once
// Rows of the global configuration that belong to other features (daily login, directors,
// chests). Only their configured members live here; the features keep their own run-time state.
#include <string>
#include <vector>

#include "engine/JsonRecord.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

struct DailyReward {
  std::string name;  // a ResourcesType name
  int reward = 0;    // the amount; for Income the minutes of wood income
  int diamondsReplace = 0;
};
DH_JSON_RECORD_DECLARE(DailyReward)

struct DailyLoginWeekData {
  int id = 0;
  std::vector<DailyReward> dailyReward;  // seven per week
};
DH_JSON_RECORD_DECLARE(DailyLoginWeekData)

struct DailyLoginData {
  std::vector<DailyLoginWeekData> dailyLoginWeekData;
};
DH_JSON_RECORD_DECLARE(DailyLoginData)

struct DirectorSceneSetting {
  int sceneId = 0;  // a world id, or -1 for directors of every world
  std::vector<int> directorIds;
};
DH_JSON_RECORD_DECLARE(DirectorSceneSetting)

struct ChestJsonData {
  int id = 0;
  std::string name;
  int rareCardCount = 0;
  int epicCardCount = 0;
  std::vector<int> RewardIdList;
};
DH_JSON_RECORD_DECLARE(ChestJsonData)

struct ChestRewardData {
  ResourcesType itemType = ResourcesType::None;  // parsed from chestItemType
  int id = 0;
  std::string chestItemType;
  std::vector<int> CountNumber;  // two entries

  void OnAfterRead();
};
DH_JSON_RECORD_DECLARE(ChestRewardData)

}  // namespace driftholm
