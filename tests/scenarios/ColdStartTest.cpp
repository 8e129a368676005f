/*
 * Runs a host twice over one save directory, ten minutes and then five seconds, and compares the
 * two summaries to see what a restart preserves.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/PrefStore.h"
#include "game/world/GameHost.h"
#include "scenarios/Steps.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace cold_start {

namespace {
nlohmann::json PlayAndQuit(const std::filesystem::path& saveDir, double seconds) {
  driftholm::testing::ResetGameStatics();
  GameOptions options;
  options.saveDir = saveDir;
  GameHost host(options);
  const double dt = 1.0 / 60.0;
  // Adding half a frame before the cast rounds to the nearest count, so a quotient just under
  // 36000 for 600 seconds doesn't lose a frame.
  for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i) host.Step(dt);
  host.Quit();
  return host.Summary();
}
}  // namespace

TEST(ColdStart, TenMinutesThenRestartKeepsTheWalletAndGrantsWoodOnce) {
  auto dir = scenarios::FreshSaveDir("scenario-cold");
  auto first = PlayAndQuit(dir, 600);
  ASSERT_TRUE(first["loadingFinished"].get<bool>());
  ASSERT_TRUE(first["wallet"].contains("Wood"));
  auto second = PlayAndQuit(dir, 5);
  EXPECT_TRUE(second["loadingFinished"].get<bool>());
  EXPECT_EQ(second["wallet"], first["wallet"]);  // the starting wood came once
  // The free buildings and units of world 1 start at level 1, the rest wait locked.
  ASSERT_TRUE(first["levels"].is_object());
  // The default of -1 makes a missing key fail the check; a default of 0 would let an absent
  // building 13 pass as locked.
  EXPECT_EQ(first["levels"].value("10", -1), 1);
  EXPECT_EQ(first["levels"].value("100101", -1), 1);
  EXPECT_EQ(first["levels"].value("13", -1), 0);
  EXPECT_EQ(second["levels"], first["levels"]);
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}

}  // namespace cold_start
