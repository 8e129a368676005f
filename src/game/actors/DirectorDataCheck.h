#pragma once
// The data checker's rules for the directors' configuration: the rules the director model relies
// on (scene ids that have rows, level tables with values, effect targets that name something).
#include <string_view>

#include "game/actors/DirectorData.h"
#include "game/core/GameDataCheck.h"
#include "game/core/TextKeyUse.h"

namespace driftholm {

void CheckDirectorData(const DirectorJsonData& data, const std::vector<DirectorSceneSetting>& scenes,
                       std::string_view file, DataCheckReport& report);
void CollectTextKeys(const DirectorJsonData& data, std::string_view file, TextKeyUses& out);

}  // namespace driftholm
