// The assembled game: every outlet core calls through is bound by the subsystem that owns it, and
// the upgrade panel's offset reaches the framing of a building.
#include <gtest/gtest.h>

#include "game/buildings/ShotManager.h"
#include "game/core/GameOutlets.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class AssemblyTest : public driftholm::testing::WorldFixture {};
}  // namespace

TEST_F(AssemblyTest, EveryOutletSlotIsBoundOnceTheWorldRuns) {
  StartWorld();
  // Subsystems that are not built yet may leave their slots empty; every other slot is bound.
  // (The tutorial has no fishing guide yet: its hooks in the fishing panel are logged stand-ins.)
  const std::vector<std::string> notBuilt = {"tutorial: fishing guide"};
  int slots = 0;
  for (const auto& slot : GameOutlets::Get().Slots()) {
    ++slots;
    if (slot.bound) continue;
    const bool waiting = std::find(notBuilt.begin(), notBuilt.end(), slot.owner) != notBuilt.end();
    EXPECT_TRUE(waiting) << "GameOutlets::" << slot.name << " is left unbound by " << slot.owner;
  }
  EXPECT_GT(slots, 30);
}

TEST_F(AssemblyTest, AFramedBuildingIsLiftedAboveTheOpenUpgradePanel) {
  StartWorld();
  engine::Vec3 normal{}, shown{};
  float normalSize = 0, shownSize = 0;
  ASSERT_TRUE(ShotManager::Instance()->GetNowLevelPos(10, CameraPosType::UIShow, shown, shownSize));
  ASSERT_TRUE(ShotManager::Instance()->GetNowLevelPos(10, CameraPosType::Normal, normal, normalSize));
  EXPECT_EQ(shown, normal) << "no panel, no offset";
  UIManager::Instance()->ShowPopUI("UpgradePanel", PanelArgs{10});
  Frames(30);
  ASSERT_TRUE(ShotManager::Instance()->GetNowLevelPos(10, CameraPosType::UIShow, shown, shownSize));
  EXPECT_FLOAT_EQ(shownSize, normalSize);
  EXPECT_GT(engine::Vec3::Distance(shown, normal), 0.5f) << "the look point moves so the camp sits above the sheet";
}
