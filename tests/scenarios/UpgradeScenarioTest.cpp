#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "game/buildings/BuildingServices.h"
#include "game/core/CoreServices.h"
#include "game/world/GameHost.h"
#include "game/core/GameManager.h"
#include "scenarios/Steps.h"
#include "support/GameFixture.h"
#include "scenarios/Colony.h"

using namespace driftholm;
using driftholm::scenarios::FreshSaveDir;
using driftholm::scenarios::StepFor;

namespace upgrade_scenario {

namespace {
}  // namespace

TEST(UpgradeScenario, UpgradesABuildingLevelAndARunningConstructionSurviveARestart) {
  auto dir = FreshSaveDir("scenario-upgrade");
  GameOptions options;
  options.saveDir = dir;
  nlohmann::json before;
  int elapsed = 0;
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
    driftholm::testing::SetStarLevel(1);
    um->UpgradeBuilding(11);
    auto upgradeTimer = BuildingMakeTime::GetMakeTime(11);
    ASSERT_NE(upgradeTimer, nullptr);
    EXPECT_EQ(upgradeTimer->makeMaxTime, 30);  // level 1's construction time
    StepFor(host, 20);
    EXPECT_EQ(um->GetBuildingLevel(11), 1);  // the level comes with the timer's end
    StepFor(host, 12);
    EXPECT_EQ(um->GetBuildingLevel(11), 2);
    EXPECT_FALSE(BuildingMakeTime::IsMaking(11));
    um->UpgradeUnit(110101);
    EXPECT_EQ(um->GetUnitLevel(110101), 11);

    // Start the fish catcher's 60 s unlock and quit a third of the way through.
    um->MakeUnlockBuilding(13);
    auto unlockTimer = BuildingMakeTime::GetMakeTime(13);
    ASSERT_NE(unlockTimer, nullptr);
    EXPECT_EQ(unlockTimer->makeMaxTime, 60);
    StepFor(host, 20);
    elapsed = unlockTimer->makeNowTime;
    EXPECT_GE(elapsed, 19);
    EXPECT_LE(elapsed, 21);
    EXPECT_EQ(um->GetBuildingLevel(13), 0);
    before = um->LevelsSummary();
    host.Quit();
  }
  {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    // The unlock timer is back as soon as the building pass has run, with its elapsed time.
    std::shared_ptr<BuildingMakeTime> unlockTimer;
    for (int i = 0; i < 600 && !(LoadingManager::isLoadSceneFinish && unlockTimer); ++i) {
      host.Step(1.0 / 60.0);
      if (!unlockTimer) unlockTimer = BuildingMakeTime::GetMakeTime(13);
    }
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
    ASSERT_NE(unlockTimer, nullptr);
    EXPECT_EQ(unlockTimer->makeMaxTime, 60);
    EXPECT_GE(unlockTimer->makeNowTime, elapsed);
    EXPECT_LE(unlockTimer->makeNowTime, elapsed + 1);
    EXPECT_FALSE(unlockTimer->isComplete);
    EXPECT_TRUE(BuildManager::Instance()->GetBuild(13)->needMakeUnlock);
    auto* um = UpgradeManager::Instance();
    EXPECT_TRUE(um->GetBuildingData(13)->isUnlocking);
    EXPECT_EQ(um->LevelsSummary(), before);
    EXPECT_EQ(um->GetBuildingData(11)->level, 2);
    EXPECT_EQ(um->GetUnitData(110101)->level, 11);
    EXPECT_FALSE(um->GetUnitData(110101)->isLimited);

    // It runs on from there: the rest of its time, not a fresh minute.
    const int remaining = unlockTimer->makeMaxTime - unlockTimer->makeNowTime;
    StepFor(host, remaining - 2);
    EXPECT_EQ(um->GetBuildingLevel(13), 0);
    StepFor(host, 4);
    EXPECT_EQ(um->GetBuildingLevel(13), 1);
    EXPECT_EQ(BuildingMakeTime::GetMakeTime(13), nullptr);
    EXPECT_TRUE(BuildManager::Instance()->GetBuild(13)->IsUnlock());
    host.Quit();
  }
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}

}  // namespace upgrade_scenario
