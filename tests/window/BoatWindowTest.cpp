// The rescue boat in the window: drawn with its picture on its lane as it sails in and where it
// moors, its passenger's bubble at the size of every other bubble of the world and over the boat,
// and a click where it is drawn opens the recruitment pop-up.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/Camera.h"
#include "engine/StaticState.h"
#include "engine/ui/Input.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/core/LoadingManager.h"
#include "game/ui/SceneCanvas.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "window/FramePainter.h"
#include "window/InputBridge.h"

namespace driftholm::window {
namespace {

class BoatWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::Reset();
    engine::StaticState::ResetAll();
    GameOptions options;
    options.startTime = engine::LocalDateTime(2026, 3, 2, 8);
    host = std::make_unique<GameHost>(options);
    host->runtime().SetPlatform(engine::Platform::Android);
    bridge.SetSizes({750, 1334}, {750, 1334});
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    painter_ = std::make_unique<FramePainter>(renderer_, engine::Vec2{750, 1334});
    painter_->drawer().SetRecording(true);
    for (int i = 0; i < 60 * 15 && !LoadingManager::isLoadSceneFinish; ++i) Frame();
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
  }
  void TearDown() override {
    painter_.reset();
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
  const DrawnThing* Drawn(std::string_view pathEnd, std::string_view sprite) const {
    for (const auto& d : painter_->drawer().drawn()) {
      if (d.path.ends_with(pathEnd) && d.sprite == sprite) return &d;
    }
    return nullptr;
  }
  static engine::Vec2 OnScreen(const engine::Transform* t) {
    const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(t->position());
    return {p.x, p.y};
  }
  void Click(engine::Vec2 screen) {
    const int x = static_cast<int>(screen.x), y = static_cast<int>(1334 - screen.y);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      bridge.Handle(e);
      Frame();
    }
  }

  std::unique_ptr<GameHost> host;
  InputBridge bridge;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FramePainter> painter_;
};

TEST_F(BoatWindowTest, TheBoatIsDrawnSailingInAndMooredAndAClickWhereItIsDrawnOpensTheRecruits) {
  auto* arrivals = SurvivorGameManager::Instance();
  for (int i = 0; i < 60 * 200 && !arrivals->isReady; ++i) Frame();
  ASSERT_TRUE(arrivals->isReady) << "the first boat never came";
  Boat* boat = arrivals->boatVehicle.get();
  ASSERT_NE(boat, nullptr);
  // On its lane, once it has sailed into view.
  for (int i = 0; i < 60 * 60 && boat->isMove && OnScreen(boat->transform()).x > 700; ++i) Frame();
  ASSERT_TRUE(boat->isMove);
  painter_->Paint();
  const DrawnThing* sailing = Drawn("/Boat", "world/boat");
  ASSERT_NE(sailing, nullptr) << "the boat is not drawn on its lane";
  EXPECT_NEAR(sailing->bounds.center().x, OnScreen(boat->transform()).x, 2);
  const engine::Rect onLane = sailing->bounds;
  // At its mooring, in the open water below the raft and clear of the bottom bar.
  for (int i = 0; i < 60 * 60 && boat->isMove; ++i) Frame();
  ASSERT_FALSE(boat->isMove) << "the boat never moored";
  // A survivor asks for food, so the boat's bubble has another to be measured by.
  Character* someone = CharacterManager::Instance()->Survivors().front();
  SceneCanvas::Instance()->ShowEmoji(someone->transform(), EmojiType::Food, {});
  Frame();
  painter_->Paint();
  const DrawnThing* moored = Drawn("/Boat", "world/boat");
  ASSERT_NE(moored, nullptr) << "the moored boat is not drawn";
  EXPECT_FALSE(moored->placeholder);
  EXPECT_EQ(moored->kind, DrawnThing::Kind::WorldObject);
  EXPECT_LT(moored->bounds.center().x, onLane.center().x - 40) << "drawn where it is, not in one place";
  EXPECT_GT(moored->bounds.y, 150) << "above the bottom bar";
  EXPECT_LT(moored->bounds.xMax(), 750);
  const DrawnThing* call = Drawn("BubbleImage/Bg/BgImage", "emoji_bg_marvel");
  const DrawnThing* other = Drawn("BubbleImage/Bg/BgImage", "emoji_bg");
  ASSERT_NE(call, nullptr) << "the passenger's bubble";
  ASSERT_NE(other, nullptr) << "the survivor's bubble";
  EXPECT_NEAR(call->bounds.width, other->bounds.width, 0.5);
  EXPECT_NEAR(call->bounds.height, other->bounds.height, 0.5);
  EXPECT_GT(call->bounds.center().x, moored->bounds.x);
  EXPECT_LT(call->bounds.center().x, moored->bounds.xMax());
  EXPECT_GT(call->bounds.center().y, moored->bounds.yMax()) << "over the boat";
  // A click where it is drawn is a tap on the boat.
  Click(moored->bounds.center());
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel("SurvivorPanel"));
}

}  // namespace
}  // namespace driftholm::window
