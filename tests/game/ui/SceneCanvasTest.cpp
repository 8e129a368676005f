#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "game/core/CoreLinks.h"
#include "game/ui/MakeTimer.h"
#include "game/ui/SceneCanvas.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::engine::GameObject;

namespace {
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
    camera->orthographicSize = 20;
    canvas = SceneCanvas::Create();
  }
  engine::Camera* camera = nullptr;
  SceneCanvas* canvas = nullptr;
};
}  // namespace

TEST_F(SceneCanvasTest, TheTimerPanelFadesAndShrinksAsTheCameraZoomsOut) {
  auto timer = std::make_shared<FakeTimer>();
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
  EXPECT_FLOAT_EQ(SceneCanvas::GetScale(100), SceneCanvas::GetScale(500));
  EXPECT_FLOAT_EQ(SceneCanvas::GetScale(100), 30 * 2 / 1334.0f);
  // A finished timer takes its panel away a second later.
  timer->complete = true;
  timer->TimeUpdateAction.Invoke();
  engine::Handle<BuildUnlockTimeText> h(panel);
  Frames(70);
  EXPECT_FALSE(h);
  EXPECT_EQ(canvas->GetUnlockBuildTimeText(14), nullptr);
}

TEST_F(SceneCanvasTest, DuringTheTutorialTheTimerPanelWaitsAndOffersTheFreeFinish) {
  Links().isGuideFinished = [] { return false; };
  auto timer = std::make_shared<FakeTimer>();
  BuildUnlockTimeText* panel = canvas->GetUnlockBuildTimeText(15, {0, 0, 0});
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  panel->Init(timer.get(), timer);
  timer->TimeUpdateAction.Invoke();
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_TRUE(panel->btnGuianceAd->gameObject()->activeSelf());
  EXPECT_FALSE(panel->btnAd->gameObject()->activeSelf());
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
  EXPECT_EQ(bar->transform()->position().x, 4);
  EXPECT_EQ(bar->transform()->position().y, 2);
  bar->SetBar(0.3f, 1, 2);
  Frames(125);
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  bar->SetBar(0.3f, 1.2f, 2);
  Frames(125);
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  int done = 0;
  bar->SetBar(0.3f, 1.2f, 2, CallBack<>([&done] { ++done; }));
  Frames(125);
  EXPECT_TRUE(bar->gameObject()->activeSelf());
  EXPECT_EQ(done, 1);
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
  EXPECT_EQ(canvas->GetStateBar(character->transform(), {0, 3, 0}), state);
  state->SetHungerValue(0.5f, 0, -1);
  EXPECT_FLOAT_EQ(state->hungerProgress->fillAmount(), 0.5f);
  canvas->RemoveStateBar(character->transform());
  canvas->RemoveStateBar(character->transform());
  EXPECT_TRUE(canvas->charStateBarDict.empty());
}

TEST_F(SceneCanvasTest, AStoreWidgetShowsItsStockAndHidesUnlessFull) {
  GameObject* o = canvas->GetWarehouseBuildResource();
  auto* w = o->GetComponent<WarehouseRes>();
  w->unitType = 1201;
  w->RefreshValue(Currency(50), Currency(0));
  EXPECT_EQ(w->resValue->text, "50");
  EXPECT_FLOAT_EQ(w->sliderValue->fillAmount(), 1);
  EXPECT_FALSE(w->full);
  Frames(170);
  EXPECT_TRUE(o->activeSelf());
  Frames(20);
  EXPECT_FALSE(o->activeSelf());
  w->RefreshValue(Currency(120), Currency(100));
  w->RefreshShowStatus();
  EXPECT_EQ(w->resValue->text, "120/100");
  EXPECT_TRUE(w->full);
  EXPECT_EQ(w->resValue->color, w->fullColor);
  Frames(300);
  EXPECT_TRUE(o->activeSelf());
  // While the upgrade panel shows one of its units it stays up.
  WarehouseRes::selectedUpgradeUnit = [] { return 120105; };
  w->RefreshValue(Currency(10), Currency(100));
  Frames(300);
  EXPECT_TRUE(o->activeSelf());
  WarehouseRes::selectedUpgradeUnit = nullptr;
  Frames(200);
  EXPECT_FALSE(o->activeSelf());
}

TEST_F(SceneCanvasTest, DebugSwitchesHideWholeGroups) {
  auto* group = GameObject::Create("Bar", true);
  group->transform()->SetParent(canvas->transform(), false);
  canvas->ShowOrHide("Bar", false);
  EXPECT_FALSE(group->activeSelf());
  canvas->ShowOrHide("Nothing", false);
}
