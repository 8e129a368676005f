#pragma once
// The data checker's check of "GameData/Fishing_data", as far as the game reads it today: species
// rows, each with the id of its position (lookups go by position).
#include <string_view>

#include "game/core/GameDataCheck.h"
#include "game/minigame/fishing/FishingData.h"

namespace driftholm {

void CheckFishingData(const FishingData& data, std::string_view file, DataCheckReport& report);

}  // namespace driftholm
