// The director roster and pop-up played through the window's own input, reading as a player does.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/StaticState.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDriver.h"
#include "game/actors/DirectorManager.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingManager.h"
#include "game/panels/DirectorPanel.h"
#include "game/panels/DirectorUpgardePanel.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "window/InputBridge.h"
#include "support/GameFixture.h"

namespace driftholm::window {
namespace {

// Plays a whole GameHost frame by frame, with clicks sent as SDL events through the bridge rather
// than by calling button handlers. The game's singletons and the input state outlive a test, so
// they are reset on both sides of it.
class DirectorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::Reset();
    engine::StaticState::ResetAll();
    host = std::make_unique<GameHost>(GameOptions{});
    // Window points against drawable pixels, a scale of two; Click divides by the same two, so the
    // sizes here and the sums there must change together.
    bridge.SetSizes({375, 667}, {750, 1334});
    // Loading gets at most 900 frames, fifteen game seconds, and the loop ends as soon as the
    // scene is in.
    for (int i = 0; i < 60 * 15 && !LoadingManager::isLoadSceneFinish; ++i) Frame();
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
    Seconds(1);
  }
  void TearDown() override {
    // The host is destroyed before the statics are reset, so its own teardown still finds them.
    host.reset();
    engine::StaticState::ResetAll();
    engine::Input::Reset();
  }
  void Frame() {
    host->Step(1.0 / 60);
    bridge.AfterFrame();
  }
  void Seconds(double s) {
    // The added half rounds to the nearest frame, so 2.2 seconds are 132 frames even if the
    // product falls just short.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) Frame();
  }
  void Click(const engine::GameObject* o) {
    auto at = engine::UIDriver::ScreenCenterOf(o);
    ASSERT_TRUE(at.has_value()) << o->name();
    // The centre is in pixels with y running up, while the mouse event wants window points with y
    // running down: (375, 334) becomes x 187, y 500.
    const int x = static_cast<int>(at->x / 2), y = static_cast<int>((1334 - at->y) / 2);
    // Press and release each get a frame of their own, so the game steps once with the button
    // held.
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
  static std::vector<std::string> VisibleTexts() {
    std::vector<std::string> out;
    for (auto* t : engine::Runtime::Current().FindObjectsOfType<engine::TextGraphic>()) {
      // Inactive, disabled, empty or fully transparent texts are left out, as a player could not
      // read them.
      if (t->gameObject()->activeInHierarchy() && t->isActiveAndEnabled() && !t->text.empty() && t->color.a > 0) {
        out.push_back(t->text);
      }
    }
    return out;
  }
  static bool Shows(const std::string& text) {
    const auto all = VisibleTexts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  std::unique_ptr<GameHost> host;
  InputBridge bridge;
};

TEST_F(DirectorWindowTest, ACardClickedInTheRosterOpensItsDirectorWhoIsUnlockedWithAClick) {
  DirectorManager::Instance()->AddDirectorCards(1, 2, "chest");
  driftholm::testing::SetStarLevel(1);
  UIManager* ui = UIManager::Instance();
  ui->ShowUI(DirectorPanel::kName);
  Seconds(0.5);
  auto* roster = ui->GetPanel<DirectorPanel>(DirectorPanel::kName);
  ASSERT_TRUE(roster && roster->IsActive);
  EXPECT_TRUE(Shows("Director"));
  EXPECT_TRUE(Shows("Get more directors"));
  DirectorPanelItem* card = roster->CardOf(1);
  ASSERT_NE(card, nullptr);
  Click(card->gameObject());
  Seconds(0.5);
  ASSERT_TRUE(ui->IsShowPanel(DirectorUpgardePanel::kName));
  EXPECT_TRUE(Shows("Captain Reed"));
  EXPECT_TRUE(Shows("Unlock"));
  EXPECT_TRUE(Shows("Wood per catch +10%"));
  // No text key reaches the screen untranslated.
  for (const auto& t : VisibleTexts()) {
    EXPECT_EQ(t.find("Director_"), std::string::npos) << t;
    // rfind from position 0 can match only at the start, so this rejects the prefix alone, while
    // the check above rejects its key anywhere in the text.
    EXPECT_NE(t.rfind("Text_", 0), 0u) << t;
  }
  Click(ui->GetPanel<DirectorUpgardePanel>(DirectorUpgardePanel::kName)->ClickBtn->gameObject());
  // The level is read right after the click's last frame; the pop-up's new texts are looked for
  // only 2.2 seconds later.
  EXPECT_EQ(DirectorManager::Instance()->GetDiretor(1)->level, 1);
  Seconds(2.2);
  EXPECT_TRUE(Shows("Lv.1"));
  EXPECT_TRUE(Shows("Upgrade"));
}

}  // namespace
}  // namespace driftholm::window
