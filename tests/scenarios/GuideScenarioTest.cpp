// A new player's first world under the headless player ("--tutorial play"): the guide runs from
// the intro to index 19 with its analytics steps 1 to 18 in order, the six buildings stand, the
// survivors work and nobody is stranded in any second. Killed at index 8 and started again, the
// game finishes the guide from step 8.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/buildings/UpgradeManager.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/tutorial/TutorialAutoPlay.h"
#include "game/world/GameHost.h"
#include "scenarios/Colony.h"
#include "support/Analytics.h"
#include "scenarios/Steps.h"
#include "support/GameFixture.h"

using namespace driftholm;
using namespace driftholm::scenarios;

namespace guide_scenario {

namespace {

constexpr double kDt = 1.0 / 30.0;

// Plays game seconds until `done` (checked each second) or `maxSeconds`; every second is sampled.
template <class F>
bool PlaySeconds(GameHost& host, TutorialAutoPlay& player, LivenessWatch& watch, F done, int maxSeconds) {
  for (int s = 0; s < maxSeconds; ++s) {
    if (done()) return true;
    for (int f = 0; f < 30; ++f) {
      player.BeforeFrame();
      host.Step(kDt);
    }
    watch.Sample(host);
    if (watch.firstStrandedSecond() >= 0) {
      ADD_FAILURE() << "second " << watch.seconds() << ": " << watch.strandedReport();
      return false;
    }
  }
  return done();
}

int Index() { return NoviceGuidance::IsNull() ? 0 : NoviceGuidance::Instance()->GuideIndex; }

int Working(const nlohmann::json& summary) { return summary["survivors"]["byBehaviour"].value("Work", 0); }

TEST(GuideScenario, AFreshSavePlaysTheGuideToIndexNineteen) {
  driftholm::testing::ResetGameStatics();
  driftholm::testing::PlayTheGuide play;
  {
    GameOptions options;
    options.startTime = engine::LocalDateTime(2026, 3, 2, 8);
    GameHost host(options);
    TutorialAutoPlay player(TutorialAutoPlay::Mode::Play);
    LivenessWatch watch;
    ASSERT_TRUE(PlaySeconds(host, player, watch, [] { return !NoviceGuidance::IsNull() && Index() == 1; }, 30));
    const bool through = PlaySeconds(
        host, player, watch, [] { return NoviceGuidance::Instance()->isFinishGuide; }, 1800);
    ASSERT_TRUE(through) << host.Summary()["tutorial"].dump();
    const auto summary = host.Summary();
    EXPECT_EQ(summary["tutorial"]["guideIndex"], 19);
    EXPECT_EQ(summary["tutorial"]["finished"], true);
    std::vector<std::string> steps, expected;
    for (const auto& p : driftholm::testing::Tracked("guide")) steps.push_back(p.value("step", ""));
    for (int n = 1; n <= 18; ++n) expected.push_back(std::to_string(n));
    EXPECT_EQ(steps, expected);
    for (int id : {10, 11, 12, 13, 14, 15}) EXPECT_GE(UpgradeManager::Instance()->GetBuildLevel(id), 1) << id;
    // The colony lives on after the guide.
    PlaySeconds(host, player, watch, [] { return false; }, 120);
    EXPECT_GT(Working(host.Summary()), 0) << host.Summary()["survivors"].dump();
    host.Quit();
  }
  driftholm::testing::ResetGameStatics();
}

TEST(GuideScenario, KilledAtStepEightItFinishesFromStepEight) {
  const auto dir = FreshSaveDir("guide");
  driftholm::testing::ResetGameStatics();
  driftholm::testing::PlayTheGuide play;
  GameOptions options;
  options.saveDir = dir;
  options.startTime = engine::LocalDateTime(2026, 3, 2, 8);
  {
    GameHost host(options);
    TutorialAutoPlay player(TutorialAutoPlay::Mode::Play);
    LivenessWatch watch;
    ASSERT_TRUE(PlaySeconds(host, player, watch, [] { return Index() == 8; }, 1200)) << host.Summary()["tutorial"].dump();
    // Killed: no quit, only what the game already committed stays.
  }
  driftholm::testing::ResetGameStatics();
  // Started again an hour later.
  options.startTime = engine::LocalDateTime(2026, 3, 2, 9);
  {
    GameHost host(options);
    TutorialAutoPlay player(TutorialAutoPlay::Mode::Play);
    LivenessWatch watch;
    ASSERT_TRUE(PlaySeconds(host, player, watch, [] { return !NoviceGuidance::IsNull() && Index() >= 8; }, 30));
    EXPECT_EQ(Index(), 8) << "resumed where it was killed";
    ASSERT_TRUE(PlaySeconds(host, player, watch, [] { return NoviceGuidance::Instance()->isFinishGuide; }, 1500))
        << host.Summary()["tutorial"].dump();
    EXPECT_EQ(host.Summary()["tutorial"]["guideIndex"], 19);
    for (int id : {10, 11, 12, 13, 14, 15}) EXPECT_GE(UpgradeManager::Instance()->GetBuildLevel(id), 1) << id;
    host.Quit();
  }
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}

}  // namespace

}  // namespace guide_scenario
