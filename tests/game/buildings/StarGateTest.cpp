/*
 * Checks that a star level holds back a building that could otherwise be paid for. The test first
 * provides ample wood, tries to unlock the fishing deck too early, then raises the star level and
 * tries again, using the make time and the wood left as evidence of whether building began.
 */
#include <gtest/gtest.h>

#include "game/buildings/BuildingMakeTime.h"
#include "game/buildings/BuildingModel.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class StarGateTest : public driftholm::testing::WorldFixture {};
}  // namespace

// A locked building waits for its star level: the fishing deck for star 1, the kitchen for 2.
TEST_F(StarGateTest, ALockedBuildingCannotBeBuiltBeforeItsStarLevel) {
  StartWorld();
  UpgradeManager* um = UpgradeManager::Instance();
  GameManager::Instance()->AddResource(ResourcesType::Wood, Currency(100000), "test");
  // Refreshes the affordability after the wood was added; with that settled, only the star gate
  // can refuse the deck.
  um->UpdateResEnough();
  BuildingModel* deck = um->GetBuildingData(13);
  BuildingModel* kitchen = um->GetBuildingData(14);
  ASSERT_NE(deck, nullptr);
  ASSERT_TRUE(deck->IsEnoughRes());
  EXPECT_TRUE(deck->isLimited);
  EXPECT_FALSE(deck->IsCanUnlock());
  const Currency wood = G::dc().GetItems("Wood");
  um->MakeUnlockBuilding(13);
  EXPECT_EQ(BuildingMakeTime::GetMakeTime(13), nullptr);
  EXPECT_EQ(G::dc().GetItems("Wood"), wood) << "nothing is paid";

  int opened = 0;
  // Counts only the calls that pass false.
  um->UpdataUICallback.Add([&opened](bool level) { opened += level ? 0 : 1; });
  driftholm::testing::SetStarLevel(1);
  EXPECT_FALSE(deck->isLimited);
  EXPECT_TRUE(deck->IsCanUnlock());
  EXPECT_GE(opened, 1) << "the views are told the gate opened";
  EXPECT_TRUE(kitchen->isLimited) << "the kitchen wants star 2";
  um->MakeUnlockBuilding(13);
  EXPECT_NE(BuildingMakeTime::GetMakeTime(13), nullptr);
  EXPECT_LT(G::dc().GetItems("Wood"), wood);
  um->MakeUnlockBuilding(14);
  EXPECT_EQ(BuildingMakeTime::GetMakeTime(14), nullptr);
}
