/*
 * Checks how UserInput turns touches and mouse buttons into start, move, stationary and end calls,
 * and how the world scene uses them. In the first half a Poller component reads the input once a
 * frame and the handlers log their calls, which a test compares with an expected sequence. In the
 * second half the real game manager does the reading, and the tests look at camera position, tap
 * questions and log lines. Input is static, so both fixtures reset it before and after each test.
 */
#include "game/core/UserInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "game/core/CameraManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::engine::Input;
using driftholm::engine::Vec2;
using driftholm::testing::WorldFixture;

namespace {

// Reads the input once a frame, as the game manager does.
struct Poller : engine::Component {
  UserInput* input = nullptr;
  // Set to false, frames still pass but the input is not read, as when the game switches its input
  // off.
  bool on = true;
  void Update() override {
    if (input && on) input->UserControl();
  }
};

struct Call {
  char kind;  // S start, M move, T stationary, E end
  Vec2 pos;
  bool operator==(const Call&) const = default;
};
// GoogleTest finds this by its name and argument type, so a failed comparison prints S(100,100)
// instead of raw bytes.
void PrintTo(const Call& c, std::ostream* os) { *os << c.kind << "(" << c.pos.x << "," << c.pos.y << ")"; }

// A 750x1334 screen with one interface element over its middle: 275..475 x 567..767.
class UserInputTest : public WorldFixture {
 protected:
  static constexpr Vec2 kOnUi{375, 667};
  static constexpr Vec2 kWorld{100, 100};

  void SetUp() override {
    WorldFixture::SetUp();
    Input::Reset();
    events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvas = engine::GameObject::Create("Canvas", true);
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    auto* button = engine::GameObject::Create("Button", true);
    button->transform()->SetParent(canvas->transform(), false);
    // Centred on the 750x1334 screen, 200 by 200 covers 375 ± 100 by 667 ± 100, so kOnUi is its
    // middle and kWorld lies well outside.
    button->rectTransform()->SetSizeDelta({200, 200});
    button->AddComponent<engine::Image>();
    poller = engine::GameObject::Create("Poller")->AddComponent<Poller>();
    Make(true);
  }
  void TearDown() override {
    Input::Reset();
    WorldFixture::TearDown();
  }

  // Like the game manager, the end handler closes the gesture.
  void Make(bool withStationary) {
    // Makes a handler that logs the position under the given letter.
    auto rec = [this](char k) { return [this, k](Vec2 p) { calls.push_back({k, p}); }; };
    UserInput::Handler end = [this](Vec2 p) {
      calls.push_back({'E', p});
      // Read through the fixture when the handler runs, so it reaches the current UserInput
      // although the object is created after this lambda.
      input->ignoreUI = false;
    };
    if (withStationary) {
      input = std::make_unique<UserInput>(rec('S'), rec('M'), rec('T'), end);
    } else {
      input = std::make_unique<UserInput>(rec('S'), rec('M'), end);
    }
    // Assigning a new UserInput destroys the old one, so the poller has to be pointed at the new
    // object each time.
    poller->input = input.get();
  }
  void Frame() { rt->StepFrame(1.0 / 60); }
  // Hands over the log and leaves it empty, so the next check sees only what came after.
  std::vector<Call> Take() { return std::exchange(calls, {}); }

  engine::EventSystem* events = nullptr;
  Poller* poller = nullptr;
  std::unique_ptr<UserInput> input;
  std::vector<Call> calls;
};

}  // namespace

TEST_F(UserInputTest, TouchOnTheWorldSendsEveryPhase) {
  Input::BeginTouch(0, kWorld);
  Frame();
  Frame();  // held still
  Input::MoveTouch(0, {130, 100});
  Frame();
  Input::EndTouch(0, {130, 100});
  Frame();
  std::vector<Call> expected{{'S', kWorld}, {'T', kWorld}, {'M', {130, 100}}, {'E', {130, 100}}};
  EXPECT_EQ(Take(), expected);
}

TEST_F(UserInputTest, TouchThatBeginsOnTheInterfaceSendsNothing) {
  Input::BeginTouch(0, kOnUi);
  Frame();
  // Without this the empty result below could simply mean that the element was missed.
  ASSERT_TRUE(events->IsPointerOverGameObject(0));
  Input::MoveTouch(0, kWorld);  // slides onto the world
  Frame();
  Frame();
  Input::EndTouch(0, kWorld);
  Frame();
  EXPECT_TRUE(Take().empty());
  // No gesture was opened, so the flag was not raised, although the end handler that clears it
  // never ran.
  EXPECT_FALSE(input->ignoreUI);
}

// Whether the interface is in the way is decided at the start of the touch; after that the gesture
// goes through to its end wherever the finger is.
TEST_F(UserInputTest, TouchThatEndsOverTheInterfaceStillEnds) {
  Input::BeginTouch(0, kWorld);
  Frame();
  Input::MoveTouch(0, kOnUi);
  Frame();
  Input::EndTouch(0, kOnUi);
  Frame();
  std::vector<Call> expected{{'S', kWorld}, {'M', kOnUi}, {'E', kOnUi}};
  EXPECT_EQ(Take(), expected);
}

// The second frame moves finger 1 only, so finger 0 still reports T. When finger 0 lifts, the
// other one takes its place in mid-gesture, and without a start it must send nothing.
TEST_F(UserInputTest, OnlyTheFirstFingerIsReadAndTheOneLeftBehindStaysSilent) {
  Input::BeginTouch(0, kWorld);
  Input::BeginTouch(1, {600, 100});
  Frame();
  Input::MoveTouch(1, {650, 100});
  Frame();
  Input::EndTouch(0, kWorld);
  Frame();
  // Finger 1 is touch 0 now, without a began phase.
  Input::MoveTouch(1, {700, 100});
  Frame();
  Input::EndTouch(1, {700, 100});
  Frame();
  std::vector<Call> expected{{'S', kWorld}, {'T', kWorld}, {'E', kWorld}};
  EXPECT_EQ(Take(), expected);
}

TEST_F(UserInputTest, CancelledTouchSendsNoEndAndTheNextTouchDecidesAfresh) {
  Input::BeginTouch(0, kWorld);
  Frame();
  Input::CancelTouch(0);
  Frame();
  std::vector<Call> started{{'S', kWorld}};
  EXPECT_EQ(Take(), started);
  // The end handler did not run, so the flag is still up. The next touch begins on the interface
  // and must be judged anew, not let through by the old flag.
  EXPECT_TRUE(input->ignoreUI);
  Input::BeginTouch(0, kOnUi);
  Frame();
  Input::EndTouch(0, kOnUi);
  Frame();
  EXPECT_TRUE(Take().empty());
}

TEST_F(UserInputTest, MousePressSendsStartThenMoveOrStationary) {
  // One frame without a press lets the input learn the pointer position, so the press frame reads
  // S and T. A press frame always gives two calls here: the start, then a move or stationary
  // measured from the last position read.
  Input::SetMousePosition(kWorld);
  Frame();
  Input::PressMouseButton(0);
  Frame();
  Input::SetMousePosition({101, 100});  // exactly one pixel: a move
  Frame();
  Input::SetMousePosition({101.9f, 100});  // 0.9 pixels: still
  Frame();
  Input::ReleaseMouseButton(0);
  Frame();
  Frame();
  std::vector<Call> expected{{'S', kWorld}, {'T', kWorld}, {'M', {101, 100}}, {'T', {101.9f, 100}}, {'E', {101.9f, 100}}};
  EXPECT_EQ(Take(), expected);

  // From a distance the press frame itself counts as a move.
  Input::SetMousePosition({300, 100});
  // The last position read was 101.9, so the pointer has jumped 198.1 pixels and the second call
  // is M.
  Input::PressMouseButton(0);
  Frame();
  std::vector<Call> moved{{'S', {300, 100}}, {'M', {300, 100}}};
  EXPECT_EQ(Take(), moved);
}

// The press decides for the whole gesture, so neither sliding onto the world nor releasing there
// sends a call.
TEST_F(UserInputTest, MousePressOverTheInterfaceSendsNothingEvenOnRelease) {
  Input::SetMousePosition(kOnUi);
  Frame();
  Input::PressMouseButton(0);
  Frame();
  Input::SetMousePosition(kWorld);
  Frame();
  Input::ReleaseMouseButton(0);
  Frame();
  EXPECT_TRUE(Take().empty());
}

TEST_F(UserInputTest, APressAfterAnUnreadReleaseStillStartsAGesture) {
  Input::SetMousePosition(kWorld);
  Input::PressMouseButton(0);
  Frame();
  // The release falls in a frame nobody reads, so UserInput still believes the button is down. The
  // next press must open a new gesture all the same.
  poller->on = false;  // input switched off mid-gesture
  Input::ReleaseMouseButton(0);
  Frame();
  poller->on = true;
  Take();
  Input::SetMousePosition({200, 200});
  Input::PressMouseButton(0);
  Frame();
  // The second call is M because the last position read was still the one of the first press.
  std::vector<Call> expected{{'S', {200, 200}}, {'M', {200, 200}}};
  EXPECT_EQ(Take(), expected);
}

TEST_F(UserInputTest, WithoutAStationaryHandlerAStillFingerSendsNothing) {
  Make(false);
  Input::BeginTouch(0, kWorld);
  Frame();
  Frame();
  Input::EndTouch(0, kWorld);
  Frame();
  std::vector<Call> expected{{'S', kWorld}, {'E', kWorld}};
  EXPECT_EQ(Take(), expected);
  input->WXInit();
}

// ---- the world scene: the game manager reads the input and steers the camera

namespace {
class WorldInputTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    Input::Reset();
  }
  void TearDown() override {
    Input::Reset();
    WorldFixture::TearDown();
  }
  void Frame() { rt->StepFrame(1.0 / 60); }
  int Count(const std::string& call) {
    auto calls = StandInCalls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
  // Panning moves the camera's root object, so that is the position the tests follow.
  engine::Vec3 Root() { return CameraManager::Instance()->cameraRoot->position(); }
};
}  // namespace

// Ties the main camera to the CameraManager instance and pins the values the scene starts with,
// which the panning tests take as their starting point.
TEST_F(WorldInputTest, TheWorldSceneHasTheMainCameraAtItsStart) {
  StartWorld();
  auto* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  auto* manager = camera->GetComponent<CameraManager>();
  ASSERT_EQ(manager, CameraManager::Instance());
  EXPECT_FLOAT_EQ(camera->orthographicSize, 20);
  EXPECT_NEAR(Root().x, -20, 1e-3f);
  EXPECT_NEAR(Root().z, -6.0f, 1e-3f);
  EXPECT_FALSE(camera->DrawsLayer(CameraManager::kHiddenLayer));
}

TEST_F(WorldInputTest, AFingerDragPansTheWorldAndDrifts) {
  StartWorld();
  // A reference to the live outlet, so assigning to it replaces the game's own check. The
  // replacement refers to the local counter and must be swapped back before the test ends.
  auto& allowed = GameOutlets::Get().tapAllowedAt;
  const auto bound = allowed;
  int taps = 0;
  allowed = [&taps](engine::Vec2) {
    ++taps;
    return false;
  };
  engine::Vec3 start = Root();
  Input::BeginTouch(0, {300, 700});
  Frame();
  for (int i = 1; i <= 5; ++i) {
    Input::MoveTouch(0, {300.0f + 20.0f * static_cast<float>(i), 700});
    Frame();
  }
  auto* manager = CameraManager::Instance();
  // Each of the 5 moves is 20 pixels, scaled by screenAdjust and moveSpeed. A finger going right
  // takes the camera left, hence the minus below.
  float step = 20 * manager->screenAdjust * manager->moveSpeed;
  EXPECT_NEAR(Root().x, start.x - 5 * step, 1e-3f);  // the world follows the finger
  Input::EndTouch(0, {400, 700});
  Frame();
  EXPECT_TRUE(manager->inertialMove);
  Frame();
  // One frame after the release the camera must have gone further than the drag took it, by more
  // than the tolerance used above.
  EXPECT_LT(Root().x, start.x - 5 * step - 1e-3f);
  EXPECT_EQ(taps, 0);  // a drag is no tap
  allowed = bound;
}

TEST_F(WorldInputTest, APressThatMovesLessThanTwentyPixelsIsATap) {
  StartWorld();
  struct Case {
    float moved;
    int taps;
  };
  // The limit lies between 19 and 20 pixels: 19 still counts as a tap, exactly 20 is a drag.
  const Case cases[] = {{0, 1}, {19, 1}, {20, 0}, {60, 0}};
  // The tap router asks first whether the point may reach the world: count those questions.
  auto& allowed = GameOutlets::Get().tapAllowedAt;
  const auto bound = allowed;
  int taps = 0;
  allowed = [&taps](engine::Vec2) {
    ++taps;
    return false;  // and no further: what it would hit does not matter here
  };
  for (const Case& c : cases) {
    taps = 0;
    Input::BeginTouch(0, {200, 900});
    Frame();
    Input::MoveTouch(0, {200 + c.moved, 900});
    Frame();
    Input::EndTouch(0, {200 + c.moved, 900});
    Frame();
    EXPECT_EQ(taps, c.taps) << c.moved;
  }
  allowed = bound;
}

TEST_F(WorldInputTest, WorldInputOffReadsNoGesture) {
  StartWorld();
  auto* gm = GameManager::Instance();
  // The same kind of drag that pans the world above, 100 pixels to the right, must now leave the
  // camera where it was and isInputEnd false.
  gm->isUserInput = false;
  engine::Vec3 start = Root();
  Input::BeginTouch(0, {300, 700});
  Frame();
  Input::MoveTouch(0, {400, 700});
  Frame();
  Input::EndTouch(0, {400, 700});
  Frame();
  EXPECT_FALSE(gm->isInputEnd);
  EXPECT_NEAR(Root().x, start.x, 1e-4f);
}

TEST_F(WorldInputTest, BackKeyClosesTheTopPanelOnAndroidAndLeftArrowEverywhere) {
  StartWorld();
  struct Case {
    engine::Platform platform;
    engine::KeyCode key;
    int closes;
  };
  // Escape acts as the back key on Android only, while LeftArrow works on both platforms.
  // RightArrow shows that not just any key will do.
  const Case cases[] = {{engine::Platform::Desktop, engine::KeyCode::LeftArrow, 1},
                        {engine::Platform::Desktop, engine::KeyCode::Escape, 0},
                        {engine::Platform::Android, engine::KeyCode::Escape, 1},
                        {engine::Platform::Android, engine::KeyCode::LeftArrow, 1},
                        {engine::Platform::Android, engine::KeyCode::RightArrow, 0}};
  for (const Case& c : cases) {
    rt->SetPlatform(c.platform);
    engine::Log::Clear();
    Input::PressKey(c.key);
    Frame();
    Frame();  // held: only the frame it went down counts
    Input::ReleaseKey(c.key);
    Frame();
    Frame();
    // With nothing open the back key opens the quit panel.
    int asked = 0;
    // Adds one for each matching log line, so a key that acted again while held would give 2 and
    // fail.
    for (const auto& line : engine::Log::Lines()) asked += line.text.find("展示QuitPanel面板") != std::string::npos;
    EXPECT_EQ(asked, c.closes) << static_cast<int>(c.key);
    // The panel must be gone before the next case, or its key press would find an open panel to
    // close instead of asking for this one.
    if (UIManager::Instance()->IsShowPanel("QuitPanel")) UIManager::Instance()->HideUI("QuitPanel");
    Frame();
  }
}
