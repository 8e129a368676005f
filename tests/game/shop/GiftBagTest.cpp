/*
 * Checks the gift bags and the timed star bundles of ShopManager: when each is offered, what a
 * grant pays and how an offer ends. Start installs a scripted store, starts the world and keeps
 * the shop. Grants are then made directly, or through BuyProduct followed by an answer from the
 * scripted store. StarBundleTest adds a fixed clock and a debug day; its tests set the star level
 * before Start, move the clock by hand and call UpdateMaterialBundleTime to let the shop notice.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Clock.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/shop/ShopManager.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/MainUI.h"
#include "platform/Store.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

Currency Purse(const char* key) { return G::dc().GetItems(key); }

class GiftBagTest : public WorldFixture {
 protected:
  void Start() {
    auto owned = std::make_unique<platform::ScriptedStore>();
    // The plain pointer is taken before the move, after which owned is empty. The Store holds the
    // object from then on, so scripted is usable only while this store stays current.
    scripted = owned.get();
    platform::Store::SetCurrent(std::move(owned));
    // The store is already in place here, so the shop meets the scripted one from its first use.
    StartWorld();
    shop = ShopManager::Instance();
  }
  void UnlockHud(const char* tag) {
    MainUITag* t = GameManager::Instance()->mainUI->GetTag(tag);
    // A failing ASSERT leaves only this helper. The calling test runs on with the button still
    // locked.
    ASSERT_NE(t, nullptr) << tag;
    t->IsUnlock = true;
  }
  platform::ScriptedStore* scripted = nullptr;
  ShopManager* shop = nullptr;
};

TEST_F(GiftBagTest, TheAdvancedPackFollowsTheNoviceGiftAndTheShopButton) {
  Start();
  int advancedUpdates = 0;
  shop->advancedPack->itemUpdateCallback.Add([&] { ++advancedUpdates; });
  EXPECT_FALSE(shop->advancedPack->IsShowUI());
  EXPECT_FALSE(shop->noviceGiftItem->IsShowUI()) << "the shop button is still locked";
  // The two buttons are unlocked one by one to show that the novice gift needs both: with ShopBtn
  // alone it stays hidden.
  UnlockHud("ShopBtn");
  EXPECT_FALSE(shop->noviceGiftItem->IsShowUI()) << "so is the novice gift's own button";
  EXPECT_FALSE(Links().isNoviceGiftShowable());
  UnlockHud("NoviceGiftButton");
  EXPECT_TRUE(shop->noviceGiftItem->IsShowUI());
  EXPECT_TRUE(Links().isNoviceGiftShowable()) << "the first ad may offer it";
  // Both buttons are open now, so it is the unclaimed novice gift alone that still holds the
  // advanced pack back.
  EXPECT_FALSE(shop->advancedPack->IsShowUI());
  ASSERT_TRUE(shop->RewardPurchase("novice_gift", 1));
  EXPECT_GE(advancedUpdates, 1) << "its card hears that it is offered now";
  EXPECT_FALSE(shop->noviceGiftItem->IsShowUI());
  EXPECT_FALSE(Links().isNoviceGiftShowable());
  EXPECT_TRUE(shop->advancedPack->IsShowUI());
}

TEST_F(GiftBagTest, OfflineManagerOrNoAdsHideTheAllInOneWithoutOwningIt) {
  struct Case {
    const char* bought;
    const char* key;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    bool (*grant)(ShopManager&);
  };
  Start();
  UnlockHud("ShopBtn");
  const Case cases[] = {
      {"offline manager", "product_offline_manager", [](ShopManager& s) { return s.RewardOfflineManager(); }},
      {"no-ads", "product_no_ads", [](ShopManager& s) { return s.RewardNoAds(); }},
  };
  for (const Case& c : cases) {
    // Also guards the loop itself: the second case proves something only if the first was fully
    // undone and the bag is on offer again.
    ASSERT_TRUE(shop->allinOneItem->IsShowUI()) << c.bought;
    int completes = 0, updates = 0;
    // The handles are kept because both callbacks refer to counters that end with this pass of the
    // loop, so they must be removed before it is over.
    const auto a = shop->allinOneItem->itemBuyComplete.Add([&] { ++completes; });
    const auto b = shop->allinOneItem->itemUpdateCallback.Add([&] { ++updates; });
    ASSERT_TRUE(c.grant(*shop)) << c.bought;
    EXPECT_FALSE(shop->allinOneItem->IsShowUI()) << c.bought;
    EXPECT_GE(updates, 1) << c.bought << ": its card hides";
    EXPECT_FALSE(ShopManager::IsAllinOne()) << c.bought << " alone does not own the bag";
    EXPECT_FALSE(shop->allinOneItem->isBuyComlete) << c.bought;
    EXPECT_EQ(completes, 0) << c.bought;
    shop->allinOneItem->itemBuyComplete.Remove(a);
    shop->allinOneItem->itemUpdateCallback.Remove(b);
    // Takes the purchase back in the saved data, so the next case starts with neither product
    // owned.
    PlayerPrefsDictionary::SetInt(c.key, 0);
  }
}

TEST_F(GiftBagTest, TheAllInOneGrantCompletesItOnce) {
  Start();
  int completes = 0;
  shop->allinOneItem->itemBuyComplete.Add([&] { ++completes; });
  ASSERT_TRUE(shop->RewardPurchase("all_in_one", 1));
  // The grant includes both no-ads and the offline manager, yet the bag reports completion once,
  // not once per part.
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(ShopManager::IsAllinOne());
  EXPECT_TRUE(ShopManager::IsNoAds());
  EXPECT_TRUE(ShopManager::IsOfflineManager());
}

TEST_F(GiftBagTest, ABagShowsWhatItsGrantPays) {
  Start();
  Frames(180);  // some wood income
  // A reference into the shared shop data: the rewards are changed in place, and the product is
  // then pointed at the same entry.
  GiftBagData& bag = ShopManager::GetShopData().advancedPack;
  bag.lstRewards = {ResData("TimeMachine2", 3, "1"), ResData("Ticket", 7, "1")};
  shop->advancedPack->ResetProductData(&bag);
  EXPECT_TRUE(shop->advancedPack->IsUpdateShowRewards());
  const Currency machine = shop->GetTimeMachine(ResourcesType::TimeMachine2)->GetRewards();
  // Without income a machine would be worth 0, and three times 0 would match whatever the bag
  // does.
  ASSERT_GT(machine, Currency(0));
  const auto texts = shop->advancedPack->GetUIShowRewards();
  ASSERT_EQ(texts.size(), 2u);
  // A time machine is shown as the resources it yields, so 3 of them read as three times
  // GetRewards(), while the tickets below show their plain number, 7.
  EXPECT_EQ(texts[0], (machine * 3).GetValueOmit()) << "three machines' worth, as paid";
  EXPECT_EQ(texts[1], "7");
  // A copy taken before the grant. No frame runs between here and the comparison, so no wood
  // income mixes into the difference.
  const Currency wood = Purse("Wood");
  ASSERT_TRUE(shop->RewardAdvancedPack());
  EXPECT_EQ(Currency::GetDistanceValue(Purse("Wood"), wood), machine * 3);
}

TEST_F(GiftBagTest, ManagersAreBoughtThroughTheStoreOnce) {
  Start();
  EXPECT_TRUE(shop->incomeManager->IsShowUI());
  // False means that the product is not owned yet: the call only places a request, and the
  // scripted store leaves it open until Answer.
  EXPECT_FALSE(shop->incomeManager->BuyProduct(1)) << "the grant comes later";
  ASSERT_EQ(scripted->requests.size(), 1u);
  ASSERT_TRUE(scripted->Answer(platform::PurchaseResult::Purchased));
  // The grant does not arrive inside Answer, so some frames have to pass first.
  Frames(3);
  EXPECT_TRUE(shop->incomeManager->isBuyComlete);
  EXPECT_TRUE(ShopManager::IsIncomeManager());
  EXPECT_TRUE(shop->incomeManager->BuyProduct(1)) << "owned: nothing asked";
  // The answered request has left the list and the second BuyProduct added none.
  EXPECT_TRUE(scripted->requests.empty());
}

TEST_F(GiftBagTest, MissingPacksAreNotThere) {
  Start();
  EXPECT_NE(shop->GetDiamond(1), nullptr);
  EXPECT_NE(shop->GetTicket(1), nullptr);
  // Index 1 was found just above. Shortening the list puts it out of range, which has to give
  // null, as 99 does for the diamonds.
  shop->lstTicket.resize(1);
  EXPECT_EQ(shop->GetTicket(1), nullptr);
  EXPECT_EQ(shop->GetDiamond(99), nullptr);
}

// ---------------------------------------------------------------- star bundles

class StarBundleTest : public GiftBagTest {
 protected:
  void SetUp() override {
    GiftBagTest::SetUp();
    // A set clock makes the end times below exact to the second.
    engine::Clock::SetNow(engine::LocalDateTime(2026, 5, 4, 10, 0, 0));
    // The lambda reads the member at each call, so a test can raise gmDay later without setting
    // the link again.
    Links().gmDay = [this] { return gmDay; };
  }
  void ExpectRunsOutAt3600(int limitedTimeS, int gmDayStep);
  int gmDay = 0;
};

TEST_F(StarBundleTest, OneBundleAtATimeByStarLevelEachWithItsFullTime) {
  SetStarLevel(6);
  Start();
  // Set once more after the start, so that the debug day comes from this fixture whatever the
  // start did to the link.
  Links().gmDay = [this] { return gmDay; };
  ASSERT_EQ(shop->curMaterialBundle, shop->MaterialBundleList[0]) << "levels 3 and 6 reached: the first by index";
  const std::int64_t now = GameTimeManager::GetNowTimeStamp();
  EXPECT_EQ(shop->curMaterialBundle->limitedTime, now + 7200);
  EXPECT_TRUE(shop->curMaterialBundle->IsShowUI()) << "offered with the shop button still locked";
  // Ten minutes of the first offer are used up before it is bought. The second must end at now +
  // 600 + 7200, which shows that it neither inherits the 6600 s left nor started counting along
  // with the first.
  engine::Clock::Advance(600);
  ASSERT_TRUE(shop->RewardPurchase("star_bundle_3", 1));
  ASSERT_EQ(shop->curMaterialBundle, shop->MaterialBundleList[1]);
  EXPECT_EQ(shop->curMaterialBundle->limitedTime, now + 600 + 7200) << "its own full time";
  EXPECT_EQ(PlayerPrefsDictionary::GetString("MaterialBundleEndTime1_1", ""), std::to_string(now + 600 + 7200));
}

// The offer of bundle 0 with `limitedTimeS` seconds, the debug day raised by `gmDayStep` once it
// runs: it is offered 3599 s later and missed at 3600 s.
void StarBundleTest::ExpectRunsOutAt3600(int limitedTimeS, int gmDayStep) {
  // Changed before Start, because the end time is worked out and saved when the offer begins.
  ShopManager::GetShopData().MaterialBundleGifts[0].limitedTimeS = limitedTimeS;
  SetStarLevel(3);
  Start();
  Links().gmDay = [this] { return gmDay; };
  ProductMaterialBundle* bundle = shop->MaterialBundleList[0].get();
  ASSERT_EQ(shop->curMaterialBundle.get(), bundle);
  const std::int64_t start = GameTimeManager::GetNowTimeStamp();
  EXPECT_EQ(PlayerPrefsDictionary::GetString("MaterialBundleEndTime0_1", ""), std::to_string(start + limitedTimeS))
      << "whole seconds, unrounded";
  // Raised only once the end time is saved. One debug day counts as 86400 s gone by, so an offer
  // of 3600 + 86400 s has 3600 s of clock time left, the same as the plain offer with a step of 0.
  gmDay += gmDayStep;
  engine::Clock::Advance(3599);
  shop->UpdateMaterialBundleTime();
  EXPECT_EQ(shop->curMaterialBundle.get(), bundle);
  // The limit itself counts as over: with 1 s left the bundle is still offered, with 0 s left it
  // is not.
  engine::Clock::Advance(1);
  shop->UpdateMaterialBundleTime();
  EXPECT_NE(shop->curMaterialBundle.get(), bundle) << "its time ran out";
  EXPECT_TRUE(bundle->isMissComlete);
  // A missed offer is also saved, as 2, so the outcome does not rest on the flag in memory alone.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("product_material_bundle_gift0", 0), 2);
}

TEST_F(StarBundleTest, AnOfferRunsOutToTheSecond) { ExpectRunsOutAt3600(3600, 0); }

TEST_F(StarBundleTest, RaisingTheDebugDayEndsAnOfferADayEarlier) { ExpectRunsOutAt3600(3600 + 86400, 1); }

TEST_F(StarBundleTest, ARestartKeepsTheOffersEndTime) {
  SetStarLevel(3);
  Start();
  const std::int64_t end = shop->curMaterialBundle->limitedTime;
  engine::Clock::Advance(1000);
  // Stands in for a restart: the products are dropped and built anew, while the preferences keep
  // the end time. A fresh offer would end 1000 s later than the saved one.
  shop->MaterialBundleList.clear();
  shop->Init();
  ASSERT_NE(shop->curMaterialBundle, nullptr);
  EXPECT_EQ(shop->curMaterialBundle->limitedTime, end);
  EXPECT_EQ(shop->curMaterialBundle->SecondsLeft(), 7200 - 1000);
}

}  // namespace
}  // namespace driftholm::testing

namespace driftholm::testing {
namespace {

TEST_F(StarBundleTest, TheHudCountsTheOfferDownAndHearsItEnd) {
  SetStarLevel(3);
  Start();
  auto& out = HudOutlets::Get();
  // The outlet is a callable that has to be set before it can be called, so this check comes
  // first.
  ASSERT_TRUE(out.materialBundle);
  const auto offered = out.materialBundle();
  ASSERT_TRUE(offered.has_value());
  EXPECT_EQ(offered->productId, "star_bundle_3");
  EXPECT_EQ(offered->starLevel, 3);
  // Whole seconds of this size fit a double exactly, so plain equality holds.
  EXPECT_EQ(offered->limitedTime, static_cast<double>(shop->curMaterialBundle->limitedTime));
  EXPECT_EQ(out.offerProductId(HudOffer::MaterialBundle), "star_bundle_3");
  std::string shown;
  int changes = 0;
  auto* owner = engine::GameObject::Create("Hud");
  // The first callback receives the countdown text, the second only hears that the offer changed.
  // Both are registered together with the owner object.
  out.onMaterialBundle([&](const std::string& t) { shown = t; }, [&] { ++changes; }, owner);
  shop->UpdateMaterialBundleTime();
  EXPECT_EQ(shown, GameTimeManager::GetTimeStampDistanceTime(shop->curMaterialBundle->limitedTime));
  // The full 7200 s pass at once, so the next update finds the offer over and reports a change.
  engine::Clock::Advance(7200);
  shop->UpdateMaterialBundleTime();
  EXPECT_GE(changes, 1);
  EXPECT_FALSE(out.materialBundle().has_value()) << "missed, and no other bundle at level 3";
  EXPECT_FALSE(out.hasOffer(HudOffer::MaterialBundle));
}

}  // namespace
}  // namespace driftholm::testing
