#include <climits>

#include "game/core/SavedKeys.h"
#include "game/shop/ShopHooks.h"
#include "game/shop/ShopManager.h"

namespace driftholm {

void RegisterShopSavedKeys() {
  // What the player owns comes from the store's purchases, never from a download.
  SavedKeys::Protect("owned products", {"product_no_ads", "product_income_manager"});
  // The one-time products, the subscription switch, and the purchases waiting for their grant.
  SavedKeys::Protect("one-time products",
                     {"product_novice_gift", "product_advanced_pack", "product_all_in_one", "product_offline_manager",
                      "product_material_bundle_gift{n}", "HasWeeklySubscription"});
  SavedKeys::Protect("pending purchases", {ShopManager::kPendingPurchasesKey});
  // The stock's free and ad claims and the diamond packs' first purchase, per product id.
  SavedKeys::Register({"product claims", {"{s}_free", "{s}_free_count", "{s}_ads_count", "{s}_ads_refresh", "{s}_first"},
                       engine::PrefType::Int, KeyTravel::Uploaded, SavedKeys::IntRange(0, INT_MAX)});
  SavedKeys::Register({"daily deals refresh", {ProductDaily::kRefreshKey}, engine::PrefType::String, KeyTravel::Uploaded,
                       SavedKeys::WholeNumberText()});
}

}  // namespace driftholm
