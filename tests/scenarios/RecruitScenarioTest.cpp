// A whole round of recruiting from a fresh save: the countdown runs out, the rescue boat sails
// in, a tap on it opens the recruitment pop-up, the offer is drawn from a seeded random source,
// one survivor is picked and confirmed, and after a restart the roster holds the recruit and the
// next countdown runs on.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/ui/UIDriver.h"
#include "game/actors/ActorServices.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/panels/SurvivorPanel.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "scenarios/Steps.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::scenarios::FreshSaveDir;

namespace recruit_scenario {

namespace {

TEST(RecruitScenario, ABoatArrivesASurvivorIsRecruitedAndTheRosterAndCountdownSurviveARestart) {
  driftholm::testing::ResetGameStatics();
  const auto dir = FreshSaveDir("recruit");
  const double dt = 1.0 / 30.0;
  std::vector<SurvivorSaveData::SurvivorInstance> rosterAfter;
  int recruitKind = 0;
  {
    GameOptions options;
    options.saveDir = dir;
    GameHost host(options);
    // Room at the camp for a recruit: its extension grown to four places.
    PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(100101, UpgradeManager::unitSave, 1), 15);
    engine::Random::Seed(4242);
    // The first countdown (120 s) runs out and the boat sails in to the raft.
    for (int i = 0; i < 30 * 200 && !SurvivorGameManager::Instance()->isReady; ++i) host.Step(dt);
    auto* arrivals = SurvivorGameManager::Instance();
    ASSERT_TRUE(arrivals->isReady) << host.Summary()["recruit"].dump();
    Boat* boat = arrivals->boatVehicle.get();
    ASSERT_NE(boat, nullptr);
    for (int i = 0; i < 30 * 60 && boat->isMove; ++i) host.Step(dt);
    ASSERT_FALSE(boat->isMove);
    const auto rosterBefore = SurvivorManager::Instance()->GetSurvivors(1);

    // A tap on the moored boat, through the camera, opens the panel.
    engine::UIDriver ui(host.runtime(), dt);
    ui.UseMouse(true);  // as the window plays it
    const engine::Vec3 at = boat->clickCollider->transform()->position();
    const engine::Vec3 screen = engine::Camera::main()->WorldToScreenPoint(at);
    ui.TapAt({screen.x, screen.y});
    for (int i = 0; i < 10; ++i) host.Step(dt);
    ASSERT_TRUE(UIManager::Instance()->IsShowPanel("SurvivorPanel"));
    EXPECT_TRUE(host.Summary()["recruit"]["roundOpen"]);
    auto* panel = UIManager::Instance()->GetPanel<SurvivorPanel>("SurvivorPanel");
    ASSERT_EQ(panel->survivorid.size(), 3u);

    // Pick the first card and confirm through the buttons.
    ASSERT_TRUE(ui.Tap("SurvivorItem_0"));
    recruitKind = panel->OfferCard(0)->survivorId;
    ASSERT_TRUE(ui.Tap("updateSurBtn"));
    ASSERT_TRUE(panel->IsGetAndLostShown()) << "capacity " << SurvivorGameManager::CampCapacity() << " prompt " << panel->IsReplacePromptShown() << " picks " << panel->selectedToAdd.size();
    ASSERT_TRUE(ui.Tap("confirmBtn"));
    for (int i = 0; i < 10; ++i) host.Step(dt);
    rosterAfter = SurvivorManager::Instance()->GetSurvivors(1);
    ASSERT_EQ(rosterAfter.size(), rosterBefore.size() + 1);
    EXPECT_EQ(rosterAfter.back().survivorId, recruitKind);
    const auto summary = host.Summary()["recruit"];
    EXPECT_EQ(summary["recruited"], 1);
    EXPECT_FALSE(summary["roundOpen"]);
    EXPECT_GE(summary["nextArrivalSeconds"].get<int>(), 298);  // the second cooldown, 300 s, has begun
    EXPECT_LE(summary["nextArrivalSeconds"].get<int>(), 300);
    for (int i = 0; i < 30 * 10; ++i) host.Step(dt);
    EXPECT_EQ(host.Summary()["survivors"]["count"], static_cast<int>(rosterAfter.size()));
    ASSERT_TRUE(host.Quit());
  }
  driftholm::testing::ResetGameStatics();
  {
    GameOptions options;
    options.saveDir = dir;
    GameHost host(options);
    for (int i = 0; i < 30 * 60 && !SurvivorGameManager::Instance()->init; ++i) host.Step(dt);
    for (int i = 0; i < 30 * 5; ++i) host.Step(dt);
    EXPECT_EQ(SurvivorManager::Instance()->GetSurvivors(1), rosterAfter);
    EXPECT_EQ(PlayerPrefsDictionary::GetInt("SurvivorCount", 0), 2);
    auto* arrivals = SurvivorGameManager::Instance();
    EXPECT_EQ(arrivals->MaxSurvivorCD, 300);
    const float before = arrivals->NowSurvivorTime;
    for (int i = 0; i < 30 * 5; ++i) host.Step(dt);
    EXPECT_GT(arrivals->NowSurvivorTime, before) << "the next countdown runs on";
    EXPECT_FALSE(arrivals->isReady);
    host.Quit();
  }
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}

}  // namespace

}  // namespace recruit_scenario
