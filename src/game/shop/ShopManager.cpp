/*
 * Builds the shop's products from the configuration, keeps them registered by id, and drives them
 * while the game runs. Init creates the products, restores their owned marks and hooks up the
 * ticks and red dots. After that, Update polls the store and pays queued rewards, while the
 * per-second tick advances deals, the weekly package and the star bundle on offer. The registry,
 * the reward queue and the configuration are static, so they outlast a single manager and are
 * emptied by ResetStatics.
 */
#include "game/shop/ShopManager.h"

#include "engine/Log.h"
#include "engine/StaticState.h"
#include "game/core/CoreLinks.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/StartupPhases.h"
#include "game/sdk/analytics/AbTest.h"
#include "game/progression/missions/StarLevelManager.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/ui/UIWindown.h"
#include "game/ui/RedDot.h"
#include "platform/Store.h"

namespace driftholm {

namespace {
[[maybe_unused]] const bool kShopManagerReset = engine::StaticState::Register("ShopManager", [] { ShopManager::ResetStatics(); });

bool Owned(const char* key) { return PlayerPrefsDictionary::GetInt(key, 0) == 1; }
// The key carries the bundle's place in the configuration, not its id, so reordering the bundles
// would move saved marks to other bundles.
std::string BundleKey(int index) { return std::string(ProductSave::PRODUCT_MATERIAL_BUNDLE_GIFT) + std::to_string(index); }

}  // namespace

std::string_view ToName(ProductType type) {
  switch (type) {
    case ProductType::None: return "None";
    case ProductType::Chest: return "Chest";
    case ProductType::Diamond: return "Diamond";
    case ProductType::TimeMachine: return "TimeMachine";
    case ProductType::DailyDeal: return "DailyDeal";
    case ProductType::Ticket: return "Ticket";
    case ProductType::FoodMachine: return "FoodMachine";
    case ProductType::Discount: return "Discount";
    case ProductType::Coin: return "Coin";
    case ProductType::SpecialManager: return "SpecialManager";
  }
  return "None";
}

// ---------------------------------------------------------------- the product base

void ProductBase::ResetProductData(ProductBaseData* data) {
  // The old id stays in the registry, so the product is then found under both. It must already be
  // owned by a shared_ptr, so this cannot be called from a constructor.
  baseData = data;
  ShopManager::Register(shared_from_this());
}

Currency ProductBase::GetRewards() { return baseData->reward.GetCurrency(); }

void ProductBase::ClickProduct() { SDKLog::ShopClickItem(baseData->productId); }

namespace {
GameManager* RunningGameManager() { return GameManager::IsNull() ? nullptr : GameManager::Instance(); }
}  // namespace

// ---------------------------------------------------------------- the manager

ShopData& ShopManager::GetShopData() {
  // Read on first use and then kept. Products hold raw pointers into this object, so it has to
  // outlive them.
  if (!shopData_) {
    shopData_ = std::make_unique<ShopData>(DataManager::GetInstance().ReadObject<ShopData>(shopDataPath));
    shopData_->Init();
  }
  return *shopData_;
}

void ShopManager::Register(const std::shared_ptr<ProductBase>& product) {
  // A product registered under an id already in use takes the place of the earlier one; this is
  // how a new manager replaces the products of the last.
  if (product && product->baseData) dicProductModel[product->baseData->productId] = product;
}

// Registers only after construction is complete, because the registry needs the shared_ptr that
// owns the product.
template <class T, class... A>
std::shared_ptr<T> ShopManager::Make(A&&... args) {
  auto product = std::make_shared<T>(std::forward<A>(args)...);
  Register(product);
  return product;
}

// The steps depend on each other: the store terms are bound before the weekly variant is chosen,
// and products exist before the lists, red dots and pending deliveries use them.
void ShopManager::Init() {
  StartupTrace("ShopManager.Init");
  GameManager::perSecondUpdataAction.Add([this] { UpdateOnceSecond(); }, this);
  GameTimeManager::AllOfflineRefreshAction.Add([this](float seconds) { OfflineUpdate(seconds); }, this);
  // A play day that begins while the game runs offers the all-in-one too (the start of the world
  // offers it once loaded).
  GameTimeManager::DailyRefreshAction.Add([this] { ShowAllInOne(); }, this);
  if (GameManager* gm = RunningGameManager()) gm->AttachResCallback(ResourcesType::Star, [this] { UpdateMaterialBundleData(); }, this);

  ShopData& data = GetShopData();
  // Emptied first, so running Init again does not leave each product in the lists twice.
  lstChest.clear();
  lstTimeMachine.clear();
  lstFoodMachine.clear();
  lstCoin.clear();
  lstDiamond.clear();
  lstTicket.clear();
  lstDaily.clear();
  MaterialBundleList.clear();
  lstAllUpdate.clear();
  for (auto& r : data.chests) lstChest.push_back(Make<ProductChest>(&r));
  for (auto& r : data.timeMachines) lstTimeMachine.push_back(Make<ProductTimeMachine>(&r));
  for (auto& r : data.foodMachines) lstFoodMachine.push_back(Make<ProductFoodMachine>(&r));
  for (auto& r : data.coins) lstCoin.push_back(Make<ProductCoin>(&r));
  for (auto& r : data.diamonds) lstDiamond.push_back(Make<ProductDiamond>(&r));
  for (auto& r : data.tickets) lstTicket.push_back(Make<ProductTicket>(&r));

  noviceGiftItem = Make<ProductDiscount>(&data.noviceGift);
  // Ownership is kept in saved marks, not in the configuration, so it is copied onto each freshly
  // built one-time product.
  noviceGiftItem->isBuyComlete = IsNoviceGift();
  allinOneItem = Make<ProductDiscount>(&data.allinOne);
  allinOneItem->isBuyComlete = IsAllinOne();
  advancedPack = Make<ProductDiscount>(&data.advancedPack);
  advancedPack->isBuyComlete = IsAdvancedPack();

  // The index is passed along because a bundle's saved state is filed under it.
  for (std::size_t i = 0; i < data.MaterialBundleGifts.size(); ++i) {
    MaterialBundleList.push_back(Make<ProductMaterialBundle>(&data.MaterialBundleGifts[i], static_cast<int>(i)));
  }
  // UpdateMaterialBundleData returns at once while a bundle is set, so the old one has to go
  // before a new choice can be made.
  curMaterialBundle.reset();
  UpdateMaterialBundleData();

  platform::Store::Current().DeclareSubscription(data.weeklyPackageSubscription.productId);
  // Must run before the HasTermProvider test below, which would otherwise turn the subscription
  // down even when the store keeps terms.
  BindStoreTerms();
  // Either the A/B value or the saved mark is enough, so a player with the mark keeps the
  // subscription variant whatever the test says.
  bool subscription =
      AbTest::GetABValue("weekly_subscription") == 1 || PlayerPrefsDictionary::GetInt("HasWeeklySubscription", 0) == 1;
  if (subscription && !ProductWeeklyPackage::HasTermProvider()) {
    // Without a term a subscription would pay for nothing lasting.
    engine::Log::Warning("the store keeps no subscription terms: the weekly package is sold as the standard one");
    subscription = false;
  }
  weeklyPackage = Make<ProductWeeklyPackage>(subscription ? &data.weeklyPackageSubscription : &data.weeklyPackage, subscription);

  incomeManager = Make<ProductSaleManager>(&data.incomeManager);
  incomeManager->isBuyComlete = IsIncomeManager();
  offlineManager = Make<ProductOfflineManager>(&data.offlineManager);
  offlineManager->isBuyComlete = IsOfflineManager();

  for (auto& r : data.dailyDeal) lstDaily.push_back(Make<ProductDaily>(&r));
  // The deals are in two lists: lstDaily for restoring them together and lstAllUpdate for the
  // ticks they share with the weekly package.
  for (const auto& d : lstDaily) lstAllUpdate.push_back(d);
  lstAllUpdate.push_back(weeklyPackage);

  if (RedDotMgr* dots = RedDotMgr::Instance()) {
    dots->AddRedDotCallBack(RedDotTag::ShopRedDot, [] { return ShopManager::IsShowRedDot(); });
    // The red dot manager keeps these callbacks, so they hold a handle and test it rather than
    // rely on this manager still being there.
    engine::Handle<ShopManager> self(this);
    dots->AddRedDotCallBack(RedDotTag::WeeklyPackageReward, [self] {
      return self && self->weeklyPackage && self->weeklyPackage->isTodayHasRewards;
    });
    dots->AddRedDotCallBack(RedDotTag::ShopDiscountBtn, [self] {
      return self && self->weeklyPackage && self->weeklyPackage->isTodayHasRewards;
    });
    dots->AddRedDotCallBack(RedDotTag::ShopDailyBtn, [self] { return self && self->GetDailyFreeRedDot(); });
  }
  // Comes last, when every product is registered under its id.
  RedeliverPending();
}

void ShopManager::OnDestroy() {
  // The products stay registered for the next scene's manager to replace; what this scene's lists
  // hold goes with it.
  curMaterialBundle.reset();
}

void ShopManager::Update() {
  // The store's answers come here, on the main thread.
  if (auto* rt = engine::Runtime::TryCurrent()) platform::Store::Current().Update(static_cast<float>(rt->unscaledDeltaTime()));
  // One queued reward is paid per frame, oldest first, so three take three frames.
  if (rewardProducts.empty()) return;
  // The id is taken out and its entry removed before the reward is paid, so ShopReward may change
  // the queue without touching the id in use.
  std::string productId = std::move(rewardProducts.front());
  rewardProducts.pop_front();
  ShopReward(productId);
}

void ShopManager::UpdateOnceSecond() {
  for (const auto& p : lstAllUpdate) p->OnUpdate(1);
  UpdateMaterialBundleTime();
}

// Time spent away is given as one long step, not second by second. The star bundle is left to the
// next per-second tick.
void ShopManager::OfflineUpdate(float seconds) {
  for (const auto& p : lstAllUpdate) p->OnUpdate(seconds);
}

// Puts the first bundle on offer that the star level has reached and that is neither bought nor
// missed. At star level 3, with bundles for 1 (bought), 3 and 5, the second is chosen. While one
// is on offer nothing changes and no event is sent.
void ShopManager::UpdateMaterialBundleData() {
  if (curMaterialBundle) return;
  const int star = StarLevelManager::CurrentStarLevel();
  for (const auto& bundle : MaterialBundleList) {
    if (star < bundle->StarLevel || bundle->isBuyComlete || bundle->isMissComlete) continue;
    bundle->StartOffer();
    curMaterialBundle = bundle;
    break;
  }
  // Also sent when no bundle was found, so listeners learn that the offer is gone.
  MaterialBundleChangeEvent.Invoke();
}

void ShopManager::UpdateMaterialBundleTime() {
  if (!curMaterialBundle || curMaterialBundle->isBuyComlete || curMaterialBundle->isMissComlete) return;
  const std::int64_t left = curMaterialBundle->SecondsLeft();
  if (left <= 0) {
    curMaterialBundle->MissThisGift();
    // Cleared before the next choice, which would otherwise return early and leave the expired
    // bundle on offer. Listeners get the change event on this tick, not a countdown text.
    curMaterialBundle.reset();
    UpdateMaterialBundleData();
    return;
  }
  MaterialBundleTimeEvent.Invoke(GameTimeManager::GetTimeStampDistanceTime(curMaterialBundle->limitedTime));
}

namespace {
// False once the manager is gone or the product is no longer shown, so a waiting routine can use
// it to stop.
bool AllInOneOffered(const engine::Handle<ShopManager>& self) {
  const ShopManager* shop = self.get();
  return shop && shop->allinOneItem && shop->allinOneItem->IsShowUI();
}

// Waits until no window is open, then shows the offer if the day has advanced from last to cur. It
// holds a handle because the manager may go away during the wait.
engine::Routine AllInOneWhenFree(engine::Handle<ShopManager> self, int last, int cur) {
  // What the same moment opens (the welcome back after a night away, asked on the same tick as
  // the new day) comes first.
  co_await engine::NextFrame{};
  for (;;) {
    while (UIWindown::IsHasShowUI()) {
      co_await engine::NextFrame{};
      if (!AllInOneOffered(self)) co_return;
    }
    // A panel asked for as the last one closed (the novice gift after the welcome back) may only
    // show a frame later: the way is free when it stays free.
    co_await engine::NextFrame{};
    // The offer is tested again after the wait, since the product may have been bought in the
    // meantime. If a window has opened by then, the loop starts waiting again.
    if (!AllInOneOffered(self)) co_return;
    if (!UIWindown::IsHasShowUI()) break;
  }
  // Owned, or hidden by no-ads or the offline manager: nothing to offer, whatever the day.
  if (last < cur && AllInOneOffered(self) && Links().showPopUI) Links().showPopUI("AllinOnePanel", {});
}
}  // namespace

// Called both after loading and when a new day begins, yet offers once per day. On day 1 it
// returns before saving anything.
void ShopManager::ShowAllInOne() {
  GameTimeManager* clock = GameTimeManager::IsNull() ? nullptr : GameTimeManager::Instance();
  if (!clock || clock->GetActualDay() <= 1) return;
  // The old day is read before the new one overwrites it. With 3 saved on day 4, the first call
  // passes 3 and 4 and may show the panel; a second call that day passes 4 and 4 and shows
  // nothing.
  const int last = PlayerPrefsDictionary::GetInt("AllinOneShowDay", 0);
  const int cur = clock->GetActualDay();
  PlayerPrefsDictionary::SetInt("AllinOneShowDay", cur);
  StartCoroutine(AllInOneWhenFree(engine::Handle<ShopManager>(this), last, cur));
}

void ShopManager::BindStoreTerms() {
  // Leaves queries that are already set alone, and binds none when the store keeps no terms.
  if (ProductWeeklyPackage::HasTermProvider() || !platform::Store::Current().Terms()) return;
  // The terms are fetched from the store for each query instead of keeping a pointer. If they are
  // missing later, the answers are "not running", zero or an empty date.
  auto terms = [] { return platform::Store::Current().Terms(); };
  ProductWeeklyPackage::termQueries = {
      [terms](const std::string& id) { return terms() && terms()->IsRunning(id); },
      [terms](const std::string& id) { return terms() ? terms()->DayOfTerm(id) : 0; },
      [terms](const std::string& id) { return terms() ? terms()->SecondsToEnd(id) : 0; },
      [terms](const std::string& id) { return terms() ? terms()->BoughtAt(id) : engine::LocalDateTime{}; },
  };
}

bool ShopManager::IsNoAds() { return Owned(ProductSave::PRODUCT_NO_ADS); }
bool ShopManager::IsNoviceGift() { return Owned(ProductSave::PRODUCT_NOVICE_GIFT); }
bool ShopManager::IsAdvancedPack() { return Owned(ProductSave::PRODUCT_ADVANCED_PACK); }
bool ShopManager::IsAllinOne() { return Owned(ProductSave::PRODUCT_ALL_IN_ONE); }
bool ShopManager::IsIncomeManager() { return Owned(ProductSave::PRODUCT_INCOME_MANAGER); }
bool ShopManager::IsOfflineManager() { return Owned(ProductSave::PRODUCT_OFFLINE_MANAGER); }
// One key holds the whole state of a bundle: 1 is bought, 2 is missed, and any other value is
// neither.
bool ShopManager::IsBuyMaterialBundleGift(int index) { return PlayerPrefsDictionary::GetInt(BundleKey(index), 0) == 1; }
bool ShopManager::IsMissMaterialBundleGift(int index) { return PlayerPrefsDictionary::GetInt(BundleKey(index), 0) == 2; }

bool ShopManager::IsMaterialBundleGift(const std::string& productId) const {
  for (const auto& b : MaterialBundleList) {
    if (b->productId() == productId) return true;
  }
  return false;
}

// Relies on the three machine types having consecutive values in list order: the type after
// TimeMachine1 gives index 1. Any other type gives null, which lets the machine reward link go on
// to ask for a food machine.
ProductTimeMachine* ShopManager::GetTimeMachine(ResourcesType type) const {
  const int i = static_cast<int>(type) - static_cast<int>(ResourcesType::TimeMachine1);
  if (i < 0 || i > 2 || i >= static_cast<int>(lstTimeMachine.size())) return nullptr;
  return lstTimeMachine[static_cast<std::size_t>(i)].get();
}

ProductFoodMachine* ShopManager::GetFoodMachine(ResourcesType type) const {
  const int i = static_cast<int>(type) - static_cast<int>(ResourcesType::FoodMachine1);
  if (i < 0 || i > 2 || i >= static_cast<int>(lstFoodMachine.size())) return nullptr;
  return lstFoodMachine[static_cast<std::size_t>(i)].get();
}

bool ShopManager::GetDailyFreeRedDot() const {
  for (const auto& d : lstDaily) {
    if (d->freeCount > 0) return true;
  }
  return false;
}

bool ShopManager::IsShowRedDot() {
  // Asks every registered product, whichever list it is in, and stops at the first that wants a
  // dot.
  for (const auto& [id, product] : dicProductModel) {
    if (product && product->IsShowRedDot()) return true;
  }
  return false;
}

// Works without a running manager: owned items come from saved marks and the configuration. The
// weekly and star parts then keep their defaults, an inactive package and null.
nlohmann::json ShopManager::Summary() {
  nlohmann::json owned = nlohmann::json::array();
  const ShopData& data = GetShopData();
  const std::pair<const char*, const ProductBaseData*> once[] = {
      {ProductSave::PRODUCT_NOVICE_GIFT, &data.noviceGift},         {ProductSave::PRODUCT_ADVANCED_PACK, &data.advancedPack},
      {ProductSave::PRODUCT_ALL_IN_ONE, &data.allinOne},            {ProductSave::PRODUCT_INCOME_MANAGER, &data.incomeManager},
      {ProductSave::PRODUCT_OFFLINE_MANAGER, &data.offlineManager},
  };
  for (const auto& [key, record] : once) {
    if (Owned(key)) owned.push_back(record->productId);
  }
  if (IsNoAds()) owned.push_back("no_ads");
  for (std::size_t i = 0; i < data.MaterialBundleGifts.size(); ++i) {
    if (IsBuyMaterialBundleGift(static_cast<int>(i))) owned.push_back(data.MaterialBundleGifts[i].productId);
  }
  const ShopManager* shop = IsNull() ? nullptr : Instance();
  nlohmann::json weekly = {{"active", false}, {"day", 0}, {"claimable", false}};
  nlohmann::json star = nullptr;
  if (shop && shop->weeklyPackage) {
    const ProductWeeklyPackage& w = *shop->weeklyPackage;
    // The day is given as 0 unless the package is active, so a leftover curToday does not show.
    weekly = {{"active", w.IsActive()}, {"day", w.IsActive() ? w.curToday : 0}, {"claimable", w.isTodayHasRewards}};
  }
  if (shop && shop->curMaterialBundle) {
    star = {{"id", shop->curMaterialBundle->productId()}, {"secondsLeft", std::max<std::int64_t>(shop->curMaterialBundle->SecondsLeft(), 0)}};
  }
  return {{"owned", std::move(owned)}, {"weekly", std::move(weekly)}, {"starBundle", std::move(star)}};
}

// The registry is emptied before the configuration is released, because its products point into
// those records.
void ShopManager::ResetStatics() {
  dicProductModel.clear();
  ProductWeeklyPackage::termQueries = {};
  rewardProducts.clear();
  shopData_.reset();
  purchasesGranted_ = 0;
  purchasesRefused_ = 0;
  ResetPurchaseStatics();
}

}  // namespace driftholm
