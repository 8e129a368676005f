// A locked building waits for its star level however much wood there is: the scripted player's
// moves do not build it and neither does its unlock pop-up, whose build button gives way to the
// stars row; the level, gained from star experience, opens both, one building at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Clock.h"
#include "engine/ui/Input.h"
#include "engine/ui/UIDriver.h"
#include "game/buildings/BuildingMakeTime.h"
#include "game/buildings/BuildingModel.h"
#include "game/buildings/UpgradeData.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/panels/BuildPanels.h"
#include "game/progression/missions/StarLevelManager.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "scenarios/Colony.h"
#include "scenarios/ScriptedPlayer.h"
#include "support/GameFixture.h"

using namespace driftholm;
using namespace driftholm::scenarios;

namespace star_gate_scenario {

namespace {
constexpr double kDt = 1.0 / 30.0;

void Steps(GameHost& host, int n) {
  for (int i = 0; i < n; ++i) host.Step(kDt);
}

bool Begun(int building) {
  const BuildingModel* b = UpgradeManager::Instance()->GetBuildingData(building);
  return b && (b->isUnlocking || b->level >= 1 || BuildingMakeTime::GetMakeTime(building));
}

int Star() { return StarLevelManager::Instance()->GetStarLevel(); }

// The unlock pop-up of a building, opened as a tap on it opens it, once its window is up.
BuildingUnlockPanel* OpenUnlockPopUp(GameHost& host, int building) {
  UIManager* ui = UIManager::Instance();
  ui->ShowPopUI("BuildingUnlockPanel", PanelArgs{building});
  // The panel once made (asking for it before then would start making it).
  auto made = [ui]() -> BuildingUnlockPanel* {
    auto it = ui->panelNameDict.find("BuildingUnlockPanel");
    return it == ui->panelNameDict.end() ? nullptr : dynamic_cast<BuildingUnlockPanel*>(it->second.get());
  };
  // The camera goes to the building first, then the window opens.
  BuildingUnlockPanel* panel = made();
  for (int i = 0; i < 120 && !(panel && panel->panelRoot && panel->panelRoot->activeSelf()); ++i) {
    Steps(host, 1);
    panel = made();
  }
  Steps(host, 15);
  return panel;
}

void BackKey(GameHost& host) {
  engine::Input::PressKey(engine::KeyCode::LeftArrow);
  Steps(host, 1);
  engine::Input::ReleaseKey(engine::KeyCode::LeftArrow);
  Steps(host, 1);
}
}  // namespace

TEST(StarGate, ABuildingAboveTheStarLevelIsBuiltNeitherByThePlayerNorThroughItsPopUp) {
  driftholm::testing::ResetGameStatics();
  GameOptions options;
  options.startTime = engine::LocalDateTime(2026, 3, 2, 8);
  {
    GameHost host(options);
    ASSERT_TRUE(WaitForPlacement(host, kDt));
    UpgradeManager* upgrades = UpgradeManager::Instance();
    // No unit level brings star experience here, so the star level stays where the test puts it.
    for (auto& unit : upgrades->upgradeData.unitUpgradeData) {
      for (auto& row : unit.chargeData) row.sceneExp = 0;
    }
    ScriptedPlayer player(host);
    player.everySecond = [](int) {
      if (G::dc().GetItems("Wood") < Currency(100000)) {
        GameManager::Instance()->AddResource(ResourcesType::Wood, Currency(100000), "test");
      }
    };
    for (int b : {13, 14, 15, 16}) {
      ASSERT_GT(upgrades->GetBuildingData(b)->buildingUnlockTimeData->unlockNeedStar, Star()) << "building " << b;
    }

    // Five minutes of a player with wood to spare at star 0: it builds units and levels, no building.
    player.Play(300);
    ASSERT_EQ(Star(), 0);
    EXPECT_TRUE(std::any_of(player.moves().begin(), player.moves().end(),
                            [](const std::string& m) { return m.find("unlock unit") != std::string::npos; }))
        << "the player played";
    for (int b : {13, 14, 15, 16}) EXPECT_FALSE(Begun(b)) << "building " << b;

    // The fishing deck's pop-up shows the stars it needs instead of its build button, and its
    // button's handler, were a tap to reach it, builds nothing and takes no wood.
    BuildingUnlockPanel* panel = OpenUnlockPopUp(host, 13);
    ASSERT_TRUE(panel && panel->panelRoot->activeSelf());
    EXPECT_TRUE(panel->limitedStar->activeSelf());
    EXPECT_FALSE(panel->btnBuild->gameObject()->activeSelf());
    const Currency wood = G::dc().GetItems("Wood");
    panel->BuildBtnOnClick();
    Steps(host, 3);
    EXPECT_FALSE(Begun(13));
    EXPECT_EQ(G::dc().GetItems("Wood"), wood);
    BackKey(host);

    // Star 1 from star experience; its reward window taken, the pop-up's build button builds the deck.
    GameManager::Instance()->AddResource(ResourcesType::StarEXP, Currency(10), "test");
    Steps(host, 5);
    ASSERT_EQ(Star(), 1);
    EXPECT_TRUE(player.ClaimStarRewards());
    panel = OpenUnlockPopUp(host, 13);
    ASSERT_TRUE(panel && panel->btnBuild->gameObject()->activeSelf());
    EXPECT_FALSE(panel->limitedStar->activeSelf());
    engine::UIDriver ui(host.runtime(), kDt);
    ui.UseMouse(true);
    const auto at = engine::UIDriver::ScreenCenterOf(panel->btnBuild->gameObject());
    ASSERT_TRUE(at);
    ui.TapAt(*at);
    Steps(host, 3);
    EXPECT_TRUE(Begun(13)) << "the tap on the build button starts the deck";
    EXPECT_LT(G::dc().GetItems("Wood"), wood);

    // The kitchen wants star 2: the player, playing on, leaves it until the star is there.
    player.Play(300);
    EXPECT_FALSE(Begun(14));
    GameManager::Instance()->AddResource(ResourcesType::StarEXP, Currency(20), "test");
    Steps(host, 5);
    ASSERT_EQ(Star(), 2);
    for (int turn = 0; turn < 120 && !Begun(14); ++turn) player.Play(10);
    EXPECT_TRUE(Begun(14)) << "the player builds the kitchen once its star is there";
    EXPECT_FALSE(Begun(15)) << "the bedroom wants star 3";
  }
  driftholm::testing::ResetGameStatics();
}

}  // namespace star_gate_scenario
