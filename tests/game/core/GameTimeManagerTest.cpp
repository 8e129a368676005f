/*
 * Checks the game's clock: new days and weeks, time spent away, the reward panel for it, play time
 * and the texts for time spans. The wall clock and the game's frames are moved separately, which
 * lets a test play normally, sleep through hours or set the clock back. A check that runs once a
 * second of play compares the wall clock with stamps saved in the preferences and raises the
 * events the fixture counts. Time away raises the world's event from 60 seconds and the whole
 * game's from 300, and a longer absence also leaves a reward pending until ChangeOfflineTime
 * acknowledges it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "game/core/CoreLinks.h"
#include "game/core/CoreServices.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::engine::Clock;
using driftholm::engine::LocalDateTime;

namespace {
class GameTimeManagerTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // Set after the base set-up, so this date is the one in force when a test begins. The Monday
    // of its week is 4 March, which the week tests count from.
    Clock::SetNow(LocalDateTime(2024, 3, 6, 10, 0, 0));  // a Wednesday
  }
  // Starts the world and lets the clock make its first check.
  void Start() {
    StartWorld();
    clock = GameTimeManager::Instance();
    Seconds(1);
    // The handlers come after the first second, so the day and week that the first check raises
    // are not counted and tests begin with both counters at zero.
    GameTimeManager::DailyRefreshAction.Add([this] { ++days; });
    GameTimeManager::WeekRefreshAction.Add([this] { ++weeks; });
    GameTimeManager::OfflineRefreshAction.Add([this](float s) { away.push_back(s); });
    GameTimeManager::AllOfflineRefreshAction.Add([this](float s) { allAway.push_back(s); });
  }
  // Seconds of play: the wall clock moves with the game.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) {
      // The wall clock moves before the frames, so the check within these 50 frames of 0.02 s
      // already sees the new second.
      Clock::Advance(1);
      Frames(50, 0.02);
    }
  }
  // The wall clock jumps while the game stands (the device slept), then one second of play.
  void Away(double seconds) {
    // The second of play that follows counts as well, so the check sees seconds + 1: Away(59) is
    // reported as 60.
    Clock::Advance(seconds);
    Seconds(1);
  }
  // Stamps are stored as text. std::stoll throws on a missing or unreadable one, which ends the
  // test instead of comparing with a made-up number.
  std::int64_t WorldStamp() const { return std::stoll(PlayerPrefsDictionary::GetString(GameTimeManager::WorldStampKey())); }

  GameTimeManager* clock = nullptr;
  int days = 0, weeks = 0;
  // Seconds reported by the world's event and by the whole game's event, kept apart because their
  // thresholds differ.
  std::vector<float> away, allAway;
};
}  // namespace

TEST_F(GameTimeManagerTest, TheFirstCheckOfAGameRaisesTheDayAndTheWeekOnce) {
  // Start() is not used here, since it attaches its handlers after the very check this test is
  // about. Three seconds give the check the chance to repeat itself, which it must not do.
  StartWorld();
  clock = GameTimeManager::Instance();
  GameTimeManager::DailyRefreshAction.Add([this] { ++days; });
  GameTimeManager::WeekRefreshAction.Add([this] { ++weeks; });
  Seconds(3);
  EXPECT_EQ(days, 1);
  EXPECT_EQ(weeks, 1);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(GameTimeManager::kLoginDayKey), 1);
  EXPECT_EQ(std::stoll(PlayerPrefsDictionary::GetString(GameTimeManager::kWeekKey)),
            LocalDateTime(2024, 3, 4).ToStamp());  // that week's Monday
}

TEST_F(GameTimeManagerTest, ANewDayIsRaisedOnceAtTheFirstCheckAfterMidnight) {
  Start();
  // Two seconds lead to 23:59:59, still the same day. Four more lead to 00:00:03, which gives the
  // new day and the 3 seconds of online time.
  Clock::SetNow(LocalDateTime(2024, 3, 6, 23, 59, 57));
  Seconds(2);
  EXPECT_EQ(days, 0);
  Seconds(4);
  EXPECT_EQ(days, 1);
  EXPECT_EQ(clock->GetTodayIndex(), 2);
  EXPECT_EQ(clock->onlineIntradayTime, 3);  // today's count started again at midnight
  EXPECT_EQ(weeks, 0);  // a Thursday: the same week
  Clock::SetNow(LocalDateTime(2024, 3, 11, 8, 0, 0));  // the next Monday
  Seconds(1);
  // The jump skips several midnights but raises the day just once, so handlers must not count
  // calendar days by the number of events.
  EXPECT_EQ(days, 2);
  EXPECT_EQ(weeks, 1);
}

TEST_F(GameTimeManagerTest, TimeAwayBelowAMinuteRaisesNothingAndAMinuteRaisesTheWorldsEvent) {
  Start();
  Away(58);  // 59 s since the last check
  EXPECT_TRUE(away.empty());
  const std::int64_t stamp = WorldStamp();
  // The stamp moves on even when the gap is too short to report, so short gaps do not add up: the
  // next one is reported as 60, not 119.
  EXPECT_EQ(stamp, Clock::NowStamp());  // renewed
  Away(59);
  ASSERT_EQ(away.size(), 1u);
  EXPECT_FLOAT_EQ(away[0], 60);
  // Sixty seconds are below the panel's minimum: acknowledged at once.
  EXPECT_FALSE(clock->isShowOffinePanel);
  EXPECT_EQ(clock->PendingOfflineSeconds(), 0);
  Frames(10);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel("OfflinePanel"));
}

TEST_F(GameTimeManagerTest, TheGameAsAWholeCountsFromFiveMinutes) {
  Start();
  Away(298);
  EXPECT_TRUE(allAway.empty());
  Away(299);
  ASSERT_EQ(allAway.size(), 1u);
  // 300 and not 599: the 299 seconds before were too short for an event but still renewed the
  // stamp.
  EXPECT_FLOAT_EQ(allAway[0], 300);
}

TEST_F(GameTimeManagerTest, LongerThanTheMinimumOpensThePanelAndItsRewardWaitsUntilTaken) {
  Start();
  Away(1199);
  ASSERT_EQ(away.size(), 1u);
  EXPECT_FLOAT_EQ(away[0], 1200);
  EXPECT_TRUE(clock->isShowOffinePanel);
  EXPECT_EQ(clock->PendingOfflineSeconds(), 1200);
  // The catch-up is done: the stamp moved on with it, and play time is not counted as away.
  EXPECT_EQ(WorldStamp(), Clock::NowStamp());
  Frames(10);
  auto* panel = UIManager::Instance()->GetPanel<PanelBase>("OfflinePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel("OfflinePanel"));
  // Playing on with the panel open must neither raise the event again nor leave the stamp behind.
  // Otherwise these two minutes would be credited as time away later.
  Seconds(120);
  EXPECT_EQ(away.size(), 1u);
  EXPECT_EQ(WorldStamp(), Clock::NowStamp());
  // Acknowledging ends the pending reward. Until this call the seconds are kept, however long the
  // panel stays open.
  clock->ChangeOfflineTime();
  EXPECT_FALSE(clock->isShowOffinePanel);
  EXPECT_EQ(clock->PendingOfflineSeconds(), 0);
  Seconds(5);
  EXPECT_EQ(away.size(), 1u);
}

TEST_F(GameTimeManagerTest, ARewardLeftPendingByAnEndedRunIsOfferedAgainWithoutASecondCatchUp) {
  Start();
  Away(999);
  ASSERT_EQ(away.size(), 1u);
  ASSERT_EQ(clock->PendingOfflineSeconds(), 1000);
  // The world starts again before the panel was acknowledged.
  GameManager::Instance()->ReloadLevel();
  Frames(300);
  ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
  // A vector of its own keeps the events of the restarted world apart from the one already stored
  // in away.
  std::vector<float> after;
  GameTimeManager::OfflineRefreshAction.Add([&after](float s) { after.push_back(s); });
  Seconds(2);
  EXPECT_TRUE(after.empty());  // the timers caught up once already
  EXPECT_TRUE(clock->isShowOffinePanel);
  // Still the amount of the first event: the reload neither loses it nor adds the seconds played
  // since.
  EXPECT_EQ(clock->PendingOfflineSeconds(), 1000);
  Frames(10);
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel("OfflinePanel"));
}

TEST_F(GameTimeManagerTest, WhileTheGuideRunsNoTimeAwayAccrues) {
  Start();
  NoviceGuidance::Instance()->isFinishGuide = false;
  Away(3600);
  EXPECT_TRUE(away.empty());
  // If the stamp had stood still during the guide, the first check after it would report the whole
  // hour. Nothing is raised, so the stamp was carried along.
  NoviceGuidance::Instance()->isFinishGuide = true;
  Seconds(2);
  EXPECT_TRUE(away.empty());
}

TEST_F(GameTimeManagerTest, ThePanelWaitsForOpenPopupsAndKeepsTheSecondsOfTheEvent) {
  Start();
  UIManager::Instance()->ShowPopUI("ResourcesTips");
  Frames(5);
  ASSERT_TRUE(UIManager::Instance()->IsShowPanel("ResourcesTips"));
  Away(400);
  ASSERT_EQ(away.size(), 1u);
  // The event itself came at once; only the panel is held back, and its retries during these
  // seconds must keep failing while the popup is open.
  Seconds(3);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel("OfflinePanel"));
  UIManager::Instance()->HideUI("ResourcesTips");
  Frames(40);  // the next retry comes within half a second
  ASSERT_TRUE(UIManager::Instance()->IsShowPanel("OfflinePanel"));
  auto* panel = UIManager::Instance()->GetPanel<PanelBase>("OfflinePanel");
  ASSERT_NE(panel, nullptr);
}

TEST_F(GameTimeManagerTest, ClockChangesWhilePlaying) {
  // Time stamps are the local clock as it reads, so a daylight-saving change is a jump of an hour.
  struct Case {
    const char* what;
    LocalDateTime before;
    double jump;
    std::vector<float> raised;  // the world's time-away events of the next check
  };
  const std::vector<Case> cases = {
      {"set back an hour", LocalDateTime(2024, 3, 6, 12, 0, 0), -3600, {}},
      {"daylight saving ends", LocalDateTime(2024, 10, 27, 2, 59, 0), -3600, {}},
      {"daylight saving starts", LocalDateTime(2024, 3, 31, 1, 59, 59), 3600, {3600}},
      {"set a day ahead", LocalDateTime(2024, 3, 6, 12, 0, 0), 86400, {86400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework sets the fixture up once per test, so each case tears the world down and
    // builds it again by hand. The new store keeps the stamps of one case from reaching the next.
    TearDown();
    store = engine::PrefStore::InMemory();
    SetUp();
    // These members belong to the test object and survive the rebuild, so they are reset by hand.
    days = weeks = 0;
    away.clear();
    allAway.clear();
    // Has to follow SetUp, which puts the clock back to its own date.
    Clock::SetNow(c.before);
    Start();
    const std::int64_t stamp = WorldStamp();
    const int today = clock->GetTodayIndex();
    Clock::Advance(c.jump);
    // Only game time passes here. The wall clock stays where the jump left it, so the check sees
    // exactly the jump, such as 3600, with no extra second.
    Frames(50, 0.02);
    EXPECT_EQ(away, c.raised);
    if (c.jump < 0) {
      // Nothing is credited and the stamp waits until the clock passes it again.
      EXPECT_EQ(WorldStamp(), stamp);
      EXPECT_EQ(clock->GetTodayIndex(), today);
      // Takes the jump back and adds 30 s, so the clock stands 30 s past the unchanged stamp,
      // below the minute. Had the stamp followed the clock back, 3630 s would be credited here.
      Clock::Advance(-c.jump + 30);
      Frames(50, 0.02);
      EXPECT_TRUE(away.empty());
    }
    if (c.jump == 86400) {
      EXPECT_EQ(days, 1);
    }
  }
}

TEST_F(GameTimeManagerTest, AClockSetBackWhileARewardWaitsNeverMovesTheStampBack) {
  Start();
  Away(1199);
  ASSERT_EQ(away.size(), 1u);
  ASSERT_TRUE(clock->isShowOffinePanel);
  const std::int64_t stamp = WorldStamp();
  // The clock now reads a day before the stamp. The seconds played meanwhile and the taking of the
  // reward would both normally renew the stamp, and both must leave it alone.
  Clock::Advance(-86400);
  Seconds(5);
  EXPECT_EQ(WorldStamp(), stamp) << "played seconds while the clock is back do not pull the stamp back";
  EXPECT_TRUE(engine::Log::Contains("after now (the clock was set back)", engine::LogLevel::Error));
  clock->ChangeOfflineTime();  // the reward is taken while the clock is still back
  EXPECT_EQ(WorldStamp(), stamp);
  EXPECT_EQ(clock->PendingOfflineSeconds(), 0);
  Clock::Advance(86400 + 3600);
  Seconds(1);
  ASSERT_EQ(away.size(), 2u);
  // The clock ends 5 + 3600 + 1 = 3606 s past the stamp, within the tolerance of 10. A stamp
  // pulled back would have credited the lost day as well.
  EXPECT_NEAR(away[1], 3600, 10) << "only the hour that passed after the stamp";
}

TEST_F(GameTimeManagerTest, AStampBeforeTheFirstStartCountsAsNoTimeAway) {
  // Three numbers far too early to be a real stamp and one text that is no number; they must all
  // be treated alike.
  for (const char* planted : {"0", "-1", "86400", "soon"}) {
    SCOPED_TRACE(planted);
    TearDown();
    store = engine::PrefStore::InMemory();
    SetUp();
    away.clear();
    allAway.clear();
    Start();
    // Planted after Start, so it is a running check that meets the bad value in both places.
    PlayerPrefsDictionary::SetString(GameTimeManager::WorldStampKey(), planted);
    PlayerPrefsDictionary::SetString(GameTimeManager::kAllStampKey, planted);
    engine::Log::Clear();
    Seconds(3);
    EXPECT_TRUE(away.empty());
    EXPECT_TRUE(allAway.empty());
    EXPECT_EQ(clock->PendingOfflineSeconds(), 0);
    EXPECT_NEAR(static_cast<double>(WorldStamp()), static_cast<double>(Clock::NowStamp()), 2) << "renewed";
    std::size_t lines = 0;
    for (const auto& line : engine::Log::Lines()) {
      // The quotes around the key make the search match this key alone and not a longer one that
      // contains it.
      if (line.level == engine::LogLevel::Error && line.text.find("\"" + GameTimeManager::WorldStampKey() + "\"") != std::string::npos) ++lines;
    }
    // Three checks have run, but the first one renews the stamp, so the later ones find a good
    // value and have nothing to report.
    EXPECT_EQ(lines, 1u) << "one line, not one a second";
    Frames(1);
    const auto aside = store->KeysKeptAside();
    // The replaced value is not simply lost: the store lists its key among those kept aside.
    EXPECT_NE(std::find(aside.begin(), aside.end(), GameTimeManager::WorldStampKey()), aside.end());
  }
}

TEST_F(GameTimeManagerTest, WeeksBeginOnMondayAndASundayBelongsToThePreviousMonday) {
  struct Case {
    LocalDateTime now;
    LocalDateTime monday;
  };
  const Case cases[] = {
      {LocalDateTime(2024, 3, 10, 23, 0, 0), LocalDateTime(2024, 3, 4)},   // Sunday: six days back
      {LocalDateTime(2024, 3, 11, 0, 0, 0), LocalDateTime(2024, 3, 11)},   // Monday midnight
      {LocalDateTime(2024, 3, 6, 10, 0, 0), LocalDateTime(2024, 3, 4)},
  };
  for (const auto& c : cases) {
    Clock::SetNow(c.now);
    // No world is started, as the function is static and needs only the clock. The result is the
    // midnight that opens the week, so Monday 00:00 maps to itself.
    EXPECT_EQ(GameTimeManager::GetWeekenTimeStamp(), c.monday.ToStamp()) << c.now.ToString();
  }
}

TEST_F(GameTimeManagerTest, LoginDaysCountCalendarDays) {
  Start();
  EXPECT_EQ(clock->GetActualDay(), 1);
  Clock::SetNow(LocalDateTime(2024, 3, 6, 23, 30, 0));
  EXPECT_EQ(clock->GetActualDay(), 1);
  Clock::SetNow(LocalDateTime(2024, 3, 7, 0, 30, 0));
  // Just one hour after the check before, but the date has changed. The count goes by date and not
  // by spans of 24 hours.
  EXPECT_EQ(clock->GetActualDay(), 2);
  // Asking again on the same day must not count the day twice.
  EXPECT_EQ(clock->GetActualDay(), 2);
}

TEST_F(GameTimeManagerTest, PlaySecondsCountOnlyWithFocus) {
  Start();
  const int before = clock->allPlayTime;
  // 250 frames of 0.02 s are 5 seconds. The wall clock stands still meanwhile, so play time is
  // counted from the game's own time.
  Frames(250, 0.02);
  EXPECT_EQ(clock->allPlayTime, before + 5);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(GameTimeManager::kTotalPlayKey), before + 5);
  AppMgr::Instance()->OnApplicationFocus(false);
  Frames(250, 0.02);
  EXPECT_EQ(clock->allPlayTime, before + 5);
  AppMgr::Instance()->OnApplicationFocus(true);
  Frames(50, 0.02);
  // Only the second played after focus returned is added; the five without focus are not made up.
  EXPECT_EQ(clock->allPlayTime, before + 6);
}

TEST(GameTimeTexts, CountdownsAndSpans) {
  EXPECT_EQ(GameTimeManager::GetTimeWithHours(3725), "01:02:05");
  // Fractions are cut off, not rounded, so a countdown does not show a minute that has not been
  // reached.
  EXPECT_EQ(GameTimeManager::GetTimeWithHours(59.9f), "00:00:59");
  // Hours run on past 24 and may take three digits; there is no part for days.
  EXPECT_EQ(GameTimeManager::GetTimeWithHours(360000), "100:00:00");
  EXPECT_EQ(GameTimeManager::GetTimeWithHours(-5), "00:00:00");
  const CoreLinks game = Links();
  // Without a translator the keys appear in the text, which shows how it is put together: 125 s is
  // 2 minutes and 5 seconds, and the hour part is left out when it is zero.
  Links().text = nullptr;  // untranslated: the keys show
  EXPECT_EQ(GameTimeManager::GetTimeWithHours_Language(125), "2Text_Minu5Text_Seconds");
  EXPECT_EQ(GameTimeManager::GetTimeWithHours_Language(3725), "1Text_Hour2Text_Minu5Text_Seconds");
  Links() = game;
  Clock::SetNow(LocalDateTime(2024, 3, 6, 22, 30, 15));
  // From 22:30:15 to midnight is 1 h 29 min 45 s, that is 3600 + 1740 + 45 = 5385.
  EXPECT_EQ(GameTimeManager::GetToNextDayDistanceTime(), 5385);
  EXPECT_EQ(GameTimeManager::GetToNextDayDistanceTimeWithHours(), "01:29:45");
  EXPECT_EQ(GameTimeManager::GetDateTime(-1), LocalDateTime(2024, 3, 6));
  EXPECT_EQ(GameTimeManager::TimeDistance(std::to_string(LocalDateTime(2024, 3, 6, 22, 0, 0).ToStamp())), 1815);
  // The clock is shared by the whole process and this test has no fixture to reset it, so later
  // tests would otherwise run on the fixed date.
  Clock::UseSystem();
}
