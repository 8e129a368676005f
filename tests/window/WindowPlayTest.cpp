// World 1 played through the window's own input: mouse clicks and keys as SDL events, turned into
// the game's touches by the window's bridge, on a window half the screen's size; and what the
// window draws of it, where a click lands.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "BridgeKeys.h"
#include "engine/Camera.h"
#include "engine/StaticState.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDriver.h"
#include "game/buildings/BuildingServices.h"
#include "game/core/CameraManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingManager.h"
#include "game/progression/missions/MissionManager.h"
#include "game/progression/missions/TaskList.h"
#include "game/progression/missions/TaskPopups.h"
#include "game/ui/MainUI.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/ui/SceneCanvas.h"
#include "window/FramePainter.h"
#include "window/InputBridge.h"

namespace driftholm::window {
namespace {

class WindowPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::Reset();
    engine::StaticState::ResetAll();
    host = std::make_unique<GameHost>(GameOptions{});
    // As the window does: it stands in for a phone, whose back key is Escape.
    host->runtime().SetPlatform(engine::Platform::Android);
    bridge.SetSizes({375, 667}, {750, 1334});
    for (int i = 0; i < 60 * 15 && !LoadingManager::isLoadSceneFinish; ++i) Frame();
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
    Seconds(1);
  }
  void TearDown() override {
    host.reset();
    engine::StaticState::ResetAll();
    engine::Input::Reset();
  }
  void Frame() {
    host->Step(1.0 / 60);
    bridge.AfterFrame();
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) Frame();
  }
  // A left click at a screen point (engine pixels, origin lower left).
  void Click(engine::Vec2 screen) {
    const int x = static_cast<int>(screen.x / 2), y = static_cast<int>((1334 - screen.y) / 2);
    Send(SDL_MOUSEBUTTONDOWN, x, y);
    Frame();
    Send(SDL_MOUSEBUTTONUP, x, y);
    Frame();
  }
  void Click(const engine::GameObject* o) {
    auto at = engine::UIDriver::ScreenCenterOf(o);
    ASSERT_TRUE(at.has_value()) << o->name();
    Click(*at);
  }
  void ClickWorld(engine::Vec3 at) {
    const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(at);
    Click(engine::Vec2{p.x, p.y});
  }
  void Escape() { PressEscape(bridge, [this] { Frame(); }); }
  void Send(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    bridge.Handle(e);
  }
  // Every text a player sees now, on every canvas.
  static std::vector<std::string> VisibleTexts() {
    std::vector<std::string> out;
    for (auto* t : engine::Runtime::Current().FindObjectsOfType<engine::TextGraphic>()) {
      if (t->gameObject()->activeInHierarchy() && t->isActiveAndEnabled() && !t->text.empty() &&
          t->color.a > 0) {
        out.push_back(t->text);
      }
    }
    return out;
  }
  // A word of the Latin alphabet: two letters in a row (a version label such as "V0.1.0" has none).
  static bool Latin(const std::string& s) {
    int run = 0;
    for (unsigned char c : s) {
      run = ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) ? run + 1 : 0;
      if (run >= 2) return true;
    }
    return false;
  }

  std::unique_ptr<GameHost> host;
  InputBridge bridge;
};

TEST_F(WindowPlayTest, AClickOnABuildingOpensItsPanelAndEscapeClosesIt) {
  UIManager* ui = UIManager::Instance();
  BuildSceneBase* fishing = BuildManager::Instance()->GetBuild(IdBuildUnit::CatchFish);
  ASSERT_NE(fishing, nullptr);
  ClickWorld(fishing->transform()->position() + engine::Vec3{0, 1, 0});
  Seconds(0.2);
  ASSERT_TRUE(ui->IsShowPanel("BuildingUnlockPanel"));
  Escape();
  EXPECT_FALSE(ui->IsShowPanel("BuildingUnlockPanel"));

  BuildSceneBase* camp = BuildManager::Instance()->GetBuild(IdBuildUnit::Camp);
  ClickWorld(camp->transform()->position() + engine::Vec3{0, 1, 0});
  Seconds(0.5);
  EXPECT_TRUE(ui->IsShowPanel("UpgradePanel")) << "the unlocked camp opens its upgrades";
  Escape();
  Seconds(0.5);
  EXPECT_FALSE(ui->IsShowPanel("UpgradePanel"));
}

TEST_F(WindowPlayTest, TheSettingsChangeTheLanguageOfEveryTextOnScreenAndEscapeClosesThem) {
  const auto english = VisibleTexts();
  ASSERT_TRUE(std::any_of(english.begin(), english.end(), Latin));
  UIManager* ui = UIManager::Instance();
  Click(GameManager::Instance()->mainUI->setBtn->gameObject());
  Seconds(0.6);
  ASSERT_TRUE(ui->IsShowPanel("SettingsUI"));
  auto* settings = ui->GetPanel<SettingsUI>("SettingsUI");
  ASSERT_NE(settings, nullptr);
  Click(settings->Language->gameObject());
  Seconds(0.3);
  ASSERT_TRUE(settings->LanguagePanel->activeSelf());
  Click(settings->Language_content->transform()->Find("ChineseSimplified")->gameObject());
  Seconds(1.5);
  ASSERT_TRUE(ui->IsShowPanel("SettingsUI"));
  const auto chinese = VisibleTexts();
  ASSERT_FALSE(chinese.empty());
  for (const auto& t : chinese) EXPECT_FALSE(Latin(t)) << t;
  Escape();
  Seconds(0.5);
  EXPECT_FALSE(ui->IsShowPanel("SettingsUI"));
}

TEST_F(WindowPlayTest, TheWheelZoomsBackOutToTheStartingView) {
  CameraManager* camera = CameraManager::Instance();
  const float start = engine::Camera::main()->orthographicSize;
  // As after a recruit: the view close on the camp.
  camera->SetCameraTrueSize(10);
  for (int i = 0; i < 30; ++i) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -1;
    bridge.Handle(e);
    Frame();
  }
  Seconds(1);
  EXPECT_GE(engine::Camera::main()->orthographicSize, start - 0.01f)
      << "thirty clicks out from " << 10 << " reach the starting " << start;
}

// The world as the window paints it on a software renderer, as the screenshot is, while it plays
// through the window's input. (Its name puts it with the painter's tests, which run without leak
// checks: the system's font library keeps its allocations to the end.)
class FramePainterOnTheWorld : public WindowPlayTest {
 protected:
  void SetUp() override {
    WindowPlayTest::SetUp();
    surface = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    painter = std::make_unique<FramePainter>(renderer, engine::Vec2{750, 1334});
    painter->drawer().SetRecording(true);
  }
  void TearDown() override {
    painter.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    WindowPlayTest::TearDown();
  }
  const DrawnThing* Drawn(std::string_view pathEnd, std::string_view sprite) const {
    for (const auto& d : painter->drawer().drawn()) {
      if (d.path.ends_with(pathEnd) && d.sprite == sprite) return &d;
    }
    return nullptr;
  }
  static engine::Vec2 OnScreen(const engine::Transform* t) {
    const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(t->position());
    return {p.x, p.y};
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<FramePainter> painter;
};

// The rescue boat: drawn with its picture on its lane as it sails in and where it moors, its
// passenger's bubble the size of every other bubble of the world and over the boat, and a click
// where it is drawn opens the recruitment pop-up.
TEST_F(FramePainterOnTheWorld, TheBoatIsDrawnSailingInAndMooredAndAClickWhereItIsDrawnOpensTheRecruits) {
  auto* arrivals = SurvivorGameManager::Instance();
  for (int i = 0; i < 60 * 200 && !arrivals->isReady; ++i) Frame();
  ASSERT_TRUE(arrivals->isReady) << "the first boat never came";
  Boat* boat = arrivals->boatVehicle.get();
  ASSERT_NE(boat, nullptr);
  // On its lane, once it has sailed into view.
  for (int i = 0; i < 60 * 60 && boat->isMove && OnScreen(boat->transform()).x > 700; ++i) Frame();
  ASSERT_TRUE(boat->isMove);
  painter->Paint();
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
  painter->Paint();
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
  Seconds(0.3);
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel("SurvivorPanel"));
}


// The task list with the mouse: three finished tasks claimed where their cards are drawn, the gift
// opens the milestone pop-up, its claim the celebration, whose tap pays the milestone.
TEST_F(FramePainterOnTheWorld, TheTaskListIsPlayedWithTheMouseAndTheMilestonePopUpsAreDrawn) {
  auto* list = GameManager::Instance()->mainUI->gameObject()->GetComponentInChildren<TaskListPanel>(true);
  ASSERT_NE(list, nullptr);
  MissionManager* mm = MissionManager::Instance();
  const auto diamonds = [] { return std::stod(G::dc().GetItemAmountString("Diamond", 0)); };
  const double before = diamonds();
  mm->GMFinishCurMission();
  Seconds(0.2);
  for (int i = 0; i < 3; ++i) {
    TaskItem* first = list->normalTaskList[0].get();
    ASSERT_TRUE(first->CanGetReward) << i;
    Click(first->btnGetRewards->gameObject());
    Seconds(1);  // the others slide up
  }
  EXPECT_EQ(mm->ClaimedIds().size(), 3u);
  painter->Paint();
  const DrawnThing* card = Drawn("Items/TaskItem", "cell_frame");
  ASSERT_NE(card, nullptr);
  EXPECT_GT(card->bounds.width, 200) << "a card of its own size, not a row";
  ASSERT_TRUE(list->redot->activeSelf()) << "the first milestone is reached";
  Click(list->gift->gameObject());
  Seconds(0.5);
  auto* progress = UIManager::Instance()->GetPanel<TaskProgress>(TaskProgress::kName);
  ASSERT_TRUE(progress && progress->isActive);
  painter->Paint();
  const DrawnThing* claim = Drawn("GetRewardBtn", "btn_yellow");
  ASSERT_NE(claim, nullptr) << "the claim is drawn";
  EXPECT_FALSE(claim->placeholder);
  Click(progress->getRewardBtn->gameObject());
  Seconds(1.5);
  auto* reward = UIManager::Instance()->GetPanel<MilstoneRewardPanel>(MilstoneRewardPanel::kName);
  ASSERT_TRUE(reward && reward->isActive);
  painter->Paint();
  const DrawnThing* box = Drawn("MilstoneRewardPanel/Box", "icon_Chest");
  ASSERT_NE(box, nullptr) << "the celebration is drawn";
  EXPECT_EQ(diamonds(), before) << "paid when it closes";
  Seconds(2);
  Click(engine::Vec2{375, 667});
  Seconds(0.3);
  EXPECT_FALSE(reward->isActive);
  EXPECT_EQ(diamonds() - before, 10);
}

}  // namespace
}  // namespace driftholm::window
