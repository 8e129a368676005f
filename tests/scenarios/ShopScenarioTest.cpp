// A player opens the shop from the HUD, goes to the offers by their tab and buys the novice gift
// on the store's sheet: cancelled first, then bought; the gift is kept over a restart and is not
// paid a second time.
#include <gtest/gtest.h>

#include <string>


#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/UIDriver.h"
#include "game/core/AudioManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/OfflinePanel.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ui/OfferPanels.h"
#include "game/shop/ui/ShopPanel.h"
#include "game/shop/ui/StoreSheet.h"
#include "game/shop/ui/UIOfferProducts.h"
#include "game/shop/ui/WeeklyPackagePanel.h"
#include "game/ui/MainUI.h"
#include "game/ui/UIManager.h"
#include "game/world/WorldScenes.h"
#include "platform/Store.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace shop_scenario {

namespace {

class ShopScenario : public driftholm::testing::WorldFixture {
 protected:
  platform::ScriptedStore* store = nullptr;
  StoreSheet* sheet = nullptr;

  void TearDown() override {
    engine::Clock::UseSystem();
    WorldFixture::TearDown();
  }
  void Begin() {
    StartWorld();
    auto scripted = std::make_unique<platform::ScriptedStore>();
    store = scripted.get();
    auto wrapped = std::make_unique<StoreSheet>(std::move(scripted));
    sheet = wrapped.get();
    platform::Store::SetCurrent(std::move(wrapped));
    GameManager::Instance()->mainUI->UnlockMainUI("ShopBtn");
    GameManager::Instance()->mainUI->UnlockMainUI("NoviceGiftButton");
    Frames(60);  // the HUD wires its buttons once it is set up
  }
  void Restart() {
    // A clock the test set stays where it is over the restart.
    const bool clockSet = engine::Clock::IsSet();
    const engine::LocalDateTime now = engine::Clock::Now();
    rt.reset();
    driftholm::testing::ResetGameStatics();
    if (clockSet) engine::Clock::SetNow(now);
    rt = std::make_unique<engine::Runtime>();
    RegisterWorldScenes();
    AudioManager::Create();
    Begin();
  }
  static double Amount(const char* key) { return std::stod(G::dc().GetItems(key).GetValueNumber()); }
  bool TapObject(engine::GameObject* o) {
    auto at = engine::UIDriver::ScreenCenterOf(o);
    if (!at) return false;
    engine::UIDriver(*rt).TapAt(*at);
    return true;
  }
  UIDiscountProductCard* Offers() {
    auto* shop = UIManager::Instance()->GetPanel<ShopPanel>(ShopPanel::kName);
    if (!shop) return nullptr;
    for (auto& h : shop->lstAllProducts) {
      if (auto* c = dynamic_cast<UIDiscountProductCard*>(h.get())) return c;
    }
    return nullptr;
  }
  void OpenOffers() {
    ASSERT_TRUE(engine::UIDriver(*rt).Tap("ShopBtn"));
    Frames(40);
    ASSERT_TRUE(UIManager::Instance()->IsShowPanel(ShopPanel::kName));
    ASSERT_TRUE(engine::UIDriver(*rt).Tap("TabDiscount"));
    Frames(30);
    ASSERT_EQ(UIManager::Instance()->GetPanel<ShopPanel>(ShopPanel::kName)->SelectedType(), ProductType::Discount);
  }
};

TEST_F(ShopScenario, BuyTheNoviceGiftFromTheHudCancelledThenPurchasedOnceAndKept) {
  Begin();
  OpenOffers();
  UIDiscountProductCard* offers = Offers();
  ASSERT_NE(offers, nullptr);
  UIDiscountProduct* gift = offers->noviceGiftPack.get();
  ASSERT_NE(gift, nullptr);
  ASSERT_TRUE(gift->gameObject()->activeInHierarchy()) << "the novice gift is on offer";
  ASSERT_TRUE(engine::UIDriver(*rt).Tap("btnClose"));
  Frames(30);
  ASSERT_FALSE(UIManager::Instance()->IsShowPanel(ShopPanel::kName));

  // The HUD's novice gift button opens its pop-up.
  UIManager::Instance()->ShowPopUI(NoviceGiftPanel::kName);
  Frames(30);
  auto* popup = UIManager::Instance()->GetPanel<NoviceGiftPanel>(NoviceGiftPanel::kName);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->gameObject()->activeInHierarchy());
  EXPECT_EQ(popup->txtCost->text, ShopManager::Instance()->noviceGiftItem->baseData->price);
  const double diamonds = Amount("Diamond"), tickets = Amount("Ticket");

  // Cancelled on the store's sheet: nothing asked of the store, nothing granted.
  ASSERT_TRUE(TapObject(popup->btnBuy->gameObject()));
  ASSERT_EQ(sheet->Showing(), ShopManager::Instance()->noviceGiftItem->productId());
  ASSERT_NE(sheet->sheet(), nullptr);
  EXPECT_TRUE(sheet->sheet()->activeInHierarchy());
  ASSERT_TRUE(TapObject(sheet->sheet()->transform()->Find("Sheet/btnCancel")->gameObject()));
  Frames(5);
  EXPECT_TRUE(store->requests.empty());
  EXPECT_FALSE(sheet->sheet()->activeSelf());
  EXPECT_EQ(Amount("Diamond"), diamonds);
  EXPECT_FALSE(ShopManager::IsNoviceGift());
  EXPECT_EQ(ShopManager::PurchasesRefused(), 1);
  EXPECT_TRUE(popup->gameObject()->activeSelf()) << "the offer stays open";

  // Bought: the store is asked, its answer grants the bag once.
  ASSERT_TRUE(TapObject(popup->btnBuy->gameObject()));
  ASSERT_TRUE(TapObject(sheet->sheet()->transform()->Find("Sheet/btnBuy")->gameObject()));
  ASSERT_EQ(store->requests.size(), 1u);
  ASSERT_TRUE(store->Answer(platform::PurchaseResult::Purchased));
  Frames(5);
  EXPECT_TRUE(ShopManager::IsNoviceGift());
  EXPECT_EQ(Amount("Diamond") - diamonds, 200);
  EXPECT_EQ(Amount("Ticket") - tickets, 5);
  EXPECT_EQ(ShopManager::PurchasesGranted(), 1);
  // Bought: its card goes, and the advanced pack that follows it is offered.
  EXPECT_FALSE(gift->gameObject()->activeSelf());
  EXPECT_TRUE(offers->advancedPack->gameObject()->activeSelf());

  // Kept over a restart; a second purchase pays nothing.
  Restart();
  EXPECT_TRUE(ShopManager::IsNoviceGift());
  const double kept = Amount("Diamond");
  EXPECT_EQ(kept - diamonds, 200);
  ShopManager::Instance()->PurchaseProduct(ShopManager::Instance()->noviceGiftItem->productId(), "Main");
  ASSERT_TRUE(TapObject(sheet->sheet()->transform()->Find("Sheet/btnBuy")->gameObject()));
  ASSERT_TRUE(store->Answer(platform::PurchaseResult::Purchased));
  Frames(5);
  EXPECT_EQ(Amount("Diamond"), kept);
  EXPECT_EQ(ShopManager::PurchasesGranted(), 0);
}

TEST_F(ShopScenario, TheHudsWeeklyButtonOpensTheWeeklyPackageWhichIsBoughtAndClaimedWithTheMouse) {
  Begin();
  GameManager::Instance()->mainUI->UnlockMainUI("WeeklyPackageButton");
  Frames(5);
  engine::Log::Clear();
  ASSERT_TRUE(engine::UIDriver(*rt).Tap("WeeklyPackageButton"));
  Frames(30);
  ASSERT_TRUE(UIManager::Instance()->IsShowPanel(WeeklyPackagePanel::kName));
  for (const std::string& call : StandInCalls()) EXPECT_EQ(call.find(WeeklyPackagePanel::kName), std::string::npos) << call;
  auto* panel = UIManager::Instance()->GetPanel<WeeklyPackagePanel>(WeeklyPackagePanel::kName);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->uiRoot->activeInHierarchy()) << "no period runs: the buy view";

  ASSERT_TRUE(TapObject(panel->btnBuy->gameObject()));
  ASSERT_EQ(sheet->Showing(), ShopManager::Instance()->weeklyPackage->productId());
  ASSERT_TRUE(TapObject(sheet->sheet()->transform()->Find("Sheet/btnBuy")->gameObject()));
  ASSERT_TRUE(store->Answer(platform::PurchaseResult::Purchased));
  Frames(5);
  ASSERT_TRUE(panel->rewardPanel->activeInHierarchy());
  const double diamonds = Amount("Diamond");
  ASSERT_TRUE(TapObject(panel->btnGetRewards->gameObject()));
  Frames(2);
  EXPECT_EQ(Amount("Diamond") - diamonds, 50);
  EXPECT_TRUE(panel->btnWaiting->gameObject()->activeInHierarchy());
  ASSERT_TRUE(TapObject(panel->btnClose->gameObject()));
  Frames(5);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel(WeeklyPackagePanel::kName));
}

// The all-in-one offers itself once a play day from the second on: when a day begins while the
// game runs and when the world loads on a new day; never twice a day, never over another panel
// (the welcome back after the night comes first), and not once it is owned or hidden by the
// offline manager.
TEST_F(ShopScenario, TheAllInOneShowsItselfOncePerPlayDayWhileItIsOffered) {
  auto day = [](int d) { return engine::LocalDateTime(2026, 6, d, 10, 0, 0); };
  auto shown = [] { return UIManager::Instance()->IsShowPanel(AllinOnePanel::kName); };
  auto shownDay = [] { return PlayerPrefsDictionary::GetInt("AllinOneShowDay", 0); };
  // The night away's income, collected by a tap on its close button.
  auto welcomeBack = [this] {
    ASSERT_TRUE(UIManager::Instance()->IsShowPanel(OfflinePanel::kName));
    Frames(40);
    ASSERT_TRUE(TapObject(UIManager::Instance()->GetPanel<OfflinePanel>(OfflinePanel::kName)->btnClose->gameObject()));
    Frames(30);
    ASSERT_FALSE(UIManager::Instance()->IsShowPanel(OfflinePanel::kName));
  };
  engine::Clock::SetNow(day(1));
  Begin();
  ASSERT_TRUE(ShopManager::Instance()->allinOneItem->IsShowUI());
  Frames(70);
  EXPECT_FALSE(shown()) << "the first play day offers nothing";
  EXPECT_EQ(shownDay(), 0);

  // Day 2 begins while playing: the offer waits for the welcome back.
  engine::Clock::SetNow(day(2));
  Frames(70);
  EXPECT_EQ(shownDay(), 2);
  EXPECT_FALSE(shown()) << "not over another panel";
  welcomeBack();
  // Collecting it offers the novice gift, which comes first too.
  ASSERT_TRUE(UIManager::Instance()->IsShowPanel(NoviceGiftPanel::kName));
  EXPECT_FALSE(shown());
  Frames(20);
  ASSERT_TRUE(TapObject(UIManager::Instance()->GetPanel<NoviceGiftPanel>(NoviceGiftPanel::kName)->btnClose->gameObject()));
  Frames(5);
  ASSERT_FALSE(UIManager::Instance()->IsShowPanel(NoviceGiftPanel::kName));
  ASSERT_TRUE(shown());
  Frames(20);
  auto* popup = UIManager::Instance()->GetPanel<AllinOnePanel>(AllinOnePanel::kName);
  EXPECT_EQ(popup->txtCost->text, ShopManager::GetShopData().allinOne.price) << "set up as when the HUD opens it";
  ASSERT_TRUE(TapObject(popup->btnClose->gameObject()));
  Frames(5);
  ASSERT_FALSE(shown());
  ShopManager::Instance()->ShowAllInOne();
  Frames(5);
  EXPECT_FALSE(shown()) << "once a day";
  // Nor again after a restart the same day.
  Restart();
  Frames(70);
  EXPECT_FALSE(shown());
  EXPECT_EQ(shownDay(), 2);

  // The offline manager hides the bag: day 3 passes without it.
  ShopManager::Instance()->RewardOfflineManager();
  engine::Clock::SetNow(day(3));
  Frames(70);
  welcomeBack();
  Frames(5);
  EXPECT_EQ(shownDay(), 3);
  EXPECT_FALSE(shown()) << "hidden by the offline manager";

  // A world loaded on a new day looks at it too; an owned bag is offered no more.
  PlayerPrefsDictionary::SetInt(ProductSave::PRODUCT_OFFLINE_MANAGER, 0);
  ShopManager::Instance()->RewardALLinOne();
  engine::Clock::SetNow(day(4));
  Restart();
  Frames(70);
  EXPECT_EQ(shownDay(), 4);
  EXPECT_FALSE(shown()) << "owned";
}

}  // namespace

}  // namespace shop_scenario
