// The weekly package's pop-up and its card in the shop's offers: the buy view until a purchase is
// granted, then the reward view with today's claim, the countdown to the next and the ticket fly.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "game/core/G.h"
#include "game/shop/PriceDisplayAnimator.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ui/ShopPanel.h"
#include "game/shop/ui/UIOfferProducts.h"
#include "game/shop/ui/WeeklyPackagePanel.h"
#include "game/ui/FlyItem.h"
#include "game/ui/Translate.h"
#include "game/ui/UIManager.h"
#include "platform/Store.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

// Ten in the morning is what makes the expected countdown to midnight 14:00:00.
engine::LocalDateTime Day(int day) { return engine::LocalDateTime(2026, 6, day, 10, 0, 0); }

// Shared steps for tests that run the real panels over a started world. A test calls Begin first,
// opens a panel, presses its buy button and then calls Sell, which answers the request that the
// press has made.
class WeeklyPanelTest : public WorldFixture {
 protected:
  // Not owned: platform::Store holds the object. It is null until Begin has run.
  platform::ScriptedStore* shopStore = nullptr;

  // The date is fixed before the world starts, so the package never sees the system date.
  void Begin() {
    engine::Clock::SetNow(Day(1));
    StartWorld();
    auto scripted = std::make_unique<platform::ScriptedStore>();
    shopStore = scripted.get();
    platform::Store::SetCurrent(std::move(scripted));
  }
  void TearDown() override {
    // The clock is global, so it goes back to system time here; otherwise the June date would
    // carry over into later tests.
    engine::Clock::UseSystem();
    WorldFixture::TearDown();
  }
  static ProductWeeklyPackage* Weekly() { return ShopManager::Instance()->weeklyPackage.get(); }
  // Balances are compared as numbers before and after a claim, so the tests do not depend on what
  // a new save starts with.
  static double Amount(const char* key) { return std::stod(G::dc().GetItems(key).GetValueNumber()); }
  WeeklyPackagePanel* OpenPanel() {
    UIManager::Instance()->ShowPopUI(WeeklyPackagePanel::kName);
    // Long enough for the opening animation to finish, so callers see the panel at rest.
    Frames(20);
    return UIManager::Instance()->GetPanel<WeeklyPackagePanel>(WeeklyPackagePanel::kName);
  }
  // The store sells the package: the request, its answer and the grant a frame later.
  void Sell() {
    // Exactly one request must be pending, which catches a buy button that sent none or two. A
    // failed assertion ends only this helper, so a caller that depends on the grant checks
    // IsActive afterwards.
    ASSERT_EQ(shopStore->requests.size(), 1u);
    EXPECT_EQ(shopStore->requests.front().productId, Weekly()->productId());
    ASSERT_TRUE(shopStore->Answer(platform::PurchaseResult::Purchased));
    Frames(3);
  }
  // The handle is tested first, so a missing button counts as not shown. Only the button's own
  // active flag is read: a hidden parent makes no difference.
  static bool Shown(const engine::Handle<engine::Button>& b) { return b && b->gameObject()->activeSelf(); }
};

TEST_F(WeeklyPanelTest, BuyViewUntilTheGrantThenTodaysClaimOnceAndTheCountdown) {
  Begin();
  WeeklyPackagePanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_TRUE(panel->uiRoot->activeSelf());
  EXPECT_FALSE(panel->rewardPanel->activeSelf());
  EXPECT_EQ(panel->txtProductName->text, Translate("ShopPanel_Weekly"));
  // A row per reward of the bag, at a whole period's worth, with the day's amount below.
  const auto& bag = Weekly()->GetShowRewards();
  ASSERT_EQ(bag.size(), 3u);
  // The panel has a fixed set of rows. Those within the bag must be on and filled, and the ones
  // past its end must be off, or leftover rows would show.
  for (std::size_t i = 0; i < panel->lstRewards.size(); ++i) {
    RewardItem* row = panel->lstRewards[i].get();
    ASSERT_EQ(row->gameObject()->activeSelf(), i < bag.size()) << i;
    if (i >= bag.size()) continue;
    // The row shows seven times the daily amount: 50 diamonds a day read as 350.
    EXPECT_EQ(row->txtNumber->text, (bag[i].GetCurrency() * 7).GetValueText("")) << i;
    EXPECT_EQ(row->transform()->Find("txtDayTips")->gameObject()->GetComponent<engine::Text>()->text,
              "(" + bag[i].GetCurrency().GetValueOmit() + "/" + Translate("Text_Day") + ")");
  }
  EXPECT_EQ(panel->timeOffline->txtNumber->text, Translate("Text_OfflineLimit") + "\n+2" + Translate("Text_Hour"));
  // The 0.5 discount: the buy buttons animate from the original price.
  auto* animator = panel->btnBuy->gameObject()->GetComponent<PriceDisplayAnimator>();
  ASSERT_NE(animator, nullptr);
  // The two buy buttons use different offsets for the price animation, so each is checked against
  // its own constant.
  EXPECT_EQ(animator->moveOffset, WeeklyPackagePanel::kBuyPriceOffset);
  EXPECT_EQ(animator->originPrice, Weekly()->baseData->GetOriginalCost());
  EXPECT_EQ(panel->btnNextBuy->gameObject()->GetComponent<PriceDisplayAnimator>()->moveOffset, WeeklyPackagePanel::kNextBuyPriceOffset);

  // Bought while the panel is open: it switches to the reward view.
  panel->btnBuy->onClick.Invoke();
  // The panel is not reopened after the sale; the checks that follow need it to react to the grant
  // by itself.
  Sell();
  ASSERT_TRUE(Weekly()->IsActive());
  EXPECT_FALSE(panel->uiRoot->activeSelf());
  EXPECT_TRUE(panel->rewardPanel->activeSelf());
  EXPECT_EQ(panel->txtOfflineTime->text, Translate("Text_OfflineLimit") + "+2" + Translate("Text_Hour"));
  ASSERT_TRUE(Shown(panel->btnGetRewards));
  EXPECT_FALSE(Shown(panel->btnWaiting));
  EXPECT_TRUE(Shown(panel->btnNextBuy)) << "the standard package sells 7 more days";
  EXPECT_EQ(panel->txtClaim->text, Translate("Button_Claim") + "\n[7/7]");
  for (std::size_t i = 0; i < panel->lstItems.size(); ++i) EXPECT_EQ(panel->lstItems[i]->gameObject()->activeSelf(), i < bag.size());

  // Today's bag, once, through the button.
  const double diamonds = Amount("Diamond");
  // The balance was read just before, so the difference is exactly one day's bag.
  panel->btnGetRewards->onClick.Invoke();
  EXPECT_EQ(Amount("Diamond") - diamonds, 50);
  EXPECT_FALSE(Shown(panel->btnGetRewards));
  ASSERT_TRUE(Shown(panel->btnWaiting));
  // The handler is run although the button is already hidden. The claim itself has to refuse,
  // since hiding the button is not enough to keep a second bag from being paid.
  panel->btnGetRewards->onClick.Invoke();
  // Frames pass but the set clock stays at 10:00, so the countdown text can be compared exactly.
  Frames(70);  // the second's tick
  EXPECT_EQ(Amount("Diamond") - diamonds, 50) << "claimed once a day";
  // 10:00 on the clock: 14 hours to the next claim; six days left to claim.
  EXPECT_EQ(panel->txtTime->text, Translate("Text_NextIn") + "14:00:00\n[6/7]");
  EXPECT_EQ(panel->txtAllTime->text, Weekly()->GetShowTimeLeft());
  // Six days and 14 hours remain, rounded up to 7. The star is escaped because a bare one is a
  // repeat operator in a regular expression.
  EXPECT_EQ(Weekly()->GetShowTimeLeft(), std::regex_replace(Translate("Text_Days"), std::regex("\\*"), "7"));

  // The next day's bag waits again, and the panel shows it when reopened.
  UIManager::Instance()->HideUI(WeeklyPackagePanel::kName);
  engine::Clock::SetNow(Day(2));
  // Gives the world time to notice the new date before the panel is opened again.
  Frames(70);
  panel = OpenPanel();
  EXPECT_TRUE(panel->rewardPanel->activeSelf()) << "an active period opens on the reward view";
  ASSERT_TRUE(Shown(panel->btnGetRewards));
  panel->btnGetRewards->onClick.Invoke();
  // Measured from the balance before the first claim: two days at 50 each.
  EXPECT_EQ(Amount("Diamond") - diamonds, 100);
}

// Either view scales in from nothing; the close button beside it comes only once it is in.
TEST_F(WeeklyPanelTest, TheCloseButtonComesOnceTheBoxHasScaledIn) {
  Begin();
  // The order of the two rounds matters. The first ends with a purchase, so the second opens
  // straight on the reward view.
  for (const bool bought : {false, true}) {
    SCOPED_TRACE(bought ? "the reward view" : "the buy view");
    UIManager::Instance()->ShowPopUI(WeeklyPackagePanel::kName);
    // Three frames land in the middle of the scaling, where the box is visible but below full
    // size. With the 15 further down, 18 frames must be enough to finish it.
    Frames(3);
    auto* panel = UIManager::Instance()->GetPanel<WeeklyPackagePanel>(WeeklyPackagePanel::kName);
    ASSERT_NE(panel, nullptr);
    engine::GameObject* box = (bought ? panel->rewardPanel : panel->uiRoot).get();
    ASSERT_TRUE(box->activeSelf());
    EXPECT_LT(box->transform()->localScale().x, 1.0f) << "still scaling in";
    EXPECT_FALSE(Shown(panel->btnClose));
    // Checked apart from visibility, so that the button can neither be seen nor pressed early.
    EXPECT_FALSE(panel->btnClose->interactable());
    Frames(15);
    EXPECT_FLOAT_EQ(box->transform()->localScale().x, 1.0f);
    EXPECT_TRUE(Shown(panel->btnClose));
    EXPECT_TRUE(panel->btnClose->interactable());
    if (!bought) {
      panel->btnBuy->onClick.Invoke();
      Sell();
      ASSERT_TRUE(Weekly()->IsActive());
      EXPECT_TRUE(Shown(panel->btnClose)) << "the switch to the reward view keeps the close button";
    }
    panel->btnClose->onClick.Invoke();
    Frames(2);
    ASSERT_FALSE(UIManager::Instance()->IsShowPanel(WeeklyPackagePanel::kName));
  }
}

TEST_F(WeeklyPanelTest, TheCardSwitchesViewsClaimsAndFliesTheDaysTicketsToTheOffersCounter) {
  Begin();
  // The tab goes in as an int because std::any gives its value back only for the exact type
  // stored, and an enum would not match.
  UIManager::Instance()->ShowUI(ShopPanel::kName, {std::any(static_cast<int>(ProductType::Discount))});
  Frames(40);
  auto* shop = UIManager::Instance()->GetPanel<ShopPanel>(ShopPanel::kName);
  ASSERT_NE(shop, nullptr);
  UIDiscountProductCard* offers = nullptr;
  // The offers card is found by its type, not by its place in the list, so reordering the shop's
  // cards does not break the test.
  for (auto& h : shop->lstAllProducts) {
    if (auto* c = dynamic_cast<UIDiscountProductCard*>(h.get())) offers = c;
  }
  ASSERT_NE(offers, nullptr);
  UIWeeklyPackage* card = offers->weeklyPackage.get();
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->gameObject()->activeSelf());
  EXPECT_TRUE(card->buyStatus->activeSelf());
  EXPECT_FALSE(card->getRewardStatus->activeSelf());
  EXPECT_TRUE(card->isHasTicket);
  EXPECT_EQ(card->txtTipsName->text, Translate("ShopPanel_Weekly_Tips"));
  EXPECT_EQ(card->btnBuy->gameObject()->GetComponent<PriceDisplayAnimator>()->moveOffset, UIWeeklyPackage::kPriceOffset);
  // The totals are seven days' worth; a ticket's per-day amount sits on the same line.
  auto total = [&](std::size_t i) {
    return card->lstTotalRewards[i]->transform()->Find("txtReward")->gameObject()->GetComponent<engine::TextGraphic>()->text;
  };
  // Diamonds: 50 times 7 is 350, with the daily part in smaller type on a second line. Tickets: 2
  // times 7 is 14, with the daily part on the same line at the same size.
  EXPECT_EQ(total(0), "350\n<size=16>(50/" + Translate("Text_Day") + ")</size>");
  EXPECT_EQ(total(1), "14(2/" + Translate("Text_Day") + ")");
  EXPECT_FALSE(card->lstTotalRewards[3]->activeSelf()) << "three rewards, three slots";

  card->btnBuy->onClick.Invoke();
  Sell();
  EXPECT_FALSE(card->buyStatus->activeSelf());
  EXPECT_TRUE(card->getRewardStatus->activeSelf());
  ASSERT_TRUE(Shown(card->btnClaim));
  EXPECT_EQ(card->txtTipsName->text, Translate("ShopPanel_Weekly_Time"));
  const double tickets = Amount("Ticket");
  card->btnClaim->onClick.Invoke();
  // The balance rises at once with the claim; the flying tickets are only the picture of it and
  // are counted separately.
  EXPECT_EQ(Amount("Ticket") - tickets, 2);
  EXPECT_EQ(card->ticketsFlown, 2) << "the day's tickets fly to the offers' counter";
  EXPECT_FALSE(Shown(card->btnClaim));
  EXPECT_TRUE(Shown(card->btnWaitting));
  Frames(70);
  EXPECT_EQ(card->txtTime->text, Translate("Text_NextIn") + "14:00:00\n[6/7]");
}

TEST_F(WeeklyPanelTest, ARewardSlotWithoutItsTextIsNamedInTheLog) {
  Begin();
  UIManager::Instance()->ShowUI(ShopPanel::kName, {std::any(static_cast<int>(ProductType::Discount))});
  Frames(40);
  auto* shop = UIManager::Instance()->GetPanel<ShopPanel>(ShopPanel::kName);
  UIWeeklyPackage* card = nullptr;
  for (auto& h : shop->lstAllProducts) {
    if (auto* c = dynamic_cast<UIDiscountProductCard*>(h.get())) card = c->weeklyPackage.get();
  }
  ASSERT_NE(card, nullptr);
  // Removes the text from the second slot. The index here is 1 while the log says Reward2, because
  // the message counts slots from one.
  engine::Destroy(card->lstReward[1]->transform()->Find("txtReward")->gameObject());
  Frames(1);
  // Emptied after the shop has opened, so the line looked for must come from the InitValue call
  // that follows.
  engine::Log::Clear();
  card->InitValue(ShopManager::Instance()->weeklyPackage);
  EXPECT_TRUE(engine::Log::Contains("没有找到显示奖励的文本 Reward2"));
}

}  // namespace
}  // namespace driftholm::testing
