/*
 * Checks the flotsam pop-up, its turning model and the queue of notices. A new unlock or a tap on
 * a handbook entry opens the pop-up, while the model it presents belongs to the handbook panel, as
 * curShowFlotsam. The tests therefore look at both panels together. Notices are kept by
 * CollectionManager, which shows one at a time and depends on the state of DropCtrl.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/EventData.h"
#include "game/core/CoreLinks.h"
#include "game/progression/collection/CollectionManager.h"
#include "game/progression/collection/CollectionPanel.h"
#include "game/progression/collection/DropCtrl.h"
#include "game/progression/collection/FlotsamPanel.h"
#include "game/ui/MainUI.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class FlotsamPanelTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    Frames(30);
    book = UIManager::Instance()->GetPanel<CollectionPanel>(CollectionPanel::kName);
    ASSERT_NE(book, nullptr);
  }
  // Looked up on each call, so a test does not depend on a pointer from an earlier showing.
  FlotsamPanel* Popup() { return UIManager::Instance()->GetPanel<FlotsamPanel>(FlotsamPanel::kName); }
  bool Shown() { return UIManager::Instance()->IsShowPanel(FlotsamPanel::kName); }
  CollectionPanel* book = nullptr;
};
}  // namespace

// The unlock alone opens the pop-up with the badge for a new item. Opening the same item again
// from its cell must leave the badge off.
TEST_F(FlotsamPanelTest, ANewItemOpensThePopUpWithItsBadgeAndATapLaterWithout) {
  ASSERT_TRUE(CollectionManager::Instance()->NewUnlock("Item", 1));
  Frames(5);
  ASSERT_TRUE(Shown());
  FlotsamPanel* popup = Popup();
  EXPECT_TRUE(popup->newObj->activeSelf());
  EXPECT_EQ(popup->flotsamName->text, LinkText(CollectionManager::collectionConfig->collectionItemDict.at(1)->Name));
  EXPECT_TRUE(popup->blueFx->activeSelf());
  EXPECT_FALSE(popup->purpleFx->activeSelf());
  EXPECT_EQ(popup->bg->sprite, popup->blueBg);
  ASSERT_TRUE(book->curShowFlotsam);
  // The model is found by using the item's id as the child index, so id 1 is child 1 and id 8 is
  // child 8. The order of the children under flotsamParent has to keep to the ids.
  EXPECT_EQ(book->curShowFlotsam.get(), book->flotsamParent->transform()->GetChild(1));
  EXPECT_TRUE(book->curShowFlotsam->gameObject()->activeSelf());
  UIManager::Instance()->HideUI(FlotsamPanel::kName);
  Frames(3);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel("ResPanel")) << "closed away from the handbook, the bar goes";

  book->Entry(CollectionType::Item, 1)->button->onClick.Invoke();
  Frames(5);
  ASSERT_TRUE(Shown());
  EXPECT_FALSE(Popup()->newObj->activeSelf());
  // A locked entry shows nothing.
  UIManager::Instance()->HideUI(FlotsamPanel::kName);
  Frames(3);
  // Called directly on an entry that was not unlocked, so the refusal has to come from ShowFlotsam
  // itself.
  book->Entry(CollectionType::Item, 2)->ShowFlotsam(false);
  Frames(3);
  EXPECT_FALSE(Shown());
}

// An unfinished guide holds back only the pop-up and not the unlock. Once the hook is gone, the
// same item can be opened from its cell, in the special colours.
TEST_F(FlotsamPanelTest, ASpecialItemIsPurpleAndTheGuideHoldsThePopUpBack) {
  Links().isCollectionGuideFinished = [] { return false; };
  ASSERT_TRUE(CollectionManager::Instance()->NewUnlock("Item", 8));
  Frames(5);
  EXPECT_FALSE(Shown());
  Links().isCollectionGuideFinished = nullptr;
  book->Entry(CollectionType::Item, 8)->ShowFlotsam(false);
  Frames(5);
  ASSERT_TRUE(Shown());
  EXPECT_TRUE(Popup()->purpleFx->activeSelf());
  EXPECT_FALSE(Popup()->blueFx->activeSelf());
  EXPECT_EQ(Popup()->bg->sprite, Popup()->purpleBg);
  EXPECT_EQ(book->curShowFlotsam.get(), book->flotsamParent->transform()->GetChild(8));
}

// From x 300 to 400 is 100 pixels, which gives 50 degrees. The 10 pixels of vertical movement add
// nothing.
TEST_F(FlotsamPanelTest, DraggingTurnsTheModelHalfADegreeAPixel) {
  ASSERT_TRUE(CollectionManager::Instance()->NewUnlock("Item", 3));
  Frames(5);
  auto* drag = Popup()->transform()->Find("Box/DragArea")->gameObject()->GetComponent<DragImg_Collection>();
  ASSERT_NE(drag, nullptr);
  engine::PointerEventData e;
  e.position = {300, 600};
  drag->OnBeginDrag(e);
  e.position = {400, 610};
  drag->OnDrag(e);
  auto* turn = book->curShowFlotsam->gameObject()->GetComponent<ShowcaseTurn>();
  EXPECT_FLOAT_EQ(turn->yaw, 50);
  EXPECT_NEAR(book->curShowFlotsam->localEulerAngles().y, 50, 1e-3);
  // A second drag goes on from where the first left it, past a quarter turn too.
  drag->OnBeginDrag(e);
  e.position = {500, 610};
  drag->OnDrag(e);
  EXPECT_FLOAT_EQ(turn->yaw, 100);
  Frames(1);
  // The model's width follows the cosine of its angle, with a floor of 0.08 so that it does not
  // vanish edge on. At 100 degrees the cosine is -0.174, so the width is 0.174 and the floor is
  // not reached.
  EXPECT_NEAR(book->curShowFlotsam->localScale().x, std::max(0.08f, std::fabs(std::cos(100 * 3.14159265f / 180))), 1e-3);
}

TEST_F(FlotsamPanelTest, NoticesWaitInTurnAndGoAfterTheirTime) {
  CollectionManager* cm = CollectionManager::Instance();
  auto* drops = engine::Runtime::Current().FindObjectOfType<DropCtrl>();
  ASSERT_NE(drops, nullptr);
  // With drops off, a notice is discarded and not kept for later, so the queue below starts empty.
  drops->canDrop = false;
  cm->ShowTip("Item", 1);
  EXPECT_FALSE(cm->curTipItemObj) << "nothing queues while drops are off";
  drops->canDrop = true;
  drops->isUnlock = true;
  cm->ShowTip("Item", 1);
  cm->ShowTip("Item", 2);
  ASSERT_TRUE(cm->curTipItemObj);
  TipItem* first = cm->curTipItemObj.get();
  EXPECT_EQ(first->ID, 1);
  // The notice on display is not part of showTips. Of the two sent, one is showing and one waits.
  EXPECT_EQ(cm->showTips.size(), 1u);
  // The first is still up after 240 frames and has made way for the second by 330, so its time
  // ends between the two.
  Frames(60 * 4);
  EXPECT_EQ(cm->curTipItemObj.get(), first);
  Frames(90);
  ASSERT_TRUE(cm->curTipItemObj);
  EXPECT_EQ(cm->curTipItemObj->ID, 2) << "the second shows once the first has gone";
  // A tap opens the handbook and the next notice shows.
  cm->curTipItemObj->btnClick();
  Frames(30);
  // The tapped notice was the last one, so nothing takes its place.
  EXPECT_FALSE(cm->curTipItemObj);
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel(CollectionPanel::kName));
}
