/*
 * Checks what the app manager records and reports at login and as play time passes. The login
 * tests set the clock, call Loading and then read the stored preferences and the design events;
 * clearing the static isLogin flag between calls imitates a new run. The play-time tests write
 * allPlayTime directly and call OneSecond, so hours of play need no waiting.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Clock.h"
#include "game/core/CoreServices.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "support/Analytics.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::engine::Clock;
using driftholm::engine::LocalDateTime;

namespace {
class AppMgrTest : public driftholm::testing::WorldFixture {
 protected:
  // The design events of an id; "FirstLogin" counts the first-start marks, which carry the id of
  // the install.
  int Reports(const std::string& id) const {
    const auto e = driftholm::testing::DesignIds();
    if (id == "FirstLogin") {
      // rfind with a start of 0 can match only at the beginning, so this is a prefix test; the
      // rest of the id differs by installation.
      return static_cast<int>(std::count_if(e.begin(), e.end(), [](const std::string& s) { return s.rfind("FirstInGame:", 0) == 0; }));
    }
    return static_cast<int>(std::count(e.begin(), e.end(), id));
  }
};
}  // namespace

TEST_F(AppMgrTest, TheFirstRunMarksTheInstallationAndEachNewDayIsReportedOnce) {
  Clock::SetNow(LocalDateTime(2024, 5, 2, 9, 30, 0));
  AppMgr::Instance()->Loading();
  // The stored stamp is that of midnight, not of 9:30, so it names the day of the first start.
  EXPECT_EQ(PlayerPrefsDictionary::GetString(GameTimeManager::kFirstLoginKey),
            std::to_string(LocalDateTime(2024, 5, 2).ToStamp()));
  EXPECT_EQ(Reports("FirstLogin"), 1);
  EXPECT_EQ(Reports("Login:1"), 1);
  EXPECT_LT(std::stoll(PlayerPrefsDictionary::GetString(AppMgr::kLoginTimeKey)), 0);  // the local-time mark
  EXPECT_TRUE(PlayerPrefsDictionary::HasKey(AppMgr::kOnlineLoginTimeKey));
  AppMgr::Instance()->Loading();  // once per run
  // A second run the same day reports nothing new; one the next day reports day 2.
  AppMgr::isLogin = false;
  Clock::SetNow(LocalDateTime(2024, 5, 2, 21, 0, 0));
  AppMgr::Instance()->Loading();
  EXPECT_EQ(Reports("FirstLogin"), 1);
  EXPECT_EQ(Reports("Login:1"), 1);
  EXPECT_EQ(Reports("Login:2"), 0);
  // Without this reset Loading would count as a repeat within the same run and day 2 would go
  // unreported.
  AppMgr::isLogin = false;
  Clock::SetNow(LocalDateTime(2024, 5, 3, 7, 0, 0));
  AppMgr::Instance()->Loading();
  EXPECT_EQ(Reports("Login:2"), 1);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(AppMgr::lastOnlineDayTag), 2);
}

TEST_F(AppMgrTest, PlayMinutesAreReportedAtGrowingIntervals) {
  struct Case {
    int minutes;
    bool reported;
  };
  // The rows fit steps of 5 minutes after 30, of 10 from 100 and of 30 from 300: 105 fails the
  // step of 10, and 310 passes that but fails the step of 30.
  const Case cases[] = {{1, true},   {30, true},  {31, false}, {35, true},  {99, false}, {100, true},
                        {105, false}, {110, true}, {300, true}, {310, false}, {330, true}, {345, false}};
  for (const auto& c : cases) EXPECT_EQ(AppMgr::IsReportedMinute(c.minutes), c.reported) << c.minutes;
  // Through the per-second hook: the 60th play second reports Online:1.
  auto* clock = GameTimeManager::Instance();
  clock->allPlayTime = 60;
  AppMgr::Instance()->OneSecond();
  EXPECT_EQ(Reports("Online:1"), 1);
  // 1860 seconds is a whole minute, so the missing report is due to the interval and not to the
  // second.
  clock->allPlayTime = 31 * 60;
  AppMgr::Instance()->OneSecond();
  EXPECT_EQ(Reports("Online:31"), 0);
}

TEST_F(AppMgrTest, UnusedAssetsAreUnloadedEverySixMinutesOfPlay) {
  auto* clock = GameTimeManager::Instance();
  // Of these, 360, 720 and 1080 are multiples of 360, which gives three passes; their neighbours
  // must not trigger one.
  for (int s : {359, 360, 361, 719, 720, 1080}) {
    clock->allPlayTime = s;
    AppMgr::Instance()->OneSecond();
  }
  EXPECT_EQ(AppMgr::unloadPasses, 3);
  EXPECT_EQ(engine::Assets::Current().unloadPasses(), 3);
}

TEST_F(AppMgrTest, LoginMarksKeepTheLocalTimeInUtcTicks) {
  // 2024-01-01 00:00 local, one hour ahead of UTC.
  const std::int64_t packed = AppMgr::PackedDateTime(LocalDateTime(2024, 1, 1), 3600);
  EXPECT_LT(packed, 0);
  // Bit 63 is a mark that makes the value negative, so it is masked off before comparing. The hour
  // ahead of UTC is subtracted as 3600 s times 10,000,000 ticks.
  EXPECT_EQ(static_cast<std::uint64_t>(packed) & ~(std::uint64_t{1} << 63), 638396640000000000ULL - 36000000000ULL);
}
