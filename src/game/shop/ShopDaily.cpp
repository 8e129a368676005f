// The daily deals: a free claim a day, then ad claims "Shop_<id>", all restored together on the
// first tick after local midnight. The day comes from the game's clock.
#include "engine/Clock.h"
#include "engine/Format.h"
#include "engine/StaticState.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/Utility.h"
#include "game/shop/ShopManager.h"
#include "game/ui/RedDot.h"

namespace driftholm {

namespace {
// Registered while static objects are initialised, so the engine's state reset also covers the
// statics all deals share. The constant exists only for that side effect, hence maybe_unused.
[[maybe_unused]] const bool kDailyReset = engine::StaticState::Register("ProductDaily", [] { ProductDaily::ResetStatics(); });

// Does nothing when no runtime or red dot manager exists, so deals can be built, claimed and
// restored without a UI running.
void Badges(std::initializer_list<RedDotTag> tags) {
  if (!engine::Runtime::TryCurrent()) return;
  RedDotMgr* dots = RedDotMgr::Instance();
  if (!dots) return;
  for (RedDotTag t : tags) dots->UpdateRedDot(t);
}
}  // namespace

// A lastRefresh of 0 means "not read yet": the next IsNeedRefresh loads the saved stamp again.
void ProductDaily::ResetStatics() {
  nextRefreshTime.clear();
  lastRefresh = 0;
}

// The record must not be null, since its reward type is read straight away. Counts come from keys
// built on the product id; with nothing saved, a deal starts with one free claim and the record's
// full adCount. A record that is no AdProduct gets no ad claims.
ProductDaily::ProductDaily(ProductBaseData* data) : ProductBase(ProductType::DailyDeal, data), rewardType(data->reward.eType) {
  freeCount = PlayerPrefsDictionary::GetInt(productId() + "_free_count", 1);
  const auto* ad = GetData<AdProduct>();
  adMaxCount = ad ? ad->adCount : 0;
  adCurCount = PlayerPrefsDictionary::GetInt(productId() + "_ads_count", adMaxCount);
  itemBuyComplete.Add([] { Badges({RedDotTag::ShopRedDot}); });
}

void ProductDaily::SaveCounts() {
  PlayerPrefsDictionary::SetInt(productId() + "_free_count", freeCount);
  PlayerPrefsDictionary::SetInt(productId() + "_ads_count", adCurCount);
}

// The free claim goes first; after that a claim needs an ad. In the ad case, true only means the
// ad was requested, and the reward follows in the callback.
bool ProductDaily::BuyProduct(int) {
  if (freeCount > 0) {
    // The claim is spent and saved before the grant, so the same free claim cannot be paid a
    // second time.
    freeCount = 0;
    PlayerPrefsDictionary::SetInt(productId() + "_free_count", 0);
    const bool granted = ShopManager::Instance()->RewardPurchase(productId(), 1);
    Badges({RedDotTag::ShopDailyBtn});
    return granted;
  }
  if (adCurCount <= 0) {
    adCurCount = 0;
    return false;
  }
  GameManager* gm = GameManager::IsNull() ? nullptr : GameManager::Instance();
  if (!gm) return false;
  const std::string id = productId();
  // The callback captures the id, not this, and looks the deal up when it runs: a later Init may
  // have registered a new product under that id while the ad was playing.
  gm->PlayAd("Shop_" + id, [id] {
    auto it = ShopManager::dicProductModel.find(id);
    auto* deal = it == ShopManager::dicProductModel.end() ? nullptr : dynamic_cast<ProductDaily*>(it->second.get());
    // The claim is counted before the grant, in the same frame: a crash cannot pay it twice.
    if (!deal || deal->adCurCount <= 0) return;
    deal->UseAdsCount(1);
    ShopManager::Instance()->RewardPurchase(id, 1);
  });
  return true;
}

// All deals tick, but only the free-chest one runs the shared refresh, which restores the whole
// list.
void ProductDaily::OnUpdate(float) {
  if (rewardType == ResourcesType::FreeChest) UpdateRefesh();
  AdCDUpdate.Invoke();
}

void ProductDaily::BuyCompleted() {
  itemUpdateCallback.Invoke();
  itemBuyComplete.Invoke();
}

std::string ProductDaily::GetAdCountText() const { return "[" + std::to_string(adCurCount) + "/" + std::to_string(adMaxCount) + "]"; }

std::string ProductDaily::GetRewardsText() {
  if (rewardType == ResourcesType::FreeChest) return "";
  return GetRewards().GetValueText("");
}

std::string ProductDaily::GetProductName() const {
  return rewardType == ResourcesType::FreeChest ? LinkText(baseData->productName) : std::string();
}

void ProductDaily::UseAdsCount(int count) {
  adCurCount = std::max(adCurCount - count, 0);
  PlayerPrefsDictionary::SetInt(productId() + "_ads_count", adCurCount);
}

// Restores the claims without looking at the day; UpdateRefesh decides when that is due.
void ProductDaily::DayRefresh() {
  freeCount = 1;
  adCurCount = adMaxCount;
  SaveCounts();
  Badges({RedDotTag::ShopRedDot, RedDotTag::ShopDailyBtn});
  itemUpdateCallback.Invoke();
}

// At 22:30:00 local time, 5400 seconds remain and go to the formatter.
std::string ProductDaily::GetAdRefreshTips() {
  const auto now = engine::Clock::Now();
  const auto seconds = static_cast<int>(engine::LocalDateTime::SecondsBetween(now, engine::Clock::NextMidnight(now)));
  return Utility::FormatTimeHMS(std::max(0, seconds), false);
}

void ProductDaily::UpdateRefesh() {
  nextRefreshTime = GetAdRefreshTips();
  if (!IsNeedRefresh()) return;
  // The stamp moves before the deals are restored, so the next tick finds the day already handled.
  SaveRefreshTime();
  if (!ShopManager::IsNull()) {
    for (const auto& d : ShopManager::Instance()->lstDaily) d->DayRefresh();
  }
  nextRefreshTime = "00:00:00";
}

// Decides whether a new local day has begun since the last refresh. On a first run the saved stamp
// defaults to now, so nothing is restored until the date changes.
bool ProductDaily::IsNeedRefresh() {
  const std::int64_t now = GameTimeManager::GetNowTimeStamp();
  if (lastRefresh == 0) {
    const std::string saved = PlayerPrefsDictionary::GetString(kRefreshKey, std::to_string(now));
    std::int64_t stamp = 0;
    // A broken stamp counts as a check made now.
    lastRefresh = engine::ParseInt64(saved, stamp) ? stamp : now;
    PlayerPrefsDictionary::SetString(kRefreshKey, std::to_string(lastRefresh));
  }
  const std::int64_t diff = now - lastRefresh;
  // More than a day apart needs no date comparison, and a stamp ahead of the clock never
  // refreshes. Otherwise the dates decide: 23:59:50 to 00:00:05 is 15 seconds but a new date, so
  // true; 10:00 to 20:00 is 36000 seconds on one date, so false.
  if (diff > 86400) return true;
  if (diff < 0) return false;
  return engine::LocalDateTime::FromStamp(now).Date() > engine::LocalDateTime::FromStamp(lastRefresh).Date();
}

void ProductDaily::SaveRefreshTime() {
  lastRefresh = GameTimeManager::GetNowTimeStamp();
  PlayerPrefsDictionary::SetString(kRefreshKey, std::to_string(lastRefresh));
}

}  // namespace driftholm
