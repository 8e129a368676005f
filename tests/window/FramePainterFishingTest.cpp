// The ice-fishing game played in the window with the mouse, as SDL events through the window's
// bridge, and drawn through the fishing camera: into the game from the HUD, a row bought, a cast
// steered by a drag, the catch, its claim, the level-up and back to the raft.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/StaticState.h"
#include "engine/ui/Input.h"
#include "engine/ui/UIDriver.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingManager.h"
#include "game/minigame/fishing/FishingGameManager.h"
#include "game/minigame/fishing/FishingPanel.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "window/FramePainter.h"
#include "window/InputBridge.h"

namespace driftholm::window {
namespace {

using MInigame_Fishing::FishingGameManager;
using MInigame_Fishing::FishingPanel;
using MInigame_Fishing::GameState;

// A fixture that runs the whole game without a window: a GameHost, an input bridge and a painter
// whose renderer draws into a surface in memory. Time passes only through Frame and Seconds, so a
// test sends an event, steps the game, and then reads either the game's state or the list Paint
// returns. Positions in the tests are engine pixels in a 750 by 1334 picture, with the origin at
// the lower left.
class FramePainterFishingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Input and static state outlive a single test in the same process, so both are reset before
    // the new host is built on them.
    engine::Input::Reset();
    engine::StaticState::ResetAll();
    host = std::make_unique<GameHost>(GameOptions{});
    host->runtime().SetPlatform(engine::Platform::Android);
    // A window of 375 by 667 points over 750 by 1334 pixels gives a factor of 2, which Send
    // divides out. Changing one of these sizes means changing Send too.
    bridge.SetSizes({375, 667}, {750, 1334});
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    painter = std::make_unique<FramePainter>(renderer_, engine::Vec2{750, 1334});
    painter->drawer().SetRecording(true);
    // At most 900 frames, 15 seconds of game time. The bound lets a load that does not finish fail
    // at the assertion below instead of looping forever.
    for (int i = 0; i < 60 * 15 && !LoadingManager::isLoadSceneFinish; ++i) Frame();
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
    Seconds(1);
  }
  void TearDown() override {
    // Taken down from the user to the used: the painter holds the renderer, and the renderer draws
    // on the surface. The host goes before the static state is reset.
    painter.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    host.reset();
    engine::StaticState::ResetAll();
    engine::Input::Reset();
  }
  void Frame() {
    host->Step(1.0 / 60);
    bridge.AfterFrame();
  }
  void Seconds(double s) {
    // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole number
    // does not lose one: 0.65 seconds is 39 frames.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) Frame();
  }
  // Turns engine pixels into the window points SDL reports, which count down from the top: {375,
  // 600} becomes x 187 and y (1334 - 600) / 2 = 367.
  void Send(Uint32 type, engine::Vec2 screen) {
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(screen.x / 2), y = static_cast<int>((1334 - screen.y) / 2);
    // SDL_Event is a union, so only the member that belongs to the event's type may be filled.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    bridge.Handle(e);
  }
  // The press and the release get a frame each, so the game steps between them. A failed assertion
  // here leaves only Click, not the test that called it.
  void Click(const engine::GameObject* o) {
    ASSERT_NE(o, nullptr);
    auto at = engine::UIDriver::ScreenCenterOf(o);
    ASSERT_TRUE(at.has_value()) << o->name();
    Send(SDL_MOUSEBUTTONDOWN, *at);
    Frame();
    Send(SDL_MOUSEBUTTONUP, *at);
    Frame();
  }
  // What the painter drew, with the frame's picture kept when DRIFTHOLM_FISHING_SHOTS names a folder.
  const std::vector<DrawnThing>& Paint(const char* shot) {
    // The result refers to the drawer's own list, so check it before painting again.
    painter->Paint();
    if (const char* dir = std::getenv("DRIFTHOLM_FISHING_SHOTS")) painter->WritePng(std::string(dir) + "/" + shot + ".png");
    return painter->drawer().drawn();
  }
  static bool Has(const std::vector<DrawnThing>& drawn, const std::function<bool(const DrawnThing&)>& what) {
    return std::any_of(drawn.begin(), drawn.end(), what);
  }
  FishingGameManager* M() { return FishingGameManager::Instance(); }

  std::unique_ptr<GameHost> host;
  InputBridge bridge;
  std::unique_ptr<FramePainter> painter;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

TEST_F(FramePainterFishingTest, ACastIsPlayedWithTheMouseAndDrawnThroughTheFishingCamera) {
  MainUI* hud = GameManager::Instance()->mainUI;
  ASSERT_NE(hud, nullptr);
  hud->UnlockMainUI("FishingBtn");
  // Paid in ahead of time, so that the depth row can be bought further down.
  GameManager::Instance()->AddResource(ResourcesType::FishingExp, Currency(60), "test");
  Seconds(0.5);
  Click(hud->GetTag("FishingBtn")->gameObject());
  Seconds(1);
  UIManager* ui = UIManager::Instance();
  ASSERT_TRUE(ui->IsShowPanel(FishingPanel::kName));
  auto* panel = ui->GetPanel<FishingPanel>(FishingPanel::kName);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(GameManager::Instance()->isUserInput);

  // The start view over the hole: the fisher, the ice, the rows and their texts.
  Seconds(0.2);
  const auto& start = Paint("fishing_start");
  EXPECT_TRUE(Has(start, [](const DrawnThing& d) { return d.sprite == "fishing_fisher" && d.worldSpace; }));
  EXPECT_TRUE(Has(start, [](const DrawnThing& d) { return d.sprite == "fishing_ice"; }));
  EXPECT_TRUE(Has(start, [](const DrawnThing& d) { return d.kind == DrawnThing::Kind::Text && d.text.find("Lv.") == 0; }));
  EXPECT_FALSE(Has(start, [](const DrawnThing& d) { return d.placeholder; })) << "every picture has art";

  // A row bought with FishingExp.
  Click(panel->depthUpgradeButton->gameObject());
  Seconds(0.3);
  EXPECT_EQ(M()->depthLevel, 2);

  // The cast: start, the shielded dive, a drag that steers, fish on the way.
  Click(panel->startButton->gameObject());
  // The loop stops on the very frame the state is reached, so the picture below is taken while the
  // shield is up. It gives up after 120 frames, two seconds.
  ASSERT_TRUE([&] {
    for (int i = 0; i < 120 && M()->gameState != GameState::ProtectQuick; ++i) Frame();
    return M()->gameState == GameState::ProtectQuick;
  }());
  const auto& dive = Paint("fishing_dive");
  EXPECT_TRUE(Has(dive, [](const DrawnThing& d) { return d.sprite == "fishing_shield"; })) << "the hook dives under its shield";
  for (int i = 0; i < 60 && M()->gameState != GameState::Down; ++i) Frame();
  const float before = M()->hangerPos.x;
  Send(SDL_MOUSEBUTTONDOWN, {375, 600});
  Frame();
  for (int k = 1; k <= 6; ++k) {
    // Six moves of 30 pixels, one a frame, take the pointer from 375 to 555, where the button is
    // later released. The hook is compared with its place before the press.
    Send(SDL_MOUSEMOTION, {375.0f + 30.0f * static_cast<float>(k), 600});
    Frame();
  }
  EXPECT_GT(M()->hangerPos.x, before + 0.5f) << "dragging right steers the hook right";
  const auto& water = Paint("fishing_water");
  EXPECT_TRUE(Has(water, [](const DrawnThing& d) { return d.sprite.rfind("fish_", 0) == 0 && d.path.find("FishTemplates/Fish_") != std::string::npos; }))
      << "fish swim in sight, each named as its species' picture";
  EXPECT_TRUE(Has(water, [](const DrawnThing& d) { return d.kind == DrawnThing::Kind::Text && d.text.find(" m") != std::string::npos; }));
  Send(SDL_MOUSEBUTTONUP, {555, 600});
  Frame();

  // The catch flies up with its experience; the results follow.
  for (int i = 0; i < 60 * 90 && !panel->resultShown; ++i) {
    Frame();
    // Leaves on the first frame the fish fly, so the waits below are measured from the start of
    // the flight: pictures at 0.6 and 1.25 seconds.
    if (M()->gameState == GameState::End && M()->fishFly) break;
  }
  Seconds(0.6);
  Paint("fishing_flight");
  Seconds(0.65);
  const auto& fly = Paint("fishing_catch");
  EXPECT_TRUE(Has(fly, [](const DrawnThing& d) { return d.kind == DrawnThing::Kind::Text && d.text.rfind("+", 0) == 0 && d.worldSpace; }))
      << "each fish shows its +exp";
  for (int i = 0; i < 60 * 5 && !panel->resultShown; ++i) Frame();
  ASSERT_TRUE(panel->resultShown);
  Frame();
  const auto& results = Paint("fishing_results");
  EXPECT_TRUE(Has(results, [](const DrawnThing& d) { return d.path.find("FishParent/Item") != std::string::npos && d.sprite.rfind("fish_", 0) == 0; }));

  // Read before the claim, since the check asks only that the amount grows, not by how much.
  const int food = G::dc().GetItemInt("Food");
  Click(panel->claimButton->gameObject());
  Seconds(0.3);
  EXPECT_GT(G::dc().GetItemInt("Food"), food);
  ASSERT_TRUE(panel->skillLevel->gameObject()->activeInHierarchy());
  Paint("fishing_levelup");
  Seconds(1.2);
  Click(panel->skillLevel->gameObject());
  Seconds(0.3);
  EXPECT_FALSE(panel->skillLevel->gameObject()->activeInHierarchy());
  EXPECT_TRUE(panel->gameStart->activeInHierarchy());
  EXPECT_EQ(M()->gameState, GameState::Prepare);

  // Closing returns to the raft, drawn again.
  Click(panel->closeButton->gameObject());
  Seconds(0.5);
  EXPECT_FALSE(ui->IsShowPanel(FishingPanel::kName));
  EXPECT_TRUE(GameManager::Instance()->isUserInput);
  EXPECT_EQ(M()->gameState, GameState::None);
  const auto& raft = Paint("fishing_back");
  // The fisher belongs to the fishing view, so its absence together with world objects being drawn
  // shows that the view has changed back.
  EXPECT_FALSE(Has(raft, [](const DrawnThing& d) { return d.sprite == "fishing_fisher"; }));
  EXPECT_TRUE(Has(raft, [](const DrawnThing& d) { return d.kind == DrawnThing::Kind::WorldObject; }));
}

}  // namespace
}  // namespace driftholm::window
