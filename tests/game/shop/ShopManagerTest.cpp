/*
 * Covers the shop manager from building its products to paying them out. Shop data becomes typed
 * product lists plus a static map by product id; saved flags and the current store decide what is
 * owned and which weekly package is sold. Grants may be queued before the world exists and are
 * then paid one per frame, while the clocks feed elapsed seconds to the timed products. Saves,
 * store and queue entries have to be in place before StartWorld, because the shop reads them as it
 * comes up.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/core/CoreLinks.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/sdk/analytics/AbTest.h"
#include "game/shop/ShopManager.h"
#include "game/ui/RedDot.h"
#include "platform/Store.h"
#include "support/Analytics.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class ShopManagerTest : public driftholm::testing::WorldFixture {
 protected:
  // Looked up on each call rather than kept, since the fixture does not start the world itself and
  // tests prepare state first.
  ShopManager* Shop() { return ShopManager::Instance(); }
};

// A product that counts what its clocks gave it.
class CountingProduct : public ProductBase {
 public:
  explicit CountingProduct(ProductBaseData* data) : ProductBase(ProductType::DailyDeal, data) {}
  // Seconds and calls are kept apart, so two ticks of one second can be told from one tick of two.
  void OnUpdate(float seconds) override { total += seconds, ++calls; }
  bool IsShowRedDot() override { return badge; }
  float total = 0;
  int calls = 0;
  bool badge = false;
};
}  // namespace

TEST_F(ShopManagerTest, EveryItemOfTheShopDataIsBuiltAndRegistered) {
  StartWorld();
  ShopManager* shop = Shop();
  const ShopData& data = ShopManager::GetShopData();
  EXPECT_EQ(shop->lstChest.size(), data.chests.size());
  EXPECT_EQ(shop->lstTimeMachine.size(), 3u);
  EXPECT_EQ(shop->lstFoodMachine.size(), 3u);
  EXPECT_EQ(shop->lstDiamond.size(), data.diamonds.size());
  EXPECT_EQ(shop->lstTicket.size(), data.tickets.size());
  EXPECT_EQ(shop->lstDaily.size(), data.dailyDeal.size());
  EXPECT_EQ(shop->MaterialBundleList.size(), data.MaterialBundleGifts.size());
  // The timed products are the daily deals followed by the weekly package, which accounts for the
  // extra entry and for its place at the back.
  ASSERT_EQ(shop->lstAllUpdate.size(), data.dailyDeal.size() + 1);
  EXPECT_EQ(shop->lstAllUpdate.back(), shop->weeklyPackage);
  for (const char* id : {"chest_rare", "time_machine_2", "novice_gift", "star_bundle_3", "income_manager", "daily_free_chest"}) {
    EXPECT_TRUE(ShopManager::dicProductModel.contains(id)) << id;
  }
  EXPECT_EQ(ShopManager::dicProductModel.at("chest_rare")->productType, ProductType::Chest);
  EXPECT_EQ(ShopManager::dicProductModel.at("income_manager")->productType, ProductType::SpecialManager);
  EXPECT_EQ(data.products.at("diamond_pack_1")->price, "$0.99");
  EXPECT_TRUE(shop->IsMaterialBundleGift("star_bundle_6"));
  EXPECT_FALSE(shop->IsMaterialBundleGift("chest_rare"));
  EXPECT_FALSE(shop->weeklyPackage->isSubscription) << "world 1's group is the standard package";
}

TEST_F(ShopManagerTest, SavedFlagsAndGroupsChooseWhatIsOwnedAndWhichWeeklyPackage) {
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  PlayerPrefsDictionary::SetInt("product_income_manager", 1);
  // The number in the key is the index in MaterialBundleList: gift1 with the value 2 marks entry 1
  // as missed and leaves entry 0 alone.
  PlayerPrefsDictionary::SetInt("product_material_bundle_gift1", 2);
  PlayerPrefsDictionary::SetInt("HasWeeklySubscription", 1);
  // The subscription is sold only through a store that keeps its terms.
  auto store = std::make_unique<platform::ScriptedStore>();
  store->keepsTerms = true;
  platform::Store::SetCurrent(std::move(store));
  StartWorld();
  EXPECT_TRUE(ShopManager::IsNoAds());
  EXPECT_TRUE(Links().isNoAds());
  EXPECT_TRUE(Shop()->incomeManager->isBuyComlete);
  EXPECT_FALSE(Shop()->offlineManager->isBuyComlete);
  EXPECT_TRUE(Shop()->MaterialBundleList[1]->isMissComlete);
  EXPECT_FALSE(Shop()->MaterialBundleList[0]->isMissComlete);
  EXPECT_TRUE(Shop()->weeklyPackage->isSubscription) << "the subscription was granted once";
  EXPECT_EQ(Shop()->weeklyPackage->productId(), "weekly_subscription");
  // The income manager doubles the income.
  EXPECT_EQ(GameManager::Instance()->GetIncomeMarkup(), 2);
}

TEST_F(ShopManagerTest, WithoutAStoreThatKeepsTermsTheSubscriptionIsNotSold) {
  // The same saved flag as in the test above, but no store that keeps terms, so the flag alone
  // must not switch the package.
  PlayerPrefsDictionary::SetInt("HasWeeklySubscription", 1);
  StartWorld();
  EXPECT_FALSE(Shop()->weeklyPackage->isSubscription);
  EXPECT_EQ(Shop()->weeklyPackage->productId(), "weekly_package");
  EXPECT_FALSE(Shop()->RewardPurchase("weekly_subscription", 1));
  EXPECT_FALSE(Shop()->weeklyPackage->isSubscription) << "a grant does not switch it either";
}

TEST_F(ShopManagerTest, TheMachinesPayTheirMinutesOfIncomeAndOnlyTheirTypesFindThem) {
  StartWorld();
  ShopManager* shop = Shop();
  // The machine types map to list places counted from zero: the second time machine is entry 1,
  // the third food machine entry 2.
  EXPECT_EQ(shop->GetTimeMachine(ResourcesType::TimeMachine2), shop->lstTimeMachine[1].get());
  EXPECT_EQ(shop->GetFoodMachine(ResourcesType::FoodMachine3), shop->lstFoodMachine[2].get());
  EXPECT_EQ(shop->GetTimeMachine(ResourcesType::LegendChest), nullptr);  // 112
  EXPECT_EQ(shop->GetFoodMachine(static_cast<ResourcesType>(116)), nullptr);
  // The other machine's type must give null too, or a food reward would be paid as wood.
  EXPECT_EQ(shop->GetTimeMachine(ResourcesType::FoodMachine1), nullptr);
  GameManager* gm = GameManager::Instance();
  const Currency income = gm->GetWoodIncome();
  ASSERT_GT(income, Currency(0));
  // The first time machine is worth 60 times the wood income, so the reward of value 2 further
  // down pays 60 * 2 = 120 times.
  EXPECT_EQ(shop->lstTimeMachine[0]->GetRewards(), income * 60);
  // A time machine reward: its product's wood, times the reward's value, as wood.
  const Currency wood = G::dc().GetItems("Wood");
  gm->GetReward(ResourcesType::TimeMachine1, 2, "test", Currency(1));
  EXPECT_EQ(G::dc().GetItems("Wood"), wood + income * 120);
}

TEST_F(ShopManagerTest, GrantsQueuedBeforeTheShopRunsStartOnePerFrameInTheirOrder) {
  // The queue is static, so it accepts ids while no shop exists and holds them until one runs.
  for (const char* id : {"coin_pack_1", "coin_pack_2", "coin_pack_1"}) ShopManager::ShopPurchase(id);
  EXPECT_EQ(ShopManager::rewardProducts.size(), 3u);
  // The world comes up frame by frame; each grant pays on its own frame.
  rt->LoadSceneAsync("Scene_1");
  std::vector<std::pair<std::int64_t, int>> paid;  // frame, coins
  int coins = 0;
  // Ends once three payments are seen and the scene is loaded; the limit of 600 steps, ten seconds
  // of game time, keeps a lost grant from looping forever.
  for (int i = 0; i < 600 && (paid.size() < 3 || !LoadingManager::isLoadSceneFinish); ++i) {
    rt->StepFrame(1.0 / 60.0);
    const int now = G::dc().GetItemInt("Coin");
    // Coins are compared once per frame, so two grants paid in one frame would merge into a single
    // entry and fail the count of three.
    if (now != coins) paid.emplace_back(rt->frameCount(), now - coins);
    coins = now;
  }
  ASSERT_EQ(paid.size(), 3u);
  EXPECT_EQ(paid[1].first, paid[0].first + 1);
  EXPECT_EQ(paid[2].first, paid[1].first + 1);
  EXPECT_EQ(paid[0].second, 50);
  EXPECT_EQ(paid[1].second, 300);
  EXPECT_EQ(paid[2].second, 50);
  EXPECT_TRUE(ShopManager::rewardProducts.empty());
  const auto ids = driftholm::testing::DesignIds();
  // Each grant writes its own analytics event, so the pack queued twice appears twice.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "Shop:Coin:coin_pack_1"), 2);
  // An id the shop does not know is refused.
  engine::Log::Clear();
  EXPECT_FALSE(Shop()->RewardPurchase("no_such_item", 1));
  EXPECT_TRUE(engine::Log::Contains("不存在商品no_such_item", engine::LogLevel::Error));
}

TEST_F(ShopManagerTest, TheClocksDriveTheTimedProductsAndTheBadgesAsk) {
  StartWorld();
  ShopManager* shop = Shop();
  // The daily deals' own claims taken, so only the counting product asks for a badge.
  for (const auto& d : shop->lstDaily) d->freeCount = d->adCurCount = 0;
  ProductBaseData record;
  record.productId = "counting";
  auto counting = std::make_shared<CountingProduct>(&record);
  ShopManager::Register(counting);
  shop->lstAllUpdate.push_back(counting);
  Frames(125);  // two one-second ticks
  // The clock reports whole seconds, not frames: 125 frames bring two calls.
  EXPECT_EQ(counting->calls, 2);
  EXPECT_FLOAT_EQ(counting->total, 2);
  // Time spent offline arrives in one piece through the same OnUpdate: 2 + 600 = 602.
  GameTimeManager::AllOfflineRefreshAction.Invoke(600);
  EXPECT_FLOAT_EQ(counting->total, 602);
  EXPECT_FALSE(ShopManager::IsShowRedDot());
  counting->badge = true;
  EXPECT_TRUE(ShopManager::IsShowRedDot());
  // The counting product is registered but not in the daily list, so its badge raises the shop's
  // general dot and leaves the daily one off.
  EXPECT_FALSE(shop->GetDailyFreeRedDot());
  // The product registered later under an id replaces the earlier one.
  auto second = std::make_shared<CountingProduct>(&record);
  ShopManager::Register(second);
  EXPECT_EQ(ShopManager::dicProductModel.at("counting"), second);
  shop->lstAllUpdate.pop_back();
}
