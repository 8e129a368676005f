// A round of ice fishing from a fresh save, played through the interface with the mouse: into the
// game from the HUD, a row bought, a cast started and steered, its results doubled by an ad, the
// level-up display tapped away, the start view back; after a restart the wallet, the levels and
// the tries are as they were, and the analytics files hold the round's reports in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/ui/UIDriver.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingManager.h"
#include "game/minigame/fishing/FishingGameManager.h"
#include "game/minigame/fishing/FishingPanel.h"
#include "game/ui/MainUI.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "scenarios/Steps.h"
#include "support/GameFixture.h"

using namespace driftholm;
using MInigame_Fishing::FishingGameManager;
using MInigame_Fishing::FishingPanel;
using MInigame_Fishing::GameState;
using driftholm::scenarios::FreshSaveDir;
using driftholm::scenarios::JsonLines;

namespace fishing_scenario {

namespace {

// One frame at 60 per second. The direct host steps and the UIDriver share it, so game time moves
// in equal steps whether the test waits or taps.
constexpr double kStep = 1.0 / 60;

// The condition is tested before each step, so one that already holds costs no frames, and it is
// asked once more at the end for the return value. It must therefore be free of side effects. A
// condition that is always false turns the call into a plain wait: 2 seconds is 120 steps.
bool RunUntil(GameHost& host, const std::function<bool()>& done, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds / kStep) && !done(); ++i) host.Step(kStep);
  return done();
}

// Looks the panel up with find, so asking for it adds no entry to the map. The result is null
// until the panel has been made, and the pointer is borrowed from the map, so callers must not
// delete it.
FishingPanel* PanelOf() {
  auto& made = UIManager::Instance()->panelNameDict;
  auto it = made.find(FishingPanel::kName);
  return it == made.end() ? nullptr : dynamic_cast<FishingPanel*>(it->second.get());
}

TEST(FishingScenario, ARoundOfFishingIsPlayedThroughTheInterfaceAndSurvivesARestart) {
  driftholm::testing::ResetGameStatics();
  const auto dir = FreshSaveDir("fishing");
  // Declared outside both runs because the first run's summary is compared with the second's and
  // later yields the expected analytics.
  nlohmann::json before;
  {
    GameOptions options;
    options.saveDir = dir;
    // A fixed clock: the restart begins at 9:20 on the same date, so the two runs are compared
    // within one calendar day.
    options.startTime = engine::LocalDateTime(2031, 6, 1, 9, 0, 0);
    GameHost host(options);
    ASSERT_TRUE(RunUntil(host, [] { return LoadingManager::isLoadSceneFinish; }, 20));
    RunUntil(host, [] { return false; }, 2);
    GameManager* gm = GameManager::Instance();
    gm->mainUI->UnlockMainUI("FishingBtn");
    gm->AddResource(ResourcesType::FishingExp, Currency(20), "test");
    RunUntil(host, [] { return false; }, 1);
    engine::UIDriver ui(host.runtime(), kStep);
    ui.UseMouse(true);

    ASSERT_TRUE(ui.Tap("FishingBtn"));
    // A panel can exist without being shown, so both are asked, and the null test has to come
    // first.
    ASSERT_TRUE(RunUntil(host, [] { return PanelOf() && PanelOf()->show; }, 2));
    FishingGameManager* m = FishingGameManager::Instance();
    ASSERT_TRUE(RunUntil(host, [m] { return !m->fishList.empty(); }, 2));
    EXPECT_EQ(host.Summary()["fishing"]["state"], "Prepare");
    ASSERT_TRUE(ui.Tap("DepthUpgradeButton"));
    EXPECT_EQ(m->depthLevel, 2);

    ASSERT_TRUE(ui.Tap("StartButton"));
    ASSERT_TRUE(RunUntil(host, [m] { return m->gameState == GameState::Down; }, 5));
    // Read once the hook is going down and before the drag, which runs 120 to the left at an
    // unchanged height.
    const float x = m->hangerPos.x;
    ui.Drag({375, 600}, {255, 600}, 8);
    EXPECT_LT(m->hangerPos.x, x) << "a drag to the left steers the hook left";
    FishingPanel* panel = PanelOf();
    ASSERT_TRUE(RunUntil(host, [panel] { return panel->resultShown; }, 90));
    const auto& result = *m->pendingResult();
    // Balances from before the claim, the base for the sums below. With 10 food in the wallet and
    // a catch worth 3, the doubled claim must leave 10 + 2 * 3 = 16.
    const int food = G::dc().GetItemInt("Food"), gear = G::dc().GetItemInt("Gear");
    const int exp = G::dc().GetItemInt("FishingExp");
    const int paidFood = result.food, paidGear = result.gear;
    // A catch without food would leave the wait below, which watches the food balance rise, with
    // nothing to see.
    ASSERT_GT(paidFood, 0) << "the cast caught something to double";
    host.Step(kStep);

    // The double, paid through the ad gate's simulated ad.
    ASSERT_TRUE(ui.Tap("DoubleButton"));
    ASSERT_TRUE(RunUntil(host, [food] { return G::dc().GetItemInt("Food") > food; }, 15))
        << "the ad played and paid";
    // The wait above ends at the first rise in food; these few frames let the payout settle before
    // the exact sums are checked.
    RunUntil(host, [] { return false; }, 0.2);
    EXPECT_EQ(G::dc().GetItemInt("Food"), food + 2 * paidFood);
    EXPECT_EQ(G::dc().GetItemInt("Gear"), gear + 2 * paidGear);
    EXPECT_GE(G::dc().GetItemInt("FishingExp"), exp);
    EXPECT_FALSE(m->pendingResult());

    // The level-up display, then a tap back to the start view.
    ASSERT_TRUE(panel->skillLevel->gameObject()->activeInHierarchy());
    RunUntil(host, [] { return false; }, 1.2);
    ASSERT_TRUE(ui.Tap("SkillLevel"));
    EXPECT_TRUE(panel->gameStart->activeInHierarchy());
    EXPECT_EQ(m->gameState, GameState::Prepare);
    EXPECT_EQ(m->iceFishingCount, 4);
    before = host.Summary();
    EXPECT_EQ(before["fishing"]["casts"], 1);
    EXPECT_EQ(before["fishing"]["fishCaught"], static_cast<int>(result.ids.size()));
    EXPECT_EQ(before["fishing"]["tries"], 4);
    EXPECT_EQ(before["fishing"]["levels"]["depth"], 2);
    EXPECT_TRUE(before["fishing"]["pending"].is_null());
    ASSERT_TRUE(ui.Tap("CloseButton"));
    EXPECT_EQ(m->gameState, GameState::None);
    ASSERT_TRUE(host.Quit());
  }
  // The managers are reached through statics that outlive a host. Clearing them means the second
  // run gets its state from the save folder, not from memory left by the first.
  driftholm::testing::ResetGameStatics();
  {
    GameOptions options;
    options.saveDir = dir;
    options.startTime = engine::LocalDateTime(2031, 6, 1, 9, 20, 0);
    GameHost host(options);
    ASSERT_TRUE(RunUntil(host, [] { return LoadingManager::isLoadSceneFinish; }, 20));
    RunUntil(host, [] { return false; }, 2);
    const nlohmann::json after = host.Summary();
    for (const char* key : {"Food", "Gear", "FishingExp"}) EXPECT_EQ(after["wallet"][key], before["wallet"][key]) << key;
    EXPECT_EQ(after["fishing"]["levels"], before["fishing"]["levels"]);
    EXPECT_EQ(after["fishing"]["skillLevel"], before["fishing"]["skillLevel"]);
    EXPECT_EQ(after["fishing"]["skillExp"], before["fishing"]["skillExp"]);
    EXPECT_EQ(after["fishing"]["tries"], 4);
    EXPECT_EQ(after["fishing"]["casts"], 0) << "casts count since the start of the run";
    host.Quit();
  }
  driftholm::testing::ResetGameStatics();

  // The round's reports in the analytics files, in the order they happened: the row bought, the
  // first cast ever at the star level then, the cast's end, and a skill level if it brought one.
  const int skill = before["fishing"]["skillLevel"].get<int>();
  std::vector<std::string> fishing;
  for (const auto& j : JsonLines(dir / "analytics" / "GameAnalytics.jsonl")) {
    const std::string id = j.value("id", "");
    // Finding the prefix at position 0 means the id starts with it. The prefix is 20 characters
    // long, so what remains is, for example, "Upgrade:depth:2".
    if (id.rfind("World_1:FishingGame:", 0) == 0) fishing.push_back(id.substr(20));
  }
  const std::string star = std::to_string(before["star"]["level"].get<int>());
  std::vector<std::string> expected = {"Upgrade:depth:2", "FirstPlay:" + star, "Completed:1"};
  std::vector<std::string> expectedEvents = {"fishing_game_upgrade", "first_fishing_game", "fishing_game_completed"};
  // Starts at 2 because level 1 has no report: a final level of 3 expects reports for 2 and 3, a
  // final level of 1 expects none.
  for (int level = 2; level <= skill; ++level) {
    expected.push_back("FishingLv:" + std::to_string(level) + ":1");
    expectedEvents.push_back("fishing_game_level");
  }
  EXPECT_EQ(fishing, expected);
  std::vector<std::string> events;
  nlohmann::json completed;
  for (const auto& j : JsonLines(dir / "analytics" / "ThinkingData.jsonl")) {
    const std::string event = j.value("event", "");
    if (event.find("fishing") == std::string::npos) continue;
    events.push_back(event);
    if (event == "fishing_game_completed") completed = j["properties"];
  }
  EXPECT_EQ(events, expectedEvents);
  // The fallback of 0 makes a missing day count or depth fail its check.
  EXPECT_EQ(completed.value("day_count", 0), 1);
  EXPECT_GT(completed.value("depth", 0), 0);
  EXPECT_NE(completed.value("fish_list", ""), "[]") << "the fish it caught";
  // Removed only after both analytics files are read. A failed ASSERT returns earlier and leaves
  // the folder in place.
  std::filesystem::remove_all(dir);
}

}  // namespace

}  // namespace fishing_scenario
