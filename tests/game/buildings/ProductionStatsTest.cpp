// The production counts' measure of a standing loop: the longest stretch of game seconds without a
// catch, a trip, a meal or a sleep, the one still running included.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Runtime.h"
#include "game/buildings/ProductionStats.h"
#include "support/GameFixture.h"

using namespace driftholm;

TEST(ProductionStats, TheLongestStretchWithoutProgressIsTheStall) {
  driftholm::testing::ResetGameStatics();
  auto rt = std::make_unique<engine::Runtime>();
  auto seconds = [&](int n) {
    for (int i = 0; i < n * 10; ++i) rt->StepFrame(0.1);
  };
  seconds(30);
  ProductionStats::Progress();
  EXPECT_NEAR(ProductionStats::StalledSeconds(), 30, 0.11) << "from the start of the run";
  seconds(10);
  ProductionStats::Add("meals", 1);
  EXPECT_NEAR(ProductionStats::StalledSeconds(), 30, 0.11);
  seconds(45);
  EXPECT_NEAR(ProductionStats::StalledSeconds(), 45, 0.11) << "the stretch running now counts";
  ProductionStats::Progress();
  seconds(5);
  EXPECT_NEAR(ProductionStats::StalledSeconds(), 45, 0.11);
  EXPECT_DOUBLE_EQ(ProductionStats::Get("meals"), 1);
  ProductionStats::Reset();
  EXPECT_DOUBLE_EQ(ProductionStats::Get("meals"), 0);
  rt.reset();
  driftholm::testing::ResetGameStatics();
}
