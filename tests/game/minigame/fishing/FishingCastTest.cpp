// One cast of the hook, frame by frame at a fixed step, in water with the fish placed by hand.
#include "game/minigame/fishing/FishingFixture.h"
#include "support/Analytics.h"

#include <cmath>

#include "engine/ui/Input.h"
#include "game/core/CameraManager.h"
#include "game/core/ConditionType.h"
#include "game/core/GameOutlets.h"
#include "game/core/PlayerPrefsDictionary.h"

using namespace driftholm;
using namespace driftholm::testing;

namespace {

// Runs casts at a fixed step and keeps two records: the states a cast goes through and the
// progress reports it sends out.
class FishingCastTest : public FishingWorld {
 protected:
  void SetUp() override {
    FishingWorld::SetUp();
    Enter();
    // A copy of the global outlets, taken before the mission outlet is wrapped; the wrapper needs
    // the former handler and TearDown needs the whole set.
    outlets_ = GameOutlets::Get();
    // Every progress report on its way to the missions is noted.
    GameOutlets::Get().updateMission = [this, missions = outlets_.updateMission](ConditionType type,
                                                                              const Currency& amount, int target) {
      reports_.push_back({type, amount.ToString(), target});
      // The report is passed on, so the missions still see it when a handler was set.
      if (missions) missions(type, amount, target);
    };
  }
  void TearDown() override {
    // The wrapper holds a pointer to this test, so it must be gone from the global outlets before
    // the test object is.
    GameOutlets::Get() = outlets_;
    FishingWorld::TearDown();
  }
  struct Step {
    GameState state;
    int depth;  // of the hook when the state began
    double at;  // seconds into the cast
  };
  // Steps the cast to its end, noting each state as it begins.
  std::vector<Step> RunCast(double seconds = 120) {
    std::vector<Step> steps;
    double t = 0;
    // The limit ends a cast that never reaches End; the list then stops at an earlier state and
    // the comparison fails instead of hanging.
    while (t < seconds) {
      const GameState s = M()->gameState;
      // The state is looked at once per frame, before stepping. A state entered and left within a
      // single frame is therefore not in the list.
      if (steps.empty() || steps.back().state != s) steps.push_back({s, M()->curDepth, t});
      if (s == GameState::End) break;
      Frames(1, kStep);
      t += kStep;
    }
    return steps;
  }
  static std::vector<GameState> States(const std::vector<Step>& steps) {
    std::vector<GameState> out;
    for (const Step& s : steps) out.push_back(s.state);
    return out;
  }
  GameOutlets outlets_;
  struct Report {
    ConditionType type;
    std::string amount;
    int targetId;
  };
  std::vector<Report> reports_;
};

}  // namespace

TEST_F(FishingCastTest, ACastDivesSlowsSinksTurnsAtItsFirstFishRisesAndIsReeledIn) {
  FishingGameManager* m = M();
  // With room for three, one fish turns the hook without filling it, so the slow rise shows as a
  // state of its own.
  m->maxFishCount = 3;
  ClearWater();
  Fish* fish = PlaceFish(30, 0, 0, -33);
  StartCast();
  const std::vector<Step> steps = RunCast();
  using S = GameState;
  EXPECT_EQ(States(steps), (std::vector<S>{S::ProtectQuick, S::ProtectSlow, S::Down, S::Up, S::MaxFishUp, S::End}));
  // Must hold before the steps are read by index.
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_NEAR(steps[2].depth, static_cast<int>(m->protectDepth), 1) << "free descent below the shield";
  EXPECT_NEAR(steps[3].depth, 33, 1) << "the first fish turns the hook";
  EXPECT_LE(steps[4].depth, 9) << "the fast reel-in takes over near the surface";
  EXPECT_TRUE(fish->hangUp);
  EXPECT_EQ(m->fishCount, 1);
  // The turn eases over a second, so the hook goes a little deeper than the fish.
  EXPECT_GE(m->dropMaxDepth, steps[3].depth);
  // The allowance of 4 m is for the easing; a hook that ignored the fish would go on far deeper.
  EXPECT_LE(m->dropMaxDepth, steps[3].depth + 4);
  ASSERT_TRUE(m->pendingResult().has_value());
  EXPECT_EQ(m->pendingResult()->ids, std::vector<int>{fish->id});
  EXPECT_FALSE(m->gameStart);
  EXPECT_EQ(m->curSpeed, 0);
  // The catch is reported to the missions.
  const auto& reported = reports_;
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back().type, ConditionType::FishingCount);
  EXPECT_EQ(reported.back().amount, "1");
  EXPECT_EQ(reported.back().targetId, -999);
  // Two seconds later the panel shows the results.
  EXPECT_FALSE(Panel()->resultShown);
  // 125 steps at 60 a second are about 2.08 seconds, just past the wait.
  Frames(125, kStep);
  EXPECT_TRUE(Panel()->resultShown);
}

TEST_F(FishingCastTest, AFullHookTakesNoSecondFishInTheFrameThatFillsIt) {
  FishingGameManager* m = M();
  // A hook for one fish is full at the first touch, which makes the second fish the edge case.
  m->maxFishCount = 1;
  ClearWater();
  // Two fish side by side where the hook passes: both are touched in the same frame.
  Fish* a = PlaceFish(20, 0, 0, -25);
  Fish* b = PlaceFish(20, 1, 0, -25);
  StartCast();
  const std::vector<Step> steps = RunCast();
  using S = GameState;
  // The one fish that fills the hook starts the rise and, in the same call, the fast reel-in.
  EXPECT_EQ(States(steps), (std::vector<S>{S::ProtectQuick, S::ProtectSlow, S::Down, S::MaxFishUp, S::End}));
  EXPECT_EQ(m->fishCount, 1);
  // Exactly one of the two must hang; which one is left open, as it depends on the order they are
  // checked in.
  EXPECT_NE(a->hangUp, b->hangUp) << "one fish hangs, the other swims on";
  EXPECT_EQ(m->hungUpFish.size(), 1u);
  ASSERT_TRUE(m->pendingResult());
  EXPECT_EQ(m->pendingResult()->ids.size(), 1u) << "only the fish on the hook is paid";
}

TEST_F(FishingCastTest, TheShieldDivesFasterTheDeeperItReaches) {
  struct Case {
    float protect;
    // The expected speeds follow 50 plus a quarter of the shield's depth, up to 300: 80 gives 70,
    // 500 gives 175 and 1000 gives 300, while 2500 would give 675 and is held at 300.
    float speed;
  };
  // A shallow shield dives at a brisk 50 m/s and more, never at what the last cast left behind.
  for (const Case& c : {Case{80, 70}, Case{500, 175}, Case{1000, 300}, Case{2500, 300}, Case{0, 50}}) {
    // A leftover speed of 1 fits none of the cases, so GameStart has to work the speed out anew.
    M()->protectSpeed = 1;
    M()->protectDepth = c.protect;
    M()->GameStart();
    EXPECT_FLOAT_EQ(M()->protectSpeed, c.speed) << c.protect;
    EXPECT_FLOAT_EQ(M()->curSpeed, c.speed);
    // The cast is ended and reset so that the next case starts from a ready hook.
    M()->GameEnd();
    M()->ResetGame();
  }
}

TEST_F(FishingCastTest, TheReelInIsFasterFromDeeperDown) {
  struct Case {
    float y;
    float speed;
    // 42, 30 and 60 frames are 0.7, 0.5 and 1 second: the ramp takes longer from deeper down.
    int frames;  // of the ramp, at 60 a second
  };
  for (const Case& c : {Case{-300, 260, 42}, Case{-9, 100, 30}, Case{-600, 500, 60}}) {
    SCOPED_TRACE(c.y);
    FishingGameManager* m = M();
    // Speeds are negative on the way up. The ramp starts from a slow rise, so the checks can tell
    // a hook still speeding up from one at full speed.
    m->curSpeed = -7;
    m->hangerPos.y = c.y;
    m->HangerMaxFishUp();
    EXPECT_FLOAT_EQ(m->upMaxFishSpeed, c.speed);
    Frames(c.frames - 2, kStep);
    EXPECT_GT(m->curSpeed, -c.speed + 0.5f) << "still speeding up";
    Frames(2, kStep);
    EXPECT_NEAR(m->curSpeed, -c.speed, 1e-3) << "full speed after its time";
    // The ramp may need a frame beyond its time to be marked as finished.
    Frames(2, kStep);
    EXPECT_FALSE(m->SpeedRamping());
  }
}

TEST_F(FishingCastTest, TheRiseSlowsByTheUpgradesShare) {
  FishingGameManager* m = M();
  m->upSpeed = 7;
  // The slow-down counts in ten-thousandths: 2000 is a fifth, so 7 becomes 5.6, negative because
  // the hook rises.
  m->upSpeedSlow = 2000;
  m->curSpeed = 7;
  m->HangerUp();
  // One frame more than the second the turn takes.
  Frames(61, kStep);
  EXPECT_NEAR(m->curSpeed, -5.6f, 1e-4);
  EXPECT_EQ(m->gameState, GameState::Up);
}

TEST_F(FishingCastTest, DraggingSteersTheHookWithinTheViewButNotWhileItIsReeledIn) {
  FishingGameManager* m = M();
  ClearWater();
  StartCast();
  engine::Transform* cameraRoot = engine::Runtime::Current().FindObjectOfType<CameraManager>()->cameraRoot;
  // Steering is done by dragging, and the raft's camera must not answer to the same drag; its
  // place is kept for comparison.
  const engine::Vec3 raft = cameraRoot->position();
  const float x = m->hangerPos.x;
  engine::UIDriver ui(*rt, kStep);
  ui.Drag({300, 700}, {400, 700}, 10);
  // A drag of 100 pixels moves the hook by 200 x 0.562 x 0.01, about 1.12 units.
  const float moved = 2 * 100 * (750.0f / 750) * (750.0f / 1334) * 0.01f;
  EXPECT_NEAR(m->hangerPos.x, x + moved, 1e-3);
  // Each of these drags is 640 pixels, worth about 7.2 units by the same sum. Two in a row push
  // well past the edge, so the limit is what stops the hook.
  ui.Drag({100, 700}, {740, 700}, 10);
  ui.Drag({100, 700}, {740, 700}, 10);
  EXPECT_FLOAT_EQ(m->hangerPos.x, m->leftRightBorder.y) << "no further than the view's edge";
  Frames(60, kStep);
  EXPECT_EQ(cameraRoot->position(), raft) << "the raft's camera neither moved nor drifted";
  m->HangerMaxFishUp();
  const float held = m->hangerPos.x;
  // Called directly with a point 300 pixels left of the last one, a move that would shift the hook
  // clearly if steering were still on.
  m->ControlMove({m->mouseLastPos.x - 300, 700});
  EXPECT_FLOAT_EQ(m->hangerPos.x, held) << "no steering during the fast reel-in";
  Frames(61, kStep);
  EXPECT_NEAR(m->hangerPos.x, m->hangerStartPos.x, 1e-4) << "reeled back over the hole";
}

TEST_F(FishingCastTest, AnEmptyCastReportsNoFishAndTheGearItPays) {
  auto& data = FishingGameManager::fishingData;
  MInigame_Fishing::ValueDrop never, always;
  never.value = 0;
  // With ratio 0 this drop cannot come up, while the next, at 10000 in ten-thousandths, is
  // certain. Equal lower and upper bounds fix its amount at 4, so the test needs no luck.
  never.ratio = 0;
  always.value = 1;
  always.ratio = 10000;
  always.minValue = always.maxValue = 4;
  MInigame_Fishing::ValueDrop beyond = always;
  beyond.value = 2;
  data.valueDrops = {never, always, beyond};
  // A reference to the live outlets: replacing a function here changes what the game calls, and
  // TearDown puts the former ones back.
  auto& out = GameOutlets::Get();
  // Until the fishing guide is through, a cast without gear rolls again as if it had caught a little.
  out.fishingGuideDone = [] { return false; };
  ClearWater();
  StartCast();
  RunCast();
  ASSERT_TRUE(M()->pendingResult());
  EXPECT_TRUE(M()->pendingResult()->ids.empty());
  // Nothing was caught, yet gear is paid while the guide is unfinished. The same cast further
  // down, with the guide done, pays 0.
  EXPECT_EQ(M()->pendingResult()->gear, 4);
  EXPECT_EQ(DesignSent("World_1:FishingGame:Completed:1"), 1);
  const auto completed = Tracked("fishing_game_completed");
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0], (nlohmann::json{{"day_count", 1},
                                          {"depth", M()->dropMaxDepth},
                                          {"fish_list", "[]"},
                                          {"completed_value", 0},
                                          {"reward_list", "[0,4,0]"}}))
      << "the report names the gear paid";
  EXPECT_GE(M()->dropMaxDepth, static_cast<int>(M()->maxDepth)) << "an empty hook turns at the deepest point";

  out.fishingGuideDone = [] { return true; };
  // The results come up two seconds after the end, so the frames must pass before Claim.
  Frames(130, kStep);
  Panel()->Claim();
  Frames(70, kStep);
  ASSERT_TRUE(Panel()->skillLevel->gameObject()->activeSelf());
  engine::UIDriver ui(*rt, kStep);
  // The skill screen follows the results and has to be passed before another cast can start.
  ASSERT_TRUE(ui.Tap("SkillLevel"));
  ClearWater();
  StartCast();
  RunCast();
  EXPECT_EQ(M()->pendingResult()->gear, 0) << "once the guide is through, no gear is no gear";
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(FishingGameManager::kStartCountKey), 2);
  EXPECT_EQ(Tracked("fishing_game_completed").size(), 2u);
  // Two casts have been made by now, and the first-play report must still stand at one.
  EXPECT_EQ(DesignSent("World_1:FishingGame:FirstPlay:0"), 1) << "the first cast ever, once, at star 0";
  EXPECT_EQ(Tracked("first_fishing_game"), (std::vector<nlohmann::json>{{{"scene_id", 1}, {"level", 0}}}));
}

TEST_F(FishingCastTest, ACastUsesATryAndNoneCanStartWithoutOne) {
  FishingGameManager* m = M();
  const int tries = m->iceFishingCount;
  ClearWater();
  StartCast();
  // The try is taken when the cast starts, not when it ends, so leaving halfway would not save it.
  EXPECT_EQ(m->iceFishingCount, tries - 1);
  RunCast();
  Frames(130, kStep);
  Panel()->Claim();
  Frames(70, kStep);
  engine::UIDriver ui(*rt, kStep);
  // Going through results and skill screen brings the game back to Prepare. After that only the
  // lack of tries can hold back the next start.
  ASSERT_TRUE(ui.Tap("SkillLevel"));
  while (m->iceFishingCount > 0) m->UseFishCount();
  Panel()->StartButtonClick();
  Frames(60, kStep);
  EXPECT_EQ(m->gameState, GameState::Prepare) << "no cast without a try";
  EXPECT_TRUE(Panel()->fishCountAdPanel->activeSelf()) << "the extra-tries offer opens instead";
}

TEST_F(FishingCastTest, ACastLeftByTheBackKeyRunsOnAndItsResultWaitsForTheNextVisit) {
  FishingGameManager* m = M();
  ClearWater();
  PlaceFish(20, 0, 0, -24);
  StartCast();
  // After 60 frames the cast is under way, and its end has yet to come when the panel is hidden.
  Frames(60, kStep);
  ASSERT_TRUE(m->gameStart);
  UIManager::Instance()->HideUI(FishingPanel::kName);  // what the back key does
  Frames(2, kStep);
  EXPECT_TRUE(GameManager::Instance()->isUserInput) << "the raft is back";
  EXPECT_TRUE(m->gameStart) << "the cast runs on";
  // RunCast notes the state it finds first, so it can also take over a cast already running.
  RunCast();
  Frames(130, kStep);
  // The result is kept by the game manager and not by the panel, so it outlasts the hidden panel
  // until it is claimed.
  ASSERT_TRUE(m->pendingResult());
  EXPECT_EQ(m->pendingResult()->ids.size(), 1u);
  Enter();
  Frames(1, kStep);
  EXPECT_TRUE(Panel()->gameEndParent->activeSelf()) << "the results wait";
  EXPECT_FALSE(Panel()->gameStart->activeSelf());
  Panel()->Claim();
  // Claiming clears the result; if it stayed, the next visit would show it again.
  EXPECT_FALSE(m->pendingResult());
}
