/*
 * Feeds hand-built SDL events to an InputBridge and checks the touches, keys and typed text the
 * engine's Input reports in the frames that follow. A test hands its events over first and then
 * calls Frame(), which steps the runtime; a hook at the end of that step copies Input into the
 * fixture, and the expectations read those copies. Input is shared static state, so the fixture
 * resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/ui/Input.h"
#include "window/InputBridge.h"

namespace driftholm::window {
using namespace engine;
namespace {

class InputBridgeTest : public ::testing::Test {
 protected:
  InputBridgeTest() {
    Input::Reset();
    // A window half the screen's size: window pixels count double, and y turns upward.
    bridge.SetSizes({375, 667}, {750, 1334});
    // What the game would see: the input as it stands during the frame.
    rt.AddHook(Phase::EndOfFrame, [this] {
      touches = Input::touches();
      // Only these five keys are copied; any other entry in the arrays stays false, so a new key
      // in the keyboard test has to be added here too.
      for (KeyCode k : {KeyCode::Escape, KeyCode::LeftArrow, KeyCode::G, KeyCode::Alpha7, KeyCode::F3}) {
        auto i = static_cast<std::size_t>(k);
        down[i] = Input::GetKeyDown(k);
        held[i] = Input::GetKey(k);
        up[i] = Input::GetKeyUp(k);
      }
    });
  }
  ~InputBridgeTest() override { Input::Reset(); }

  // The hook copies Input inside StepFrame, before AfterFrame runs, so anything AfterFrame changes
  // can show in the copies only from the next Frame() on.
  void Frame() {
    rt.StepFrame(1.0 / 60);
    bridge.AfterFrame();
  }
  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so only the member that belongs to the event's type is filled in.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    bridge.Handle(e);
  }
  void Wheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    bridge.Handle(e);
  }
  void Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    bridge.Handle(e);
  }
  // The second touch's x minus the first's, so it is positive only while touch 0 is the left
  // finger; -1 stands for any count other than two.
  float PinchWidth() const { return touches.size() == 2 ? touches[1].position.x - touches[0].position.x : -1; }
  int touchCount() const { return static_cast<int>(touches.size()); }
  // Uses at(), so a missing touch throws and fails the test instead of reading past the end.
  const Touch& touch(std::size_t i) const { return touches.at(i); }

  Runtime rt;
  InputBridge bridge;
  std::vector<Touch> touches;
  std::array<bool, static_cast<std::size_t>(KeyCode::Count)> down{}, held{}, up{};
};

TEST_F(InputBridgeTest, AClickInOneFrameIsSeenAsPressThenRelease) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 167);
  Mouse(SDL_MOUSEBUTTONUP, 100, 167);
  Frame();
  ASSERT_EQ(touchCount(), 1);
  EXPECT_EQ(touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(touch(0).fingerId, 0);
  // x is 100 * 2 = 200 and y is 1334 - 167 * 2 = 1000.
  EXPECT_EQ(touch(0).position, (Vec2{200, 1000}));
  Frame();
  ASSERT_EQ(touchCount(), 1);
  EXPECT_EQ(touch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(touchCount(), 0);
  EXPECT_FALSE(bridge.fingerDown());
}

TEST_F(InputBridgeTest, ADragMovesTheFingerAndEndsWhereReleased) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  Frame();
  Mouse(SDL_MOUSEMOTION, 110, 90);
  Mouse(SDL_MOUSEMOTION, 120, 80);
  Frame();
  ASSERT_EQ(touchCount(), 1);
  EXPECT_EQ(touch(0).phase, TouchPhase::Moved);
  // Both moves fall into one frame and add up: 20 window pixels right and 20 up from the press
  // give 40 each way.
  EXPECT_EQ(touch(0).deltaPosition, (Vec2{40, 40}));
  Frame();
  EXPECT_EQ(touch(0).phase, TouchPhase::Stationary);
  Mouse(SDL_MOUSEBUTTONUP, 130, 80);
  Frame();
  EXPECT_EQ(touch(0).phase, TouchPhase::Ended);
  // The release carries its own position, 10 window pixels right of the last move: 130 * 2 = 260
  // and 1334 - 80 * 2 = 1174.
  EXPECT_EQ(touch(0).position, (Vec2{260, 1174}));
}

TEST_F(InputBridgeTest, PointerOutsideTheWindowIsHeldAtTheEdge) {
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  Frame();
  Mouse(SDL_MOUSEMOTION, -50, 900);
  Frame();
  // Unclamped this would be x = -100 and y = 1334 - 1800 = -466, so both are held at 0.
  EXPECT_EQ(touch(0).position, (Vec2{0, 0}));
}

TEST_F(InputBridgeTest, OtherButtonsAndMovesWithoutAPressAreNoTouch) {
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
  Mouse(SDL_MOUSEMOTION, 20, 20);
  Frame();
  EXPECT_EQ(touchCount(), 0);
}

TEST_F(InputBridgeTest, TheWheelPinchesOpenAndClosedThenLetsGo) {
  Wheel(1);
  Frame();
  ASSERT_EQ(touchCount(), 2);
  EXPECT_EQ(touch(0).phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(PinchWidth(), InputBridge::kPinchStart);
  Frame();  // the step of the first wheel turn shows a frame after the fingers land
  EXPECT_EQ(touch(0).phase, TouchPhase::Moved);
  EXPECT_GT(PinchWidth(), InputBridge::kPinchStart);
  float open = PinchWidth();
  Wheel(-1);
  Wheel(-1);
  Frame();
  Frame();
  EXPECT_LT(PinchWidth(), open);
  for (int i = 0; i < InputBridge::kPinchIdleFrames; ++i) Frame();
  EXPECT_FALSE(bridge.pinching());
  ASSERT_EQ(touchCount(), 2);
  EXPECT_EQ(touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(touch(1).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(touchCount(), 0);
}

TEST_F(InputBridgeTest, FingersThatRunOutOfRoomGripAgainAndTakeTheRestOfTheWheel) {
  // Enough clicks to close the fingers past each other: they stop, lift, land apart again and
  // close by what was left.
  const int clicks = static_cast<int>((InputBridge::kPinchStart - 20) / InputBridge::kWheelStepPixels) + 3;
  Wheel(-clicks);
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(PinchWidth(), 20);
  Frame();
  EXPECT_EQ(touch(0).phase, TouchPhase::Ended) << "out of room: the fingers lift";
  Frame();
  ASSERT_EQ(touchCount(), 2);
  EXPECT_EQ(touch(0).phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(PinchWidth(), InputBridge::kPinchStart);
  Frame();
  // The clicks ask for more than the room down to a width of 20, and between two and three steps
  // remain. With a room of 100 and a step of 30, say, 3 + 3 = 6 clicks ask for 180, the first grip
  // takes 100 and the second closes by 80.
  const float left = clicks * InputBridge::kWheelStepPixels - (InputBridge::kPinchStart - 20);
  EXPECT_NEAR(PinchWidth(), InputBridge::kPinchStart - left, 0.01f);
}

TEST_F(InputBridgeTest, BackKeysAndOthersReachTheKeyboard) {
  struct Case {
    SDL_Keycode sdl;
    KeyCode key;
  };
  for (Case c : {Case{SDLK_ESCAPE, KeyCode::Escape}, Case{SDLK_AC_BACK, KeyCode::Escape},
                 Case{SDLK_LEFT, KeyCode::LeftArrow}, Case{SDLK_g, KeyCode::G}, Case{SDLK_7, KeyCode::Alpha7},
                 Case{SDLK_F3, KeyCode::F3}}) {
    Key(SDL_KEYDOWN, c.sdl);
    Frame();
    EXPECT_TRUE(down[static_cast<std::size_t>(c.key)]) << static_cast<int>(c.key);
    Key(SDL_KEYDOWN, c.sdl, true);  // auto-repeat is not a new press
    Frame();
    EXPECT_FALSE(down[static_cast<std::size_t>(c.key)]);
    EXPECT_TRUE(held[static_cast<std::size_t>(c.key)]);
    // The release also readies the next case: Escape and the back key share one KeyCode, and the
    // second could not show as a new press while the first was still held.
    Key(SDL_KEYUP, c.sdl);
    Frame();
    EXPECT_TRUE(up[static_cast<std::size_t>(c.key)]);
  }
  EXPECT_EQ(InputBridge::KeyFromSdl(SDLK_CAPSLOCK), KeyCode::None);
}

TEST_F(InputBridgeTest, ClosingTheWindowAsksToQuit) {
  for (bool viaWindow : {false, true}) {
    // A new bridge for each way of closing, so the first request cannot satisfy the second check.
    InputBridge b;
    SDL_Event e{};
    if (viaWindow) {
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_CLOSE;
    } else {
      e.type = SDL_QUIT;
    }
    EXPECT_FALSE(b.closeRequested());
    b.Handle(e);
    EXPECT_TRUE(b.closeRequested());
  }
}

TEST_F(InputBridgeTest, TypedTextReachesTheFrameThatFollows) {
  std::string typed;
  // The hook holds a reference to a local, so no frame may be stepped once this test's body has
  // returned.
  rt.AddHook(Phase::EndOfFrame, [&] { typed = Input::inputString(); });
  for (const char* piece : {"ti", "de-", "鱼"}) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", piece);
    EXPECT_TRUE(bridge.Handle(e));
  }
  Frame();
  EXPECT_EQ(typed, "tide-鱼");
  Frame();
  // Text lasts for one frame only; without this check, letters entered once could be read again in
  // later frames.
  EXPECT_EQ(typed, "");
}

}  // namespace
}  // namespace driftholm::window
