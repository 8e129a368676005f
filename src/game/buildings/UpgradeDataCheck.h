#pragma once
// The data checker's rules for a world's upgrade file: what the upgrade model needs to start the
// world and never divide by zero.
#include "game/buildings/UpgradeData.h"
#include "game/core/GameDataCheck.h"

namespace driftholm {

std::string UpgradeDataPath(int upgradePathId);
void CheckUpgradeData(const UpgradeData& data, std::string_view file, DataCheckReport& report);

}  // namespace driftholm
