#include <gtest/gtest.h>

#include <filesystem>

#include "engine/PrefStore.h"
#include "game/world/GameHost.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
std::filesystem::path FreshSaveDir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / ("driftholm-scenario-" + std::string(name) + "-" +
                                                        std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

nlohmann::json Play(const std::filesystem::path& saveDir, double seconds) {
  driftholm::testing::ResetGameStatics();
  GameOptions options;
  options.saveDir = saveDir;
  GameHost host(options);
  const double dt = 1.0 / 60.0;
  for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i) host.Step(dt);
  host.Quit();
  return host.Summary();
}
}  // namespace

TEST(ColdStart, TenMinutesThenRestartKeepsTheWalletAndGrantsWoodOnce) {
  auto dir = FreshSaveDir("cold");
  auto first = Play(dir, 600);
  ASSERT_TRUE(first["loadingFinished"].get<bool>());
  ASSERT_TRUE(first["wallet"].contains("Wood"));
  auto second = Play(dir, 5);
  EXPECT_TRUE(second["loadingFinished"].get<bool>());
  EXPECT_EQ(second["wallet"], first["wallet"]);  // the starting wood came once
  // The free buildings and units of world 1 start at level 1, the rest wait locked.
  ASSERT_TRUE(first["levels"].is_object());
  EXPECT_EQ(first["levels"].value("10", -1), 1);
  EXPECT_EQ(first["levels"].value("100101", -1), 1);
  EXPECT_EQ(first["levels"].value("13", -1), 0);
  EXPECT_EQ(second["levels"], first["levels"]);
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}
