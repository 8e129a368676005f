#include <climits>

#include "game/core/SavedKeys.h"
#include "game/shop/ShopHooks.h"
#include "game/shop/ShopManager.h"
#include "platform/Store.h"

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
  // The weekly package's period is a purchase: its buy time, last day, the days claimed and the
  // latest day reached.
  SavedKeys::Protect("weekly package period",
                     {ProductWeeklyPackage::buyTimeSaveTag, ProductWeeklyPackage::maxValidDaySaveTag,
                      std::string(ProductWeeklyPackage::getRewardSaveTag) + "{n}", ProductWeeklyPackage::reachedDaySaveTag});
  // The subscription terms the desktop store keeps for itself.
  SavedKeys::Register({"store subscription terms", {platform::SubscriptionTerms::kSaveKey}, engine::PrefType::String,
                       KeyTravel::Local, nullptr});
  // A star bundle's offer: its end time in whole seconds and the debug day it started on.
  SavedKeys::Register({"star bundle end time", {"MaterialBundleEndTime{n}_{n}"}, engine::PrefType::String, KeyTravel::Uploaded,
                       SavedKeys::WholeNumberText()});
  SavedKeys::Register({"star bundle start day", {"MaterialBundleGMDay" + std::string(ProductSave::PRODUCT_MATERIAL_BUNDLE_GIFT) + "{n}"},
                       engine::PrefType::Int, KeyTravel::Uploaded, SavedKeys::IntRange(INT_MIN, INT_MAX)});
  SavedKeys::Register({"all-in-one shown day", {"AllinOneShowDay"}, engine::PrefType::Int, KeyTravel::Uploaded,
                       SavedKeys::IntRange(0, INT_MAX)});
  SavedKeys::Register({"daily deals refresh", {ProductDaily::kRefreshKey}, engine::PrefType::String, KeyTravel::Uploaded,
                       SavedKeys::WholeNumberText()});
}

}  // namespace driftholm
