// The headless stand-in for a player: while a guide runs it taps the finger's anchor and closes
// dialogues through the hit test; idle, or with no guide running, it gives no input.
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/tutorial/PlayerTallGuide.h"
#include "game/tutorial/TutorialAutoPlay.h"
#include "game/tutorial/UINoviceFinger.h"
#include "game/tutorial/UINoviceGuidance.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {

class TutorialAutoPlayTest : public driftholm::testing::WorldFixture {
 protected:
  struct Counts {
    int taps = 0;
    int closes = 0;
  };
  // The tap's action opens the tall guide dialogue, so a full round needs two inputs from the
  // player: one tap on the finger, then enough taps to close the dialogue, which is what raises
  // closes.
  Counts Play(TutorialAutoPlay::Mode mode, bool guideRuns) {
    StartWorld();
    NoviceGuidance* guide = NoviceGuidance::Instance();
    // Set by hand so that a finger can be on screen while the player is told that no guide runs.
    guide->isNoviceGuide = guideRuns;
    UINoviceGuidance* ov = guide->uINovice;
    ov->gameObject()->SetActive(true);
    engine::GameObject* o = uibuild::At(UIManager::Instance()->RootCanvas()->transform(), "A", {0, 0}, {300, 500}, {80, 80});
    o->AddComponent<UINoviceFinger>()->fingerTag = UINoviceFingerTag::Normal;
    Frames(1);
    Counts c;
    ov->AddFingerAction(UINoviceFingerTag::Normal, [&c, guide] {
      ++c.taps;
      guide->PlayTallGuidanceTallData(1, [&c] { ++c.closes; });
    });
    ov->ShowFinger(UINoviceFingerTag::Normal, {}, {}, 0.2f, false);
    TutorialAutoPlay player(mode);
    // The limit is 3600 frames, a minute at 60 frames a second. A run that closes the dialogue
    // leaves early; one that gives no input uses up the whole limit, so zero taps means a full
    // minute of none.
    for (int i = 0; i < 60 * 60 && c.closes == 0; ++i) {
      player.BeforeFrame();
      Frames(1);
    }
    return c;
  }
};

TEST_F(TutorialAutoPlayTest, PlayTapsTheFingerAndClosesTheDialogue) {
  const Counts c = Play(TutorialAutoPlay::Mode::Play, true);
  EXPECT_EQ(c.taps, 1);
  EXPECT_EQ(c.closes, 1);
}

TEST_F(TutorialAutoPlayTest, IdleOrNoGuideRunningGivesNoInput) {
  for (auto [mode, runs] : {std::pair{TutorialAutoPlay::Mode::Idle, true}, std::pair{TutorialAutoPlay::Mode::Play, false}}) {
    const Counts c = Play(mode, runs);
    EXPECT_EQ(c.taps, 0);
    // Play starts a world of its own, so the fixture is rebuilt between rounds. The new in-memory
    // store goes in before SetUp, so nothing saved by one round reaches the next.
    TearDown();
    store = engine::PrefStore::InMemory();
    SetUp();
  }
}

TEST(TutorialAutoPlayParse, KnowsItsTwoModes) {
  EXPECT_EQ(TutorialAutoPlay::Parse("play"), TutorialAutoPlay::Mode::Play);
  EXPECT_EQ(TutorialAutoPlay::Parse("idle"), TutorialAutoPlay::Mode::Idle);
  EXPECT_FALSE(TutorialAutoPlay::Parse("watch").has_value());
}

}  // namespace
