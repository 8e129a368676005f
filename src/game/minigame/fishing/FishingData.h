#pragma once
// The fishing game's configuration "GameData/Fishing_data", as far as other features read it until
// the game itself lands: its constants and its species rows (star count, rarity).
#include <string>
#include <vector>

#include "engine/JsonRecord.h"

namespace driftholm {

struct FishingBase {
  int depthLenght = 0;
  std::vector<int> diamondRewardFishingCount;
  int dailyFishingCount = 5;
  int dailyAdFishingCount = 1;
  int oneAdRewardFishingCount = 1;
  int oneAdRewardExpCount = 1;
  int fishingCountCDTime = 600;
  int gameUpSpeed = 7;
  int gameDownSpeed = 7;
};

struct FishData {
  int id = 0;  // the row's position, counted from 1
  std::string icon;
  std::string name;
  int isFish = 0;
  int starLevel = 0;
  int isRare = 0;
  int expValue = 0;
  int skillValue = 0;
  int dropValue = 0;
  int food = 0;
  int bookIndex = 0;
};

struct FishingData {
  FishingBase fishingBase;
  std::vector<FishData> fishDatas;

  // The species row of an id; ids outside the table take the nearest row. Null for no rows.
  const FishData* GetFishData(int id) const;
};

DH_JSON_RECORD_DECLARE(FishingBase)
DH_JSON_RECORD_DECLARE(FishData)
DH_JSON_RECORD_DECLARE(FishingData)

}  // namespace driftholm
