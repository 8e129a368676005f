/*
 * Decides when a gift bag is offered, what its entries pay, and how a star bundle's limited offer
 * is timed and remembered. A purchase goes from BuyProduct to the shop manager and ends in
 * BuyCompleted, which sets the flags and tells the listeners. EntryPay turns a bag entry into a
 * wallet, an icon count and an amount, and the card texts are built from it. Star bundles load
 * their end time, debug day and state from the player prefs when constructed, and write them back
 * as the offer starts or is missed.
 */
#include "game/shop/GiftBags.h"

#include <cstdlib>

#include "engine/Log.h"

#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/SceneData.h"
#include "game/shop/ShopManager.h"
#include "game/ui/MainUI.h"

namespace driftholm {

namespace {

// Null while no game manager exists; the helpers and EntryPay then fall back to a default instead
// of failing.
GameManager* GiftGameManager() { return GameManager::IsNull() ? nullptr : GameManager::Instance(); }

// Without a game manager or a HUD each tag counts as locked, which also keeps the three special
// bags out of the shop.
bool HudTagUnlocked(const char* name) {
  GameManager* gm = GiftGameManager();
  return gm && gm->mainUI && gm->mainUI->IsUnlock(name);
}

// The range test needs TimeMachine1 to TimeMachine3 to stay consecutive in the enum. Food machines
// are not included, so a bag holding only those does not ask for refreshes.
bool FollowsIncome(ResourcesType t) {
  return (t >= ResourcesType::TimeMachine1 && t <= ResourcesType::TimeMachine3) || t == ResourcesType::Income;
}

// The running game's world comes first; the scene data answers while there is no manager.
int GiftWorldId() {
  GameManager* gm = GiftGameManager();
  return gm ? gm->worldId : SceneData::Instance().worldId;
}

int CurrentGmDay() { return Links().gmDay ? Links().gmDay() : 0; }

}  // namespace

// ---------------------------------------------------------------- gift bags

ProductDiscount::ProductDiscount(ProductBaseData* data) : ProductBase(ProductType::Discount, data) { ReadBag(); }

// Runs at construction and again after each data reset. The flag is cleared before the scan so
// that it does not survive from a previous bag, and it stays false when there is no bag data.
void ProductDiscount::ReadBag() {
  giftBagData = GetData<GiftBagData>();
  isNeedUpdateEnable = false;
  if (!giftBagData) return;
  for (const ResData& entry : giftBagData->lstRewards) {
    if (FollowsIncome(entry.eType)) isNeedUpdateEnable = true;
  }
}

void ProductDiscount::ResetProductData(ProductBaseData* data) {
  ProductBase::ResetProductData(data);
  ReadBag();
}

// Only starts the purchase, and count is ignored. True comes back at once, so completion has to be
// read from BuyCompleted or isBuyFinish, not from this result.
bool ProductDiscount::BuyProduct(int count) {
  (void)count;
  isBuyFinish = false;
  if (!ShopManager::IsNull()) ShopManager::Instance()->PurchaseProduct(productId(), "Shop");
  return true;
}

// The bought flag is set before the callbacks so that a listener asking IsShowUI already gets
// false; isBuyFinish turns true only after both callbacks have returned. Nothing is written to the
// player prefs here.
void ProductDiscount::BuyCompleted() {
  isBuyComlete = true;
  itemBuyComplete.Invoke();
  itemUpdateCallback.Invoke();
  isBuyFinish = true;
}

bool ProductDiscount::IsShowUI() {
  return IsShopProduct(productId()) && !isBuyComlete && IsUnlock() && baseData->IsUnlock();
}

// Tests the id passed in, not this product's own. Only the novice gift, the all-in-one and the
// advanced pack have conditions; any other id is accepted as long as a shop manager exists.
bool ProductDiscount::IsShopProduct(const std::string& id) const {
  if (ShopManager::IsNull()) return false;
  const ShopManager* shop = ShopManager::Instance();
  const bool shopOpen = HudTagUnlocked("ShopBtn");
  if (shop->noviceGiftItem && id == shop->noviceGiftItem->productId()) {
    return shopOpen && SceneData::Instance().isShopStarter && HudTagUnlocked("NoviceGiftButton");
  }
  if (shop->allinOneItem && id == shop->allinOneItem->productId()) {
    // The bag holds no-ads and the offline manager: once either is owned it is offered no more.
    return shopOpen && SceneData::Instance().isShopAllinone && !ShopManager::IsNoAds() && !ShopManager::IsOfflineManager();
  }
  if (shop->advancedPack && id == shop->advancedPack->productId()) return shopOpen && ShopManager::IsNoviceGift();
  return true;
}

// An entry of no special type pays its own type and currency, with its value as the icon count;
// converted entries fly 10 icons. The star bundle case must stay ahead of the range test, which
// would also match TimeMachine1. With a value of 30 and a wood income of 5, a star bundle pays 150
// wood, while another bag pays 30 times that machine's GetRewards.
GiftEntryPay ProductDiscount::EntryPay(const ResData& entry, bool starBundle) {
  GiftEntryPay pay{entry.eType, entry.value, entry.GetCurrency()};
  GameManager* gm = GiftGameManager();
  const ResourcesType t = entry.eType;
  if (starBundle && t == ResourcesType::TimeMachine1) {
    // Minutes of the current wood income.
    pay = {ResourcesType::Wood, 10, gm ? gm->GetWoodIncome() * entry.value : Currency()};
  } else if (t >= ResourcesType::TimeMachine1 && t <= ResourcesType::TimeMachine3) {
    ProductTimeMachine* machine = ShopManager::IsNull() ? nullptr : ShopManager::Instance()->GetTimeMachine(t);
    pay = {ResourcesType::Wood, 10, machine ? machine->GetRewards() * entry.value : Currency()};
  } else if (t >= ResourcesType::FoodMachine1 && t <= ResourcesType::FoodMachine3) {
    ProductFoodMachine* machine = ShopManager::IsNull() ? nullptr : ShopManager::Instance()->GetFoodMachine(t);
    pay = {ResourcesType::Food, 10, machine ? machine->GetRewards() * entry.value : Currency()};
  } else if (t == ResourcesType::Income) {
    // Minutes of the current wood income, paid as wood.
    pay = {ResourcesType::Wood, 10, gm ? gm->GetWoodIncome() * entry.value : Currency()};
  }
  return pay;
}

// Amounts are worked out anew on each call, so calling again after the income has changed gives
// current texts. IsStarBundle is virtual, which gives star bundles their own time machine rule
// here.
std::vector<std::string> ProductDiscount::GetUIShowRewards() const {
  std::vector<std::string> texts;
  if (!giftBagData) return texts;
  for (const ResData& entry : giftBagData->lstRewards) texts.push_back(EntryPay(entry, IsStarBundle()).amount.GetValueOmit());
  return texts;
}

// ---------------------------------------------------------------- star bundles

ProductMaterialBundle::ProductMaterialBundle(ProductBaseData* data, int bundleIndex) : ProductDiscount(data), index(bundleIndex) {
  if (giftBagData) StarLevel = giftBagData->StarLevel;
  const std::string saved = PlayerPrefsDictionary::GetString(TimeKey(), "");
  limitedTime = 0;
  if (!saved.empty()) {
    char* end = nullptr;
    const long long v = std::strtoll(saved.c_str(), &end, 10);
    // The whole text must be a number of 0 or more: "1700000000" is taken, "17x" stops at the x
    // and is logged. The end time then stays 0, which StartOffer treats as not started.
    if (end && *end == '\0' && v >= 0) {
      limitedTime = v;
    } else {
      engine::Log::Error("the end time of star bundle " + std::to_string(index) + " does not read (" + saved + "); it starts anew");
    }
  }
  // With no stored day the present offset is used, so SecondsLeft adds no days until the offset
  // changes.
  NowGMTime = PlayerPrefsDictionary::GetInt(DayKey(), CurrentGmDay());
  const int state = PlayerPrefsDictionary::GetInt(StateKey(), 0);
  isBuyComlete = state == 1;
  isMissComlete = state == 2;
}

std::string ProductMaterialBundle::StateKey() const {
  return std::string(ProductSave::PRODUCT_MATERIAL_BUNDLE_GIFT) + std::to_string(index);
}
// The world id is part of this key but not of the state and day keys: bundle 2 in world 3 uses
// "MaterialBundleEndTime2_3". The end time is therefore kept per world, the bought or missed state
// across worlds.
std::string ProductMaterialBundle::TimeKey() const {
  return "MaterialBundleEndTime" + std::to_string(index) + "_" + std::to_string(GiftWorldId());
}
std::string ProductMaterialBundle::DayKey() const { return "MaterialBundleGMDay" + StateKey(); }

// Bought and missed share one key, so this write replaces a stored 1 as well; call it only for a
// bundle that was not bought.
void ProductMaterialBundle::MissThisGift() {
  isMissComlete = true;
  PlayerPrefsDictionary::SetInt(StateKey(), 2);
}

// The first stored day is kept. Overwriting it on a later call would cancel the days the debug
// offset has moved since.
void ProductMaterialBundle::SetGMDay() {
  if (PlayerPrefsDictionary::HasKey(DayKey())) return;
  NowGMTime = CurrentGmDay();
  PlayerPrefsDictionary::SetInt(DayKey(), NowGMTime);
}

// Repeated calls do not extend the offer. A start at 1000 with a limit of 3600 stores 4600;
// without bag data the offer ends the moment it starts.
void ProductMaterialBundle::StartOffer() {
  if (limitedTime == 0) {
    limitedTime = GameTimeManager::GetNowTimeStamp() + (giftBagData ? giftBagData->limitedTimeS : 0);
    PlayerPrefsDictionary::SetString(TimeKey(), std::to_string(limitedTime));
  }
  SetGMDay();
}

// Each day the debug offset has moved since the start takes 86400 seconds off. With an end at
// 200000, a time stamp of 100000 and one day moved, 13600 remain. Before the start limitedTime is
// 0 and the result is negative, so check for 0 to tell the two cases apart.
std::int64_t ProductMaterialBundle::SecondsLeft() const {
  const std::int64_t now = GameTimeManager::GetNowTimeStamp() + std::int64_t{CurrentGmDay() - NowGMTime} * 86400;
  return limitedTime - now;
}

}  // namespace driftholm
