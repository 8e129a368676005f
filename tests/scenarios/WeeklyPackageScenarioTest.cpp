// The weekly package across a week of a running game: bought through the desktop store, claimed
// day by day; a skipped day is lost, and setting the clock back opens nothing a second time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Clock.h"
#include "game/progression/OfflinePanel.h"
#include "game/shop/ShopManager.h"
#include "game/world/GameHost.h"
#include "support/GameFixture.h"
#include "scenarios/Colony.h"

using namespace driftholm;
using driftholm::scenarios::StepFor;
using driftholm::scenarios::Diamonds;

namespace weekly_package_scenario {

namespace {

engine::LocalDateTime Day(int day) { return engine::LocalDateTime(2026, 6, day, 10, 0, 0); }

TEST(WeeklyPackageScenario, EachDayIsClaimedOnceAndNothingOpensTwice) {
  driftholm::testing::ResetGameStatics();
  GameOptions options;
  options.startTime = Day(1);
  GameHost host(options);
  StepFor(host, 5);
  ProductWeeklyPackage* weekly = ShopManager::Instance()->weeklyPackage.get();
  ASSERT_NE(weekly, nullptr);
  EXPECT_EQ(weekly->GetValidOfflineTimeH(), 0) << "not bought yet";
  const int baseCap = OfflinePanel::OfflineCap();
  EXPECT_EQ(host.Summary()["shop"]["weekly"]["active"], false);

  ASSERT_TRUE(weekly->BuyProduct(1));
  StepFor(host, 3);  // the store answers, the grant follows a frame later
  auto shop = host.Summary()["shop"];
  ASSERT_EQ(shop["weekly"]["active"], true);
  EXPECT_EQ(shop["weekly"]["day"], 1);
  EXPECT_EQ(shop["weekly"]["claimable"], true);
  EXPECT_GT(weekly->GetValidOfflineTimeH(), 0);
  // While the package runs the welcome-back panel counts its hours too.
  EXPECT_EQ(OfflinePanel::OfflineCap(), baseCap + static_cast<int>(std::lround(3600 * weekly->GetValidOfflineTimeH())));

  struct Visit {
    int day;
    bool claimable;
  };
  // Day 3 is skipped; then the clock goes back to it.
  const Visit visits[] = {{1, true}, {2, true}, {4, true}, {3, false}, {4, false}, {5, true}};
  for (const Visit& v : visits) {
    SCOPED_TRACE("day " + std::to_string(v.day));
    engine::Clock::SetNow(Day(v.day).AddSeconds(60));
    StepFor(host, 2);
    shop = host.Summary()["shop"];
    EXPECT_EQ(shop["weekly"]["day"], v.day);
    EXPECT_EQ(shop["weekly"]["claimable"], v.claimable);
    const double before = Diamonds(host);
    weekly->GetCurRewards();
    StepFor(host, 2);
    EXPECT_EQ(Diamonds(host) - before, v.claimable ? 50 : 0);
    EXPECT_EQ(host.Summary()["shop"]["weekly"]["claimable"], false);
    EXPECT_GT(weekly->GetValidOfflineTimeH(), 0);
  }
  EXPECT_EQ(weekly->GetRewardCountText(), "[2/7]") << "days 6 and 7 are left";

  engine::Clock::SetNow(Day(8).AddSeconds(60));
  StepFor(host, 2);
  shop = host.Summary()["shop"];
  EXPECT_EQ(shop["weekly"]["active"], false);
  EXPECT_EQ(shop["weekly"]["claimable"], false);
  EXPECT_EQ(weekly->GetValidOfflineTimeH(), 0) << "only while the period runs";
  EXPECT_EQ(OfflinePanel::OfflineCap(), baseCap);
  host.Quit();
  driftholm::testing::ResetGameStatics();
}

}  // namespace

}  // namespace weekly_package_scenario
