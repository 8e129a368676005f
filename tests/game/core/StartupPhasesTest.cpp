/*
 * Checks that the start-up phases are wired to the right subsystems and that start-up runs its
 * steps once and can be held back. Subsystems register with Startup under a phase and an owner
 * name, and the game manager works through the phases while the world scene loads. The tests read
 * the registered owners directly, or load the world and look at the recorded calls and the flags
 * it leaves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/buildings/RepairCtrl.h"
#include "game/core/CoreServices.h"
#include "game/core/GameManager.h"
#include "game/core/StartupPhases.h"
#include "game/progression/collection/CollectionManager.h"
#include "game/progression/collection/CustomConditionManager.h"
#include "game/progression/rewards/ChestManager.h"
#include "game/sdk/SDKManager.h"
#include "game/world/GameAssembly.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::testing::WorldFixture;

namespace {
class StartupPhasesTest : public WorldFixture {};
}  // namespace

TEST_F(StartupPhasesTest, EachPhaseIsTakenByTheSubsystemThatOwnsIt) {
  struct Row {
    StartupPhase phase;
    std::vector<std::string> owners;
  };
  // The owner lists are compared as vectors, so their order counts too: for CreateSdk, sdk must
  // come before debug. A subsystem that joins or leaves a phase needs its row changed here.
  const Row rows[] = {
      {StartupPhase::CreateSdk, {"sdk", "debug"}},
      {StartupPhase::LoadUpgradeData, {"buildings"}},
      {StartupPhase::LoadMissions, {"progression"}},
      {StartupPhase::LoadMunicipal, {"progression"}},
      {StartupPhase::LoadAdData, {"sdk"}},
      {StartupPhase::LoadFishingData, {"fishing"}},
      {StartupPhase::CreateHud, {"ui", "debug"}},
      {StartupPhase::InitConstructionTimers, {"buildings"}},
      {StartupPhase::InitShop, {"shop"}},
      {StartupPhase::InitTutorial, {"tutorial"}},
      {StartupPhase::InitBuildings, {"buildings"}},
      {StartupPhase::InitUpgrades, {"buildings"}},
      {StartupPhase::InitStarLevel, {"progression"}},
      {StartupPhase::InitConditions, {"progression"}},
      {StartupPhase::InitCollection, {"progression"}},
      {StartupPhase::InitSurvivors, {"actors", "panels"}},
      {StartupPhase::InitDirectorValues, {"actors"}},
      {StartupPhase::InitExploration, {"progression"}},
      {StartupPhase::PlaceDrops, {"progression"}},
      {StartupPhase::HookWorkPosts, {"actors"}},
      {StartupPhase::InitChests, {"progression"}},
      {StartupPhase::InitDailyLogin, {"progression"}},
      {StartupPhase::InitDirectors, {"actors"}},
      {StartupPhase::InitComplete, {"buildings", "progression"}},
      {StartupPhase::StartClock, {"panels"}},
      {StartupPhase::LoadingFinished, {"shop", "debug"}},
  };
  std::set<std::string> names;
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(ToName(row.phase)));
    names.insert(std::string(ToName(row.phase)));
    EXPECT_EQ(Startup::Owners(row.phase), row.owners);
  }
  // The set drops duplicates, so equal sizes mean that no two phases share a name.
  EXPECT_EQ(names.size(), std::size(rows));
  EXPECT_FALSE(names.contains("?"));
}

// Putting the game together again must replace the earlier registrations. If they piled up, the
// Init count and the star watches would be 2 instead of 1, and the collection list would be longer
// than the mission data it is filled from.
TEST_F(StartupPhasesTest, PuttingTheGameTogetherAgainRunsEveryStepOnce) {
  AssembleGame();
  StartWorld();
  const auto calls = StartupCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "UpgradeManager.Init"), 1);
  EXPECT_EQ(rt->FindObjectsOfType<ChestManager>().size(), 1u);
  EXPECT_EQ(CustomConditionManager::Instance()->curCollectionList_Item.size(),
            CollectionManager::GetMissionDate().missions_Item.size());
  EXPECT_EQ(RepairCtrl::Instance()->starWatches(), 1);
  EXPECT_EQ(rt->FindObjectsOfType<SDKManager>().size(), 1u);
}

TEST_F(StartupPhasesTest, AClosedGateHoldsTheStartUpUntilItOpens) {
  // The flag is shared with the gate by value, so the gate stays valid even if the test returns
  // before taking it away.
  auto open = std::make_shared<bool>(false);  // the gate may outlive a failed test
  Startup::WaitFor(StartupPhase::StartClock, "test", [open](GameManager&) { return *open; });
  rt->LoadSceneAsync("Scene_1");
  // These frames are there to bring the loading as far as it can get: initialisation is complete,
  // and only the gate on StartClock keeps the scene from being reported as finished.
  Frames(300);
  EXPECT_TRUE(GameManager::isInitComplete);
  EXPECT_EQ(GameManager::Instance()->startupState(), GameManager::StartupState::InitComplete);
  EXPECT_FALSE(LoadingManager::isLoadSceneFinish);
  *open = true;
  Frames(3);
  EXPECT_TRUE(LoadingManager::isLoadSceneFinish);
  // A null condition under the same phase and name takes the gate away, so later tests start up
  // unhindered.
  Startup::WaitFor(StartupPhase::StartClock, "test", nullptr);
}
