/*
 * Checks the order in which panels, popups and the top and bottom layers open, draw and close, and
 * when the mask drops. The tests drive the stack by panel name through the fixture's ui, or call
 * UIWindown directly with an object and its callbacks. One panel is current while others wait in
 * showQueue, and popups form a separate list drawn above it. The stack lives in static members, so
 * each call changes what the next one finds and the order of steps within a test matters. Probe
 * counters and the shared journal tell which panels really ran their show and hide.
 */
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "engine/Scene.h"

using namespace driftholm;
using driftholm::testing::PanelTest;
using driftholm::testing::ProbePanel;
namespace engine = driftholm::engine;

namespace {

using PanelStack = PanelTest;

// Makes an object under the full-screen interface that is not registered as a named panel, so
// tests pass the object itself instead of a name.
engine::GameObject* Loose(const std::string& name) {
  auto* o = engine::GameObject::Create(name, true);
  o->transform()->SetParent(UIManager::Instance()->FullScreenUI()->transform(), false);
  return o;
}

// The first panel asked for becomes current and the others wait. PopUpCount covers just the
// waiting ones: three requests give 2, then 1 once PanelB has moved up.
TEST_F(PanelStack, QueuedPanelsFollowOneAnother) {
  for (const char* n : {"PanelA", "PanelB", "PanelC"}) ui->CreatePanel(n);
  // The checks after the ShowUI calls run without a frame in between, so the panels have to exist
  // by then.
  Frames(2);
  ui->ShowUI("PanelA");
  ui->ShowUI("PanelB");
  ui->ShowUI("PanelC");
  EXPECT_EQ(UIWindown::curPanel->object(), Object("PanelA"));
  EXPECT_EQ(UIWindown::PopUpCount(), 2);
  EXPECT_EQ(Probe("PanelB")->shows, 0);

  ui->HideUI("PanelA");
  EXPECT_EQ(UIWindown::curPanel->object(), Object("PanelB"));  // current at once
  EXPECT_EQ(UIWindown::PopUpCount(), 1);
  // Two waits bracket the delay: after 0.25 s the show must not have run yet, after 0.35 s in
  // total it must have.
  Seconds(0.25);
  EXPECT_EQ(Probe("PanelB")->shows, 0);
  Seconds(0.1);
  EXPECT_EQ(Probe("PanelB")->shows, 1);  // shown 0.3 s later
  EXPECT_EQ(Order("PanelB"), UIWindown::panelLayaer);
  EXPECT_EQ(Probe("PanelC")->shows, 0);
  // Time alone must neither repeat PanelB's show nor bring up PanelC, which waits until PanelB is
  // hidden.
  Seconds(1);
  EXPECT_EQ(Probe("PanelB")->shows, 1);
  EXPECT_EQ(Probe("PanelC")->shows, 0);  // still waiting
}

// Covers both kinds of duplicate: PanelB is already waiting, so the count stays 1, and PanelA is
// already current, so the request is logged and its show does not run again.
TEST_F(PanelStack, QueuedOrCurrentPanelIsNotAddedTwice) {
  for (const char* n : {"PanelA", "PanelB"}) ui->CreatePanel(n);
  Frames(2);
  ui->ShowUI("PanelA");
  ui->ShowUI("PanelB");
  ui->ShowUI("PanelB");
  EXPECT_EQ(UIWindown::PopUpCount(), 1);
  // Clearing first ensures that the "already open" message comes from the next call and not from
  // the repeated PanelB above.
  engine::Log::Clear();
  ui->ShowUI("PanelA");
  EXPECT_TRUE(engine::Log::Contains("已打开面版"));
  EXPECT_EQ(UIWindown::PopUpCount(), 1);
  EXPECT_EQ(Probe("PanelA")->shows, 1);
}

// Opening and renumbering count from different starts. With the panel at -100, popups open at -98,
// -97 and -96; after PanelB closes, the two left are numbered again from one above the panel,
// giving -99 and -98.
TEST_F(PanelStack, PopupsDrawAboveThePanelAndRenumberWhenOneCloses) {
  Open("PanelD");
  EXPECT_EQ(Order("PanelD"), -100);
  OpenPop("PanelA");
  EXPECT_EQ(Order("PanelA"), -98);
  OpenPop("PanelB");
  OpenPop("PanelC");
  EXPECT_EQ(Order("PanelB"), -97);
  EXPECT_EQ(Order("PanelC"), -96);
  EXPECT_EQ(UIWindown::popupLayaer(), -96);
  ui->HideUI("PanelB");
  EXPECT_EQ(PopupNames(), (std::vector<std::string>{"PanelA", "PanelC"}));
  EXPECT_EQ(Order("PanelA"), -99);
  EXPECT_EQ(Order("PanelC"), -98);
  EXPECT_FALSE(Drawn("PanelB"));
  // PanelD is still open but not counted: UICount leaves out the current panel, so the two popups
  // make 2.
  EXPECT_EQ(UIWindown::UICount(), 2);
}

// Raising exchanges two places and does not shift the list: A, B, C becomes C, B, A, with PanelB
// keeping the middle. The numbers are then dealt out again from -99 in list order.
TEST_F(PanelStack, RaisingTheOldestPopupSwapsItWithTheNewest) {
  for (const char* n : {"PanelA", "PanelB", "PanelC"}) OpenPop(n);
  UIWindown::SetPopupToTop(Object("PanelA"));
  EXPECT_EQ(PopupNames(), (std::vector<std::string>{"PanelC", "PanelB", "PanelA"}));
  EXPECT_EQ(Order("PanelC"), -99);
  EXPECT_EQ(Order("PanelB"), -98);
  EXPECT_EQ(Order("PanelA"), -97);
  UIWindown::SetPopupToTop(Object("PanelD"));  // not a popup: order kept, numbers refreshed
  EXPECT_EQ(PopupNames(), (std::vector<std::string>{"PanelC", "PanelB", "PanelA"}));
}

// With nothing to close, the back key opens the quit panel, which sits beside the window object
// under the same parent instead of inside it. A second press treats it like any open panel and
// closes it.
TEST_F(PanelStack, BackKeyWithNothingOpenShowsTheQuitPanelOnTop) {
  UIWindown::HideCurUI();
  // The test never created the quit panel, so it gets two frames to appear before Probe looks it
  // up.
  Frames(2);
  ASSERT_NE(Probe("QuitPanel"), nullptr);
  EXPECT_EQ(Probe("QuitPanel")->shows, 1);
  EXPECT_EQ(Order("QuitPanel"), UIWindown::normalLayaer + 1);
  EXPECT_EQ(Object("QuitPanel")->transform()->parent(), UIWindown::uIWindown->transform()->parent());
  EXPECT_TRUE(UIWindown::IsMaskShown());
  UIWindown::HideCurUI();  // closes it again
  EXPECT_EQ(Probe("QuitPanel")->hides, 1);
  EXPECT_FALSE(UIWindown::IsMaskShown());
}

// A resource bar standing alone does not count as something to close, so the back key goes on to
// offer the quit panel although a popup is open.
TEST_F(PanelStack, BackKeyLeavesTheResourceBarOpen) {
  OpenPop("ResPanel");
  UIWindown::HideCurUI();
  Frames(2);
  EXPECT_TRUE(ui->IsShowPanel("QuitPanel"));
  EXPECT_TRUE(ui->IsShowPanel("ResPanel"));
  EXPECT_EQ(Probe("ResPanel")->hides, 0);

  UIWindown::HideCurUI();  // the quit panel is current: it closes, the bar stays
  EXPECT_FALSE(ui->IsShowPanel("QuitPanel"));
  EXPECT_TRUE(ui->IsShowPanel("ResPanel"));
}

// The counterpart of the test above: with PanelA below the bar in the popup list, one press closes
// both, and the quit panel must stay away.
TEST_F(PanelStack, BackKeyClosesAPopupThatOpenedTheResourceBarAndTheBarWithIt) {
  OpenPop("PanelA");
  OpenPop("ResPanel");  // the popup's own resource bar, above it
  UIWindown::HideCurUI();
  Frames(2);
  EXPECT_EQ(Probe("PanelA")->hides, 1);
  EXPECT_EQ(Probe("ResPanel")->hides, 1);
  EXPECT_FALSE(ui->IsShowPanel("QuitPanel")) << "the back key closes what is open before it offers to quit";
  EXPECT_FALSE(UIWindown::IsMaskShown());
}

// Three presses unwind the stack from the top: PanelB, then PanelA, then PanelD. The mask has to
// survive until the last of them is gone.
TEST_F(PanelStack, BackKeyClosesOnlyTheNewestOtherPopup) {
  Open("PanelD");
  OpenPop("PanelA");
  OpenPop("PanelB");
  UIWindown::HideCurUI();
  EXPECT_EQ(Probe("PanelB")->hides, 1);
  EXPECT_EQ(Probe("PanelA")->hides, 0);
  EXPECT_EQ(Probe("PanelD")->hides, 0);
  EXPECT_TRUE(UIWindown::IsMaskShown());
  UIWindown::HideCurUI();
  UIWindown::HideCurUI();
  EXPECT_EQ(Probe("PanelD")->hides, 1);
  EXPECT_FALSE(UIWindown::IsMaskShown());
  EXPECT_FALSE(UIWindown::IsHasShowUI());
}

// ResourceUI is an exception to hiding. Other panels stop being drawn, but this one moves down to
// the bottom layer and stays visible, while its hide callback still runs.
TEST_F(PanelStack, HiddenResourceUISinksButStaysDrawn) {
  Open("ResourceUI");
  ui->HideUI("ResourceUI");
  EXPECT_EQ(Order("ResourceUI"), UIWindown::buttomLayaer);
  EXPECT_TRUE(Drawn("ResourceUI"));
  EXPECT_EQ(Probe("ResourceUI")->hides, 1);
}

// One popup closing must not drop the mask while another is still open.
TEST_F(PanelStack, MaskDropsOnlyWhenNothingRemainsOpen) {
  OpenPop("PanelA");
  OpenPop("PanelB");
  ASSERT_TRUE(UIWindown::IsMaskShown());
  // The flag and the mask object are checked side by side, since one could change without the
  // other.
  EXPECT_TRUE(UIWindown::uIWindown->mask->activeSelf());
  ui->HideUI("PanelB");
  EXPECT_TRUE(UIWindown::IsMaskShown());
  EXPECT_TRUE(UIWindown::uIWindown->mask->activeSelf());
  ui->HideUI("PanelA");
  EXPECT_FALSE(UIWindown::IsMaskShown());
  EXPECT_FALSE(UIWindown::uIWindown->mask->activeSelf());

  // A popup over the current panel: closing the panel keeps the mask for the popup.
  Open("PanelC");
  // Now one entry is a panel and the other a popup, so the mask has to look at both places before
  // it drops.
  OpenPop("PanelA");
  ui->HideUI("PanelC");
  EXPECT_TRUE(UIWindown::IsMaskShown());
  ui->HideUI("PanelA");
  EXPECT_FALSE(UIWindown::IsMaskShown());
}

// The next panel's show waits 0.3 s; hidden in between, its show is cancelled and its own hide is
// skipped, and the one behind it is shown exactly once.
TEST_F(PanelStack, PendingShowOfAQueuedPanelIsCancelledByItsHide) {
  // Measured from hiding PanelA: PanelB is due at 0.3 s but is hidden at 0.1 s, which makes PanelC
  // current and due at 0.4 s. The check at 0.35 s falls between the two times, and the one at 0.45
  // s lies past both.
  for (const char* n : {"PanelA", "PanelB", "PanelC"}) ui->CreatePanel(n);
  Frames(2);
  ui->ShowUI("PanelA");
  ui->ShowUI("PanelB");
  ui->ShowUI("PanelC");
  ui->HideUI("PanelA");
  Seconds(0.1);
  ASSERT_EQ(UIWindown::curPanel->object(), Object("PanelB"));
  UIWindown::HideCurUI();  // the back key before B was shown
  EXPECT_EQ(Probe("PanelB")->hides, 0);
  EXPECT_EQ(UIWindown::curPanel->object(), Object("PanelC"));
  Seconds(0.25);  // B's old timer is due now: it shows nobody
  EXPECT_EQ(Probe("PanelB")->shows, 0);
  EXPECT_EQ(Probe("PanelC")->shows, 0);
  Seconds(0.1);
  EXPECT_EQ(Probe("PanelC")->shows, 1);
  // The extra second would reveal a late show of PanelB or a second one of PanelC.
  Seconds(1);
  EXPECT_EQ(Probe("PanelB")->shows, 0);
  EXPECT_EQ(Probe("PanelC")->shows, 1);
  EXPECT_EQ(ProbePanel::journal,
            (std::vector<std::string>{"PanelA show", "PanelA hide", "PanelC show"}));
}

// Deferring empties the waiting queue but leaves the current panel alone. PanelB therefore drops
// out of PopUpCount while PanelA stays open, and the next ShowUI puts PanelB back before adding
// PanelC.
TEST_F(PanelStack, DeferredPanelsComeBackInFront) {
  for (const char* n : {"PanelA", "PanelB", "PanelC", "PanelD"}) ui->CreatePanel(n);
  Frames(2);
  ui->ShowUI("PanelA");
  ui->ShowUI("PanelB");
  UIWindown::HysteresisPanels();
  EXPECT_EQ(UIWindown::PopUpCount(), 0);
  EXPECT_TRUE(UIWindown::HaveUI());
  EXPECT_TRUE(UIWindown::IsShowPanel(Object("PanelA")));
  // Showing another panel recovers the deferred ones ahead of it.
  ui->ShowUI("PanelC");
  ASSERT_EQ(UIWindown::showQueue.size(), 2u);
  EXPECT_EQ(UIWindown::showQueue[0]->object(), Object("PanelB"));
  EXPECT_EQ(UIWindown::showQueue[1]->object(), Object("PanelC"));

  // With nothing current, recovery shows the first deferred one at once.
  UIWindown::HideAllUI();
  ui->ShowUI("PanelD");
  ui->ShowUI("PanelB");
  UIWindown::HysteresisPanels();
  // PanelB is deferred at this point, so hiding PanelD leaves nothing current. Had PanelB still
  // been queued, it would have followed PanelD by itself after the 0.3 s delay.
  ui->HideUI("PanelD");
  UIWindown::RecoverHysteresisPanels();
  EXPECT_EQ(UIWindown::curPanel->object(), Object("PanelB"));
  // Checked without waiting: recovery into an idle stack skips the delay that applies when one
  // panel follows another.
  EXPECT_EQ(Probe("PanelB")->shows, 1);
}

TEST_F(PanelStack, InsertedPanelGoesToTheHeadWithoutDuplicateCheck) {
  engine::GameObject* x = Loose("X");
  engine::GameObject* y = Loose("Y");
  int xs = 0;
  UIWindown::InsertPanelQueue(x, CallBack<>([&xs] { ++xs; }), {});
  EXPECT_EQ(xs, 1);  // idle: current at once
  UIWindown::ShowPanelQueue(y, CallBack<>([] {}), {});
  UIWindown::InsertPanelQueue(y, CallBack<>([] {}), {});
  // Unlike ShowUI, which refuses a panel already waiting, the insert accepts y a second time.
  // UICount is 2 for these two records, with x left out as the current one.
  ASSERT_EQ(UIWindown::showQueue.size(), 2u);
  EXPECT_EQ(UIWindown::showQueue.front()->object(), y);
  EXPECT_EQ(UIWindown::UICount(), 2);
}

// PanelD is current, PanelC waits behind it and two popups lie on top. Closing runs from the
// newest popup down to the panel, and PanelC must not move up when PanelD goes.
TEST_F(PanelStack, HideAllClosesPopupsNewestFirstThenThePanel) {
  for (const char* n : {"PanelA", "PanelB"}) ui->CreatePanel(n);
  Frames(2);
  ui->ShowUI("PanelD");
  Frames(2);
  ui->ShowUI("PanelC");  // queued
  OpenPop("PanelA");
  OpenPop("PanelB");
  // Drops the show entries, so the comparison below sees the hides alone.
  ProbePanel::journal.clear();
  UIWindown::HideAllUI();
  EXPECT_EQ(ProbePanel::journal, (std::vector<std::string>{"PanelB hide", "PanelA hide", "PanelD hide"}));
  EXPECT_FALSE(UIWindown::IsHasShowUI());
  // Well past the 0.3 s delay, so a show still pending for PanelC would have run by now.
  Seconds(1);
  EXPECT_EQ(Probe("PanelC")->shows, 0);  // the queue went with it
}

// A refused request must leave the stack untouched as well as log its reason. The table covers a
// null object and an empty show callback, the latter for panels and popups separately because
// their messages differ.
TEST_F(PanelStack, RefusedRequestsLogWhy) {
  engine::GameObject* x = Loose("X");
  struct Case {
    std::function<void()> call;
    std::string line;
  };
  const std::vector<Case> cases = {
      {[] { UIWindown::ShowPanelQueue(nullptr, CallBack<>([] {}), {}); }, "打开面板的是null"},
      {[x] { UIWindown::ShowPanelQueue(x, {}, {}); }, "打开面板的回调null"},
      {[x] { UIWindown::ShowPopQueue(x, {}, {}); }, "打开窗口的回调null"},
  };
  for (const auto& c : cases) {
    engine::Log::Clear();
    c.call();
    EXPECT_TRUE(engine::Log::Contains(c.line)) << c.line;
    EXPECT_FALSE(UIWindown::IsHasShowUI());
  }
  UIWindown::ShowPopQueue(x, CallBack<>([] {}), {});
  // The same object again: the request is refused with the object's name in the message, and the
  // list keeps its single record.
  UIWindown::ShowPopQueue(x, CallBack<>([] {}), {});
  EXPECT_TRUE(engine::Log::Contains("已打开窗口X"));
  EXPECT_EQ(UIWindown::PopUpListCount(), 1);

  Open("PanelA");
  // Hiding an object the stack has no record of must not fall back to closing the current panel,
  // so PanelA has to remain.
  UIWindown::HidePanelOrPopup(Loose("Stranger"));
  EXPECT_TRUE(engine::Log::Contains("没有找到当前需要隐藏的UI：Stranger"));
  EXPECT_TRUE(UIWindown::HavePanel());
}

// These two layers stand apart from the panel stack: they keep their own lists, move the object
// under the window's top or buttom container, run the show callback at once and count neither as
// open interface nor as a reason for the mask.
TEST_F(PanelStack, TopAndBottomLayersTakeTheObjectWithoutMask) {
  engine::GameObject* tip = Loose("Tip");
  engine::GameObject* hud = Loose("Hud");
  int shows = 0, hides = 0;
  ui->ShowTopUI(tip, CallBack<>([&shows] { ++shows; }), CallBack<>([&hides] { ++hides; }));
  ui->ShowButtomUI(hud, CallBack<>([&shows] { ++shows; }), {});
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(tip->transform()->parent()->gameObject(), UIWindown::uIWindown->top.get());
  EXPECT_EQ(hud->transform()->parent()->gameObject(), UIWindown::uIWindown->buttom.get());
  EXPECT_EQ(UIWindown::topList.size(), 1u);
  EXPECT_FALSE(UIWindown::IsMaskShown());
  EXPECT_FALSE(UIWindown::IsHasShowUI());
  // HideUI finds the record by its object, runs the hide callback and removes it from the top
  // list, while the bottom list keeps its own.
  ui->HideUI(tip);
  EXPECT_EQ(hides, 1);
  EXPECT_TRUE(UIWindown::topList.empty());
  EXPECT_EQ(UIWindown::buttomList.size(), 1u);
}

// The stack outlives scenes; a new interface forgets every record of the old one, and records
// whose objects went are skipped.
TEST_F(PanelStack, RecordsOfDestroyedObjectsAreForgotten) {
  // Fills several stores before anything is destroyed: a bottom record, a current panel and a
  // deferred one, which PanelC's ShowUI brings back into the queue.
  engine::GameObject* hud = Loose("Hud");
  ui->ShowButtomUI(hud, CallBack<>([] {}), {});
  for (const char* n : {"PanelA", "PanelB", "PanelC"}) ui->CreatePanel(n);
  Frames(2);
  ui->ShowUI("PanelA");
  ui->ShowUI("PanelB");
  UIWindown::HysteresisPanels();
  ui->ShowUI("PanelC");

  // A queued panel destroyed in the scene is passed over.
  engine::Destroy(Object("PanelB"));
  Frames(1);
  // The queue holds PanelB's dead record ahead of PanelC, so moving on has to step over it. The
  // 0.4 s wait covers PanelC's show delay.
  ui->HideUI("PanelA");
  Seconds(0.4);
  EXPECT_EQ(UIWindown::curPanel->object(), Object("PanelC"));
  EXPECT_EQ(Probe("PanelC")->shows, 1);

  // A scene change: the new interface starts from a clean stack.
  engine::SceneManager::Register("Next", [](engine::Scene&) {});
  // The handle can report that its object is gone, which the raw pointer cannot, so the test knows
  // the old interface died before it asks for the new one.
  engine::Handle<UIManager> old(ui);
  rt.LoadSceneAsync("Next");
  Frames(3);
  ASSERT_FALSE(old.alive());
  UIManager* fresh = UIManager::Instance();
  EXPECT_TRUE(UIWindown::buttomList.empty());
  EXPECT_TRUE(UIWindown::awaitQueue.empty());
  EXPECT_FALSE(UIWindown::HaveUI());
  // With the records cleared there is nothing to recover, so the back key below finds an empty
  // stack and opens the quit panel. A deferred record left over would lead it elsewhere.
  UIWindown::RecoverHysteresisPanels();
  UIWindown::HideCurUI();  // opens the quit panel of the new scene
  Frames(2);
  EXPECT_TRUE(fresh->IsShowPanel("QuitPanel"));
}

}  // namespace
