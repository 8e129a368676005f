#pragma once
// The text keys the global and world configurations name.
#include <string_view>

#include "game/core/GameData.h"
#include "game/core/GameSceneData.h"
#include "game/core/TextKeyUse.h"

namespace driftholm {

void CollectTextKeys(const GameData& data, std::string_view file, TextKeyUses& out);
void CollectTextKeys(const GameSceneData& data, std::string_view file, TextKeyUses& out);

}  // namespace driftholm
