/*
 * Runs the shop's stock products inside a started world and checks what each purchase charges,
 * grants and stores. Most tests start the world, fetch a product from the shared product map, buy
 * it, let frames run and compare wallet balances before and after. Wallet contents, saved
 * preferences and the clock are shared state, so anything that must exist at startup is set before
 * Start(). The chest button choice is tested as a plain function, and the chest window is driven
 * through its view callbacks.
 */
#include <gtest/gtest.h>

#include "engine/Clock.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/rewards/ChestManager.h"
#include "game/progression/rewards/ChestOpenWindow.h"
#include "game/shop/ShopManager.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

using engine::Clock;
using engine::LocalDateTime;

// Parses the balance from its text form, so std::stod throws if the text does not begin with a
// number.
double Wallet(const char* key) { return std::stod(G::dc().GetItems(key).GetValueNumber()); }

class StockProductsTest : public WorldFixture {
 protected:
  ShopManager* shop = nullptr;
  // Called by each test rather than from SetUp(), so a test can first set preferences or the
  // clock. Until it runs, shop is null.
  void Start() {
    StartWorld();
    shop = ShopManager::Instance();
  }
  template <class T>
  T* Product(const char* id) {
    // An unknown id throws from at(), while a known id of another product type gives null. The
    // pointer is borrowed from the map's entry.
    return dynamic_cast<T*>(ShopManager::dicProductModel.at(id).get());
  }
};

TEST_F(StockProductsTest, DiamondPricesRoundHalvesToEven) {
  Start();
  ProductCoin* coin = Product<ProductCoin>("coin_pack_1");
  // The loop overwrites the price in baseData, so the original is kept here and put back on the
  // test's last line.
  const float saved = coin->baseData->cost;
  struct Case {
    float cost;
    int price;
  };
  // 2.5 and 3.5 together pin the rule: rounding halves up would give 3 and 4, not 2 and 4. 2.6
  // giving 3 rules out truncation.
  for (const Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{2.6f, 3}, Case{0.5f, 0}}) {
    coin->baseData->cost = c.cost;
    EXPECT_EQ(coin->GetOnceCost(), c.price) << c.cost;
  }
  coin->baseData->cost = 2.5f;
  GameManager::Instance()->AddResource(ResourcesType::Diamond, Currency(10), "test");
  // Read after the 10 diamonds are added, so the later difference is the price alone.
  const double diamonds = Wallet("Diamond");
  EXPECT_TRUE(coin->BuyProduct(1));
  EXPECT_EQ(diamonds - Wallet("Diamond"), 2) << "paid at the rounded price";
  coin->baseData->cost = saved;
}

TEST_F(StockProductsTest, AFreeClaimIsSpentBeforeDiamondsAndAShortageGrantsNothing) {
  PlayerPrefsDictionary::SetInt("coin_pack_1_free", 1);
  Start();
  ProductCoin* coin = Product<ProductCoin>("coin_pack_1");
  EXPECT_EQ(coin->GetCurFreeUse(), 1);
  EXPECT_TRUE(coin->IsShowRedDot());
  const double diamonds = Wallet("Diamond"), coins = Wallet("Coin");
  EXPECT_TRUE(coin->BuyProduct(1));
  Frames(60);
  EXPECT_EQ(Wallet("Diamond"), diamonds);
  EXPECT_GT(Wallet("Coin"), coins);
  // The default of -1 tells a stored 0 apart from a missing key.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("coin_pack_1_free", -1), 0);
  EXPECT_EQ(coin->GetCurFreeUse(), 0);
  // No free claim and too few diamonds: nothing is granted.
  const double after = Wallet("Coin");
  G::dc().GetItems("Diamond") = Currency(0);
  EXPECT_FALSE(coin->BuyProduct(1));
  // Frames run after the refusal too, so a grant arriving late would still be caught.
  Frames(60);
  EXPECT_EQ(Wallet("Coin"), after);
  // A chest pays its price, then opens one chest.
  ProductChest* chest = Product<ProductChest>("chest_rare");
  EXPECT_FALSE(chest->IsHasEnough());
  EXPECT_TRUE(chest->IsUpdateAdsTime()) << "a new player has no ad allowance";
  EXPECT_EQ(chest->GetAdRefreshTips(), "00:00:00");
  // The balance was zeroed above, so it now equals exactly one price. Ending at 0 shows that a
  // count of 3 is charged once.
  GameManager::Instance()->AddResource(ResourcesType::Diamond, Currency(chest->GetOnceCost()), "test");
  const int opened = ChestManager::Instance()->openedThisRun;
  EXPECT_TRUE(chest->BuyProduct(3));
  EXPECT_EQ(ChestManager::Instance()->openedThisRun - opened, 1) << "one chest whatever the count";
  EXPECT_EQ(Wallet("Diamond"), 0);
}

TEST_F(StockProductsTest, TheFirstDiamondPackIsDoubledAndTicketsHideWithNoAds) {
  Start();
  ProductDiamond* pack = Product<ProductDiamond>("diamond_pack_1");
  EXPECT_TRUE(pack->IsFirst());
  EXPECT_EQ(pack->GetRewards(), Currency(200));
  // The label keeps the base amount of 100 even while the first purchase would pay 200.
  EXPECT_EQ(pack->GetShowRewardText(), "100");
  const double before = Wallet("Diamond");
  ASSERT_TRUE(shop->RewardPurchase("diamond_pack_1", 1));
  EXPECT_EQ(Wallet("Diamond") - before, 200);
  EXPECT_FALSE(pack->IsFirst());
  ASSERT_TRUE(shop->RewardPurchase("diamond_pack_1", 1));
  // 200 from the doubled first purchase plus 100 from the second.
  EXPECT_EQ(Wallet("Diamond") - before, 300);
  EXPECT_EQ(pack->GetShowRewardText(), "100");
  ProductTicket* tickets = Product<ProductTicket>("ticket_pack_1");
  EXPECT_TRUE(tickets->IsShowUI());
  // Set while the world is running and checked with no frame in between, so the change must take
  // effect at once.
  PlayerPrefsDictionary::SetInt(ProductSave::PRODUCT_NO_ADS, 1);
  EXPECT_FALSE(tickets->IsShowUI());
}

TEST_F(StockProductsTest, ADealGivesItsFreeClaimThenAdClaimsAndIsRestoredAfterMidnight) {
  Clock::SetNow(LocalDateTime(2026, 3, 2, 23, 59, 0));
  Start();
  ProductDaily* wood = Product<ProductDaily>("daily_wood");
  ProductDaily* chest = Product<ProductDaily>("daily_free_chest");
  Frames(70);  // the first check stores the time and restores nothing
  EXPECT_EQ(wood->GetAdCountText(), "[2/2]");
  // A resource deal is described by its rewards text and has no name; the chest deal is the other
  // way round.
  EXPECT_EQ(wood->GetProductName(), "");
  EXPECT_FALSE(wood->GetRewardsText().empty());
  EXPECT_EQ(chest->GetRewardsText(), "");
  EXPECT_FALSE(chest->GetProductName().empty());
  GameManager::Instance()->AddResource(ResourcesType::Ticket, Currency(5), "test");
  const double logs = Wallet("Wood");
  ASSERT_TRUE(wood->BuyProduct(1));
  EXPECT_EQ(wood->freeCount, 0);
  EXPECT_EQ(wood->adCurCount, 2) << "the free claim comes first";
  // From here claims use the ad allowance: 2 to 1, then 1 to 0, and the fourth purchase is
  // refused.
  ASSERT_TRUE(wood->BuyProduct(1));
  Frames(3);
  EXPECT_EQ(wood->GetAdCountText(), "[1/2]");
  ASSERT_TRUE(wood->BuyProduct(1));
  Frames(3);
  EXPECT_FALSE(wood->BuyProduct(1)) << "nothing left today";
  Frames(60);
  EXPECT_GT(Wallet("Wood"), logs);

  // Claimed at 23:59:50; the first tick after midnight restores it.
  Clock::SetNow(LocalDateTime(2026, 3, 2, 23, 59, 50));
  // Still the same day, so the spent claims must stay spent. This is the control for the midnight
  // step.
  Frames(61);
  EXPECT_EQ(wood->adCurCount, 0);
  Clock::SetNow(LocalDateTime(2026, 3, 3, 0, 0, 1));
  Frames(61);
  EXPECT_EQ(wood->freeCount, 1);
  EXPECT_EQ(wood->adCurCount, 2);
  Frames(61);
  EXPECT_NE(ProductDaily::nextRefreshTime, "00:00:00");

  // Three days away: the catch-up restores once.
  wood->freeCount = 0;
  Clock::SetNow(LocalDateTime(2026, 3, 6, 9, 0, 0));
  shop->OfflineUpdate(3 * 86400.0f);
  EXPECT_EQ(wood->freeCount, 1);
  const std::string stamp = PlayerPrefsDictionary::GetString(ProductDaily::kRefreshKey);
  // Spent again by hand, so a second restore would show up as 1.
  wood->freeCount = 0;
  shop->OfflineUpdate(10);
  Frames(61);
  EXPECT_EQ(wood->freeCount, 0) << "restored once, not once per day away";
  EXPECT_EQ(PlayerPrefsDictionary::GetString(ProductDaily::kRefreshKey), stamp);
  // A clock set back restores nothing.
  Clock::SetNow(LocalDateTime(2026, 3, 1, 9, 0, 0));
  Frames(61);
  EXPECT_EQ(wood->freeCount, 0);
}

TEST(ChestOpenButtons, TheButtonFollowsTheOffer) {
  struct Case {
    ResourcesType chest;
    int cost;
    bool free, ad;
    ChestOpenButton button;
  };
  // The third row sets both flags to show that free wins over ad. The first row has a price yet
  // expects no button.
  const Case cases[] = {
      {ResourcesType::CurrenyChest, 100, false, false, ChestOpenButton::None},
      {ResourcesType::RareChest, 120, false, false, ChestOpenButton::Once},
      {ResourcesType::FreeChest, 0, true, true, ChestOpenButton::Free},
      {ResourcesType::FreeChest, 0, false, true, ChestOpenButton::Ads},
      // A free chest sold for diamonds shows its price, not an ad.
      {ResourcesType::FreeChest, 40, false, false, ChestOpenButton::Once},
  };
  for (const Case& c : cases) {
    ChestOpenView v;
    v.chestType = c.chest;
    v.cost = c.cost;
    v.isFree = c.free;
    v.isAd = c.ad;
    EXPECT_EQ(ChestOpenButtonFor(v), c.button) << ToName(c.chest) << " " << c.cost;
  }
}

TEST_F(StockProductsTest, TheChestWindowPreviewsTheContentsAndRunsTheOffer) {
  Start();
  int bought = 0;
  ChestOpenView view;
  view.icon = "FreeChest";
  view.chestType = ResourcesType::FreeChest;
  bool tips = true;
  view.isAd = true;
  // The callbacks capture locals by reference, so tips and bought must outlive the window's use of
  // them.
  view.IsNeedUpdateTips = [&tips] { return tips; };
  view.GetAdRefreshTips = [] { return std::string("01:02:03"); };
  view.BuyOnceProduct = [&bought] { ++bought; };
  UIManager::Instance()->ShowPopUI(ChestOpenWindow::kName, PanelArgs{view});
  Frames(3);
  auto* w = UIManager::Instance()->GetPanel<ChestOpenWindow>(ChestOpenWindow::kName);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->btnAds->gameObject()->activeSelf());
  EXPECT_FALSE(w->btnOnce->gameObject()->activeSelf());
  const int rows = static_cast<int>(ChestManager::Instance()->GetRewardDatas(ResourcesType::FreeChest).size());
  EXPECT_LE(w->ShownRows(), rows);
  EXPECT_GT(w->ShownRows(), 0);
  EXPECT_NE(w->txtChestTips->text.find("01:02:03"), std::string::npos);
  // Flipped while the window is open: the text must clear within two frames, so the callback is
  // asked again after opening.
  tips = false;
  Frames(2);
  EXPECT_EQ(w->txtChestTips->text, "");
  // Calls the handler directly although btnOnce is hidden; it must run the purchase callback once
  // and close the window.
  w->OnceBtnOnClick();
  Frames(2);
  EXPECT_EQ(bought, 1);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel(ChestOpenWindow::kName));
  // The voyage's chest: a look at the contents only.
  ChestOpenView look;
  look.chestType = ResourcesType::CurrenyChest;
  look.cost = 100;
  UIManager::Instance()->ShowPopUI(ChestOpenWindow::kName, PanelArgs{look});
  Frames(3);
  // w still comes from the first opening, so these checks rely on the same panel object being
  // shown again.
  EXPECT_FALSE(w->btnAds->gameObject()->activeSelf());
  EXPECT_FALSE(w->btnOnce->gameObject()->activeSelf());
  EXPECT_FALSE(w->btnFree->gameObject()->activeSelf());
  EXPECT_EQ(w->txtTitle->text, "Voyage Chest");
}

}  // namespace
}  // namespace driftholm::testing
