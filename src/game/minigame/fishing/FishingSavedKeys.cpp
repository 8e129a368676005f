/*
 * Declares the fishing game's preference keys to SavedKeys, in groups that share a value type, a
 * travel rule and an allowed range. Levels, experience and cast totals are uploaded, the day
 * counters and first marks are protected, and the waiting result stays local.
 */
#include <climits>

#include "game/core/SavedKeys.h"
#include "game/minigame/fishing/FishingGameManager.h"
#include "game/minigame/fishing/FishingHooks.h"
#include "game/minigame/fishing/FishingResult.h"

namespace driftholm {

void RegisterFishingSavedKeys() {
  using engine::PrefType;
  using MInigame_Fishing::FishingGameManager;
  using MInigame_Fishing::FishingResult;
  // Levels start at 1, so a 0 is outside the range here, while the counters in the groups below
  // may be 0.
  SavedKeys::Register({"fishing levels",
                       {FishingGameManager::kIceFishLevelKey, FishingGameManager::kDepthLevelKey,
                        FishingGameManager::kFishCountLevelKey, FishingGameManager::kProtectLevelKey,
                        FishingGameManager::kExpBonusLevelKey, FishingGameManager::kUpSpeedSlowLevelKey,
                        FishingGameManager::kFishRareRatioLevelKey},
                       PrefType::Int, KeyTravel::Uploaded, SavedKeys::IntRange(1, 10000)});
  // "FishCount" is given as a literal in this uploaded group; kFishCountKey is a separate entry
  // among the protected day counters.
  SavedKeys::Register({"fishing experience and casts",
                       {FishingGameManager::kIceFishingExpKey, FishingGameManager::kStartCountKey, "FishCount"},
                       PrefType::Int, KeyTravel::Uploaded, SavedKeys::IntRange(0, INT_MAX)});
  // The day's tries and offers are an allowance: another device's count could hand out casts.
  SavedKeys::Register({"fishing day counters",
                       {FishingGameManager::kFishCountKey, FishingGameManager::kDiamondRewardKey,
                        FishingGameManager::kAdRewardKey, FishingGameManager::kAdExpKey,
                        FishingGameManager::kDailyFirstShowKey},
                       PrefType::Int, KeyTravel::Protected, SavedKeys::IntRange(0, INT_MAX)});
  // The "{n}" suffix is joined to kFirstCatchKey in a std::string, so one entry is built from the
  // prefix and the placeholder.
  SavedKeys::Protect("fishing first marks",
                     {FishingGameManager::kFirstGameKey, std::string(FishingGameManager::kFirstCatchKey) + "{n}"});
  // A cast's catch waits here until it is paid, on this device only.
  SavedKeys::Register({"fishing result waiting", {FishingResult::kKey}, PrefType::String, KeyTravel::Local, nullptr});
}

}  // namespace driftholm
