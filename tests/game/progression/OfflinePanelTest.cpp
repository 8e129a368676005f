/*
 * Drives the offline earnings panel in a started world with fixed incomes and checks what reaches
 * the wallet. Each test opens the panel with a number of seconds away. Most then collect through a
 * close, a button, an ad or a direct call and compare the wallet with a reading taken just before.
 * The Links() hooks and saved preferences steer the cap, the multiplier and the manager offer, so
 * they must be set before the step that reads them. One showing pays once, whichever route
 * collects first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/CoreLinks.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/OfflinePanel.h"
#include "game/progression/rewards/MunicipalManager.h"
#include "game/sdk/SDKManager.h"
#include "game/ui/UIManager.h"
#include "platform/ScriptedAdNetwork.h"
#include "support/Analytics.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class OfflinePanelTest : public driftholm::testing::WorldFixture {
 protected:
  // The amounts expected in the tests are worked from the incomes fixed here. A fatal assert in
  // SetUp makes gtest skip the test body, so a change in the income formula shows up here and not
  // as a string of wrong rewards.
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    // A wood income of 100 a minute and a food income of 10.
    auto& p = G::dc().gsd->oneIncomeParm;
    p.catchMaterialC = 1, p.catchMaterialB = 1, p.materialSortingTime = 1, p.catchMaterialT = 0;
    p.catchFishC = 1, p.catchFishB = 1, p.fishTransportTime = 1, p.catchFishT = 0;
    // An id that is not listed is worth 0. A unit added to the list of a building below therefore
    // needs its value here too.
    Links().unitValue = [](int id) -> float {
      switch (id) {
        case 110201: return 100;
        case 110301: return 100;
        case 110401: return 60;
        case 130201: return 1;
        case 130101: return 10;
        case 130501: return 60;
        case 130401: return 10;
        default: return 0;
      }
    };
    // Building 11 gets the three wood units, and any other building number gets the same four food
    // units.
    Links().currentUnits = [](int b) -> std::vector<std::pair<int, bool>> {
      if (b == 11) return {{110201, true}, {110301, true}, {110401, true}};
      return {{130101, true}, {130201, true}, {130401, true}, {130501, true}};
    };
    // At half pay these give 50 wood and 5 food a minute, so an hour away is worth 3000 wood and
    // 300 food. Those figures return in the tests below.
    ASSERT_EQ(GameManager::Instance()->GetWoodIncome(), Currency(100));
    ASSERT_EQ(GameManager::Instance()->GetFoodIncome(), Currency(10));
  }
  // Shows the panel through UIManager and runs three frames before handing it back. The amounts
  // are ready by then, but the opening is still playing, so tests that press the close button run
  // about 40 frames more first.
  OfflinePanel* Open(int seconds) {
    UIManager::Instance()->ShowPopUI(OfflinePanel::kName, PanelArgs{seconds});
    Frames(3);
    return UIManager::Instance()->GetPanel<OfflinePanel>(OfflinePanel::kName);
  }
  int Wood() const { return G::dc().GetItemInt("Wood"); }
};
}  // namespace

// Three hours are 10800 s, held to the base cap of 7200 s, which is 120 minutes. Closing through
// UIManager is itself a collection, so the direct calls that follow must find the reward already
// taken.
TEST_F(OfflinePanelTest, TheTimeAwayIsCountedUpToTheCapAndPaidOnce) {
  const int before = Wood();
  OfflinePanel* panel = Open(3 * 3600);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->capSeconds, 7200);
  EXPECT_EQ(panel->countedSeconds, 7200);
  EXPECT_EQ(panel->woodReward, Currency(6000));  // 120 minutes x 100 x 0.5
  EXPECT_EQ(panel->foodReward, Currency(600));
  EXPECT_EQ(panel->eatCount, 120);
  // The text would still be the bare key if the translation had not been found.
  EXPECT_NE(panel->txtWelcome->text, "OfflinePanel_OfflineTitle");
  EXPECT_EQ(panel->txtAddWood->text, "+" + Currency(6000).GetValueOmit());
  UIManager::Instance()->HideUI(OfflinePanel::kName);  // closing collects
  EXPECT_EQ(Wood(), before + 6000);
  EXPECT_EQ(MunicipalManager::Instance()->GetCurTotalNum(), 120) << "the meals eaten while away";
  EXPECT_FALSE(GameTimeManager::Instance()->isShowOffinePanel);
  panel->GetOneReward();  // nothing is left to take
  panel->HidePanel();
  EXPECT_EQ(Wood(), before + 6000);
}

// One hour of bought time lifts the cap from 7200 to 10800 s, which is 180 minutes x 50 = 9000
// wood. Twenty hours away is well past that, so the cap decides the amount.
TEST_F(OfflinePanelTest, OfflineTimeInTheWalletRaisesTheCapAndTheStarLevelsMaximumHolds) {
  GameManager::Instance()->AddResource(ResourcesType::OfflineTime, Currency(3600), "test");
  OfflinePanel* panel = Open(20 * 3600);
  EXPECT_EQ(panel->capSeconds, 10800);
  EXPECT_EQ(panel->woodReward, Currency(9000));
  // Set after the panel has opened. The doubling is decided when the reward is taken, and
  // woodReward itself holds the single amount.
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  const int before = Wood();
  panel->GetOneReward();
  EXPECT_EQ(Wood(), before + 18000);  // twice with the no-ads product
  // A longer absence is held to the world's maximum for its star level.
  GameManager::Instance()->AddResource(ResourcesType::OfflineTime, Currency(100000), "test");
  // Even a cap of only 7200 + 100000 s would allow 1786 minutes, or 89300 wood. The 20000 seen
  // here can therefore only come from the star level's maximum.
  panel = Open(200000);
  EXPECT_EQ(panel->woodReward, Currency(20000));
}

namespace {
// One row of the cap table. away, offlineTime, cap and counted are in seconds, weeklyHours is in
// hours, and minutes is counted rounded down, from which the expected wood is worked.
struct CapCase {
  const char* name;
  int away, weeklyHours, offlineTime;
  int cap, counted, minutes;
  const char* limitText;
};
}  // namespace

// The rows share one world, so the wallet carries over from one to the next. The row that buys
// offline time stands last, because the time it adds would raise the cap of a row after it.
TEST_F(OfflinePanelTest, TheCapAddsTheWeeklyPackageAndOfflineTimeAndPaysWholeMinutes) {
  const CapCase cases[] = {
      {"ten hours, base cap only", 10 * 3600, 0, 0, 7200, 7200, 120, "02:00:00"},
      {"119 s is one minute", 119, 0, 0, 7200, 119, 1, "02:00:00"},
      {"60 minutes at 100 a minute", 3600, 0, 0, 7200, 3600, 60, "02:00:00"},
      {"weekly 4 h and 3600 s bought", 30 * 3600, 4, 3600, 7200 + 14400 + 3600, 7200 + 14400 + 3600, 420, "07:00:00"},
  };
  for (const CapCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int have = G::dc().GetItemInt("OfflineTime");
    // Only the shortfall is added, so the wallet holds exactly the row's amount as long as the
    // rows do not go down in offlineTime.
    if (c.offlineTime > have) GameManager::Instance()->AddResource(ResourcesType::OfflineTime, Currency(c.offlineTime - have), "test");
    const int weekly = c.weeklyHours;
    // The hours are captured by value, since the hook outlives this pass of the loop.
    Links().weeklyOfflineHours = [weekly] { return static_cast<float>(weekly); };
    OfflinePanel* panel = Open(c.away);
    EXPECT_EQ(panel->capSeconds, c.cap);
    EXPECT_EQ(panel->countedSeconds, c.counted);
    // 119 s count as one minute and pay 50. The last row has 25200 s, or 420 minutes, which would
    // be 21000 and is held to 20000.
    EXPECT_EQ(panel->woodReward, Currency(std::min(20000, c.minutes * 50)));  // 100 a minute x 0.5, star maximum 20000
    EXPECT_EQ(panel->txtLimitTime->text, c.limitText);
    // Closing collects this row's reward and ends the showing, so the next row opens the panel
    // afresh.
    UIManager::Instance()->HideUI(OfflinePanel::kName);
    Frames(30);
  }
}

// The first tap is made one diamond short and must leave the reward pending. The second, with
// enough diamonds, takes the price and pays wood, food and meals three times.
TEST_F(OfflinePanelTest, TheTripleCostsDiamondsAndPaysThreeTimesOrToastsAndWaits) {
  OfflinePanel* panel = Open(3600);
  Frames(40);  // opened
  const int wood = Wood(), food = G::dc().GetItemInt("Food");
  const int points = MunicipalManager::Instance()->GetCurTotalNum();
  const int price = G::dc().gd->globalBase.offlineTripeDiamonds;
  ASSERT_GT(price, 0);
  EXPECT_EQ(panel->txtTripleCost->text, std::to_string(price));
  const int diamonds = G::dc().GetItemInt("Diamond");
  // Leaves price - 1 diamonds, the largest amount that must still be refused. A wallet already
  // below the price is left as it is.
  if (diamonds >= price) GameManager::Instance()->UseResource(ResourcesType::Diamond, Currency(diamonds - price + 1), "test");
  panel->btnTriple->onClick.Invoke();
  EXPECT_EQ(Wood(), wood) << "not enough diamonds: nothing paid";
  EXPECT_TRUE(panel->isActive);
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel(OfflinePanel::kName)) << "the panel stays";
  GameManager::Instance()->AddResource(ResourcesType::Diamond, Currency(price), "test");
  const int before = G::dc().GetItemInt("Diamond");
  panel->btnTriple->onClick.Invoke();
  EXPECT_EQ(G::dc().GetItemInt("Diamond"), before - price);
  // An hour at 50 a minute is 3000, so three times is 9000 wood.
  EXPECT_EQ(Wood(), wood + 3 * 3000);
  EXPECT_EQ(G::dc().GetItemInt("Food"), food + 3 * 300);
  EXPECT_EQ(MunicipalManager::Instance()->GetCurTotalNum(), points + 3 * panel->eatCount);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel(OfflinePanel::kName));
  // Both another tap and a close would collect if the showing were still pending. The wood must
  // not move for either.
  panel->btnTriple->onClick.Invoke();
  UIManager::Instance()->HideUI(OfflinePanel::kName);
  EXPECT_EQ(Wood(), wood + 3 * 3000) << "one payout per showing";
}

// The scripted network lets the test decide when the ad ends, so the same ad can finish before the
// panel is closed or after it.
TEST_F(OfflinePanelTest, TheAdDoublesOnceAndAnAdEndingAfterACloseFindsItPaid) {
  auto net = std::make_unique<platform::ScriptedAdNetwork>();
  // The raw pointer is taken before the move, because SDKManager owns the network from then on and
  // the test still has to steer it.
  platform::ScriptedAdNetwork* n = net.get();
  SDKManager::Instance()->SetNetwork(std::move(net));
  n->Load(SDKManager::Instance()->adUnit());
  OfflinePanel* panel = Open(3600);
  Frames(40);
  const int wood = Wood();
  panel->btnDouble->onClick.Invoke();
  ASSERT_TRUE(n->showing);
  n->Complete();
  Frames(3);
  EXPECT_EQ(Wood(), wood + 2 * 3000);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel(OfflinePanel::kName));
  const auto ids = driftholm::testing::DesignIds();
  // rfind with position 0 matches only at the start, so this counts the events that begin with the
  // prefix. A double reported twice would fail here even if the wallet were right.
  EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [](const std::string& id) { return id.rfind("OfflineReward:2", 0) == 0; }), 1);

  // Closed (and so collected once) while the ad plays: the ad's reward pays nothing more.
  n->Load(SDKManager::Instance()->adUnit());
  panel = Open(3600);
  Frames(40);
  const int again = Wood();
  panel->btnDouble->onClick.Invoke();
  ASSERT_TRUE(n->showing);
  UIManager::Instance()->HideUI(OfflinePanel::kName);
  // The close has already paid the single 3000. The ad's callback arrives at a showing that is
  // settled, so the total stays at 3000 and does not become 6000 or 9000.
  n->Complete();
  Frames(3);
  EXPECT_EQ(Wood(), again + 3000);
}

// The close button is locked during the opening, so a tap cannot collect before the box has grown.
// Once it is free it pays 2 x 3000 at the tap itself, while the panel takes some frames more to
// go.
TEST_F(OfflinePanelTest, WithNoAdsTheCloseButtonPaysTwiceAndTheDoubleIsStillOffered) {
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  OfflinePanel* panel = Open(3600);
  EXPECT_FALSE(panel->btnClose->interactable()) << "not while the box grows";
  Frames(40);
  EXPECT_TRUE(panel->btnClose->interactable());
  EXPECT_TRUE(panel->btnDouble->gameObject()->activeInHierarchy());
  const int wood = Wood();
  panel->btnClose->onClick.Invoke();
  EXPECT_EQ(Wood(), wood + 2 * 3000);
  Frames(30);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel(OfflinePanel::kName));
}

// Showing the panel again replaces the pending amount and does not add to it. 600 s were worth 500
// wood and 1200 s are worth 1000, so the close pays 1000 and not 1500.
TEST_F(OfflinePanelTest, ASecondShowingWhilePendingRefreshesTheAmountsWithoutReopening) {
  OfflinePanel* panel = Open(600);
  Frames(40);
  ASSERT_TRUE(panel->btnClose->interactable());
  panel->ShowPanel(PanelArgs{1200});
  EXPECT_EQ(panel->woodReward, Currency(1000));
  EXPECT_TRUE(panel->btnClose->interactable()) << "the opening is not played again";
  const int wood = Wood();
  UIManager::Instance()->HideUI(OfflinePanel::kName);
  EXPECT_EQ(Wood(), wood + 1000);
}

// The offer needs both answers: the manager can be shown and is not yet owned. Without the offer,
// the panel and its bottom part both shrink by the height of the offer's area.
TEST_F(OfflinePanelTest, TheIncomeManagerOfferShowsOnlyWhileItCanBeHired) {
  bool showable = true, owned = false;
  // The hooks read the two locals by reference, so changing a flag is enough for the next
  // ShowPanel. For the same reason they are cleared before the test ends and the locals go.
  Links().isIncomeManagerShowable = [&showable] { return showable; };
  Links().isIncomeManager = [&owned] { return owned; };
  OfflinePanel* panel = Open(600);
  const float full = panel->basePanelSize;
  ASSERT_GT(panel->directorAreaSize, 0);
  EXPECT_TRUE(panel->offlineDirectorArea->activeSelf());
  EXPECT_EQ(panel->panel->rectTransform()->sizeDelta().y, full);
  owned = true;
  panel->ShowPanel(PanelArgs{600});
  EXPECT_FALSE(panel->offlineDirectorArea->activeSelf());
  EXPECT_EQ(panel->panel->rectTransform()->sizeDelta().y, full - panel->directorAreaSize);
  EXPECT_EQ(panel->bottom->rectTransform()->sizeDelta().y, panel->baseBottomSize - panel->directorAreaSize);
  owned = false;
  panel->ShowPanel(PanelArgs{600});
  // Back at the full height after one showing without the offer, so the heights do not drift when
  // the offer comes and goes.
  EXPECT_EQ(panel->panel->rectTransform()->sizeDelta().y, full);

  // Hiring collects once, then opens the shop at its managers.
  Frames(40);
  // The latest showing was for 600 s, which is 10 minutes x 50 = 500 wood. Hiring pays it at the
  // tap, before the shop is asked for.
  const int wood = Wood();
  std::vector<std::string> opened;
  // Asked for: shown, or refused while the shop has no window.
  UIManager::Instance()->showUIAction.Add([&opened](std::string name) { opened.push_back(name); }, panel);
  UIManager::Instance()->panelFailedAction.Add([&opened](std::string name) { opened.push_back(name); }, panel);
  panel->btnHire->onClick.Invoke();
  EXPECT_EQ(Wood(), wood + 500);
  Frames(40);
  EXPECT_NE(std::find(opened.begin(), opened.end(), "ShopPanel"), opened.end());
  Links().isIncomeManagerShowable = nullptr;
  Links().isIncomeManager = nullptr;
}

// A text without a translation would show its key, which starts with "OfflinePanel_". The search
// at position 0 gives npos only when the text does not start that way.
TEST_F(OfflinePanelTest, TheTextsFollowTheLanguage) {
  OfflinePanel* panel = Open(600);
  for (engine::Text* t : {panel->txtWelcome.get(), panel->txtLimitedTo.get(), panel->txtAwayTips.get(), panel->txtDes.get(),
                          panel->txtOfflineManagerTitle.get(), panel->txtIncomeTip.get()}) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text.rfind("OfflinePanel_", 0), std::string::npos) << t->text;
    EXPECT_FALSE(t->text.empty());
  }
  EXPECT_EQ(panel->txtAddEat->text, "+" + std::to_string(panel->eatCount));
}
