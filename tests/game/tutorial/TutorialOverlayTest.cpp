// The tutorial's overlay with fake anchors: the hand finds its anchor whenever it starts, taps go
// through the real hit test to the tag's action, the strip leaves one band open.
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/ui/UIDriver.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/missions/TaskList.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/tutorial/UINoviceFinger.h"
#include "game/tutorial/UINoviceGuidance.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"
#include "game/tutorial/FirstWorldGuide.h"
#include "support/GameFixture.h"

using namespace driftholm;
using Tag = UINoviceFingerTag;

namespace {

class TutorialOverlayTest : public driftholm::testing::WorldFixture {
 protected:
  // Starts the world and returns its overlay, already active. A test that calls this more than
  // once must tear the fixture down and set it up again in between.
  UINoviceGuidance* Start() {
    StartWorld();
    // The world's own anchor over the buildings would answer for the fake ones.
    if (auto* guide = FirstWorldGuide::Find(); guide && guide->worldAnchor) engine::DestroyImmediate(guide->worldAnchor->gameObject());
    UINoviceGuidance* ov = UINoviceGuidance::uINovice.get();
    EXPECT_NE(ov, nullptr);
    ov->gameObject()->SetActive(true);
    return ov;
  }
  UINoviceFinger* MakeAnchor(Tag tag, engine::Vec2 pos, const std::string& name = "Anchor") {
    engine::GameObject* o =
        uibuild::At(UIManager::Instance()->RootCanvas()->transform(), name, {0, 0}, pos, {80, 80});
    auto* a = o->AddComponent<UINoviceFinger>();
    // The tag is set after the component is added but before a frame runs. Callers then run one
    // frame so that the anchor starts and registers under this tag.
    a->fingerTag = tag;
    return a;
  }
};

TEST_F(TutorialOverlayTest, AnAnchorBeforeOrAfterTheRequestGetsTheHandAndTheTapRunsTheAction) {
  // Both orders must end the same way. With the anchor first, the hand appears at once; with the
  // anchor later, the request has to wait until the anchor starts.
  for (bool anchorFirst : {true, false}) {
    SCOPED_TRACE(anchorFirst ? "anchor first" : "anchor later");
    UINoviceGuidance* ov = Start();
    UINoviceFinger* anchor = nullptr;
    if (anchorFirst) {
      anchor = MakeAnchor(Tag::Normal, {300, 500});
      Frames(1);
    }
    int actions = 0, hides = 0;
    ov->AddFingerAction(Tag::Normal, [&] { ++actions; });
    ov->ShowFinger(Tag::Normal, {}, [&] { ++hides; }, 0, false);
    if (!anchorFirst) {
      EXPECT_FALSE(ov->IsFingerShown()) << "nothing to point at yet";
      // The unmet request is kept in tempTag, and an anchor that starts with this tag picks it up.
      EXPECT_EQ(UINoviceGuidance::tempTag, Tag::Normal);
      anchor = MakeAnchor(Tag::Normal, {300, 500});
      Frames(1);
    }
    ASSERT_TRUE(ov->IsFingerShown());
    EXPECT_NEAR(ov->HandScreenPoint().x, anchor->transform()->position().x, 0.5f);
    engine::UIDriver ui(*rt);
    ui.TapAt({100, 100});  // anywhere: the full-screen catcher passes it on
    // One tap runs both the action stored for the tag and the hide callback given to ShowFinger,
    // and then leaves no current tag.
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(ov->curShowFingerTag, Tag::None);
    EXPECT_FALSE(ov->handGuide->activeSelf());
    engine::Destroy(anchor->gameObject());
    TearDown();
    // The second round needs a clean start: a fresh store first, then SetUp, so that neither saved
    // progress nor the old world carries over.
    store = engine::PrefStore::InMemory();
    SetUp();
  }
}

TEST_F(TutorialOverlayTest, OfTwoAnchorsOfOneTagTheLastStartedCountsAndTheFirstGoingChangesNothing) {
  Start();
  // Each anchor gets its own frame, which fixes the order in which the two start.
  UINoviceFinger* first = MakeAnchor(Tag::TaskFrist, {100, 100}, "First");
  Frames(1);
  UINoviceFinger* second = MakeAnchor(Tag::TaskFrist, {200, 200}, "Second");
  Frames(1);
  EXPECT_EQ(UINoviceGuidance::Anchor(Tag::TaskFrist), second);
  // The entry already points to the second anchor, so the first one going must not clear it.
  // Clearing by tag alone, without checking who holds the entry, would fail here.
  engine::Destroy(first->gameObject());
  Frames(1);
  EXPECT_EQ(UINoviceGuidance::Anchor(Tag::TaskFrist), second);
  engine::Destroy(second->gameObject());
  Frames(1);
  EXPECT_EQ(UINoviceGuidance::Anchor(Tag::TaskFrist), nullptr);
}

TEST_F(TutorialOverlayTest, AClickDelayHoldsTheCatcherUntilItEnds) {
  struct Case {
    float delay;
    bool enabledAtOnce;
  };
  // Without a delay the catcher takes the first tap. With 0.2 s it is shown but disabled, so the
  // same tap does nothing until the delay has run out.
  for (Case c : {Case{0, true}, Case{0.2f, false}}) {
    SCOPED_TRACE(c.delay);
    UINoviceGuidance* ov = Start();
    MakeAnchor(Tag::Normal, {300, 500});
    Frames(1);
    int actions = 0;
    ov->AddFingerAction(Tag::Normal, [&] { ++actions; });
    ov->ShowFinger(Tag::Normal, {}, {}, c.delay, false);
    EXPECT_TRUE(ov->btnClick->gameObject()->activeSelf()) << "shown at once either way";
    // Active and enabled are two different things here: the object is active in both cases, and
    // only the button component waits for the delay.
    EXPECT_EQ(ov->btnClick->enabled(), c.enabledAtOnce);
    engine::UIDriver ui(*rt);
    ui.TapAt({100, 100});
    EXPECT_EQ(actions, c.enabledAtOnce ? 1 : 0);
    if (!c.enabledAtOnce) {
      // At 60 frames a second 14 frames are about 0.23 s, just past the 0.2 s delay.
      Frames(14);
      EXPECT_TRUE(ov->btnClick->enabled());
      ui.TapAt({100, 100});
      // The count is 1 and not 2, so the tap made during the delay was dropped and not saved up
      // for later.
      EXPECT_EQ(actions, 1);
    }
    TearDown();
    store = engine::PrefStore::InMemory();
    SetUp();
  }
}

TEST_F(TutorialOverlayTest, TheStripBarsCoverAboveAndBelowAndNeverGoNegative) {
  UINoviceGuidance* ov = Start();
  const engine::Rect r = ov->canvas->rect();
  struct Case {
    const char* name;
    float y;
    float height;
  };
  // The last two cases put the strip's centre 10 from an edge with a height of 100, so half of the
  // strip lies beyond the edge by 40. They exist to reach the clamp at zero.
  for (Case c : {Case{"centre", r.height / 2, 100}, Case{"near the top", r.height - 10, 100},
                 Case{"near the bottom", 10, 100}}) {
    SCOPED_TRACE(c.name);
    ov->ShowMask2(r.width / 2, c.y, 200, c.height);
    // The strip's offset is read back from the overlay and is measured from the canvas centre,
    // while ShowMask2 is given y from the bottom. That is why half the canvas height is added or
    // subtracted below.
    const float a = ov->Mask2Size->anchoredPosition().y;
    // The bottom bar runs from the lower canvas edge to the lower edge of the strip. For a centred
    // strip of height 100 it is half the canvas height minus 50. For a centre 10 above the lower
    // edge it would be 10 - 50 = -40, so 0 is expected.
    EXPECT_NEAR(ov->Mask2Bottom->sizeDelta().y, std::max(0.0f, r.height / 2 + a - c.height / 2), 0.5f);
    EXPECT_NEAR(ov->Mask2Top->sizeDelta().y, std::max(0.0f, r.height / 2 - a - c.height / 2), 0.5f);
    EXPECT_GE(ov->Mask2Bottom->sizeDelta().y, 0);
    EXPECT_GE(ov->Mask2Top->sizeDelta().y, 0);
    EXPECT_TRUE(ov->mask2->activeSelf());
    // The plain mask and the strip replace each other: showing the strip turns the plain mask off,
    // and HideMask2 brings it back.
    EXPECT_FALSE(ov->mask->activeSelf());
  }
  ov->HideMask2();
  EXPECT_FALSE(ov->mask2->activeSelf());
  EXPECT_TRUE(ov->mask->activeSelf());
}

TEST_F(TutorialOverlayTest, TheStripLetsTapsReachTheControlInItsBand) {
  UINoviceGuidance* ov = Start();
  ov->ShowMask();
  engine::GameObject* o = uibuild::At(UIManager::Instance()->RootCanvas()->transform(), "Target", {0, 0}, {375, 600}, {200, 80});
  auto* target = uibuild::AddButton(o, "btn_green", engine::Color::white());
  int pressed = 0;
  target->onClick.Add([&] { ++pressed; });
  // The anchor sits on the button itself, so its position is also the centre of the band that is
  // left open.
  auto* anchor = o->AddComponent<UINoviceFinger>();
  anchor->fingerTag = Tag::UpgradeClick;
  Frames(1);
  ov->ShowFinger(Tag::UpgradeClick, {}, {}, 0, false);
  ov->ShowMask2(anchor->transform()->position().x, anchor->transform()->position().y, 200, 80);
  // ShowFinger puts up the full-screen catcher, which would take the tap before the button.
  // IgnoreClick is called after it so that taps inside the band get through to the control below.
  ov->IgnoreClick();
  engine::UIDriver ui(*rt);
  ui.TapAt({375, 600});
  EXPECT_EQ(pressed, 1) << "inside the strip";
  // This point is 600 above the centre of an 80 high band, far outside the button too, so the
  // count stays at 1.
  ui.TapAt({375, 1200});
  EXPECT_EQ(pressed, 1);
}

TEST_F(TutorialOverlayTest, TaskFinishIsSearchedAmongTheClaimableRowsInactiveChildrenIncluded) {
  UINoviceGuidance* ov = Start();
  MainUITag* tag = GameManager::Instance()->mainUI->GetTag("TaskPanel");
  ASSERT_NE(tag, nullptr);
  auto* list = tag->gameObject()->GetComponentInChildren<TaskListPanel>(true);
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->normalTaskList.size(), 2u);
  // The second row is used on purpose: a search that simply took the first row would find the
  // wrong mark.
  TaskItem* row = list->normalTaskList[1].get();
  // The row's claim button, and so its mark, is hidden while the row cannot pay.
  engine::GameObject* claim = row->btnGetRewards->gameObject();
  claim->SetActive(false);
  // Every row is first made unable to pay, so the result depends only on the one flag set below.
  for (auto& r : list->normalTaskList) r->CanGetReward = false;
  ov->ShowFinger(Tag::TaskFinish, {}, {}, 0, false);
  EXPECT_EQ(UINoviceGuidance::Anchor(Tag::TaskFinish), nullptr) << "no row can pay";
  row->CanGetReward = true;
  // The request is made again because the first one found nothing. This time the row qualifies,
  // although its claim button is still inactive.
  ov->ShowFinger(Tag::TaskFinish, {}, {}, 0, false);
  UINoviceFinger* anchor = UINoviceGuidance::Anchor(Tag::TaskFinish);
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->transform()->parent(), claim->transform()) << "the second row's mark, found while hidden";
  EXPECT_TRUE(ov->handGuide->activeSelf());
  // Which row can pay changes during play, so hiding the finger also drops the anchor that was
  // found. Keeping it could point the hand at a row already claimed.
  ov->HideFinger(Tag::TaskFinish);
  EXPECT_EQ(UINoviceGuidance::Anchor(Tag::TaskFinish), nullptr) << "searched again next time";
}

TEST_F(TutorialOverlayTest, EveryControlTheIdleHintPointsAtHasItsMarkInTheHud) {
  Start();
  Frames(2);
  MainUI* hud = GameManager::Instance()->mainUI;
  auto marked = [](engine::Transform* t, Tag tag) {
    // Inactive children are included because a mark may sit on a control that is hidden at the
    // moment.
    for (UINoviceFinger* a : t->gameObject()->GetComponentsInChildren<UINoviceFinger>(true)) {
      if (a->fingerTag == tag) return true;
    }
    return false;
  };
  // TaskPanel is listed three times because it carries three marks with different tags. Looking
  // only at the first finger component under it would miss two of them.
  const std::pair<const char*, Tag> elements[] = {
      {"ExplorBtn", Tag::ExploreBtn},        {"DailyLoginButton", Tag::DailyLoginBtn}, {"MunicipalBtn", Tag::ClickMunicipal},
      {"collectionBtn", Tag::ClickCollection}, {"ShopBtn", Tag::ClickShopBtn},         {"SurvivorButton", Tag::SurvivorBtn},
      {"TaskPanel", Tag::TaskFrist},         {"TaskPanel", Tag::TaskFinish},           {"TaskPanel", Tag::TaskProgressClick}};
  for (const auto& [element, tag] : elements) {
    MainUITag* t = hud->GetTag(element);
    ASSERT_NE(t, nullptr) << element;
    EXPECT_TRUE(marked(t->transform(), tag)) << element << " " << ToName(tag);
  }
  EXPECT_NE(UINoviceGuidance::Anchor(Tag::TaskFrist), nullptr) << "the shown task list's mark is registered";
}

// The scripted steps chain fingers from inside a tap's action: a hide callback given there runs
// at the end of that same tap. Kept as it is, since the steps are written for it.
TEST_F(TutorialOverlayTest, AHideCallbackStoredInsideATapActionRunsWithinThatTap) {
  UINoviceGuidance* ov = Start();
  MakeAnchor(Tag::Normal, {300, 500}, "A");
  MakeAnchor(Tag::BuildUnlockBuildBtn, {300, 700}, "B");
  Frames(1);
  std::vector<std::string> order;
  ov->AddFingerAction(Tag::Normal, [&] {
    order.push_back("action");
    // This call stores a new hide callback while the tap on the first finger is still being
    // handled. It takes the place of the first one.
    ov->ShowFinger(Tag::BuildUnlockBuildBtn, {}, [&] { order.push_back("next hide"); }, 0, false);
  });
  ov->ShowFinger(Tag::Normal, {}, [&] { order.push_back("first hide"); }, 0, false);
  engine::UIDriver ui(*rt);
  ui.TapAt({100, 100});
  // The tap runs its action first and then whatever hide callback is stored by that time, which is
  // the second finger's. "first hide" was overwritten before its turn, so it does not appear in
  // the list.
  EXPECT_EQ(order, (std::vector<std::string>{"action", "next hide"}));
}

TEST_F(TutorialOverlayTest, NothingOfADestroyedWorldStaysInTheClassLevelState) {
  StartWorld();
  // Two reloads are made so that a world which itself came from a reload is torn down as well.
  for (int reload = 0; reload < 2; ++reload) {
    // The overlay is fetched anew in each round, since the one from before a reload belongs to the
    // destroyed world.
    UINoviceGuidance* ov = UINoviceGuidance::uINovice.get();
    ASSERT_NE(ov, nullptr);
    // A finger request with callbacks and a running click delay is left open across the reload, so
    // there is state that could leak into the next world.
    ov->ShowFinger(Tag::ClickShopBtn, [] {}, [] {}, 0.2f, false);
    GameManager::Instance()->ReloadLevel();
    // The wait ends when the new world reports that it is ready, or after 600 frames, ten seconds
    // at 60 a second, so a failed load cannot hang the test.
    for (int i = 0; i < 600 && !GameManager::isInitComplete; ++i) Frames(1);
    Frames(30);
  }
  UINoviceGuidance* ov = UINoviceGuidance::uINovice.get();
  ASSERT_NE(ov, nullptr);
  // These fields belong to the class and not to an overlay, so destroying the overlay does not
  // reset them by itself.
  EXPECT_EQ(UINoviceGuidance::tempTag, Tag::None);
  EXPECT_FALSE(UINoviceGuidance::showFinger);
  EXPECT_FALSE(UINoviceGuidance::hideFinger);
  // A language switch reaches only the live controller; a tap reaches only the live overlay.
  LanguageManager::Instance()->ChangeText(engine::SystemLanguage::English);
  LanguageManager::Instance()->ChangeText(engine::SystemLanguage::ChineseSimplified);
  engine::UIDriver ui(*rt);
  ui.TapAt({100, 100});
  Frames(5);
  EXPECT_FALSE(NoviceGuidance::Instance()->OrvoName.empty());
}

}  // namespace

// The hand keeps what it worked out while nothing moves, and follows in the very frame its anchor
// moves or turns, or the hand's own parent turns.
TEST_F(TutorialOverlayTest, TheHandFollowsEveryMoveAndTurnInTheFrameItHappens) {
  UINoviceGuidance* ov = Start();
  UINoviceFinger* anchor = MakeAnchor(Tag::Normal, {300, 500});
  // With this flag set the test expects the hand to match the anchor's world position and
  // rotation, both of which follows compares.
  anchor->isUseWorldPosition = true;
  ov->ShowFinger(Tag::Normal, {}, [] {}, 0, false);
  Frames(2);
  ASSERT_TRUE(ov->IsFingerShown());
  engine::Transform* hand = ov->handGuide->transform();
  engine::Transform* handParent = hand->parent();
  ASSERT_NE(handParent, nullptr);
  // Compares world values, not local ones, so a change in the hand's parent shows up here just as
  // a change in the anchor does.
  auto follows = [&](const char* step) {
    SCOPED_TRACE(step);
    const engine::Vec3 at = anchor->transform()->position();
    const engine::Quat turn = anchor->transform()->rotation();
    const engine::Quat got = hand->rotation();
    EXPECT_NEAR(hand->position().x, at.x, 1e-3f);
    EXPECT_NEAR(hand->position().y, at.y, 1e-3f);
    // The dot product of two unit quaternions is 1 or -1 when they stand for the same rotation,
    // since q and -q turn alike; hence the absolute value. A hand still at 0 degrees when the
    // anchor is at 30 would give about 0.966 and fail.
    EXPECT_NEAR(std::abs(got.x * turn.x + got.y * turn.y + got.z * turn.z + got.w * turn.w), 1.0f, 1e-5f);
  };
  follows("at rest");
  // Further frames without any change check that reusing the earlier result does not let the hand
  // drift.
  Frames(3);
  follows("still at rest");
  anchor->transform()->SetPosition({340, 460, 0});
  Frames(1);
  follows("anchor moved");
  anchor->transform()->SetRotation(engine::Quat::Euler({0, 0, 30}));
  Frames(1);
  follows("anchor turned");
  // The anchor stays at 30 degrees while the hand's parent goes to -45, so the hand's local turn
  // has to become 75 degrees. Watching only the anchor for changes would miss this.
  handParent->SetRotation(engine::Quat::Euler({0, 0, -45}));
  Frames(1);
  follows("hand's parent turned");
  handParent->SetPosition(handParent->position() + engine::Vec3{25, -10, 0});
  Frames(1);
  follows("hand's parent moved");
  // Neither the anchor nor the parent changes here. The hand must notice that its own rotation no
  // longer matches what it last set, and put it back within the frame.
  hand->SetRotation(engine::Quat::Euler({0, 0, 90}));
  Frames(1);
  follows("hand turned by someone else");
}
