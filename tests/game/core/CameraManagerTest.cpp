/*
 * Drives a camera rig through drags, pinches, follows and timed moves, and checks where its root
 * and its view size end up. Each test builds the rig with limits of its own, gives input or calls
 * the manager, and steps frames, since drift, pinch, boundary, follow and timers take effect
 * there. With the fixture's 1000 px wide screen and move speed of 10, a drag of 100 px is 1 unit
 * at size 20, and the root moves against the finger. Input flags, the ring of recent drag steps
 * and the stored callback are shared by these features, so many tests check how one disturbs
 * another.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "game/core/CameraFixture.h"

using namespace driftholm;
using driftholm::engine::Input;
using driftholm::engine::Vec2;
using driftholm::engine::Vec3;
using driftholm::testing::CameraFixture;

namespace {

class CameraManagerTest : public CameraFixture {};

// Compares axis by axis, so a failure names the axis that is off. Glides that only approach their
// goal pass a wider tolerance.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

// ---- set-up and culling

TEST_F(CameraManagerTest, StartTakesTheWorldLimitsAndHidesLayerTwenty) {
  CameraBoundary b = Wide();
  b.minSize = 8;
  b.maxSize = 25;
  b.startSize = 14;
  b.CameraStartPosition = {-20, -6.8f};
  Build(b);
  EXPECT_FLOAT_EQ(manager->minSize, 8);
  EXPECT_FLOAT_EQ(manager->maxSize, 25);
  EXPECT_FLOAT_EQ(Size(), 14);
  EXPECT_FLOAT_EQ(manager->screenAdjust, 1.0f / 1000);
  // The start position is two-dimensional and its second number goes to world z, not y: {-20,
  // -6.8} becomes {-20, 0, -6.8}.
  ExpectNear(Root(), {-20, 0, -6.8f});
  EXPECT_EQ(manager->cullingMask, engine::Camera::kEverything & ~engine::Camera::LayerBit(20));
  EXPECT_EQ(manager->camera->cullingMask, manager->cullingMask);

  // Culling everything changes the camera's mask but not the manager's stored one, from which the
  // second call restores it. Layers 19 and 21 show that layer 20 alone stays hidden.
  manager->MatchCulling(true);
  EXPECT_EQ(manager->camera->cullingMask, 0u);
  manager->MatchCulling(false);
  EXPECT_TRUE(manager->camera->DrawsLayer(19));
  EXPECT_FALSE(manager->camera->DrawsLayer(20));
  EXPECT_TRUE(manager->camera->DrawsLayer(21));
}

// ---- drags and drift

TEST_F(CameraManagerTest, DragGainFollowsTheZoom) {
  struct Case {
    float size, ratio;
  };
  // The gain is absolute: 1 at size 20 whatever the world's limits, 0.1 at size 2 or below.
  const Case cases[] = {{20, 1}, {30, 1.5f}, {2, 0.1f}, {1, 0.1f}, {40, 2}, {10, 0.5f}};
  Build();
  for (const Case& c : cases) {
    // The rows share one rig, so the root goes back to the origin before each drag.
    manager->SetCameraPos({0, 0, 0});
    PinchTo(c.size);
    EXPECT_NEAR(Size(), c.size, 1e-3f);
    // The gain is size / 20 with a floor of 0.1: size 30 gives 1.5, while size 1 would give 0.05
    // and is held at 0.1.
    EXPECT_NEAR(manager->cameraMoveRatio, c.ratio, 1e-4f) << c.size;
    manager->CameraMove({1000, 0});  // one screen width
    ExpectNear(Root(), {-10 * c.ratio, 0, 0});
    // Vertical drags are scaled by the screen width too: 500 / 1000 * 10 gives 5 units, where the
    // height of 2000 would give 2.5.
    manager->CameraMove({0, -500});
    ExpectNear(Root(), {-10 * c.ratio, 5 * c.ratio, 0});
  }
}

TEST_F(CameraManagerTest, DragMovesAlongTheRootsOwnAxes) {
  Build(Wide(), {45, 30, 0});
  Vec3 start = Root();
  manager->CameraMove({200, 100});
  // 200 px and 100 px are 2 and 1 units along the turned axes. The ring holds this step as
  // dragged, while the root moves by its negative.
  Vec3 step = manager->cameraRoot->right() * 2 + manager->cameraRoot->up() * 1;
  ExpectNear(Root(), start - step);
  ExpectNear(manager->inertialMoveSpeeds.at(0), step);
}

TEST_F(CameraManagerTest, DriftGoesOnByTheMeanStepAndDecays) {
  Build();
  manager->inertialDecaySpeed = 0.5f;
  manager->inertialIndexSpeed = 2;
  manager->CameraMove({100, 0});  // 1 unit
  manager->CameraMove({300, 0});  // 3 units
  ExpectNear(Root(), {-4, 0, 0});
  manager->StartInertialMove();
  EXPECT_TRUE(manager->inertialMove);
  Frame(0.1);
  // The drift starts with the mean of 1 and 3, which is 2, and moves by that whole amount in one
  // frame of 0.1 s. The speed is therefore units per frame, not per second.
  ExpectNear(Root(), {-6, 0, 0});
  // The decay does depend on frame time and comes after the move: 2 * 0.5^(0.1 * 2) is about 1.74,
  // which the next frame uses.
  float next = 2 * std::pow(0.5f, 0.1f * 2);
  ExpectNear(manager->inertialMoveSpeed, {next, 0, 0});
  Frame(0.1);
  ExpectNear(Root(), {-6 - next, 0, 0});
  // It fades out, and the ring goes with it.
  for (int i = 0; i < 200 && manager->inertialMove; ++i) Frame(0.1);
  EXPECT_FALSE(manager->inertialMove);
  EXPECT_TRUE(manager->inertialMoveSpeeds.empty());
}

TEST_F(CameraManagerTest, HoldingStillBeforeLiftingLeavesNoDrift) {
  Build();
  manager->inertialDecaySpeed = 0.5f;
  manager->CameraMove({300, 0});
  // The ring has five slots, so five steps of zero push out the 3 units of the drag and the mean
  // becomes 0.
  for (int i = 0; i < 5; ++i) manager->CameraMove({0, 0});  // stationary callbacks
  Vec3 held = Root();
  manager->StartInertialMove();
  for (int i = 0; i < 10; ++i) Frame();
  ExpectNear(Root(), held);
  EXPECT_FALSE(manager->inertialMove);
}

TEST_F(CameraManagerTest, AFlickFasterThanFiveUnitsGivesNoDriftAndKeepsItsSamples) {
  Build();
  manager->CameraMove({600, 0});  // 6 units in one step
  Vec3 after = Root();
  manager->StartInertialMove();
  EXPECT_FALSE(manager->inertialMove);
  for (int i = 0; i < 5; ++i) Frame();
  ExpectNear(Root(), after);
  // A refused drift leaves the ring as it was, so this sample would still count towards a later
  // mean.
  EXPECT_EQ(manager->inertialMoveSpeeds.size(), 1u);
  // Until a mask empties the ring.
  manager->isCanControl = false;
  Frame();
  EXPECT_TRUE(manager->inertialMoveSpeeds.empty());
}

TEST_F(CameraManagerTest, RingKeepsTheLastStepsAndADragIntoADriftStartsItOver) {
  Build();
  manager->inertialDecaySpeed = 0.9f;
  for (int i = 1; i <= 7; ++i) manager->CameraMove({50.0f * static_cast<float>(i), 0});  // i / 2 units
  ASSERT_EQ(manager->inertialMoveSpeeds.size(), 5u);
  // The first five steps are appended without moving the index; steps 6 and 7 then overwrite and
  // take it to 2.
  EXPECT_EQ(manager->inertialMoveSpeedsIndex, 2);
  // Steps 6 and 7 overwrote slots 0 and 1.
  EXPECT_NEAR(manager->inertialMoveSpeeds[0].x, 3, 1e-4f);
  EXPECT_NEAR(manager->inertialMoveSpeeds[1].x, 3.5f, 1e-4f);
  EXPECT_NEAR(manager->inertialMoveSpeeds[2].x, 1.5f, 1e-4f);
  manager->StartInertialMove();
  ASSERT_TRUE(manager->inertialMove);
  // The slots hold 3, 3.5, 1.5, 2 and 2.5, so the mean is 12.5 / 5 = 2.5.
  EXPECT_NEAR(manager->inertialMoveSpeed.x, 2.5f, 1e-4f);
  Frame();
  manager->CameraMove({100, 0});
  EXPECT_FALSE(manager->inertialMove);
  // The drag ended the drift and emptied the ring before storing its own step, so old samples do
  // not mix into the next mean.
  ASSERT_EQ(manager->inertialMoveSpeeds.size(), 1u);
  EXPECT_EQ(manager->inertialMoveSpeedsIndex, 0);
}

TEST_F(CameraManagerTest, MasksAndBlocksStopDrags) {
  Build();
  struct Case {
    bool control, novice, move, click;
  };
  // Each row clears exactly one flag, which shows that any one of the four is enough to refuse a
  // drag of 5 units.
  const Case cases[] = {{false, true, true, true}, {true, false, true, true}, {true, true, false, true}, {true, true, true, false}};
  for (const Case& c : cases) {
    manager->isCanControl = c.control;
    manager->isCanNoviceControl = c.novice;
    manager->isCanMoveCamera = c.move;
    manager->canClick = c.click;
    manager->CameraMove({500, 0});
    ExpectNear(Root(), {0, 0, 0});
  }
}

TEST_F(CameraManagerTest, MaskEmptiesTheRingKeepsItsIndexAndPausesTheBlockTimer) {
  Build();
  for (int i = 0; i < 7; ++i) manager->CameraMove({10, 0});
  manager->isCanControl = false;
  manager->canClick = false;
  // Six seconds is longer than the safety time of about five that normally reopens clicks, so the
  // flag staying false proves the timer stood still.
  Seconds(6);
  EXPECT_TRUE(manager->inertialMoveSpeeds.empty());
  EXPECT_EQ(manager->inertialMoveSpeedsIndex, 2);
  EXPECT_FALSE(manager->canClick);  // the safety timer does not run under a mask
  manager->isCanControl = true;
  Seconds(5.1);
  EXPECT_TRUE(manager->canClick);
}

// ---- pinch

TEST_F(CameraManagerTest, SpreadingHalfAScreenWidthZoomsInByTenButNotPastTheLimit) {
  CameraBoundary b = Wide();
  b.minSize = 12;
  Build(b);
  Input::BeginTouch(0, {400, 1000});
  Input::BeginTouch(1, {600, 1000});
  // The first frame with two fingers down only notes their distance; there is nothing to compare
  // it with yet.
  Frame();
  EXPECT_FALSE(manager->isCanMoveCamera);
  EXPECT_FLOAT_EQ(manager->twoTouchDistance, 200);
  Input::MoveTouch(1, {850, 1000});  // +250 px: a quarter screen width
  Frame();
  // The size changes by 20 per screen width: 250 / 1000 * 20 = 5, so 20 becomes 15.
  EXPECT_NEAR(Size(), 15, 1e-4f);
  EXPECT_FLOAT_EQ(manager->twoTouchDistance, 450);
  Input::MoveTouch(1, {1100, 1000});  // a further quarter would reach 10
  Frame();
  EXPECT_NEAR(Size(), 12, 1e-4f);
  // Pinching in zooms out again.
  Input::MoveTouch(1, {600, 1000});
  Frame();
  // The fingers close from 700 to 200 px, which adds 10. It counts from the clamped 12 and not
  // from the 10 that the spread asked for.
  EXPECT_NEAR(Size(), 22, 1e-4f);
  // Drags wait until exactly one finger is down again.
  manager->CameraMove({100, 0});
  ExpectNear(Root(), {0, 0, 0});
  Input::EndTouch(1, {600, 1000});
  // Lifting a finger takes two frames to settle: this one clears the distance, and drags are
  // checked as open after the next.
  Frame();
  EXPECT_FLOAT_EQ(manager->twoTouchDistance, 0);
  Frame();
  EXPECT_TRUE(manager->isCanMoveCamera);
  manager->CameraMove({100, 0});
  EXPECT_LT(Root().x, 0);
}

TEST_F(CameraManagerTest, PinchStartDistanceIsMeasuredEvenWhenAFingerLandsOnTheInterface) {
  Build();
  auto* events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  auto* canvas = engine::GameObject::Create("Canvas", true);
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::GraphicRaycaster>();
  auto* button = engine::GameObject::Create("Button", true);
  button->transform()->SetParent(canvas->transform(), false);
  button->rectTransform()->SetSizeDelta({200, 200});  // 400..600 x 900..1100
  button->AddComponent<engine::Image>();

  Input::BeginTouch(0, {500, 1000});  // on the button
  Input::BeginTouch(1, {800, 1000});
  Frame();
  // The rest of the test means nothing unless the finger really hits the button, so this stops it
  // early.
  ASSERT_TRUE(events->IsPointerOverGameObject(0));
  EXPECT_FLOAT_EQ(Size(), 20);
  // Fingers resting on the interface do not zoom.
  Input::MoveTouch(1, {900, 1000});
  Frame();
  EXPECT_FLOAT_EQ(Size(), 20);
  // Leaving the button, the first step compares with where the fingers were (400 px), not with 0.
  Input::MoveTouch(0, {300, 1000});
  Frame();
  // The distance was kept up to date at 400 while the zoom was held back, so going to 600 zooms by
  // 4, to 16. Compared with 0 it would have zoomed by 12.
  EXPECT_NEAR(Size(), 20 - 200 * 20 / 1000.0f, 1e-4f);
}

TEST_F(CameraManagerTest, AThirdFingerTakingOverThePairIsMeasuredAfresh) {
  Build();
  Input::BeginTouch(0, {100, 1000});
  Input::BeginTouch(1, {300, 1000});
  Input::BeginTouch(2, {900, 1000});
  Frame();
  Input::EndTouch(1, {300, 1000});
  Frame();
  // The pair changes from fingers 200 px apart to fingers 800 px apart. Taken as a spread, that
  // jump would zoom in by 12, so the size must not move here.
  EXPECT_FLOAT_EQ(Size(), 20);
  Frame();  // fingers 0 and 2 are the pair now, 800 px apart
  EXPECT_FLOAT_EQ(manager->twoTouchDistance, 800);
  Input::MoveTouch(2, {1000, 1000});
  Frame();
  EXPECT_NEAR(Size(), 18, 1e-4f);
}

// ---- boundary

TEST_F(CameraManagerTest, BoundaryWidensAsTheViewZoomsInAndWorksInTheRootsPlane) {
  CameraBoundary b;
  b.minSize = 10;
  b.maxSize = 30;
  b.startSize = 20;
  b.minBoundary = {-5, 5, -5, 5};      // at size 30
  b.maxBoundary = {-15, 15, -25, 25};  // at size 10
  b.CameraStartPosition = {0, 0};
  Build(b, {45, 0, 0});
  struct Case {
    float size, right, up;
  };
  // Size 20 lies midway between 10 and 30, so its limits are the means: (5 + 15) / 2 = 10 and -(5
  // + 25) / 2 = -15. Sizes 45 and 2 lie outside the range and use the nearer end instead of
  // extending the line.
  const Case cases[] = {{20, 10, -15}, {10, 15, -25}, {30, 5, -5}, {45, 5, -5}, {2, 15, -25}};
  engine::Transform* root = manager->cameraRoot;
  for (const Case& c : cases) {
    // The size is written straight to the camera because the manager's own setters would clamp 45
    // and 2 to the range.
    manager->camera->orthographicSize = c.size;
    // The point is outside on both axes of the root's plane; the 7 along its forward axis must
    // survive the clamp.
    manager->SetCameraPos(root->right() * 50 + root->up() * -40 + root->forward() * 7);
    Frame();
    EXPECT_NEAR(Vec3::Dot(Root(), root->right()), c.right, 1e-3f) << c.size;
    EXPECT_NEAR(Vec3::Dot(Root(), root->up()), c.up, 1e-3f) << c.size;
    EXPECT_NEAR(Vec3::Dot(Root(), root->forward()), 7, 1e-3f) << c.size;
  }
  // Inside the rectangle nothing moves.
  manager->camera->orthographicSize = 20;
  manager->SetCameraPos(root->right() * 3 + root->up() * 2);
  Frame();
  ExpectNear(Root(), root->right() * 3 + root->up() * 2);
}

// The boundary works along the root's axes of the frame it runs in, also right after a turn.
TEST_F(CameraManagerTest, BoundaryFollowsTheRootsTurnInTheFrameItTurns) {
  CameraBoundary b = Wide();
  // Equal limits at both ends take the zoom out of the result, so only the turn matters.
  b.minBoundary = b.maxBoundary = {-10, 10, -20, 20};
  Build(b, {45, 0, 0});
  engine::Transform* root = manager->cameraRoot;
  // One turn appears twice in a row, so a frame without a change of rotation is tried as well as
  // frames with one.
  const Vec3 turns[] = {{45, 0, 0}, {45, 30, 0}, {60, -20, 0}, {60, -20, 0}, {30, 90, 0}};
  for (const Vec3& turn : turns) {
    root->SetRotation(engine::Quat::Euler(turn));
    manager->SetCameraPos(root->right() * 50 + root->up() * -40 + root->forward() * 7);
    Frame();
    EXPECT_NEAR(Vec3::Dot(Root(), root->right()), 10, 1e-3f) << turn.y;
    EXPECT_NEAR(Vec3::Dot(Root(), root->up()), -20, 1e-3f) << turn.y;
    EXPECT_NEAR(Vec3::Dot(Root(), root->forward()), 7, 1e-3f) << turn.y;
  }
}

TEST_F(CameraManagerTest, WithoutASizeRangeTheLimitsOfTheLargestSizeApply) {
  CameraBoundary b;
  b.minSize = 20;
  b.maxSize = 20;
  b.minBoundary = {-5, 5, -5, 5};
  b.maxBoundary = {-15, 15, -25, 25};
  b.CameraStartPosition = {50, 50};
  Build(b);
  // Equal sizes leave a range of zero, which cannot be used to blend the limits. The x of 50 then
  // stops at 5, from minBoundary, and not at 15.
  EXPECT_TRUE(engine::Log::Contains("maxSize must be greater than minSize"));
  ExpectNear(Root(), {5, 0, 50});  // up is world y here: the start's z lies along forward
}

TEST_F(CameraManagerTest, LimitCameraOffLetsTheRootRoam) {
  CameraBoundary b = Wide();
  b.minBoundary = b.maxBoundary = {-1, 1, -1, 1};
  Build(b);
  manager->limitCamera = false;
  // With the limit on, the next frame would pull this back to 1 on both axes.
  manager->SetCameraPos({30, 30, 0});
  Frame();
  ExpectNear(Root(), {30, 30, 0});
}

TEST_F(CameraManagerTest, UnusedWideLimitClampsWorldXAndZFiftyUnitsOutside) {
  CameraBoundary b = Wide();
  b.minBoundary = b.maxBoundary = {-10, 10, -20, 20};
  Build(b);
  manager->SetCameraPos({100, 7, -100});
  // Called without a frame in between, as the normal boundary would pull x to 10 first. The limits
  // become 10 + 50 = 60 and -20 - 50 = -70, on world axes rather than the root's.
  manager->UpgradeLimitCameraPoint();
  ExpectNear(Root(), {60, 7, -70});
}

// ---- follow

TEST_F(CameraManagerTest, FollowGlidesThenSnapsAndIgnoresTheBoundary) {
  CameraBoundary b = Wide();
  b.minBoundary = b.maxBoundary = {-5, 5, -5, 5};
  Build(b);
  auto* target = engine::GameObject::Create("Boat")->transform();
  target->SetPosition({12, 0, 0});
  manager->CameraFollow(target, false);
  EXPECT_TRUE(manager->IsCameraFollowTarget());
  // The glide covers a share of what is left: 0.05 * 10 is half of 12, so 6. Halving alone never
  // arrives, hence the snap at the end.
  Frame(0.05);  // half the way at 10 per second
  ExpectNear(Root(), {6, 0, 0});
  for (int i = 0; i < 40; ++i) Frame(0.05);
  ExpectNear(Root(), {12, 0, 0});  // outside the rectangle while following
  // A drag does not end a follow that cannot stop.
  manager->CameraMove({100, 0});
  EXPECT_TRUE(manager->IsCameraFollowTarget());
  manager->StopCameraFollow();
  // Stopping also sets this back to true, so a follow that drags could not end leaves no trace on
  // later ones.
  EXPECT_TRUE(manager->canStopFollow);
  Frame();
  // The boundary was passed over during the follow and applies again at once, pulling the root
  // from 12 to 5.
  ExpectNear(Root(), {5, 0, 0});  // clamped in the first frame after
}

TEST_F(CameraManagerTest, FollowWithOffsetAndStoppableFollow) {
  Build();
  auto* target = engine::GameObject::Create("Survivor")->transform();
  target->SetPosition({4, 0, 0});
  manager->CameraFollow(target, Vec3{0, 3, 0});
  EXPECT_FALSE(manager->canStopFollow);
  for (int i = 0; i < 60; ++i) Frame(0.05);
  ExpectNear(Root(), {4, 3, 0}, 1e-2f);

  manager->CameraFollow(target, true);
  // A follow started without an offset must clear the one from before, or the view would still
  // hang 3 units above the target.
  ExpectNear(manager->offset, {0, 0, 0});
  manager->CameraMove({100, 0});
  EXPECT_FALSE(manager->IsCameraFollowTarget());

  // A destroyed target simply ends the follow.
  manager->CameraFollow(target, false);
  engine::DestroyImmediate(target->gameObject());
  // The lost target is noticed at once, before any frame. The frame after it checks that the
  // update copes without a target.
  EXPECT_FALSE(manager->IsCameraFollowTarget());
  Frame();
}

TEST_F(CameraManagerTest, FollowStopsARunningZoomAndMove) {
  Build();
  auto* target = engine::GameObject::Create("Target")->transform();
  // The zoom and the move are both halfway when the follow begins. The size must then stay where
  // it stood, and the root must glide back to the target at the origin with no old move pulling it
  // away.
  manager->MoveSizeByTime(30, 1, false);
  manager->MoveToLookatPointByTime({10, 0, 0}, 1);
  Seconds(0.5);
  float size = Size();
  manager->CameraFollow(target, true);
  Seconds(1);
  EXPECT_FLOAT_EQ(Size(), size);
  ExpectNear(Root(), {0, 0, 0}, 1e-2f);
}

// ---- timed moves and zooms

TEST_F(CameraManagerTest, StretchZoomOvershootsThenSettles) {
  Build();
  manager->MoveSizeByTime(25, 1, true);
  // Quarter-second frames land exactly on 1 s and 1.25 s, so the peak beyond 25 and the settled
  // size can both be read.
  Seconds(1, 0.25);
  EXPECT_NEAR(Size(), 25.9f, 1e-3f);
  Seconds(0.25, 0.25);
  EXPECT_NEAR(Size(), 25, 1e-3f);

  manager->SetCameraTrueSize(28);
  manager->MoveSizeByTime(25, 1, true);  // from above: straight there
  float highest = 0;
  for (int i = 0; i < 4; ++i) {
    Frame(0.25);
    // The highest size is tracked because the end value alone would not show a stretch upwards
    // from 28 on the way down.
    highest = std::max(highest, Size());
  }
  EXPECT_NEAR(Size(), 25, 1e-3f);
  EXPECT_LT(highest, 28);
  // The target of a timed zoom is not clamped.
  manager->MoveSizeByTime(60, 0.5f);
  Seconds(0.5, 0.25);
  EXPECT_NEAR(Size(), 60, 1e-3f);
}

TEST_F(CameraManagerTest, BlockingMoveRefusesDragsUntilItArrives) {
  Build();
  manager->MoveToLookatPointByTime({8, 0, 0}, 1);
  EXPECT_FALSE(manager->canClick);
  Seconds(0.5);
  Vec3 mid = Root();
  manager->CameraMove({500, 0});
  ExpectNear(Root(), mid);
  // This makes 1.05 s in all, a little over the move's 1 s, so rounding in the summed steps cannot
  // leave it one frame short.
  Seconds(0.55);
  ExpectNear(Root(), {8, 0, 0});
  EXPECT_TRUE(manager->canClick);
}

TEST_F(CameraManagerTest, MoveTowardsAPointOutsideStopsAtTheBoundary) {
  CameraBoundary b = Wide();
  b.minBoundary = b.maxBoundary = {-10, 10, -10, 10};
  Build(b);
  manager->MoveCamera({50, 0, 0}, 0.5f);
  Seconds(0.6);
  // The goal at 50 is never reached, as the boundary holds the root at 10. The move must still end
  // by its time and reopen clicks.
  ExpectNear(Root(), {10, 0, 0});
  EXPECT_TRUE(manager->canClick);
}

TEST_F(CameraManagerTest, MoveToATargetTakesDistanceOverSpeed) {
  Build();
  auto* aim = engine::GameObject::Create("Aim")->transform();
  aim->SetPosition({0, 20, 0});
  manager->MoveCamera(aim);  // 20 units at 10 per second
  Seconds(1.9, 0.1);
  // 20 units at 10 per second take 2 s, so at 1.9 s the root is still short and clicks are still
  // closed.
  EXPECT_LT(Root().y, 20 - 1e-3f);
  EXPECT_FALSE(manager->canClick);
  Seconds(0.2, 0.1);
  ExpectNear(Root(), {0, 20, 0});
  EXPECT_TRUE(manager->canClick);
  manager->MoveCamera(nullptr);
  EXPECT_TRUE(engine::Log::Contains("MoveCamera: no target"));
}

TEST_F(CameraManagerTest, ClickBlockTimerStartsAfreshAtEachBlock) {
  Build();
  // This block ends by itself at 4.5 s, just before the safety time of about 5 s. A timer that was
  // not reset would have only about half a second left for the next block.
  manager->MoveCamera({1, 0, 0}, 4.5f);
  Seconds(4.6, 0.1);
  EXPECT_TRUE(manager->canClick);
  // A second long block keeps input closed for its own safety time, not what was left over.
  manager->MoveToLookatPointByTime({2, 0, 0}, 20);
  Seconds(1, 0.1);
  // A left-over timer would have reopened clicks by now. The further checks at 4.8 s and 5.2 s
  // enclose the full safety time.
  EXPECT_FALSE(manager->canClick);
  Seconds(3.8, 0.1);
  EXPECT_FALSE(manager->canClick);
  // The safety timer still ends a block whose move never finishes in time.
  Seconds(0.4, 0.1);
  EXPECT_TRUE(manager->canClick);
}

TEST_F(CameraManagerTest, CallbackMoveStaysOpenAndADragCancelsItWithItsCallback) {
  Build();
  int done = 0;
  manager->MoveToLookatPointByTime({6, 0, 0}, 1, CallBack<>([&done] { ++done; }));
  EXPECT_TRUE(manager->canClick);
  Seconds(1.05);
  ExpectNear(Root(), {6, 0, 0});
  EXPECT_EQ(done, 1);
  // The callback is cleared once it has run, so a later move cannot fire it a second time.
  EXPECT_TRUE(manager->act.empty());

  // Adding 10 instead of 1 tells this callback from the first in the totals below.
  manager->MoveToLookatPointByTime({0, 0, 0}, 1, CallBack<>([&done] { done += 10; }));
  Seconds(0.5);
  manager->CameraMove({100, 0});
  Seconds(1);
  // The drag ended the move before it arrived, so the callback did not run, but it stays stored in
  // act.
  EXPECT_EQ(done, 1);
  // The stored callback runs with the next move that keeps it.
  manager->MoveToLookatPointByTime_NoActRefresh({3, 0, 0}, 0.5f);
  Seconds(0.55);
  ExpectNear(Root(), {3, 0, 0});
  // 1 from the first callback and 10 from the one left over make 11. The next move of this kind
  // adds nothing, as the store is empty by then.
  EXPECT_EQ(done, 11);
  manager->MoveToLookatPointByTime_NoActRefresh({4, 0, 0}, 0.5f);
  Seconds(0.55);
  EXPECT_EQ(done, 11);
}

TEST_F(CameraManagerTest, ACallbackMayStartTheNextCallbackMove) {
  Build();
  int second = 0;
  // The callback replaces the stored callback while it is itself running. The first move must not
  // clear the store afterwards, or the second completion would be lost.
  manager->MoveToLookatPointByTime({2, 0, 0}, 0.2f, CallBack<>([this, &second] {
                                     manager->MoveToLookatPointByTime({4, 0, 0}, 0.2f, CallBack<>([&second] { ++second; }));
                                   }));
  Seconds(0.5);
  ExpectNear(Root(), {4, 0, 0});
  EXPECT_EQ(second, 1);
}

TEST_F(CameraManagerTest, GuidanceStopMoveReopensInputAndDropsTheMove) {
  Build();
  manager->MoveToLookatPointByTime({10, 0, 0}, 1);
  Seconds(0.5);
  manager->GuidanceStopMove();
  EXPECT_TRUE(manager->canClick);
  Vec3 at = Root();
  // A whole further second is longer than the rest of the stopped move, so a move that was merely
  // paused or still running would show.
  Seconds(1);
  ExpectNear(Root(), at);
  // Without running the completion of a callback move either.
  int done = 0;
  manager->MoveToLookatPointByTime({0, 0, 0}, 1, CallBack<>([&done] { ++done; }));
  Seconds(0.5);
  manager->GuidanceStopMove();
  Seconds(1);
  EXPECT_EQ(done, 0);
}

TEST_F(CameraManagerTest, ProhibitClickReopensAfterItsTime) {
  Build();
  // Puts a sample into the ring first, so that finding it empty below shows that the block cleared
  // it.
  manager->CameraMove({10, 0});
  manager->ProhibitClick(2);
  EXPECT_FALSE(manager->canClick);
  // The timer is set forward instead of being given a limit of its own: with a safety time of
  // about 5 s, starting at 3 leaves the 2 s asked for.
  EXPECT_FLOAT_EQ(manager->dontClickTime, 3);
  EXPECT_TRUE(manager->inertialMoveSpeeds.empty());
  Seconds(1.5, 0.1);
  EXPECT_FALSE(manager->canClick);
  Seconds(0.6, 0.1);
  EXPECT_TRUE(manager->canClick);
}

TEST_F(CameraManagerTest, PlacingSizingAndNearness) {
  CameraBoundary b = Wide();
  b.minSize = 8;
  b.maxSize = 25;
  Build(b);
  manager->SetCameraTrueSize(3);
  EXPECT_FLOAT_EQ(manager->GetCameraSize(), 8);
  manager->SetCameraTrueSize(99);
  EXPECT_FLOAT_EQ(manager->GetCameraSize(), 25);
  manager->SetCameraPos(1, 2, 3);
  ExpectNear(Root(), {1, 2, 3});
  // Half a unit off in both x and z still counts as near; a full unit in x alone does not.
  EXPECT_TRUE(manager->GetCameraInNearby({1.5f, 2, 3.5f}));
  EXPECT_FALSE(manager->GetCameraInNearby({2, 2, 3}));
}

TEST_F(CameraManagerTest, AManagerMadeOnDemandGetsItsOwnCameraAndKeepsItsDefaults) {
  // The configuration has to go before the manager is made, as its first frame looks for the
  // world's limits.
  G::dc().gsd.reset();
  manager = CameraManager::Instance();
  ASSERT_NE(manager->camera, nullptr);
  EXPECT_EQ(manager->camera->gameObject(), manager->gameObject());
  Frame();
  EXPECT_TRUE(engine::Log::Contains("no world configuration"));
  EXPECT_FLOAT_EQ(manager->minSize, 5);
  EXPECT_FLOAT_EQ(manager->maxSize, 30);
  // Without a configuration the manager must still accept a drag and finish a timed zoom.
  manager->CameraMove({100, 0});
  manager->MoveSizeByTime(10, 0.1f);
  Seconds(0.2);
  EXPECT_NEAR(Size(), 10, 1e-3f);
}
