#pragma once
// The data checker's check of "GameData/shop_data": ids unique (they name saved keys and
// channels), the three time and three food machines in the order of their types, the two diamond
// and two ticket packs the cards read, a free-chest daily deal that drives the daily refresh,
// refill periods above 0, section names that are product kinds.
#include <string_view>

#include "game/core/GameDataCheck.h"
#include "game/core/TextKeyUse.h"
#include "game/shop/ShopData.h"

namespace driftholm {

void CheckShopData(ShopData& data, std::string_view file, DataCheckReport& report);
void CollectTextKeys(ShopData& data, std::string_view file, TextKeyUses& out);

}  // namespace driftholm
