// The shop's stock: chests, coin packs and time and food machines bought with diamonds (or with a
// free claim), and the diamond and ticket packs paid through the store.
#include <cmath>

#include "engine/Format.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/SceneData.h"
#include "game/core/Utility.h"
#include "game/shop/ShopManager.h"
#include "game/ui/RedDot.h"
#include "game/ui/Toast.h"

namespace driftholm {

namespace {
// Null when no game manager exists. PayDiamonds then refuses the sale, and the machines'
// GetRewards count an income of 0.
GameManager* RunningGameManager() { return GameManager::IsNull() ? nullptr : GameManager::Instance(); }

// Does nothing without a current engine runtime or a red dot manager, so product events may call
// it at any time.
void RefreshShopBadge() {
  if (engine::Runtime::TryCurrent()) {
    if (RedDotMgr* dots = RedDotMgr::Instance()) dots->UpdateRedDot(RedDotTag::ShopRedDot);
  }
}

// Update listeners run before the bought listeners.
void RaiseBoth(ProductBase& p) {
  p.itemUpdateCallback.Invoke();
  p.itemBuyComplete.Invoke();
}

std::string MinutesText(const ProductBaseData* data) {
  return std::to_string(data->reward.value) + LinkText("Text_Minu");
}
}  // namespace

// ---------------------------------------------------------------- bought with diamonds

ProductDiamondBought::ProductDiamondBought(ProductType type, ProductBaseData* data)
    : ProductBase(type, data), resType(data->reward.eType) {
  // SaveFree writes this same key. A product with no saved count starts with no free claims.
  freeCount = PlayerPrefsDictionary::GetInt(productId() + "_free", 0);
}

// A cost of 2.5 is paid as 2 and one of 3.5 as 4. PayDiamonds and the chest's IsHasEnough both go
// through here, so the check and the charge agree.
int ProductDiamondBought::GetOnceCost() const {
  // Halves go to the even neighbour, when shown and when paid alike.
  return static_cast<int>(engine::RoundToEven(static_cast<double>(baseData->cost)));
}

// Listeners run before the save: they must read freeCount, since the saved key still holds the old
// count at that moment.
void ProductDiamondBought::AddFreeCount(int count) {
  freeCount += count;
  itemUpdateCallback.Invoke();
  SaveFree();
}

void ProductDiamondBought::SaveFree() { PlayerPrefsDictionary::SetInt(productId() + "_free", freeCount); }

// The claim is spent and saved before the caller grants anything. No event is raised here.
bool ProductDiamondBought::TakeFree() {
  if (freeCount <= 0) return false;
  freeCount -= 1;
  SaveFree();
  return true;
}

// A missing game manager and too few diamonds end alike: a toast, false and no grant. The product
// id goes along with the charge.
bool ProductDiamondBought::PayDiamonds() {
  GameManager* gm = RunningGameManager();
  if (!gm || !gm->UseResource(ResourcesType::Diamond, Currency(GetOnceCost()), productId())) {
    ToastManager::ShowNoEnoughtToast(ResourcesType::Diamond);
    return false;
  }
  return true;
}

void ProductDiamondBought::BuyCompleted() { RaiseBoth(*this); }

// A free claim is used up first, and diamonds are charged only when none is left. The result is
// that of the grant.
bool ProductCoin::BuyProduct(int) {
  if (TakeFree()) return ShopManager::Instance()->RewardPurchase(productId(), 1);
  if (!PayDiamonds()) return false;
  return ShopManager::Instance()->RewardPurchase(productId(), 1);
}

bool ProductFoodMachine::BuyProduct(int) {
  if (TakeFree()) return ShopManager::Instance()->RewardPurchase(productId(), 1);
  if (!PayDiamonds()) return false;
  return ShopManager::Instance()->RewardPurchase(productId(), 1);
}

bool ProductTimeMachine::BuyProduct(int) {
  // The order matters: PayDiamonds runs only when TakeFree returned false, so a free claim costs
  // no diamonds.
  if (!TakeFree() && !PayDiamonds()) return false;
  const bool granted = ShopManager::Instance()->RewardPurchase(productId(), 1);
  RaiseBoth(*this);
  return granted;
}

// The record's value multiplies the income here and is shown as minutes by GetShowRewardTime. An
// income of 5 and a value of 30 give 150.
Currency ProductTimeMachine::GetRewards() {
  GameManager* gm = RunningGameManager();
  return (gm ? gm->GetWoodIncome() : Currency(0)) * baseData->reward.value;
}

Currency ProductFoodMachine::GetRewards() {
  GameManager* gm = RunningGameManager();
  return (gm ? gm->GetFoodIncome() : Currency(0)) * baseData->reward.value;
}

std::string ProductTimeMachine::GetShowRewardTime() const { return MinutesText(baseData); }
std::string ProductFoodMachine::GetShowRewardTime() const { return MinutesText(baseData); }

// ---------------------------------------------------------------- ad allowance

void AdAllowance::Read(const ProductBase& product) {
  // Read must come before Step or Save, since both build their keys from this id.
  id = product.productId();
  const auto* ad = product.GetData<AdProduct>();
  isAdProduct = ad != nullptr;
  adMaxCount = ad ? ad->adCount : 0;
  adMaxRefresh = ad ? ad->adRefresh : 0;
  // A product with no saved count starts with its full allowance. Without ad data the maximum is 0
  // and Step returns early.
  adCurCount = PlayerPrefsDictionary::GetInt(id + "_ads_count", adMaxCount);
  adRefresh = PlayerPrefsDictionary::GetInt(id + "_ads_refresh", 0);
}

// Adds the elapsed seconds to the refill timer and turns full periods into ads; true means the
// count changed. With a period of 600, a timer at 1190 and a tick of 20, the timer reaches 1210:
// two ads are added and 10 seconds stay.
bool AdAllowance::Step(float seconds) {
  // A refill period of 0 would never end a period: nothing refills.
  if (!isAdProduct || adMaxRefresh <= 0 || adCurCount >= adMaxCount) return false;
  // The timer holds whole seconds, so a tick of 0.5 or less adds nothing.
  adRefresh += static_cast<int>(engine::RoundToEven(seconds));
  bool changed = false;
  // A timer exactly at the period waits for the next tick: with a period of 600 the ad comes at
  // 601 and leaves 1.
  if (adRefresh > adMaxRefresh) {
    adCurCount += adRefresh / adMaxRefresh;
    adRefresh %= adMaxRefresh;
    // A full allowance drops the leftover time, so the next refill starts from zero once an ad is
    // used.
    if (adCurCount >= adMaxCount) {
      adCurCount = adMaxCount;
      adRefresh = 0;
    }
    changed = true;
  }
  Save();
  return changed;
}

void AdAllowance::Save() const {
  PlayerPrefsDictionary::SetInt(id + "_ads_count", adCurCount);
  PlayerPrefsDictionary::SetInt(id + "_ads_refresh", adRefresh);
}

// A saved timer can lie beyond the period, for instance after the data shortened it; the tip then
// shows zero, not a negative time.
std::string AdAllowance::GetAdRefreshTips() const { return Utility::FormatTimeHMS(std::max(0, adMaxRefresh - adRefresh), false); }

// ---------------------------------------------------------------- chests

ProductChest::ProductChest(ProductBaseData* data) : ProductDiamondBought(ProductType::Chest, data) {
  ads.Read(*this);
  // The lambda holds no pointer to the chest, so it needs no removal.
  itemBuyComplete.Add([] { RefreshShopBadge(); });
}

// Charges diamonds even when free claims are left: those go through UseFreeCount and ads through
// UseAdsCount.
bool ProductChest::BuyProduct(int) {
  if (!PayDiamonds()) return false;
  BuyChest(1);
  return true;
}

void ProductChest::OnUpdate(float seconds) {
  if (ads.Step(seconds)) {
    itemUpdateCallback.Invoke();
    RefreshShopBadge();
  }
  // Raised on each tick, refill or not, so that a countdown can follow the timer.
  AdCDUpdate.Invoke();
}

bool ProductChest::IsHasEnough() const { return G::dc().HasEnoughItems("Diamond", Currency(GetOnceCost())); }

// How many chests the ad path can open at once. With 10 tickets, 4 ads left and an openMax of 3 it
// is 3. The owner of the no-ads product needs no tickets: openMax stands in for their number.
int ProductChest::GetCurTicketUse() const {
  if (!ads.isAdProduct || ads.adCurCount <= 0) return 0;
  const bool noAds = ShopManager::IsNoAds();
  const int n = noAds ? openMax : G::dc().GetItems("Ticket").GetValueInt();
  if (n == 0) return 0;
  return std::min(n, std::min(ads.adCurCount, openMax));
}

// The caller passes no more than freeCount; the subtraction is not clamped.
void ProductChest::UseFreeCount(int count) {
  freeCount -= count;
  SaveFree();
  BuyChest(count);
}

void ProductChest::UseAdsCount(int count) {
  // Going below the maximum is also what lets Step start refilling again.
  ads.adCurCount = std::max(ads.adCurCount - count, 0);
  ads.Save();
  BuyChest(count);
}

bool ProductChest::BuyChest(int count) { return ShopManager::Instance()->RewardPurchase(productId(), count); }

// ---------------------------------------------------------------- paid packs

ProductDiamond::ProductDiamond(ProductBaseData* data) : ProductBase(ProductType::Diamond, data) { ads.Read(*this); }

// True does not mean paid. An ad product has nothing to buy here, and for the others the store has
// only been asked.
bool ProductDiamond::BuyProduct(int) {
  if (ads.isAdProduct) return true;
  ShopManager::Instance()->PurchaseProduct(productId(), "Shop");
  return true;
}

void ProductDiamond::OnUpdate(float seconds) {
  if (ads.Step(seconds)) itemUpdateCallback.Invoke();
  AdCDUpdate.Invoke();
}

bool ProductDiamond::IsShowUI() { return SceneData::Instance().isShopDiamond; }

bool ProductDiamond::IsFirst() const { return PlayerPrefsDictionary::GetInt(FirstKey(), 0) == 0; }

// A pack of 100 gives 200 the first time. The grant must read this before BuyCompleted sets the
// flag, or the doubling is lost.
Currency ProductDiamond::GetRewards() { return baseData->reward.GetCurrency() * (IsFirst() ? 2 : 1); }

void ProductDiamond::BuyCompleted() {
  // Set before the events, so listeners that redraw see the first-purchase bonus as gone.
  PlayerPrefsDictionary::SetInt(FirstKey(), 1);
  RaiseBoth(*this);
}

// The plain amount, without the first-purchase doubling.
std::string ProductDiamond::GetShowRewardText() const { return baseData->reward.GetCurrency().GetValueText(""); }

// Gives 0 or 1. Unlike the chest, it gives 0 to the owner of the no-ads product.
int ProductDiamond::GetCurTicketUse() const {
  if (!ads.isAdProduct || ads.adCurCount <= 0 || ShopManager::IsNoAds()) return 0;
  const int tickets = G::dc().GetItems("Ticket").GetValueInt();
  if (tickets <= 0) return 0;
  return std::min(tickets, std::min(ads.adCurCount, 1));
}

bool ProductTicket::BuyProduct(int) {
  ShopManager::Instance()->PurchaseProduct(productId(), "Shop");
  return true;
}

bool ProductTicket::IsShowUI() { return !ShopManager::IsNoAds() && SceneData::Instance().isShopTicket; }

void ProductTicket::BuyCompleted() { RaiseBoth(*this); }

}  // namespace driftholm
