#pragma once
// The data checker's rules for "GameData/Fishing_data": what the game's lookups and draws rely on.
#include <string>
#include <vector>

#include "game/core/GameDataCheck.h"
#include "game/minigame/fishing/FishingData.h"

namespace driftholm::MInigame_Fishing {

// `units` is the amount suffix table of the global configuration.
void CheckFishingData(const FishingData& data, const std::vector<std::string>& units, DataCheckReport& report);
// Every species has its template in the fishing scene (in id order, named as its icon), its
// sprite in the sprite manifest and its entry in the fish atlas.
void CheckFishingArt(const FishingData& data, DataCheckReport& report);

}  // namespace driftholm::MInigame_Fishing
