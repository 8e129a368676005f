#pragma once
// The text keys a world's upgrade configuration names: unit and building names, descriptions and
// unlock introductions.
#include <string_view>

#include "game/buildings/UpgradeData.h"
#include "game/core/TextKeyUse.h"

namespace driftholm {

void CollectTextKeys(const UpgradeData& data, std::string_view file, TextKeyUses& out);

}  // namespace driftholm
