/*
 * Checks the static Input and Screen state as game code sees it, frame by frame. Changes are made
 * first, a frame step then publishes them, and one-frame signals such as presses, releases and
 * scroll are gone after the next step. Because this state outlives a single test, it is reset
 * around them.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"

namespace driftholm::engine::testing {
namespace {

class InputState : public ::testing::Test {
 protected:
  // Declared before the runtime, so it is constructed first and destroyed last.
  Reset reset_;
  Runtime rt;
  void Frame() { rt.StepFrame(1.0 / 60); }
  // The destructor body runs before the members are destroyed, so the input is cleared while rt
  // still exists.
  ~InputState() override { Input::Reset(); }
};

TEST_F(InputState, PressesLastOneFrameAndHoldsLast) {
  Input::SetMousePosition({10, 20});
  Input::PressMouseButton(0);
  Input::PressKey(KeyCode::Escape);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftArrow));
  EXPECT_EQ(Input::mousePosition(), (Vec3{10, 20, 0}));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Input::ReleaseMouseButton(0);
  Input::ReleaseKey(KeyCode::Escape);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  // An unknown button number reads as not pressed.
  EXPECT_FALSE(Input::GetMouseButtonDown(7));
}

TEST_F(InputState, TouchesMoveThroughTheirPhases) {
  Input::BeginTouch(1, {100, 100});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::MoveTouch(1, {110, 100});
  // Two moves within one frame merge into one step, measured from the last published position:
  // (130, 95) - (100, 100) = (30, -5).
  Input::MoveTouch(1, {130, 95});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{30, -5}));
  Input::BeginTouch(2, {5, 5});
  Input::EndTouch(1, {130, 95});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // An ended touch stays readable for one frame, then drops out and later touches move down an
  // index. Follow a finger by fingerId, not by index.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
  Input::CancelTouch(2);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  // A bad index logs an error and returns an empty touch. Its id 0 can also belong to a real
  // finger, so check touchCount first.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_TRUE(Log::Contains("touch index out of range"));
}

TEST_F(InputState, ScrollAndScreenSize) {
  Input::AddScroll({0, 1});
  Input::AddScroll({0, 2});
  Frame();
  // Scroll steps within one frame add up: 1 + 2 = 3.
  EXPECT_EQ(Input::mouseScrollDelta(), (Vec2{0, 3}));
  Frame();
  EXPECT_EQ(Input::mouseScrollDelta(), (Vec2{}));
  EXPECT_EQ(Screen::width(), 750);
  EXPECT_EQ(Screen::height(), 1334);
  Input::SetScreenSize(1080, 1920);
  EXPECT_EQ(Screen::width(), 1080);
  Input::SetScreenSize(0, 100);
  // A size with one bad side is refused whole, so the height stays 1920 rather than becoming 100.
  // Screen size changes apply without a frame step.
  EXPECT_EQ(Screen::height(), 1920);
  EXPECT_TRUE(Log::Contains("screen size must be positive"));
}

TEST(InputRuntimes, ANewRuntimeStartsWithNoInput) {
  Input::Reset();
  {
    Runtime a;
    Input::PressMouseButton(0);
    Input::BeginTouch(0, {1, 1});
    for (int i = 0; i < 3; ++i) a.StepFrame(0.1);
    // The button is never released, so it is still held when a goes out of scope. None of that may
    // leak into b.
    EXPECT_TRUE(Input::GetMouseButton(0));
  }
  Runtime b;
  b.StepFrame(0.1);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
  Input::Reset();
}

}  // namespace
}  // namespace driftholm::engine::testing
