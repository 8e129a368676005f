/*
 * Maps the shop's configuration records to and from JSON and prepares them after loading. Init
 * walks AllRecords to build the id index and the price texts. Both hand out pointers into the
 * ShopData itself, so once it has run the object must stay in place and its lists must not be
 * resized.
 */
#include "game/shop/ShopData.h"

#include "engine/Format.h"
#include "engine/Json.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/Utility.h"

namespace driftholm {

// Shared by the base record and those derived from it, so a new common field is added once. The
// price is left out because Init derives it from cost.
#define DH_PRODUCT_FIELDS                                                                                           \
  productId, productName, reward, cost, label, adjustId, discount, productType, isLocalization, order, UnlockType, \
      OffLanguage, MainUIOffLanguage, DecLanguage

DH_JSON_RECORD_DEFINE(ProductBaseData, DH_PRODUCT_FIELDS)
DH_JSON_RECORD_DEFINE(AdProduct, DH_PRODUCT_FIELDS, adCount, adCD, adRefresh)
DH_JSON_RECORD_DEFINE(GiftBagData, DH_PRODUCT_FIELDS, lstRewards, limitedTimeS, StarLevel, addResurrectionTime,
                      noAdsDurationTime, rewardChest)
DH_JSON_RECORD_DEFINE(ShopManagerData, DH_PRODUCT_FIELDS)
DH_JSON_RECORD_DEFINE(ShopData, shopUISorts, dailyDeal, chests, timeMachines, foodMachines, coins, diamonds, tickets,
                      noviceGift, advancedPack, allinOne, MaterialBundleGifts, weeklyPackage, weeklyPackageSubscription,
                      incomeManager, offlineManager)

#undef DH_PRODUCT_FIELDS

bool ProductBaseData::IsUnlock() const {
  // Nothing in the game marks the entry into world 2 under this key yet, so such items wait.
  if (UnlockType == "Scene2") return PlayerPrefsDictionary::GetInt("FirstInToWord_2", 0) == 1;
  // Every UnlockType other than Scene2 counts as unlocked.
  return true;
}

// Both 0 and 1 mean no discount, as in IsHasDiscount.
std::string ProductBaseData::GetOriginalCost() const {
  if (discount == 0 || discount == 1) return price;
  return Utility::CalculateOriginalPriceFormatted(price, discount);
}

// The order matters to Init: when two records share an id, the later one stays in the index.
std::vector<ProductBaseData*> ShopData::AllRecords() {
  std::vector<ProductBaseData*> all;
  for (auto& r : dailyDeal) all.push_back(&r);
  for (auto* list : {&chests, &timeMachines, &foodMachines, &coins, &diamonds, &tickets}) {
    for (auto& r : *list) all.push_back(&r);
  }
  for (auto* r : {&noviceGift, &advancedPack, &allinOne}) all.push_back(r);
  for (auto& r : MaterialBundleGifts) all.push_back(&r);
  for (auto* r : {&weeklyPackage, &weeklyPackageSubscription}) all.push_back(r);
  all.push_back(&incomeManager);
  all.push_back(&offlineManager);
  return all;
}

void ShopData::Init() {
  products.clear();
  for (ProductBaseData* r : AllRecords()) {
    products[r->productId] = r;
    r->price = "$" + engine::ToText(r->cost);
  }
}

}  // namespace driftholm
