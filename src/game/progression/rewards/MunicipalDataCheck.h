#pragma once
// The data checker's check of "GameData/SceneData/municipal_data_<world>": at least one mission,
// ids of their own, targets above 0 that rise from one mission to the next, rewards of a known
// kind; a mayor with a name and at least two talk lines of different ids (the talk draws a line
// other than the one just said), each with its text.
#include <string_view>

#include "game/core/GameDataCheck.h"
#include "game/core/TextKeyUse.h"
#include "game/progression/rewards/MunicipalManager.h"

namespace driftholm {

void CheckMunicipalData(const MunicipalConfig& data, std::string_view file, DataCheckReport& report);
void CollectTextKeys(const MunicipalConfig& data, std::string_view file, TextKeyUses& out);

}  // namespace driftholm
