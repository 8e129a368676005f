#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/ui/UIDriver.h"
#include "game/actors/DirectorManager.h"
#include "game/buildings/BuildingServices.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/panels/DirectorPanel.h"
#include "game/panels/DirectorUpgardePanel.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "support/GameFixture.h"
#include "scenarios/Colony.h"
#include "scenarios/Steps.h"

using namespace driftholm;
using driftholm::scenarios::FreshSaveDir;
using driftholm::scenarios::StepFor;
using driftholm::scenarios::TapObject;

namespace directors_scenario {

namespace {
double WoodPerMinute(const GameHost& host) { return std::stod(host.Summary()["incomePerMinute"]["Wood"].get<std::string>()); }

// The wood catches and the wood the porters brought in since the run started.
std::pair<double, double> WoodProduction(const GameHost& host) {
  const auto p = host.Summary()["production"];
  return {p["woodCatches"].get<double>(), std::stod(p["woodCredited"].get<std::string>())};
}
}  // namespace

TEST(DirectorsScenario, ADirectorUnlockedThroughItsPanelRaisesProductionAndIsKeptAcrossARestart) {
  auto dir = FreshSaveDir("scenario-directors");
  GameOptions options;
  options.saveDir = dir;
  // The same ten minutes of play without a director, for the production counters to compare with.
  double baselinePerCatch = 0;
  {
    driftholm::testing::ResetGameStatics();
    GameOptions memory;
    GameHost host(memory);
    StepFor(host, 5);
    auto* um = UpgradeManager::Instance();
    GameManager::Instance()->AddResource(ResourcesType::Wood, Currency(1000000), "test");
    um->UnlockUnit(110301);
    for (int i = 0; i < 9; ++i) um->UpgradeUnit(110301);
    // What the upgrades left goes, so the warehouse has room for what is caught.
    GameManager::Instance()->UseResource(ResourcesType::Wood, Currency(G::dc().GetItems(G::Wood)), "test");
    StepFor(host, 2 + 0.5 + 0.5 + 2.5 + 600);
    const auto [catches, credited] = WoodProduction(host);
    ASSERT_GT(catches, 0);
    baselinePerCatch = credited / catches;
    host.Quit();
  }
  double raised = 0;
  float catchValue = 0;
  {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    StepFor(host, 5);
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
    auto* um = UpgradeManager::Instance();
    GameManager::Instance()->AddResource(ResourcesType::Wood, Currency(1000000), "test");
    // Porters enough that the catch, not the carrying, sets the wood income.
    um->UnlockUnit(110301);
    for (int i = 0; i < 9; ++i) um->UpgradeUnit(110301);
    // What the upgrades left goes, so the warehouse has room for what is caught.
    GameManager::Instance()->UseResource(ResourcesType::Wood, Currency(G::dc().GetItems(G::Wood)), "test");
    StepFor(host, 2);
    const double before = WoodPerMinute(host);
    const float baseValue = um->GetUnitValue(110201);
    ASSERT_GT(before, 0);
    EXPECT_EQ(host.Summary()["directors"]["1"], 0);

    // Two cards from a chest and the first star: the director can be unlocked from its card.
    auto* directors = DirectorManager::Instance();
    ASSERT_TRUE(directors->AddDirectorCards(1, 2, "chest"));
    driftholm::testing::SetStarLevel(1);
    UIManager::Instance()->ShowUI(DirectorPanel::kName);
    StepFor(host, 0.5);
    auto* roster = UIManager::Instance()->GetPanel<DirectorPanel>(DirectorPanel::kName);
    ASSERT_NE(roster, nullptr);
    DirectorPanelItem* card = nullptr;
    for (const auto& w : roster->WindowList) {
      for (const auto& c : w->DirectorItemList) {
        if (c && c->Id == 1) card = c.get();
      }
    }
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->UpArrow->activeSelf());
    EXPECT_TRUE(TapObject(host, card->gameObject())) << card->gameObject()->name();
    StepFor(host, 0.5);
    auto* popup = UIManager::Instance()->GetPanel<DirectorUpgardePanel>(DirectorUpgardePanel::kName);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->btnType, DirectorUpgardePanelBtnType::Unlock);
    EXPECT_TRUE(TapObject(host, popup->ClickBtn->gameObject())) << popup->ClickBtn->gameObject()->name();
    EXPECT_EQ(directors->GetDiretor(1)->level, 1);
    StepFor(host, 2.5);
    UIManager::Instance()->HideUI(DirectorUpgardePanel::kName);
    UIManager::Instance()->HideUI(DirectorPanel::kName);

    // Ten minutes of play: the catch keeps its 10 % and the wood income follows it.
    StepFor(host, 600);
    catchValue = um->GetUnitValue(110201);
    EXPECT_FLOAT_EQ(catchValue, baseValue * 1.1f);
    raised = WoodPerMinute(host);
    EXPECT_NEAR(raised, before * 1.1, before * 0.011);
    // The production counters: each catch brought in more wood than in the same ten minutes of a
    // world without the director.
    const auto [catches, credited] = WoodProduction(host);
    ASSERT_GT(catches, 0);
    EXPECT_GT(credited / catches, baselinePerCatch * 1.04) << baselinePerCatch << " then " << credited / catches;
    EXPECT_EQ(host.Summary()["directors"]["1"], 1);
    EXPECT_TRUE(directors->dicDirectorAI[1]) << "the unlocked director walks its building's path";
    ASSERT_TRUE(host.Quit());
  }
  {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    StepFor(host, 5);
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
    const auto summary = host.Summary();
    EXPECT_EQ(summary["directors"]["1"], 1);
    EXPECT_EQ(summary["directors"]["2"], 0);
    EXPECT_FLOAT_EQ(UpgradeManager::Instance()->GetUnitValue(110201), catchValue);
    EXPECT_NEAR(WoodPerMinute(host), raised, raised * 0.001);
    EXPECT_EQ(DirectorManager::Instance()->GetDiretor(1)->directorState, DirectorState::Unlock);
    host.Quit();
  }
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}

}  // namespace directors_scenario
