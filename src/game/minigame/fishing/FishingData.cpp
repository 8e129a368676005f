#include "game/minigame/fishing/FishingData.h"

#include <algorithm>

#include "engine/Json.h"

namespace driftholm {

DH_JSON_RECORD_DEFINE(FishingBase, depthLenght, diamondRewardFishingCount, dailyFishingCount, dailyAdFishingCount,
                      oneAdRewardFishingCount, oneAdRewardExpCount, fishingCountCDTime, gameUpSpeed, gameDownSpeed)
DH_JSON_RECORD_DEFINE(FishData, id, icon, name, isFish, starLevel, isRare, expValue, skillValue, dropValue, food,
                      bookIndex)
DH_JSON_RECORD_DEFINE(FishingData, fishingBase, fishDatas)

const FishData* FishingData::GetFishData(int id) const {
  if (fishDatas.empty()) return nullptr;
  const int n = static_cast<int>(fishDatas.size());
  return &fishDatas[static_cast<std::size_t>(std::clamp(id, 1, n) - 1)];
}

}  // namespace driftholm
