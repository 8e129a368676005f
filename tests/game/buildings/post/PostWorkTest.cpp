// The timed work of a post: the timer runs by the step it is given, the bar over the post shows
// how far the cycle is, and the frame the cycle is full it starts again from nothing.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "game/buildings/post/PostWork.h"
#include "game/ui/SceneCanvas.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::engine::GameObject;

namespace {
class PostWorkTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    SceneCanvas::Create();
    post.seat = engine::Handle<engine::Transform>(GameObject::Create("Seat")->transform());
  }
  bool BarShown() const { return post.bar && post.bar->gameObject()->activeSelf(); }
  PostSeat post;
  const engine::Vec3 offset{0, 3, 0};
};
}  // namespace

TEST_F(PostWorkTest, ACycleFillsItsBarAndCompletesOnTheFrameItIsFull) {
  struct Step {
    float dt;
    bool done;
    float time;  // the timer after the step
    float fill;  // the bar after the step, while it shows
  };
  // A cycle of 2 s: it completes on the step that reaches 2, not after it, and starts again.
  const Step steps[] = {{0.5f, false, 0.5f, 0.25f}, {0.75f, false, 1.25f, 0.625f}, {0.75f, true, 0, 0},
                        {0.5f, false, 0.5f, 0.25f}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.time);
    EXPECT_EQ(post_work::Run(post, s.dt, 2, offset), s.done);
    EXPECT_FLOAT_EQ(post.time, s.time);
    ASSERT_NE(post.bar.get(), nullptr);
    EXPECT_EQ(BarShown(), !s.done);
    if (!s.done) {
      EXPECT_FLOAT_EQ(post.bar->GetFillAmount(), s.fill);
    }
  }
  EXPECT_EQ(post.bar->followTf.get(), post.seat.get()) << "one bar, over the post's own place";
}

TEST_F(PostWorkTest, AdvanceLeavesAFullCycleToItsCallerAndACycleOfNoLengthIsFullAtOnce) {
  EXPECT_TRUE(post_work::Advance(post, 3, 2, offset));
  EXPECT_FLOAT_EQ(post.time, 3) << "what the caller does on a full frame still sees the timer";
  EXPECT_FLOAT_EQ(post.bar->GetFillAmount(), 1) << "a step past the end shows a full bar";
  post_work::EndCycle(post);
  EXPECT_FLOAT_EQ(post.time, 0);
  EXPECT_FALSE(BarShown());
  EXPECT_TRUE(post_work::Run(post, 0.1f, 0, offset));
  EXPECT_FLOAT_EQ(post_work::Fill(0.1f, 0), 1);
}

TEST_F(PostWorkTest, TheBarStandsOverItsAnchorAndOnlyWhereThereIsOne) {
  auto* bed = GameObject::Create("Bed")->transform();
  post_work::Advance(post, 1, 4, offset, bed);
  ASSERT_NE(post.bar.get(), nullptr);
  EXPECT_EQ(post.bar->followTf.get(), bed);
  EXPECT_EQ(post.bar->followPos, offset);

  PostSeat nowhere;
  EXPECT_FALSE(post_work::Run(nowhere, 1, 4, offset, nullptr));
  EXPECT_FLOAT_EQ(nowhere.time, 1) << "no place to stand over: no bar, the timer runs all the same";
  EXPECT_EQ(nowhere.bar.get(), nullptr);
}

TEST_F(PostWorkTest, AVacatedPostIsFreeWithItsTimerBackAndItsBarHidden) {
  post.AddUser(GameObject::Create("Worker")->transform());
  post.seatState = SeatState::Using;
  post_work::Advance(post, 1, 4, offset);
  ASSERT_TRUE(BarShown());
  post_work::Vacate(post);
  EXPECT_EQ(post.seatState, SeatState::Idle);
  EXPECT_FALSE(post.user);
  EXPECT_FLOAT_EQ(post.time, 0);
  EXPECT_FALSE(BarShown());
}
