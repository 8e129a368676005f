/*
 * Drives the daily login reward through a started world, from the clock and the stored keys to the
 * panel, the wallet and the analytics. The fixture swaps the reward table for two weeks of known
 * rows, so that payouts can be worked out by hand. A test either moves the clock and lets frames
 * run until the manager notices the new day, or writes claimed days into PlayerPrefsDictionary and
 * calls InitData, which rebuilds the manager's static state from them. Claims then go through the
 * panel, and the wallet is compared with a reading taken before.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Clock.h"
#include "engine/ui/UIDriver.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/panels/PanelWidgets.h"
#include "game/progression/rewards/DailyLogin.h"
#include "game/progression/rewards/DailyLoginManager.h"
#include "game/ui/MainUI.h"
#include "game/ui/RedDot.h"
#include "game/ui/UIManager.h"
#include "support/Analytics.h"
#include "support/GameFixture.h"

using namespace driftholm;
using engine::Clock;
using engine::LocalDateTime;
using M = DailyLoginManager;

namespace {
// The third value matters for a ticket row: it is the number of diamonds paid in the ticket's
// place under no-ads.
DailyReward Row(const char* name, int reward, int diamonds = 0) { return DailyReward{name, reward, diamonds}; }

class DailyLoginTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // The clock is set before the world starts, so 2 March is day 1. Nine in the morning also
    // leaves the 15 hours to midnight that the countdown check expects.
    Clock::SetNow(LocalDateTime(2026, 3, 2, 9, 0, 0));
    StartWorld();
    // Two weeks: coins, then a ticket, an income of 30 minutes and plain wood.
    auto& weeks = G::dc().gd->dailyLoginData.dailyLoginWeekData;
    weeks.clear();
    DailyLoginWeekData one{1, {Row("Coin", 50), Row("Wood", 100), Row("Ticket", 1, 15), Row("Income", 30), Row("Diamond", 5),
                               Row("FreeChest", 1), Row("Metal", 9)}};
    // Rewards are numbered through the weeks, so this row of 800 wood is reward 8. No row of week
    // one pays that amount, which makes the change of week visible in the wallet.
    DailyLoginWeekData two{2, {Row("Wood", 800), Row("Coin", 2), Row("Coin", 3), Row("Coin", 4), Row("Coin", 5), Row("Coin", 6),
                               Row("Diamond", 70)}};
    weeks = {one, two};
    // A wood income of 12 a minute.
    auto& p = G::dc().gsd->oneIncomeParm;
    p.catchMaterialC = 1, p.catchMaterialB = 1, p.materialSortingTime = 1, p.catchMaterialT = 0;
    Links().unitValue = [](int id) -> float {
      switch (id) {
        case 110201: return 12;
        case 110301: return 100;
        case 110401: return 60;
        default: return 0;
      }
    };
    Links().currentUnits = [](int b) -> std::vector<std::pair<int, bool>> {
      if (b == 11) return {{110201, true}, {110301, true}, {110401, true}};
      return {};
    };
    // The income row is paid from this figure, so it is checked here first. A fatal failure in
    // SetUp keeps the test body from running on a wrong income.
    ASSERT_EQ(GameManager::Instance()->GetWoodIncome(), Currency(12));
    // Comes last because the world started with another table; the manager has to work out its
    // state again from the rows above.
    M::InitData();
  }
  // The jump is made in one step, so with three days the game sees a single new day and never the
  // days between.
  void NextDays(int days) {
    Clock::Advance(86400.0 * days);
    Frames(70);  // the clock's once-a-second check raises the new day
  }
  DailyLogin* Open() {
    UIManager::Instance()->ShowUI(DailyLogin::kName);
    Frames(3);
    return UIManager::Instance()->GetPanel<DailyLogin>(DailyLogin::kName);
  }
  // Reads the dot after asking for an update, so the answer reflects the present claim state and
  // not an earlier refresh. An absent button or dot counts as no badge.
  bool Badge() {
    engine::Transform* button = engine::Runtime::Current().FindObjectOfType<MainUI>()->transform()->Find(
        "SafeArea/LeftFunctionPanel/DailyLoginButton");
    if (!button) return false;
    button->gameObject()->SetActive(true);  // as once unlocked
    RedDotMgr::Instance()->UpdateRedDot(RedDotTag::DailyLoginRedDot);
    engine::Transform* dot = button->Find("RedDot");
    return dot && dot->gameObject()->GetComponent<RedDot>()->RedDotIsOpen();
  }
  int Item(const char* name) const { return G::dc().GetItemInt(name); }
  // Claims today's reward plainly through the panel; the coins paid.
  void Claim(DailyLogin* panel) {
    panel->ReceiveReward(false);
    // The claim finishes over the following frames and closes the panel, so the next Open shows it
    // afresh.
    Frames(70);
  }
};
}  // namespace

TEST_F(DailyLoginTest, AFreshInstallClaimsDayOneAndCountsDown) {
  EXPECT_EQ(M::TodayIndex(), 1);
  EXPECT_EQ(M::rewardIndex, 1);
  EXPECT_TRUE(M::canTodayReward);
  EXPECT_TRUE(DailyLogin::ShouldShow());
  EXPECT_TRUE(Badge());
  DailyLogin* panel = Open();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->dailyLoginStatuses.size(), 7u);
  EXPECT_TRUE(panel->dailyLoginStatuses[0].canReceive);
  EXPECT_TRUE(panel->claimButton->gameObject()->activeSelf());
  EXPECT_TRUE(panel->doubleButton->gameObject()->activeSelf());
  EXPECT_FALSE(panel->grayButton->gameObject()->activeSelf());

  engine::UIDriver ui(*rt);
  const int coins = Item("Coin");
  // The tap goes to a screen position and not straight to the handler, so a button that is covered
  // or off screen fails the test. The position is optional and must be checked before it is used.
  const auto at = engine::UIDriver::ScreenCenterOf(panel->claimButton->gameObject());
  ASSERT_TRUE(at);
  ui.TapAt(*at);
  Frames(70);
  EXPECT_EQ(Item("Coin"), coins + 50);
  // Three separate facts are stored: that reward 1 is taken, the day on which the last claim was
  // made, and how many rewards are claimed so far.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("dailylogin_reward_1"), 1);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("dailylogin_reward_gained_day"), 1);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("dailylogin_reward_gained_count"), 1);
  // The keys travel with the cloud save.
  EXPECT_TRUE(PlayerPrefsDictionary::IsMarked("dailylogin_reward_gained_count"));
  EXPECT_FALSE(Badge());
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel(DailyLogin::kName)) << "the panel closes after a claim";
  panel = Open();
  EXPECT_TRUE(panel->grayButton->gameObject()->activeSelf());
  // The clock started at 09:00 and has run for a few seconds, so the text reads something like
  // 14:59:57. The full 15:00:00 is accepted as the upper edge.
  const std::string countdown = widgets::LabelOf(panel->grayButton.get())->text;
  EXPECT_EQ(countdown.size(), 8u) << countdown;
  EXPECT_TRUE(countdown.substr(0, 3) == "14:" || countdown == "15:00:00") << "to midnight: " << countdown;
  panel->ReceiveReward(false);  // a second claim the same day
  EXPECT_EQ(Item("Coin"), coins + 50);
}

// The next reward follows the number of claims and not the calendar. Here rewards 1, 2 and 3 fall
// on days 1, 2 and 5, and reward 8 on day 10.
TEST_F(DailyLoginTest, MissedDaysDoNotSkipRewardsAndTheWeeksFollowInTurn) {
  DailyLogin* panel = Open();
  const int coins = Item("Coin"), wood = Item("Wood");
  Claim(panel);  // day 1: row 1
  NextDays(1);
  EXPECT_TRUE(M::canTodayReward) << "the manager took the new day without the panel's help";
  Claim(Open());  // day 2: row 2
  NextDays(3);
  const int diamonds = Item("Diamond");
  Claim(Open());  // day 5: row 3, a ticket
  EXPECT_EQ(Item("Coin"), coins + 50);
  EXPECT_EQ(Item("Wood"), wood + 100);
  EXPECT_EQ(Item("Ticket"), 1);
  // The ticket row also carries 15 diamonds, but without no-ads only the ticket is paid.
  EXPECT_EQ(Item("Diamond"), diamonds);
  // The variable counts rewards and not calendar days: reward 4 is taken on day 6 and reward 7 on
  // day 9.
  for (int day = 4; day <= 7; ++day) {
    NextDays(1);
    Claim(Open());
  }
  EXPECT_EQ(M::ClaimedCount(), 7);
  NextDays(1);
  panel = Open();
  EXPECT_EQ(panel->dailyLoginStatuses[0].day, 8) << "the second week from the next day on";
  // A new reading is needed because wood has moved since the first one: reward 2 paid 100 and
  // reward 4 paid 30 x 12 = 360.
  const int wood8 = Item("Wood");
  Claim(panel);
  EXPECT_EQ(Item("Wood"), wood8 + 800);
  for (int day = 9; day <= 14; ++day) {
    NextDays(1);
    Claim(Open());
  }
  NextDays(1);
  EXPECT_TRUE(M::rewardEnd);
  EXPECT_FALSE(DailyLogin::ShouldShow());
  EXPECT_FALSE(M::canTodayReward);
  panel = Open();
  for (const auto& cell : panel->dailyLoginStatuses) EXPECT_FALSE(cell.canReceive);
  EXPECT_EQ(panel->dailyLoginStatuses[0].day, 8) << "the last week stays shown";
  const int wood15 = Item("Wood");
  // Called directly, past any hidden button, to show that the claim itself refuses once all
  // fourteen rewards are taken.
  panel->ReceiveReward(true);
  EXPECT_EQ(Item("Wood"), wood15);
}

TEST_F(DailyLoginTest, IncomeIsMinutesOfWoodIncomeAndTheDoubleSpendsATicketFirst) {
  // Days 1 to 3 taken; day 4 is the income of 30 minutes.
  for (int d = 1; d <= 3; ++d) {
    PlayerPrefsDictionary::SetInt("dailylogin_reward_" + std::to_string(d), 1);
  }
  // The count has to agree with the keys of the single days: three claimed makes reward 4 the next
  // one.
  PlayerPrefsDictionary::SetInt("dailylogin_reward_gained_count", 3);
  M::InitData();
  DailyLogin* panel = Open();
  // Cell 3 is reward 4, whose 30 stands for minutes: 30 x 12 = 360 wood is shown, not the bare 30.
  EXPECT_EQ(DailyLogin::AmountText(panel->dailyLoginStatuses[3]), Currency(360).GetValueText(""));
  GameManager::Instance()->AddResource(ResourcesType::Ticket, Currency(1), "test");
  const int wood = Item("Wood");
  const int shown = GameManager::curPlayAdCount;
  panel->ClickDouble();
  Frames(70);
  EXPECT_EQ(Item("Wood"), wood + 720) << "30 minutes x 12, doubled";
  EXPECT_EQ(Item("Ticket"), 0);
  EXPECT_EQ(GameManager::curPlayAdCount, shown) << "no ad with a ticket";
  const auto tracked = driftholm::testing::Tracked("daily_login_reward");
  ASSERT_FALSE(tracked.empty());
  // The event carries the number of the reward. The calendar is still at day 1 here, so a 4 can't
  // have come from the clock.
  EXPECT_EQ(tracked.back().value("day", 0), 4);
}

TEST_F(DailyLoginTest, TheDoubleChecksTodayBeforeSpendingAndTheAdPathUsesTheDaysPlacement) {
  DailyLogin* panel = Open();
  Claim(panel);
  GameManager::Instance()->AddResource(ResourcesType::Ticket, Currency(2), "test");
  panel = Open();
  panel->ClickDouble();  // already taken today: the ticket stays
  Frames(3);
  EXPECT_EQ(Item("Ticket"), 2);
  NextDays(1);
  // With no-ads the gate pays at once, the plain claim is hidden and the double is free.
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  const int wood = Item("Wood");
  panel = Open();
  panel->ButtonStatus(true);
  EXPECT_FALSE(panel->claimButton->gameObject()->activeSelf());
  panel->ClickDouble();
  Frames(70);
  // Reward 2 is 100 wood, paid twice.
  EXPECT_EQ(Item("Wood"), wood + 200);
  EXPECT_EQ(Item("Ticket"), 2) << "no-ads spends no ticket";
  const auto ids = driftholm::testing::DesignIds();
  // The design id holds the reward's number, 2, and the way the double was paid for.
  EXPECT_NE(std::find(ids.begin(), ids.end(), "DailyLogin:2:Noads"), ids.end());
}

// With rewards 1 and 2 marked as taken, the ticket row is next. Its cell shows 15 and the claim
// must pay just that, so text and payment have to make the same choice between ticket and
// diamonds.
TEST_F(DailyLoginTest, ATicketShownAsDiamondsUnderNoAdsPaysTheDiamondsShown) {
  PlayerPrefsDictionary::SetInt("dailylogin_reward_1", 1);
  PlayerPrefsDictionary::SetInt("dailylogin_reward_2", 1);
  PlayerPrefsDictionary::SetInt("dailylogin_reward_gained_count", 2);
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  M::InitData();
  DailyLogin* panel = Open();
  EXPECT_EQ(DailyLogin::AmountText(panel->dailyLoginStatuses[2]), "15");
  const int diamonds = Item("Diamond"), tickets = Item("Ticket");
  panel->ReceiveReward(false);
  EXPECT_EQ(Item("Diamond"), diamonds + 15);
  EXPECT_EQ(Item("Ticket"), tickets);
}

TEST_F(DailyLoginTest, AClockMovedBackBlocksClaimsUntilTheStoredDayHasPassed) {
  Claim(Open());
  NextDays(1);
  Claim(Open());  // day 2 taken
  Clock::Advance(-86400.0);  // back to day 1
  Frames(70);
  M::InitData();
  // The stored claim day is 2 and today is 1 again. A stored day ahead of today counts as taken,
  // otherwise setting the clock back would earn another reward.
  EXPECT_TRUE(M::TodayRewarded());
  EXPECT_FALSE(M::canTodayReward);
  const int wood = Item("Wood"), count = M::ClaimedCount();
  DailyLogin* panel = Open();
  for (const auto& cell : panel->dailyLoginStatuses) EXPECT_FALSE(cell.canReceive);
  panel->ReceiveReward(false);
  EXPECT_EQ(M::ClaimedCount(), count);
  EXPECT_EQ(Item("Wood"), wood);
  // From day 1 to day 3, the first day here that lies beyond the stored day 2.
  Clock::Advance(2 * 86400.0);  // day 3
  Frames(70);
  EXPECT_TRUE(M::canTodayReward);
}

TEST_F(DailyLoginTest, TheSeventhDayCellAndTheTextsAreSetOnce) {
  for (int d = 1; d <= 6; ++d) PlayerPrefsDictionary::SetInt("dailylogin_reward_" + std::to_string(d), 1);
  PlayerPrefsDictionary::SetInt("dailylogin_reward_gained_count", 6);
  M::InitData();
  DailyLogin* panel = Open();
  engine::Button* seventh = panel->dailyLoginStatuses[6].receiveButton.get();
  ASSERT_NE(seventh, nullptr);
  EXPECT_EQ(seventh->gameObject()->GetComponent<engine::Image>()->sprite, DailyLogin::rewardBgCanClaim7);
  EXPECT_EQ(panel->dailyLoginStatuses[0].receiveButton->gameObject()->GetComponent<engine::Image>()->sprite,
            DailyLogin::rewardBgClaimed);
  std::string day7 = LinkText("Text_DAY1");
  // The text holds a star where the number goes. Without one, find returns npos and replace
  // throws, which fails the test.
  day7.replace(day7.find('*'), 1, "7");
  const auto text = [panel](const char* path) {
    engine::Transform* t = panel->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<engine::Text>()->text : std::string("missing");
  };
  EXPECT_EQ(text("Panel/Bg/Day7/DayText"), day7);
  EXPECT_EQ(text("Panel/Bg/TopText"), LinkText("Text_DailyLogin_TopText"));
  // If the text lookup gave back its own key, the comparison above would still hold; this line
  // rules that out.
  EXPECT_NE(text("Panel/Bg/TopText"), "Text_DailyLogin_TopText");
}

TEST_F(DailyLoginTest, MidnightRefreshesTheLoginOnceAndAClockSetBackAndForthPaysNothingTwice) {
  int rollovers = 0;
  M::dayRolledOver.Add([&rollovers] { ++rollovers; });
  // Ten seconds before midnight leave room for the claim's frames to run while it is still day 1.
  Clock::SetNow(LocalDateTime(2026, 3, 2, 23, 59, 50));
  Frames(70);
  Claim(Open());  // day 1
  EXPECT_FALSE(M::canTodayReward);
  rollovers = 0;  // the game's own first check of the day is behind us
  Clock::SetNow(LocalDateTime(2026, 3, 3, 0, 0, 5));
  // Long enough for the once-a-second check to run again after the new day, so a second raise
  // would be counted.
  Frames(130);
  EXPECT_EQ(rollovers, 1);
  EXPECT_TRUE(M::canTodayReward);
  Claim(Open());  // day 2
  // All three are compared because the next row is a ticket: paying it would move neither wood nor
  // coins, but it would raise the count.
  const int count = M::ClaimedCount(), wood = Item("Wood"), coins = Item("Coin");
  Clock::SetNow(LocalDateTime(2026, 3, 2, 23, 30, 0));  // an hour back: yesterday
  Frames(130);
  Open()->ReceiveReward(false);
  Clock::SetNow(LocalDateTime(2026, 3, 3, 0, 30, 0));  // and forward again: today, taken
  Frames(130);
  Open()->ReceiveReward(true);
  EXPECT_EQ(M::ClaimedCount(), count);
  EXPECT_EQ(Item("Wood"), wood);
  EXPECT_EQ(Item("Coin"), coins);
  EXPECT_EQ(rollovers, 1) << "the same day is not raised again";
}
