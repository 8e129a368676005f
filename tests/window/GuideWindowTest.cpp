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
#include "GuideWindow.h"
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
#include "game/ui/MainUI.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "support/GameFixture.h"
#include "window/FramePainter.h"
#include "window/InputBridge.h"
#include "window/PictureTaps.h"

namespace driftholm::window {
namespace {

class GuideWindowTest : public GuideWindow {
 protected:
  void SetUp() override { Open(GameOptions{}); }
  driftholm::testing::PlayTheGuide guide_;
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
  ASSERT_NO_FATAL_FAILURE(ChooseChineseInTheSettings());
  UIManager* ui = UIManager::Instance();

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
