/*
 * Checks the loaded shop configuration against what the shop's code relies on, and collects the
 * text keys it uses. CheckShopData first tests every record for the common rules, then hands bags,
 * hour rewards and machines to their own helpers. Nothing stops at the first problem: each finding
 * goes to the report, so one run lists them all.
 */
#include "game/shop/ShopDataCheck.h"

#include <set>

#include "game/shop/ProductBase.h"

namespace driftholm {

namespace {
// The range 1 to 9 covers every kind but None, so "None" is refused as a section name. A kind
// added above 9 needs the bound raised.
bool IsProductTypeName(const std::string& name) {
  for (int v = 1; v <= 9; ++v) {
    if (ToName(static_cast<ProductType>(v)) == name) return true;
  }
  return false;
}

// The position in the list must match the machine type, because GetTimeMachine and GetFoodMachine
// turn a type into an index by subtracting the first type. With TimeMachine1 as first, entry 1
// must reward the type one above it.
void CheckMachines(const std::vector<ProductBaseData>& list, ResourcesType first, const char* what, std::string_view file,
                   DataCheckReport& report) {
  if (list.size() < 3) report.Problem(file, std::string(what) + ": needs one product per machine type, three in all");
  // A short list is reported once and the entries it has are still checked; entries past the third
  // are not looked at.
  for (std::size_t i = 0; i < list.size() && i < 3; ++i) {
    const auto expected = static_cast<ResourcesType>(static_cast<int>(first) + static_cast<int>(i));
    if (ParseResourcesTypeName(list[i].reward.type) != expected) {
      report.Problem(file, std::string(what) + "[" + std::to_string(i) + "]: reward must be " + std::string(ToName(expected)));
    }
    if (list[i].reward.value <= 0) report.Problem(file, std::string(what) + "[" + std::to_string(i) + "]: a machine gives minutes above 0");
  }
}
// Covers the one-off packs, both weekly variants and the star bundles, which all pay from
// lstRewards.
void CheckBag(const GiftBagData& bag, std::string_view file, DataCheckReport& report) {
  if (bag.lstRewards.empty()) report.Problem(file, bag.productId + ": a bag pays its lstRewards; the list is empty");
  for (const ResData& entry : bag.lstRewards) {
    if (ParseResourcesTypeName(entry.type) == ResourcesType::None) {
      report.Problem(file, bag.productId + ": reward type '" + entry.type + "' is no resource");
    }
    if (entry.value <= 0) report.Problem(file, bag.productId + ": a reward of " + entry.type + " gives nothing");
  }
}

// For products whose single reward is a number of offline hours: the two weekly variants and the
// offline manager.
void CheckHours(const ProductBaseData& r, std::string_view file, DataCheckReport& report) {
  if (ParseResourcesTypeName(r.reward.type) != ResourcesType::OfflineTime || r.reward.value <= 0) {
    report.Problem(file, r.productId + ": reward must be hours of OfflineTime above 0");
  }
}
}  // namespace

void CheckShopData(ShopData& data, std::string_view file, DataCheckReport& report) {
  std::set<std::string> ids;
  for (ProductBaseData* r : data.AllRecords()) {
    // insert reports false in second when the id was already there. A repeated id would replace
    // the earlier record in the ShopData index and share its saved counts.
    if (!ids.insert(r->productId).second) report.Problem(file, "product id '" + r->productId + "' is used twice");
    // IsUnlock compares with Scene2 alone, so a misspelt value would unlock the item instead of
    // holding it back.
    if (r->UnlockType != "None" && r->UnlockType != "Scene2") {
      report.Problem(file, r->productId + ": UnlockType '" + r->UnlockType + "' is neither None nor Scene2");
    }
    if (r->cost < 0) report.Problem(file, r->productId + ": cost is negative");
    if (!r->label.empty() && r->label != "BestPrice" && r->label != "MostPopular") {
      report.Problem(file, r->productId + ": label '" + r->label + "' is neither BestPrice nor MostPopular");
    }
    if (r->discount < 0 || r->discount > 1) report.Problem(file, r->productId + ": discount is a price factor from 0 to 1");
  }
  for (const GiftBagData* bag : {&data.noviceGift, &data.advancedPack, &data.allinOne, &data.weeklyPackage, &data.weeklyPackageSubscription}) {
    CheckBag(*bag, file, report);
  }
  // Starts below every allowed level, so the first bundle is never reported as out of order.
  int lastStar = -1;
  for (const GiftBagData& bundle : data.MaterialBundleGifts) {
    CheckBag(bundle, file, report);
    if (bundle.limitedTimeS <= 0) report.Problem(file, bundle.productId + ": limitedTimeS must be above 0");
    if (bundle.StarLevel < 1) report.Problem(file, bundle.productId + ": StarLevel must be 1 or more");
    // One offer at a time, in index order: a lower level after a higher one would wait behind it.
    if (bundle.StarLevel < lastStar) report.Problem(file, bundle.productId + ": StarLevel below the bundle before it");
    // Each bundle is compared with its direct neighbour, not with the highest level so far: for
    // levels 2, 5, 3, 4 only the 3 is reported, since 4 follows 3.
    lastStar = bundle.StarLevel;
  }
  // The two weekly records are told apart by productType, so each is checked for the value that
  // fits its place.
  if (data.weeklyPackage.productType == 2) report.Problem(file, "weeklyPackage: productType 2 marks the subscription");
  if (data.weeklyPackageSubscription.productType != 2) report.Problem(file, "weeklyPackageSubscription: productType must be 2");
  // The casts give the list one element type; the records are of two different derived types, from
  // which none could be deduced.
  for (const ProductBaseData* r : {static_cast<const ProductBaseData*>(&data.weeklyPackage),
                                   static_cast<const ProductBaseData*>(&data.weeklyPackageSubscription),
                                   static_cast<const ProductBaseData*>(&data.offlineManager)}) {
    CheckHours(*r, file, report);
  }
  for (const auto& name : data.shopUISorts) {
    if (!IsProductTypeName(name)) report.Problem(file, "shopUISorts: '" + name + "' is no product kind");
  }
  CheckMachines(data.timeMachines, ResourcesType::TimeMachine1, "timeMachines", file, report);
  CheckMachines(data.foodMachines, ResourcesType::FoodMachine1, "foodMachines", file, report);
  if (data.diamonds.size() < 2) report.Problem(file, "diamonds: the shop's cards read two diamond packs");
  if (data.tickets.size() < 2) report.Problem(file, "tickets: the shop's cards read two ticket packs");
  bool freeChest = false;
  for (const AdProduct& d : data.dailyDeal) {
    if (d.reward.type == "FreeChest") freeChest = true;
    if (d.adRefresh <= 0) report.Problem(file, d.productId + ": adRefresh must be above 0");
  }
  // ProductDaily::OnUpdate starts the refresh only from a deal of this reward type, so without one
  // no deal would get its claims back.
  if (!freeChest) report.Problem(file, "dailyDeal: a FreeChest deal drives the daily refresh; there is none");
}

// Lists each key with its file and a note of where it is used. A product name is listed even when
// empty; the three optional texts only when they are set.
void CollectTextKeys(ShopData& data, std::string_view file, TextKeyUses& out) {
  for (ProductBaseData* r : data.AllRecords()) {
    out.push_back({std::string(file), r->productId + " productName", r->productName});
    for (const std::string* k : {&r->OffLanguage, &r->MainUIOffLanguage, &r->DecLanguage}) {
      if (!k->empty()) out.push_back({std::string(file), r->productId + " text", *k});
    }
  }
  // The weekly package's own texts, of both variants.
  for (const char* k : {"ShopPanel_Weekly", "ShopPanel_Weekly_Tips", "ShopPanel_Weekly_dec", "ShopPanel_Weekly_Time",
                        "Text_Weekly_reward_dec", "ShopPanel_Weekly_Subscription", "ShopPanel_WeeklySubscription_Tips",
                        "ShopPanel_WeeklySubscription_dec", "Text_Days"}) {
    out.push_back({std::string(file), "weekly package text", k});
  }
}

}  // namespace driftholm
