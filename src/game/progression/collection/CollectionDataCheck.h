#pragma once
// The data checker's check of "GameData/collection_data": the entries of each book have the ids
// 1..N (the panel builds cells for exactly those), flotsam conditions are kinds the handbook
// knows, every milestone row has a kind, a plain whole target above the one before it, an id of
// its own across both books (claims find a milestone by id alone) and a reward that pays.
#include <string_view>

#include "game/core/GameDataCheck.h"
#include "game/core/TextKeyUse.h"
#include "game/progression/collection/CollectionData.h"

namespace driftholm {

void CheckCollectionData(const CollectionConfig& data, std::string_view file, DataCheckReport& report);
void CollectTextKeys(const CollectionConfig& data, std::string_view file, TextKeyUses& out);

}  // namespace driftholm
