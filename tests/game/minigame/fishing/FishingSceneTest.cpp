// The fish on their own, the water's dressing and the cast's effects.
#include "game/minigame/fishing/FishingFixture.h"

#include <cmath>

#include "game/minigame/fishing/FishingGameScene.h"

using namespace driftholm;
using namespace driftholm::testing;
using MInigame_Fishing::FishingGameScene;

namespace {

// The game is entered once per test, and the scene component is looked up below the manager's game
// object. Most tests then set the camera, the speed or the game state by hand and call the scene's
// or a fish's own step, so that one part moves while the rest of the game stands still. The shield
// test alone runs a real cast.
class FishingSceneTest : public FishingWorld {
 protected:
  void SetUp() override {
    FishingWorld::SetUp();
    Enter();
    scene = M()->game->transform()->Find("Scene")->gameObject()->GetComponent<FishingGameScene>();
    // A fatal failure in SetUp() keeps the test body from running, so no test goes on to use a
    // null scene.
    ASSERT_NE(scene, nullptr);
  }
  FishingGameScene* scene = nullptr;
};

}  // namespace

TEST_F(FishingSceneTest, AFishTurnsOnceAtABorderEvenWhileItsSmoothedPlaceIsBeyondIt) {
  Fish* f = M()->fishList.front().get();
  // Starts 0.01 short of the right border. At speed 2 a step of 0.1 s covers 0.2, which takes it
  // across.
  f->SetStart({Fish::leftRightBorder.y - 0.01f, -20, 0}, {});
  f->speed = 2;
  ASSERT_EQ(f->direction, 1);
  f->FishUpdate(0.1f);
  EXPECT_EQ(f->direction, -1);
  EXPECT_LT((f->transform()->localRotation() * engine::Vec3::right()).x, 0) << "it faces the other way";
  // The direction has changed, but the smoothed position still lags beyond the border. A check on
  // position alone would turn the fish back in each of these frames.
  for (int i = 0; i < 3; ++i) {
    f->FishUpdate(1.0f / 60);
    EXPECT_EQ(f->direction, -1) << "no turning back while it swings past the border";
  }
}

TEST_F(FishingSceneTest, TheHitRectangleTakesItsLeftAndLowerEdgesButNotItsRightAndUpper) {
  Fish* f = M()->fishList.front().get();
  f->SetStart({0, -20, 0}, {});
  f->transform()->SetLocalScale({1, 1, 1});
  // A rectangle of 2 by 1 around the fish at (0, -20) reaches from -1 to 1 across and from -20.5
  // to -19.5 in height. The scale was set to 1 first so that these sizes hold in world units.
  f->TakeRect({0, 0, 0}, {2, 1, 1});
  struct Case {
    float x, y;
    bool hit;
  };
  for (const Case& c : {Case{-1, 0, true}, Case{0.999f, 0, true}, Case{1, 0, false}, Case{0, -0.5f, true}, Case{0, 0.5f, false},
                        Case{0, 0, true}, Case{-1.01f, 0, false}}) {
    EXPECT_EQ(f->IsHungUp({c.x, -20 + c.y, 0}), c.hit) << c.x << ", " << c.y;
  }
}

TEST_F(FishingSceneTest, AHookedFishHangsHeadUpAndSwingsFasterAtFirst) {
  Fish* f = M()->fishList.front().get();
  f->hangUp = true;
  f->hangUpTime = 0.5f;
  f->roatteSpeed = 2;
  f->angle = 0;
  f->HungUp({1, -30, 0}, false, 0.1f);
  // 1 x 0.1 x 2, and while the first half second runs 0.1 x 2 x (7 - 6 x 0.1) more.
  EXPECT_NEAR(f->angle, 0.2f + 0.2f * 6.4f, 1e-5);
  EXPECT_EQ(f->transform()->position(), engine::Vec3(1, -30, 0));
  // The angle is 1.48 by now. Its sine, about 0.996, swings the fish almost the full 60 degrees
  // off the upright 90, to roughly 149.8.
  EXPECT_NEAR(f->transform()->localEulerAngles().z, std::sin(f->angle) * 60 + 90, 0.01);
  // With the first half second used up the extra swing is gone, and only the reeling factor is
  // left to measure: 3 x 0.1 x 2 = 0.6.
  f->hangUpTime = 0;
  const float before = f->angle;
  f->HungUp({1, -30, 0}, true, 0.1f);
  EXPECT_NEAR(f->angle - before, 3 * 0.1f * 2, 1e-5) << "three times as fast while reeled in";
}

TEST_F(FishingSceneTest, TheCatchDisplayThrowsOneFishHalfTheSpreadAside) {
  const float s = M()->CatchSpread(1);
  // Index over count sets the place across the spread: fish 0 of 1 lies at the left end, half the
  // spread from the centre, and fish 2 of 4 lies exactly on it.
  const auto one = FishingGameManager::CatchDisplayPlace(0, 1, s);
  EXPECT_FLOAT_EQ(one.offset, -s / 2);
  EXPECT_FLOAT_EQ(one.height, 6.95f);
  const auto middle = FishingGameManager::CatchDisplayPlace(2, 4, M()->CatchSpread(4));
  EXPECT_FLOAT_EQ(middle.offset, 0);
  EXPECT_FLOAT_EQ(middle.height, 7.2f);
  EXPECT_GT(M()->CatchSpread(20), M()->CatchSpread(1));
}

TEST_F(FishingSceneTest, TheDepthLabelFollowsTheViewInTenMetreSteps) {
  FishingGameManager* m = M();
  m->gameStart = true;
  m->curSpeed = 7;
  // Sinking, the label takes the next ten below the camera: -134 gives -140. Rising, it takes the
  // next ten above: -100 gives -90. The sign of curSpeed decides which, positive for down.
  m->fishingCamera->transform()->SetPosition({0, -134, -50});
  engine::Transform* label = scene->depthTextPrefab->transform();
  label->SetPosition({0, -10, 0});
  scene->Step(*m, 1.0f / 60);
  EXPECT_FLOAT_EQ(label->position().y, -140);
  EXPECT_EQ(scene->depthTextPrefab->text, "140 m");
  m->curSpeed = -7;
  m->fishingCamera->transform()->SetPosition({0, -100, -50});
  scene->Step(*m, 1.0f / 60);
  EXPECT_FLOAT_EQ(label->position().y, -90) << "rising, it moves up once below the view";
  EXPECT_EQ(scene->depthTextPrefab->text, "90 m");
  // Ends the cast state set by hand above, so the teardown doesn't meet a running game.
  m->gameStart = false;
}

TEST_F(FishingSceneTest, TheDepthLinesLeapfrogTheView) {
  FishingGameManager* m = M();
  m->gameStart = true;
  m->curSpeed = 7;
  auto lines = scene->Lines();
  ASSERT_GT(lines.size(), 28u);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_NEAR(lines[i - 1]->position().y - lines[i]->position().y, 0.6f, 1e-3) << "top to bottom, 0.6 m apart";
  }
  // Taken before the camera moves, as the mark against which the ruler's way down is measured.
  const float top = scene->cameraTop->position().y;
  m->fishingCamera->transform()->SetPosition({0, -40, -50});
  for (int i = 0; i < 3; ++i) scene->Step(*m, 1.0f / 60);  // at most one pass over the lines a frame
  // Fetched again because lines that jump from one end to the other change the order from top to
  // bottom.
  lines = scene->Lines();
  EXPECT_LE(lines.front()->position().y, scene->cameraTop->position().y + 0.6f + 1e-3f) << "the ruler went down with the view";
  EXPECT_LT(lines.back()->position().y, top - 15);
  m->gameStart = false;
}

TEST_F(FishingSceneTest, BackgroundPiecesTakeTurnsBelowTheCamera) {
  struct Case {
    float camera;
    float start, end;
  };
  // The cases build on each other, since the pieces stay where the last one left them. At -299.5
  // nothing moves yet. At -300 the start piece goes 160 below the end piece, to -460; at -460 the
  // end piece goes 200 below that, to -660.
  for (const Case& c : {Case{0, -100, -300}, Case{-299.5f, -100, -300}, Case{-300, -460, -300}, Case{-460, -460, -660}}) {
    M()->fishingCamera->transform()->SetPosition({0, c.camera, -50});
    scene->Step(*M(), 1.0f / 60);
    EXPECT_FLOAT_EQ(scene->startBg->position().y, c.start) << c.camera;
    EXPECT_FLOAT_EQ(scene->endBg->position().y, c.end) << c.camera;
  }
}

TEST_F(FishingSceneTest, BubblesRiseOnlyWhileTheHookSinksFreelyOrClimbs) {
  FishingGameManager* m = M();
  // The states without bubbles come first, while none are alive, so a single one made there would
  // show up as a rise.
  for (GameState s : {GameState::ProtectQuick, GameState::MaxFishUp, GameState::Prepare, GameState::ProtectSlow,
                      GameState::Down, GameState::Up}) {
    m->gameState = s;
    const int before = scene->liveBubbles();
    // Only the scene is stepped, two seconds per state, so the manager doesn't run and can't move
    // on from the state set by hand.
    for (int i = 0; i < 120; ++i) scene->Step(*m, 1.0f / 60);
    const bool makes = s == GameState::ProtectSlow || s == GameState::Down || s == GameState::Up;
    EXPECT_EQ(scene->liveBubbles() > before, makes) << MInigame_Fishing::ToName(s);
  }
  m->gameState = GameState::Prepare;
  // Four seconds outlast the three that a bubble lives, even for one made in the last step above.
  Frames(60 * 4, kStep);
  EXPECT_EQ(scene->liveBubbles(), 0) << "each bubble goes back to the pool after three seconds";
}

TEST_F(FishingSceneTest, TheShieldSparklesThroughTheDiveAndBlinksAsItSlows) {
  FishingGameManager* m = M();
  ClearWater();
  m->protectDepth = 60;
  StartCast();
  engine::SpriteRenderer* shield = m->protectSprite.get();
  ASSERT_TRUE(shield->gameObject()->activeSelf());
  float lowest = 1;
  // Runs for as long as the quick dive lasts and keeps the lowest alpha seen, so the test depends
  // on no exact frame of the fade.
  while (m->gameState == GameState::ProtectQuick) {
    Frames(1, kStep);
    lowest = std::min(lowest, shield->color.a);
  }
  EXPECT_LT(lowest, 0.9f) << "its alpha fades while it dives";
  int toggles = 0;
  bool shown = shield->gameObject()->activeSelf();
  while (m->gameState == GameState::ProtectSlow) {
    Frames(1, kStep);
    // Looks after every single frame. At 0.08 s a blink lasts several frames, so no change is
    // missed between two looks.
    if (shield->gameObject()->activeSelf() != shown) ++toggles, shown = !shown;
  }
  EXPECT_GT(toggles, 3) << "it blinks every 0.08 s";
  EXPECT_EQ(m->gameState, GameState::Down);
  Frames(10, kStep);
  EXPECT_FALSE(shield->gameObject()->activeSelf()) << "gone below the shield's depth";
}
