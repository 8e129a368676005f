#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "game/buildings/UpgradeManager.h"
#include "game/core/CoreServices.h"
#include "game/core/GameHost.h"
#include "game/core/GameManager.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
std::filesystem::path FreshSaveDir() {
  auto dir = std::filesystem::temp_directory_path() / ("driftholm-scenario-upgrade-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

void StepFor(GameHost& host, double seconds) {
  const double dt = 1.0 / 60.0;
  for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i) host.Step(dt);
}
}  // namespace

TEST(UpgradeScenario, UpgradesAndABuildingLevelSurviveARestart) {
  auto dir = FreshSaveDir();
  GameOptions options;
  options.saveDir = dir;
  nlohmann::json before;
  {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    StepFor(host, 5);
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
    auto* um = UpgradeManager::Instance();
    GameManager::Instance()->AddResource(ResourcesType::Wood, Currency(1000000), "test");
    // Upgrade the material catcher's units over a minute of play, a step every few seconds.
    for (int round = 0; round < 12; ++round) {
      for (int unit : {110101, 110201, 110401}) um->UpgradeUnit(unit);
      um->UnlockUnit(110301);
      StepFor(host, 5);
    }
    for (int i = 0; i < 10; ++i) um->UpgradeUnit(110301);
    EXPECT_EQ(um->GetUnitLevel(110101), 10);  // held at 10 by the building level
    auto* building = um->GetBuildingData(11);
    EXPECT_FLOAT_EQ(building->progress, 1);
    GameManager::Instance()->AddResource(ResourcesType::Star, Currency(1), "test");
    um->UpgradeBuilding(11);
    StepFor(host, 30);
    um->MakeCompletedBuilding(11);  // the construction timer's end
    EXPECT_EQ(um->GetBuildingLevel(11), 2);
    um->UpgradeUnit(110101);
    EXPECT_EQ(um->GetUnitLevel(110101), 11);
    StepFor(host, 2);
    before = um->LevelsSummary();
    host.Quit();
  }
  {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    StepFor(host, 5);
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
    auto* um = UpgradeManager::Instance();
    EXPECT_EQ(um->LevelsSummary(), before);
    EXPECT_EQ(um->GetBuildingData(11)->level, 2);
    EXPECT_EQ(um->GetUnitData(110101)->level, 11);
    EXPECT_FALSE(um->GetUnitData(110101)->isLimited);
    host.Quit();
  }
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}
