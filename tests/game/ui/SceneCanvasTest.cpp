/*
 * Checks the widgets a SceneCanvas hangs over world objects: the build timer panel, the bars that
 * follow a seat or a survivor, and the stock widget of a store. A test asks the canvas for a
 * widget, changes the object, camera or fake timer behind it, runs frames and reads the widget's
 * public fields. The canvas looks bars up by their object's transform, and shownBarCount() tells
 * how many of them a frame moves. A frame can destroy a widget, so where that may happen the test
 * watches it through an engine::Handle instead of reading a raw pointer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "game/core/CoreLinks.h"
#include "game/ui/MakeTimer.h"
#include "game/ui/SceneCanvas.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::engine::GameObject;

namespace {
// Stands in for a running build. The tests write its public fields and then invoke
// TimeUpdateAction, because the panel picks up a change only at such an update. The click handlers
// count calls, so a test can tell which finish route a panel button took.
class FakeTimer : public MakeTimer {
 public:
  const std::string& ShowTimeText() const override { return time; }
  float Progress() const override { return progress; }
  const std::string& GetTitleText() const override { return title; }
  bool IsComplete() const override { return complete; }
  int GetDiamondNumber() const override { return 4; }
  const std::string& GetSkipAdText() const override { return skip; }
  std::string GetAdCountText() const override { return "[1/3]"; }
  bool IsHadAdNumber() const override { return ads; }
  void FinishBtnClick() override { ++finishes; }
  void AdBtnOnClick() override {}
  void FinishFreeBtnOnClick() override { ++free; }
  std::string time = "00:01:00", title = "Kitchen", skip = "-5 min";
  float progress = 0.25f;
  bool complete = false, ads = true;
  int finishes = 0, free = 0;
};

class SceneCanvasTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag(engine::Camera::kMainCameraTag);
    cam->transform()->SetEulerAngles({45, 0, 0});
    camera = cam->AddComponent<engine::Camera>();
    // At 20 the timer panel is still fully opaque; it starts to fade only above 25.
    camera->orthographicSize = 20;
    canvas = SceneCanvas::Create();
  }
  engine::Camera* camera = nullptr;
  SceneCanvas* canvas = nullptr;
};
}  // namespace

TEST_F(SceneCanvasTest, TheTimerPanelFadesAndShrinksAsTheCameraZoomsOut) {
  auto timer = std::make_shared<FakeTimer>();
  // Passing a position makes the panel for this id. The call with the id alone, at the end of the
  // test, only looks it up and gives null once the panel is gone.
  BuildUnlockTimeText* panel = canvas->GetUnlockBuildTimeText(14, {5, 0, 5});
  ASSERT_NE(panel, nullptr);
  panel->Init(timer.get(), timer);
  EXPECT_FALSE(panel->gameObject()->activeSelf());  // the timer's next update shows it
  timer->TimeUpdateAction.Invoke();
  ASSERT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_EQ(panel->txtTime->text, "00:01:00");
  EXPECT_EQ(panel->txtFinishCost->text, "4");
  EXPECT_FLOAT_EQ(panel->imgTimeProgress->fillAmount(), 0.25f);
  Frames(1);
  struct Case {
    float size, alpha;
    bool touches;
  };
  // Alpha falls in a straight line from 1 at size 25 to 0 at size 30, so 27.5 gives (30 - 27.5) /
  // 5 = 0.5 and 29 gives 0.2. Beyond 30 it stays at 0 and does not go negative. Touches pass
  // through as soon as the panel is less than fully opaque, not only when it has vanished.
  for (const Case& c : {Case{20, 1, true}, Case{25, 1, true}, Case{27.5f, 0.5f, false}, Case{29, 0.2f, false},
                        Case{30, 0, false}, Case{35, 0, false}}) {
    camera->orthographicSize = c.size;
    Frames(1);
    EXPECT_NEAR(panel->panelRoot->alpha, c.alpha, 1e-4f) << c.size;
    EXPECT_EQ(panel->panelRoot->blocksRaycasts, c.touches) << c.size;
  }
  // From the camera's smallest size to its largest the panel goes from 0.8 to 0.6 of its scale.
  camera->orthographicSize = 5;
  Frames(1);
  EXPECT_NEAR(panel->transform()->localScale().x, SceneCanvas::GetScale(panel->uiHeight) * 0.8f, 1e-6f);
  camera->orthographicSize = 30;
  Frames(1);
  EXPECT_NEAR(panel->transform()->localScale().x, SceneCanvas::GetScale(panel->uiHeight) * 0.6f, 1e-6f);
  // The scale stops depending on the height somewhere at or below 100. There it is 60 / 1334,
  // about 0.045.
  EXPECT_FLOAT_EQ(SceneCanvas::GetScale(100), SceneCanvas::GetScale(500));
  EXPECT_FLOAT_EQ(SceneCanvas::GetScale(100), 30 * 2 / 1334.0f);
  // A finished timer takes its panel away a second later.
  timer->complete = true;
  timer->TimeUpdateAction.Invoke();
  // The handle turns false when the panel is destroyed, while the raw pointer would be left
  // dangling. No line after the 70 frames may use panel.
  engine::Handle<BuildUnlockTimeText> h(panel);
  Frames(70);
  EXPECT_FALSE(h);
  EXPECT_EQ(canvas->GetUnlockBuildTimeText(14), nullptr);
}

TEST_F(SceneCanvasTest, DuringTheTutorialTheTimerPanelWaitsAndOffersTheFreeFinish) {
  // The panel asks this hook again at a timer update, so swapping the lambda later in the test
  // takes effect only with the next Invoke.
  Links().isGuideFinished = [] { return false; };
  auto timer = std::make_shared<FakeTimer>();
  BuildUnlockTimeText* panel = canvas->GetUnlockBuildTimeText(15, {0, 0, 0});
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  panel->Init(timer.get(), timer);
  timer->TimeUpdateAction.Invoke();
  // The update does set up the buttons, the free finish in place of the ad, although the panel
  // itself stays hidden until the tutorial is over.
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_TRUE(panel->btnGuianceAd->gameObject()->activeSelf());
  EXPECT_FALSE(panel->btnAd->gameObject()->activeSelf());
  // Works on a hidden panel too, and must reach the timer's free finish exactly once.
  panel->GuidanceFinish();
  EXPECT_EQ(timer->free, 1);
  Links().isGuideFinished = [] { return true; };
  timer->TimeUpdateAction.Invoke();
  EXPECT_TRUE(panel->gameObject()->activeSelf());
}

TEST_F(SceneCanvasTest, BarsFollowTheirObjectsAndHideAsTheyAreTold) {
  auto* seat = GameObject::Create("Seat");
  Bar* bar = canvas->GetBar(seat->transform(), {0, 2, 0});
  ASSERT_NE(bar, nullptr);
  bar->Show();
  seat->transform()->SetPosition({4, 0, 1});
  Frames(1);
  // The bar sits at its object's position plus the offset given to GetBar: x is 4 + 0 and y is 0 +
  // 2.
  EXPECT_EQ(bar->transform()->position().x, 4);
  EXPECT_EQ(bar->transform()->position().y, 2);
  // Fills from 0.3 to 1 over two seconds. A bar that ends full hides itself, and 125 frames are
  // enough to get there.
  bar->SetBar(0.3f, 1, 2);
  Frames(125);
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  // A target above 1 counts as full as well, so this bar also hides at the end.
  bar->SetBar(0.3f, 1.2f, 2);
  Frames(125);
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  int done = 0;
  // The same fill with a callback ends differently: the callback runs once and the bar stays up,
  // so whoever passes one has to hide the bar.
  bar->SetBar(0.3f, 1.2f, 2, CallBack<>([&done] { ++done; }));
  Frames(125);
  EXPECT_TRUE(bar->gameObject()->activeSelf());
  EXPECT_EQ(done, 1);
  // The form with one argument sets the fill at once; no frame runs before the check.
  bar->SetBar(0.4f);
  EXPECT_FLOAT_EQ(bar->GetFillAmount(), 0.4f);
  // A destroyed seat takes its bar with it, and a survivor's bar goes with the survivor.
  engine::Handle<Bar> seatBar(bar);
  auto* gone = GameObject::Create("Survivor");
  engine::Handle<CharStateBar> goneBar(canvas->GetStateBar(gone->transform(), {0, 3, 0}));
  engine::DestroyImmediate(seat);
  engine::DestroyImmediate(gone);
  Frames(2);
  EXPECT_FALSE(seatBar);
  EXPECT_FALSE(goneBar);
  EXPECT_TRUE(canvas->barDict.empty());
  EXPECT_TRUE(canvas->charStateBarDict.empty());
  auto* character = GameObject::Create("Survivor");
  CharStateBar* state = canvas->GetStateBar(character->transform(), {0, 3, 0});
  // Asking again for the same object hands back the same state bar. GetBar differs here: a second
  // call replaces the first bar.
  EXPECT_EQ(canvas->GetStateBar(character->transform(), {0, 3, 0}), state);
  state->SetHungerValue(0.5f, 0, -1);
  EXPECT_FLOAT_EQ(state->hungerProgress->fillAmount(), 0.5f);
  canvas->RemoveStateBar(character->transform());
  // Removing a bar that is already gone must do no harm, so callers need not check first.
  canvas->RemoveStateBar(character->transform());
  EXPECT_TRUE(canvas->charStateBarDict.empty());
}

TEST_F(SceneCanvasTest, AStoreWidgetShowsItsStockAndHidesUnlessFull) {
  GameObject* o = canvas->GetWarehouseBuildResource();
  auto* w = o->GetComponent<WarehouseRes>();
  w->unitType = 1201;
  // With a limit of zero only the stock is printed, the slider is drawn filled and the store still
  // does not count as full, although 50 is more than 0.
  w->RefreshValue(Currency(50), Currency(0));
  EXPECT_EQ(w->resValue->text, "50");
  EXPECT_FLOAT_EQ(w->sliderValue->fillAmount(), 1);
  EXPECT_FALSE(w->full);
  // The widget hides between frame 170 and frame 190 after the refresh, so the two waits bracket
  // the moment from both sides.
  Frames(170);
  EXPECT_TRUE(o->activeSelf());
  Frames(20);
  EXPECT_FALSE(o->activeSelf());
  // 120 of 100 is full. A full store prints both numbers, takes fullColor and has no hide
  // countdown, so it is still up after 300 frames.
  w->RefreshValue(Currency(120), Currency(100));
  w->RefreshShowStatus();
  EXPECT_EQ(w->resValue->text, "120/100");
  EXPECT_TRUE(w->full);
  EXPECT_EQ(w->resValue->color, w->fullColor);
  Frames(300);
  EXPECT_TRUE(o->activeSelf());
  // While the upgrade panel shows one of its units it stays up.
  WarehouseRes::selectedUpgradeUnit = [] { return 120105; };
  // 10 of 100 is not full, so without the selected unit these 300 frames would have hidden the
  // widget.
  w->RefreshValue(Currency(10), Currency(100));
  Frames(300);
  EXPECT_TRUE(o->activeSelf());
  // The hook is static and outlives the canvas, so it has to be cleared here. Null means nothing
  // is selected, and the countdown can then finish within 200 frames.
  WarehouseRes::selectedUpgradeUnit = nullptr;
  Frames(200);
  EXPECT_FALSE(o->activeSelf());
}

TEST_F(SceneCanvasTest, DebugSwitchesHideWholeGroups) {
  auto* group = GameObject::Create("Bar", true);
  group->transform()->SetParent(canvas->transform(), false);
  canvas->ShowOrHide("Bar", false);
  EXPECT_FALSE(group->activeSelf());
  // No group has this name; the call has to return without touching anything.
  canvas->ShowOrHide("Nothing", false);
}

// Every way a bar comes to show or stops showing decides whether a frame moves it.
TEST_F(SceneCanvasTest, ABarFollowsItsObjectExactlyWhileItShowsAsTheCanvasOwn) {
  // One way for a bar to be shown or lost. The count is checked right after act, before a frame
  // runs, and follows is checked after the seat has moved and one frame has passed.
  struct Case {
    const char* what;
    // Acts on a fresh seat's fresh bar; returns the bar to watch.
    std::function<Bar*(engine::Transform* seat, Bar* bar)> act;
    bool follows;
    std::size_t shown = 0;  // bars a frame moves now
  };
  const Case cases[] = {
      {"shown", [](engine::Transform*, Bar* b) { b->Show(); return b; }, true, 1},
      {"activated directly", [](engine::Transform*, Bar* b) { b->gameObject()->SetActive(true); return b; }, true, 1},
      {"animated", [](engine::Transform*, Bar* b) { b->SetBar(0.2f, 0.9f, 2); return b; }, true, 1},
      {"never shown", [](engine::Transform*, Bar* b) { return b; }, false},
      {"shown, then hidden", [](engine::Transform*, Bar* b) { b->Show(); b->Hide(); return b; }, false},
      {"filled up and so hidden",
       [this](engine::Transform*, Bar* b) {
         b->SetBar(0.5f, 1, 0.1f);
         Frames(10);
         return b;
       },
       false},
      {"removed while shown (its object lives to the frame's end)",
       [this](engine::Transform* seat, Bar* b) {
         b->Show();
         // The bar leaves the count at once, although its object is destroyed only at the end of
         // the frame.
         canvas->RemoveBar(seat);
         return b;
       },
       false},
      {"replaced by another bar for the same object",
       [this](engine::Transform* seat, Bar* b) {
         b->Show();
         // The second GetBar drops the shown bar, and its replacement starts hidden, so nothing is
         // counted until someone shows the new one.
         canvas->GetBar(seat, {0, 2, 0});
         return b;
       },
       false},
      {"the bar that replaced it",
       [this](engine::Transform* seat, Bar* b) {
         b->Show();
         Bar* again = canvas->GetBar(seat, {0, 2, 0});
         again->Show();
         return again;
       },
       true, 1},
      {"shown while the canvas went away and came back",
       [this](engine::Transform*, Bar* b) {
         b->Show();
         // Switching the canvas off and on must neither lose the bar nor count it twice.
         canvas->gameObject()->SetActive(false);
         canvas->gameObject()->SetActive(true);
         return b;
       },
       true, 1},
      {"a copy of a shown bar",
       [](engine::Transform*, Bar* b) {
         b->Show();
         // The copy is active but was not handed out by the canvas, so it must stay where it is.
         // The count of 1 is the original bar.
         return engine::Instantiate(b->gameObject(), b->transform()->parent())->GetComponent<Bar>();
       },
       false, 1},
  };
  for (const Case& c : cases) {
    auto* seat = GameObject::Create("Seat");
    Bar* watched = c.act(seat->transform(), canvas->GetBar(seat->transform(), {0, 2, 0}));
    ASSERT_NE(watched, nullptr) << c.what;
    engine::Handle<Bar> h(watched);
    EXPECT_EQ(canvas->shownBarCount(), c.shown) << c.what;
    // Taken before the seat moves, so a bar that should not follow can be compared with its own
    // old place.
    const engine::Vec3 before = watched->transform()->position();
    seat->transform()->SetPosition({7, 0, 3});
    Frames(1);
    if (!h) {
      EXPECT_FALSE(c.follows) << c.what;  // a removed bar is gone with the frame
      engine::Destroy(seat);
      continue;
    }
    const engine::Vec3 now = h->transform()->position();
    if (c.follows) {
      // The seat at (7, 0, 3) plus the offset (0, 2, 0) gives (7, 2, 3).
      EXPECT_TRUE(now.x == 7 && now.y == 2 && now.z == 3) << c.what;
    } else {
      EXPECT_TRUE(now.x == before.x && now.y == before.y && now.z == before.z) << c.what;
    }
    canvas->RemoveBar(seat->transform());
    // RemoveBar deals with the bar kept for the seat. A copied bar is not that one, so it is
    // destroyed here or it would live on into the next case.
    if (h) engine::Destroy(h->gameObject());
    engine::Destroy(seat);
    Frames(1);
  }
  // The counts in the table are absolute, so a case that left a shown bar behind would also spoil
  // the cases after it.
  EXPECT_EQ(canvas->shownBarCount(), 0u);
}

// Cost is measured by the count of bars a frame moves, not by time: 100 hidden bars must give 0.
TEST_F(SceneCanvasTest, HiddenBarsCostAFrameNothing) {
  std::vector<GameObject*> seats;
  std::vector<Bar*> bars;
  for (int i = 0; i < 50; ++i) {
    seats.push_back(GameObject::Create("Seat"));
    bars.push_back(canvas->GetBar(seats.back()->transform(), {0, 1, 0}));
    canvas->GetStateBar(GameObject::Create("Survivor")->transform(), {0, 3, 0});
  }
  EXPECT_EQ(canvas->shownBarCount(), 0u);
  bars[3]->Show();
  bars[40]->Show();
  // Seat 7 already has a plain bar. The two kinds are kept apart, so it can have a state bar as
  // well, and one count covers both kinds.
  canvas->GetStateBar(seats[7]->transform(), {0, 3, 0})->Show();
  EXPECT_EQ(canvas->shownBarCount(), 3u);
  // A shown bar destroyed on its own leaves the others following.
  engine::DestroyImmediate(bars[3]->gameObject());
  // Checked before a frame runs: a destroyed bar takes itself out of the count immediately, so no
  // later frame can reach it.
  EXPECT_EQ(canvas->shownBarCount(), 2u);
  seats[40]->transform()->SetPosition({1, 0, 1});
  Frames(1);
  EXPECT_EQ(bars[40]->transform()->position().y, 1);
  EXPECT_EQ(bars[40]->transform()->position().x, 1);
  bars[40]->Hide();
  canvas->RemoveStateBar(seats[7]->transform());
  EXPECT_EQ(canvas->shownBarCount(), 0u);
}

TEST_F(SceneCanvasTest, ACopyOfTheCanvasFollowsNoneOfItsOriginalsBars) {
  auto* seat = GameObject::Create("Seat");
  Bar* bar = canvas->GetBar(seat->transform(), {0, 2, 0});
  bar->Show();
  auto* copy = engine::Instantiate(canvas->gameObject())->GetComponent<SceneCanvas>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->shownBarCount(), 0u);
  // If the copied canvas had kept a pointer to this bar, the two frames below would use it after
  // its destruction.
  engine::DestroyImmediate(bar->gameObject());
  seat->transform()->SetPosition({1, 0, 0});
  Frames(2);
  EXPECT_EQ(canvas->shownBarCount(), 0u);
  EXPECT_EQ(copy->shownBarCount(), 0u);
}

// A bar whose object goes is destroyed in the next frame whether it shows or not, however its
// object went.
TEST_F(SceneCanvasTest, ABarGoesWithItsObjectHiddenOrShown) {
  struct Case {
    // The kind of bar, whether it shows, and whether its object is destroyed immediately or at the
    // end of the frame.
    bool stateBar, shown, immediate;
  };
  for (const Case& c : {Case{false, false, false}, Case{false, true, false}, Case{false, false, true},
                        Case{true, false, false}, Case{true, true, false}, Case{true, false, true}}) {
    const std::string what = std::string(c.stateBar ? "state bar" : "bar") + (c.shown ? ", shown" : ", hidden") +
                             (c.immediate ? ", destroyed at once" : ", destroyed at the frame's end");
    auto* stays = GameObject::Create("Stays");
    auto* goes = GameObject::Create("Goes");
    // The two bar types need a common type in the conditional expression, so one branch is cast to
    // the base and the other converts to it.
    SceneItemUIBase* kept = c.stateBar ? static_cast<SceneItemUIBase*>(canvas->GetStateBar(stays->transform(), {}))
                                       : canvas->GetBar(stays->transform(), {});
    SceneItemUIBase* bar = c.stateBar ? static_cast<SceneItemUIBase*>(canvas->GetStateBar(goes->transform(), {}))
                                      : canvas->GetBar(goes->transform(), {});
    if (c.shown) bar->gameObject()->SetActive(true);
    engine::Handle<SceneItemUIBase> keptH(kept), barH(bar);
    Frames(3);  // frames with nothing destroyed keep every entry
    ASSERT_TRUE(barH) << what;
    if (c.immediate) {
      engine::DestroyImmediate(goes);
    } else {
      engine::Destroy(goes);
    }
    // Two frames cover the slower path: Destroy takes the object away at the end of the first, and
    // the canvas drops the bar in the second.
    Frames(2);
    EXPECT_FALSE(barH) << what;
    EXPECT_TRUE(keptH) << what;
    const std::size_t entries = c.stateBar ? canvas->charStateBarDict.size() : canvas->barDict.size();
    // Only the entry of the object that stays is left. Its bar was never shown, so the shown count
    // below is 0.
    EXPECT_EQ(entries, 1u) << what;
    EXPECT_EQ(canvas->shownBarCount(), 0u) << what;
    // The next case expects exactly one entry again, so the kept bar has to go before it starts.
    if (c.stateBar) {
      canvas->RemoveStateBar(stays->transform());
    } else {
      canvas->RemoveBar(stays->transform());
    }
    engine::Destroy(stays);
    Frames(1);
  }
}
