// A player taps the camp on the raft, holds the upgrade button of the selected unit for two
// seconds and lets go: the unit climbs by the click and the repeats of the hold, the wallet pays
// each level's price, and both are there after a restart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/Camera.h"
#include "engine/ui/UIDriver.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/core/CoreServices.h"
#include "game/panels/UpgradePanel.h"

#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "scenarios/Steps.h"
#include "support/GameFixture.h"
#include "scenarios/Colony.h"

using namespace driftholm;
using driftholm::scenarios::FreshSaveDir;
using driftholm::scenarios::StepFor;

namespace upgrade_hold_scenario {

namespace {
// The price of each level from `from` up to (not including) `to`, from the unit's own table.
Currency Prices(const UnitModel& unit, int from, int to) {
  Currency sum;
  for (const auto& row : unit.upgradeData->chargeData) {
    if (row.level >= from && row.level < to) sum.Add(Currency(row.cost, row.unit));
  }
  return sum;
}
}  // namespace

TEST(UpgradeHoldScenario, HoldingTheUpgradeButtonForTwoSecondsClimbsAndPaysAndKeeps) {
  const auto dir = FreshSaveDir("scenario-hold");
  GameOptions options;
  options.saveDir = dir;
  int unitId = 0, endLevel = 0;
  std::string woodAfter;
  {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    // A camp of level 4: its first unit may climb to 40 before the camp must grow again.
    PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(10, UpgradeManager::buildingSave, 1), 4);
    StepFor(host, 5);
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
    GameManager::Instance()->AddResource(ResourcesType::Wood, Currency(1000000), "test");
    StepFor(host, 1);
    engine::UIDriver driver(host.runtime());
    // A tap on the camp opens its upgrade panel with the unit it suggests.
    BuildSceneBase* camp = BuildManager::Instance()->GetBuild(10);
    const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(camp->transform()->position() + engine::Vec3{0, 1, 0});
    driver.TapAt({p.x, p.y});
    for (int i = 0; i < 40; ++i) driver.Frame();  // the sheet slides in
    ASSERT_TRUE(UIManager::Instance()->IsShowPanel("UpgradePanel"));
    auto* panel = UIManager::Instance()->GetPanel<UpgradePanel>("UpgradePanel");
    // The camp's first unit, chosen by its tile.
    unitId = 100101;
    for (auto& tile : panel->lstUIUnit) {
      if (tile.unitId() != unitId) continue;
      auto at = engine::UIDriver::ScreenCenterOf(tile.root.get());
      ASSERT_TRUE(at.has_value());
      driver.TapAt(*at);
    }
    for (int i = 0; i < 5; ++i) driver.Frame();
    ASSERT_EQ(panel->GetSelectedUnitId(), unitId);
    auto* um = UpgradeManager::Instance();
    UnitModel* unit = um->GetUnitData(unitId);
    const int startLevel = unit->level;
    const Currency woodBefore = G::dc().GetItems("Wood");
    // Hold for two seconds, then let go over the button.
    auto button = engine::UIDriver::ScreenCenterOf(panel->selectedUnit.btnUpgrade->gameObject());
    ASSERT_TRUE(button.has_value());
    driver.PressAt(*button);
    for (int i = 1; i < 120; ++i) driver.Frame();
    driver.Release();
    endLevel = unit->level;
    // Two seconds of physics steps: the repeats come after 0.5 s at gaps of 7, 7, 6, 6, then
    // 5 and 4 steps as the speed climbs, 15 or 16 of them; the release is one more click.
    EXPECT_GE(endLevel - startLevel, 16);
    EXPECT_LE(endLevel - startLevel, 17);
    Currency paid = Prices(*unit, startLevel, endLevel);
    Currency expected = woodBefore;
    expected.Use(paid);
    EXPECT_EQ(G::dc().GetItems("Wood"), expected);
    woodAfter = G::dc().GetItems("Wood").GetValueNumber();
    StepFor(host, 1);
    host.Quit();
  }
  {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    StepFor(host, 5);
    EXPECT_EQ(UpgradeManager::Instance()->GetUnitLevel(unitId), endLevel);
    EXPECT_EQ(G::dc().GetItems("Wood").GetValueNumber(), woodAfter);
    host.Quit();
  }
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}

}  // namespace upgrade_hold_scenario
