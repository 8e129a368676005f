// A new player in the window plays the guide with the mouse, reading the screen as the window
// paints it: the hand is found where it is drawn and clicked at its fingertip, each dialogue is
// closed by its drawn button. From a fresh save through the first world's eighteen steps, then
// the handbook's guide in Chinese. Every frame looked at is held to what a player can read.
// DRIFTHOLM_SCENARIO_SHOTS=DIR keeps the frames' pictures and records there.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BridgeKeys.h"
#include "FrameLook.h"
#include "engine/StaticState.h"
#include "engine/ui/Input.h"
#include "engine/ui/UIDriver.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingManager.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/tutorial/PlayerTallGuide.h"
#include "game/tutorial/UINoviceFinger.h"
#include "game/tutorial/UINoviceGuidance.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/MainUI.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "support/GameFixture.h"
#include "window/FramePainter.h"
#include "window/InputBridge.h"
#include "window/PictureTaps.h"

namespace driftholm::window {
namespace {

constexpr float kWidth = 750, kHeight = 1334;

class GuideWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::Reset();
    engine::StaticState::ResetAll();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    host = std::make_unique<GameHost>(GameOptions{});
    host->runtime().SetPlatform(engine::Platform::Android);
    painter_ = std::make_unique<FramePainter>(renderer_, engine::Vec2{kWidth, kHeight});
    bridge.SetSizes({kWidth, kHeight}, {kWidth, kHeight});
    for (int i = 0; i < 60 * 15 && !LoadingManager::isLoadSceneFinish; ++i) Frame();
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
  }
  void TearDown() override {
    painter_.reset();
    host.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    engine::StaticState::ResetAll();
    engine::Input::Reset();
  }
  // One frame as the desktop window runs it.
  void Frame() {
    host->Step(1.0 / 60);
    bridge.AfterFrame();
    if (const auto tap = bridge.TakeTap()) TapThroughPicture(*painter_, *tap);
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) Frame();
  }
  void Mouse(Uint32 type, engine::Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(kHeight - at.y);
    bridge.Handle(e);
  }
  void ClickAt(engine::Vec2 at) {
    Mouse(SDL_MOUSEBUTTONDOWN, at);
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, at);
    Frame();
    ++clicks_;
  }
  void Paint() {
    painter_->drawer().SetRecording(true);
    painter_->Paint();
    painter_->drawer().SetRecording(false);
  }
  // The last thing painted whose path ends so (and shows `sprite`, when given).
  const DrawnThing* Drawn(std::string_view pathEnd, std::string_view sprite = {}) const {
    const DrawnThing* found = nullptr;
    for (const auto& d : painter_->drawer().drawn()) {
      if (d.path.ends_with(pathEnd) && (sprite.empty() || d.sprite == sprite)) found = &d;
    }
    return found;
  }
  // Where the painted hand's fingertip is: the top of the finger, a little left of the middle.
  std::optional<engine::Vec2> DrawnFingertip() const {
    const DrawnThing* hand = Drawn("UINoviceGuidance/HandGuide", "finger");
    if (!hand) return std::nullopt;
    return engine::Vec2{hand->bounds.x + hand->bounds.width * 0.48f, hand->bounds.yMax() - hand->bounds.height * 0.05f};
  }
  // What a player cannot read on the frame painted now; the frame is kept when asked.
  std::vector<std::string> Look(const std::string& name) { return LookAtFrame(*painter_, "guide-" + name); }
  void ExpectReadable(const std::string& name) {
    for (const auto& p : Look(name)) ADD_FAILURE() << name << ": " << p;
  }

  // The dialogue column as painted: its lines, and the head pictures and names beside them.
  struct Column {
    int lines = 0, heads = 0, names = 0;
  };
  Column PaintedColumn() const {
    Column c;
    for (const auto& d : painter_->drawer().drawn()) {
      if (d.path.find("TallGuide/View/Group/") == std::string::npos) continue;
      if (d.path.ends_with("/HeadIcon") && !d.sprite.empty() && !d.placeholder) ++c.heads;
      if (d.path.ends_with("/NameText") && !d.text.empty()) ++c.names;
      if (d.path.ends_with("/TalkText") && !d.text.empty()) ++c.lines;
    }
    return c;
  }

  // Plays as a player reading the screen: every few frames the window is painted; a dialogue
  // whose continue button is drawn is closed by a click on it, else a hand drawn at one place
  // for two looks in a row is clicked at its fingertip. `look` sees every painted frame.
  bool PlayUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& look = {}) {
    std::optional<engine::Vec2> lastTip;
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      if (done()) return true;
      Frame();
      if (frame % 20 != 0) continue;
      Paint();
      if (look) look();
      if (const DrawnThing* close = Drawn("TallGuide/CloseBtn")) {
        ClickAt(close->bounds.center());
        lastTip.reset();
        Seconds(0.3);
        continue;
      }
      const std::optional<engine::Vec2> tip = DrawnFingertip();
      const bool still = tip && lastTip && std::abs(tip->x - lastTip->x) < 2 && std::abs(tip->y - lastTip->y) < 2;
      lastTip = tip;
      if (!still) continue;
      offScreen_ |= tip->x < 0 || tip->y < 0 || tip->x > kWidth || tip->y > kHeight;
      ClickAt(*tip);
      lastTip.reset();
      Seconds(0.3);
    }
    return done();
  }

  std::string Where() const {
    NoviceGuidance* g = NoviceGuidance::Instance();
    UINoviceGuidance* ov = g->uINovice;
    return "index " + std::to_string(g->GuideIndex) + ", finger " + std::string(ToName(ov->curShowFingerTag)) +
           ", dialogue " + std::to_string(g->DialogueOnShow()) + ", hand at " + std::to_string(ov->HandScreenPoint().x) +
           " " + std::to_string(ov->HandScreenPoint().y) + ", clicks " + std::to_string(clicks_);
  }

  driftholm::testing::PlayTheGuide guide_;
  std::unique_ptr<GameHost> host;
  InputBridge bridge;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FramePainter> painter_;
  int clicks_ = 0;
  bool offScreen_ = false;
};

TEST_F(GuideWindowTest, ANewPlayerPlaysTheFirstWorldsGuideAndTheHandbooksWithTheMouse) {
  NoviceGuidance* guide = NoviceGuidance::Instance();
  ASSERT_EQ(guide->GuideIndex, 1);
  UINoviceGuidance* ov = guide->uINovice;

  // The intro on the raft: the first line slides in with its speaker's head picture and name.
  ASSERT_TRUE(PlayUntil([&] { return ov->TallGuide->CloseBtn->gameObject()->activeInHierarchy(); }, 20)) << Where();
  Paint();
  const Column first = PaintedColumn();
  EXPECT_GE(first.lines, 1);
  EXPECT_EQ(first.heads, first.lines) << "every line shows its speaker's head";
  EXPECT_EQ(first.names, first.lines) << "and name";
  EXPECT_NE(Drawn("TallGuide/CloseBtn"), nullptr) << "the continue button is drawn";
  ExpectReadable("01-intro");

  // On through the steps: the hand on a building, the strip on the upgrade panel, the milestone.
  bool sawWorldHand = false, sawStrip = false, sawMask = false, sawTimer = false;
  auto look = [&] {
    // The metal room's construction pop-up, between the unlock and the finale.
    if (!sawTimer && guide->GuideIndex == 18 && UIManager::Instance()->IsShowPanel("BuildingMakePanel")) {
      sawTimer = true;
      ExpectReadable("04b-metal-room-timer");
    }
    const DrawnThing* hand = Drawn("UINoviceGuidance/HandGuide", "finger");
    if (!hand) return;
    if (!sawWorldHand && ov->curShowFingerTag == UINoviceFingerTag::Normal && guide->GuideIndex == 2) {
      sawWorldHand = true;
      ExpectReadable("02-hand-on-building");
    }
    if (!sawStrip && ov->curShowFingerTag == UINoviceFingerTag::UpgradeClick && Drawn("Mask2/Mask2Top")) {
      sawStrip = true;
      ExpectReadable("03-upgrade-strip");
      // The fingertip touches the control it points at, which the strip leaves open.
      const auto tip = DrawnFingertip();
      const auto button = engine::UIDriver::ScreenCenterOf(UINoviceGuidance::Anchor(UINoviceFingerTag::UpgradeClick)->gameObject());
      ASSERT_TRUE(tip && button);
      EXPECT_NEAR(tip->x, button->x, 12);
      EXPECT_NEAR(tip->y, button->y, 12);
    }
    if (!sawMask && guide->GuideIndex == 16 && ov->curShowFingerTag == UINoviceFingerTag::TaskProgressReward &&
        Drawn("Mask2/Mask2Bottom")) {
      sawMask = true;
      ExpectReadable("04-milestone-strip");
    }
  };
  ASSERT_TRUE(PlayUntil([&] { return guide->isFinishGuide; }, 1500, look)) << Where();
  EXPECT_EQ(guide->GuideIndex, 19);
  for (int id : {10, 11, 12, 13, 14, 15}) EXPECT_GE(UpgradeManager::Instance()->GetBuildLevel(id), 1) << id;
  EXPECT_TRUE(sawWorldHand) << "the hand was drawn over the first building";
  EXPECT_TRUE(sawStrip) << "the strip was drawn on the upgrade panel";
  EXPECT_TRUE(sawMask) << "the strip was drawn on the milestone's claim";
  EXPECT_TRUE(sawTimer) << "the metal room's timer was drawn";
  EXPECT_FALSE(offScreen_) << "every hand clicked was on the screen";
  Seconds(1);
  ExpectReadable("05-first-hint");

  // Chinese from the settings, with the mouse.
  UIManager* ui = UIManager::Instance();
  ClickAt(*engine::UIDriver::ScreenCenterOf(GameManager::Instance()->mainUI->setBtn->gameObject()));
  Seconds(0.8);
  auto* settings = ui->GetPanel<SettingsUI>("SettingsUI");
  ASSERT_TRUE(settings && ui->IsShowPanel("SettingsUI"));
  ClickAt(*engine::UIDriver::ScreenCenterOf(settings->Language->gameObject()));
  Seconds(0.3);
  ClickAt(*engine::UIDriver::ScreenCenterOf(settings->Language_content->transform()->Find("ChineseSimplified")->gameObject()));
  Seconds(2);
  ASSERT_EQ(LanguageManager::Instance()->NowLanguageType, engine::SystemLanguage::ChineseSimplified);
  PressEscape(bridge, [this] { Frame(); });
  Seconds(0.8);
  ASSERT_FALSE(ui->IsShowPanel("SettingsUI"));

  // The handbook's guide comes with the flotsam spawner: the floating item is shown, its hand
  // clicked, then the handbook's button and the milestone claim behind the strip.
  GameManager::Instance()->mainUI->UnlockMainUI("collectionBtn");
  bool sawItemHand = false, sawBookTalk = false;
  bool windowOverGuide = false;
  auto lookBook = [&] {
    windowOverGuide |= ui->IsShowPanel("StarRewardPlane");
    if (!sawItemHand && guide->GuideIndex == 19 && ov->curShowFingerTag == UINoviceFingerTag::Normal &&
        Drawn("UINoviceGuidance/HandGuide", "finger")) {
      sawItemHand = true;
      ExpectReadable("06-zh-floating-item");
      const std::optional<engine::Vec2> tip = DrawnFingertip();
      ASSERT_TRUE(tip.has_value());
      EXPECT_GT(tip->x, 0);
      EXPECT_LT(tip->x, kWidth);
      EXPECT_GT(tip->y, 0);
      EXPECT_LT(tip->y, kHeight);
    }
    if (!sawBookTalk && guide->DialogueOnShow() == 15 && Drawn("TallGuide/CloseBtn")) {
      sawBookTalk = true;
      const Column c = PaintedColumn();
      EXPECT_GE(c.lines, 1);
      EXPECT_EQ(c.heads, c.lines);
      EXPECT_EQ(c.names, c.lines);
      ExpectReadable("07-zh-handbook-dialogue");
    }
  };
  ASSERT_TRUE(PlayUntil([&] { return guide->isCollectionGuide; }, 240, lookBook)) << Where();
  EXPECT_TRUE(sawItemHand) << "the hand was drawn on the floating item";
  EXPECT_TRUE(sawBookTalk) << "its dialogue was drawn";
  EXPECT_FALSE(windowOverGuide) << "no window came up over the guide";
  EXPECT_EQ(guide->GuideIndex, 21);
  EXPECT_FALSE(offScreen_);
  // The star level gained meanwhile opens its window once the guide is through.
  Seconds(3);
  EXPECT_TRUE(ui->IsShowPanel("StarRewardPlane"));
  ExpectReadable("08-zh-after-handbook");
}

}  // namespace
}  // namespace driftholm::window
