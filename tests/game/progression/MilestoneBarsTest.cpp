#include <gtest/gtest.h>

#include "game/progression/MilestoneBars.h"

namespace driftholm::milestone_bars {
namespace {

TEST(MilestoneBars, EachMilestoneFillsItsOwnPartOfTheBar) {
  struct Case {
    std::vector<int> targets;
    int done, progress;
    float fill;
  };
  const Case cases[] = {
      {{5, 15, 30}, 1, 8, 1.0f / 3 + (1.0f / 3) * 3 / 10},  // 0.433
      {{5, 15, 30}, 3, 30, 1},                               // all claimed
      {{5, 10, 20, 40}, 2, 12, 0.55f},                       // the handbook's four
      {{5, 15, 30}, 0, 0, 0},
      {{}, 0, 0, 1},
  };
  for (const Case& c : cases) EXPECT_NEAR(Fill(c.targets, c.done, c.progress), c.fill, 1e-4) << c.done << " " << c.progress;
  EXPECT_NEAR(Fill({5, 15, 30}, 1, 8), 0.433f, 1e-3);
}

TEST(MilestoneBars, ScrollTargetsStayWithinTheBarForShortRows) {
  // The handbook: eight milestones, three taken.
  EXPECT_NEAR(HandbookScrollX(8, 3), 1.0f / 8 + 1.0f / 6, 1e-5);
  EXPECT_NEAR(HandbookScrollX(8, 2), 1.0f / 8, 1e-5);
  EXPECT_EQ(HandbookScrollX(8, 1), 0);
  // The task list: u/2, then spread over n - 2.
  EXPECT_NEAR(TaskScrollX(6, 2), 1.0f / 12, 1e-5);
  EXPECT_NEAR(TaskScrollX(6, 3), 1.0f / 12 + (1.05f - 1.0f / 6) / 4, 1e-5);
  EXPECT_NEAR(TaskScrollX(6, 5), 1.0f / 12 + 3 * (1.063f - 1.0f / 6) / 4, 1e-5);
  // Two milestones or fewer would divide by n - 2 <= 0; far along, a long row would run past the end.
  for (int n : {1, 2}) {
    for (int g = 0; g <= 3; ++g) {
      const float task = TaskScrollX(n, g), book = HandbookScrollX(n, g);
      EXPECT_GE(task, 0);
      EXPECT_LE(task, 1);
      EXPECT_GE(book, 0);
      EXPECT_LE(book, 1);
    }
  }
  EXPECT_EQ(HandbookScrollX(4, 4), 1);
}

}  // namespace
}  // namespace driftholm::milestone_bars
