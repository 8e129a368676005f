#pragma once
// The data checker's check of "GameData/Explore_data": the diamond price's divisor above 0, event
// points within the voyage, every event reward a resource with an amount and a weight, rows whose
// start levels rise, and a reward row to pay the voyage's cargo and chests.
#include <string_view>

#include "game/core/GameDataCheck.h"
#include "game/progression/rewards/ExploreMgr.h"

namespace driftholm {

void CheckExploreData(const ExploreData& data, std::string_view file, DataCheckReport& report);

}  // namespace driftholm
