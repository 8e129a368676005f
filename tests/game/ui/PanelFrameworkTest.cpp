/*
 * Exercises the UI manager and its window stack with probe panels, from the first request through
 * loading, showing, hiding and release. A panel has a load state, a registry entry and a scene
 * object, and these can change separately: a hide keeps the object, a release forgets the entry,
 * and a destroyed object can leave its entry behind. Loads take frames, so tests step some before
 * checking a new panel, while a panel whose object exists comes back within the call. Failed
 * loads, sounds, atlases and kept lookups are covered too.
 */
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "engine/AssetsTypes.h"
#include "game/core/ResourceMgr.h"

using namespace driftholm;
using driftholm::testing::PanelTest;
using driftholm::testing::ProbePanel;
namespace engine = driftholm::engine;

namespace {

using PanelFramework = PanelTest;

// Counts direct children, to show that a panel was not built twice.
int ChildrenNamed(engine::GameObject* parent, const std::string& name) {
  int n = 0;
  for (engine::Transform* c : parent->transform()->children()) n += c->gameObject()->name() == name ? 1 : 0;
  return n;
}

TEST_F(PanelFramework, InterfaceRootHoldsTheCanvasLayersAndThePanels) {
  engine::GameObject* root = ui->RootCanvas();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->transform()->parent(), ui->transform());
  auto* scaler = root->GetComponent<engine::CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  EXPECT_EQ(scaler->referenceResolution.x, 750);
  EXPECT_EQ(scaler->referenceResolution.y, 1334);
  ASSERT_TRUE(UIWindown::uIWindown);
  // Walks the layers through member pointers, so each handle is checked to point at a living
  // object.
  for (auto layer : {&UIWindown::panel, &UIWindown::popup, &UIWindown::top, &UIWindown::buttom, &UIWindown::mask}) {
    EXPECT_TRUE((UIWindown::uIWindown.get()->*layer).alive());
  }
  EXPECT_FALSE(UIWindown::uIWindown->mask->activeSelf());

  Open("PanelA");
  ASSERT_NE(Object("PanelA"), nullptr);
  EXPECT_EQ(Object("PanelA")->transform()->parent()->gameObject(), ui->FullScreenUI());
  EXPECT_EQ(ui->panelStateDict["PanelA"], PlaneState::Using);
}

TEST_F(PanelFramework, TwoShowsWhileLoadingRunOnlyTheFirst) {
  ui->ShowUI("PanelA");
  // A show that arrives while the panel is loading is dropped together with its arguments: one
  // plain show runs, and one object is made.
  ui->ShowUI("PanelA", PanelArgs{1});
  EXPECT_EQ(ui->panelStateDict["PanelA"], PlaneState::Loading);
  EXPECT_FALSE(ui->IsExistPanel("PanelA"));
  Frames(3);
  ASSERT_NE(Probe("PanelA"), nullptr);
  EXPECT_EQ(Probe("PanelA")->shows, 1);
  EXPECT_EQ(Probe("PanelA")->argShows, 0);
  EXPECT_EQ(ChildrenNamed(ui->FullScreenUI(), "PanelA"), 1);
  EXPECT_TRUE(engine::Log::Contains("展示PanelA面板"));
}

TEST_F(PanelFramework, ShowingTheCurrentPanelAgainOnlyReplaysItsEventAndSound) {
  int shown = 0;
  ui->showUIAction.Add([&shown](std::string) { ++shown; });
  Open("PanelA");
  ui->ShowUI("PanelA");
  // The panel is already current, so it is not shown again; the log notes it and listeners still
  // get the event.
  EXPECT_TRUE(engine::Log::Contains("已打开面版"));
  EXPECT_EQ(Probe("PanelA")->shows, 1);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Sounds("show_ui"), 2);
}

TEST_F(PanelFramework, HideThenShowByNameReusesTheSameObject) {
  int closed = 0;
  ui->closeUIAction.Add([&closed](const std::string& n) { closed += n == "PanelA" ? 1 : 0; });
  Open("PanelA");
  engine::GameObject* first = Object("PanelA");
  ASSERT_TRUE(ui->HideUI("PanelA"));
  // Hiding by name resets the load state to Unload, though the object stays in the scene for the
  // next show.
  EXPECT_EQ(ui->panelStateDict["PanelA"], PlaneState::Unload);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Sounds("close_ui"), 1);
  EXPECT_FALSE(Drawn("PanelA"));
  EXPECT_TRUE(first->activeSelf());  // hidden by its canvas; the object stays active
  ui->ShowUI("PanelA");              // the made object comes back within the call
  EXPECT_EQ(ui->panelStateDict["PanelA"], PlaneState::Using);
  EXPECT_EQ(Object("PanelA"), first);
  EXPECT_EQ(Probe("PanelA")->shows, 2);
  EXPECT_TRUE(Drawn("PanelA"));
  EXPECT_EQ(ChildrenNamed(ui->FullScreenUI(), "PanelA"), 1);

  // Forgetting the registry entry makes it again, on the same object.
  ui->HideUI("PanelA");
  ui->ReleasePanel("PanelA");
  EXPECT_FALSE(ui->IsExistPanel("PanelA"));
  // The release removed just the registry entry. The show finds the object left in the scene and
  // adopts it without waiting for a load.
  ui->ShowUI("PanelA");
  EXPECT_EQ(Object("PanelA"), first);
  EXPECT_EQ(Probe("PanelA")->shows, 3);
}

// Arguments select the other ShowPanel overload, and the plain one is not called as well.
TEST_F(PanelFramework, ShowVariantFollowsTheArguments) {
  ui->ShowUI("PanelA", PanelArgs{std::string("wood"), 3});
  Frames(2);
  ProbePanel* a = Probe("PanelA");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->shows, 0);
  ASSERT_EQ(a->argShows, 1);
  ASSERT_EQ(a->lastArgs.size(), 2u);
  // any_cast needs the exact stored type, which is why the argument was wrapped in std::string; a
  // bare literal would be stored as a pointer and the cast would throw.
  EXPECT_EQ(std::any_cast<std::string>(a->lastArgs[0]), "wood");
  EXPECT_EQ(std::any_cast<int>(a->lastArgs[1]), 3);
  EXPECT_TRUE(Drawn("PanelA"));  // activated and ordered all the same
}

// With arguments the resource bar opens without event or sound; without them it behaves like other
// panels.
TEST_F(PanelFramework, ResourceBarWithArgumentsOpensSilently) {
  std::vector<std::string> shown;
  ui->showUIAction.Add([&shown](std::string n) { shown.push_back(n); });
  ui->ShowPopUI("ResPanel", PanelArgs{1});
  Frames(2);
  EXPECT_TRUE(ui->IsShowPanel("ResPanel"));
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Sounds("show_ui"), 0);
  ui->HideUI("ResPanel");
  Frames(31);  // past the open and close clips' shared cooldown
  ui->ShowPopUI("ResPanel");
  // No frame is needed before this check, because the panel was made by the first show.
  EXPECT_EQ(shown, std::vector<std::string>{"ResPanel"});
  EXPECT_EQ(Sounds("show_ui"), 1);
}

TEST_F(PanelFramework, SilentNamesMakeNoSound) {
  for (const char* n : {"PlayUI", "TaskPanel", "ResourceUI", "MissionTipsPanel", "OverUIMask", "BuildRewardInfoToast"}) {
    EXPECT_TRUE(UIManager::StopPlayAudio(n)) << n;
  }
  // The match is exact and case-sensitive: "taskpanel" is not on the silent list, and neither is
  // an empty name.
  for (const char* n : {"PanelA", "QuitPanel", "ResPanel", "taskpanel", ""}) EXPECT_FALSE(UIManager::StopPlayAudio(n)) << n;

  Open("TaskPanel");
  ui->HideUI("TaskPanel");
  EXPECT_TRUE(audio->played.empty());
  Open("PanelA");
  ui->HideUI("PanelA");  // within the open clip's cooldown: silent
  EXPECT_EQ(Sounds("show_ui"), 1);
  EXPECT_EQ(Sounds("close_ui"), 0);
  Open("PanelA");
  // 31 frames of 1/60 s are about 0.52 s, long enough for the close to be heard.
  Frames(31);
  ui->HideUI("PanelA");
  EXPECT_EQ(Sounds("show_ui"), 1);
  EXPECT_EQ(Sounds("close_ui"), 1);
}

TEST_F(PanelFramework, ScreenShapeDecidesTheHeightMatch) {
  struct Case {
    int w, h;
    float match;
  };
  // Width over height decides: 1080/1920 = 0.5625 and 750/1334 = 0.562 match the height (1), while
  // the taller 1080/2400 = 0.45 and 1125/2436 = 0.46 match the width (0).
  for (Case c : {Case{1080, 1920, 1}, Case{1080, 2400, 0}, Case{750, 1334, 1}, Case{1125, 2436, 0}}) {
    engine::Input::SetScreenSize(c.w, c.h);
    auto* scaler = ui->RootCanvas()->GetComponent<engine::CanvasScaler>();
    // Cleared so that a 1 cannot be left over from the case before.
    scaler->matchWidthOrHeight = 0;
    ui->LandscapeScreen();
    EXPECT_EQ(scaler->matchWidthOrHeight, c.match) << c.w << "x" << c.h;
  }
}

TEST_F(PanelFramework, GetPanelOfAMadePanelIsImmediateOfANewOneNullUntilMade) {
  Open("PanelA");
  ui->ReleasePanel("PanelA");
  // The released panel's object is still in the scene, so creating it again registers it at once,
  // with no frame in between.
  ui->CreatePanel("PanelA");
  EXPECT_EQ(ui->GetPanel<ProbePanel>("PanelA"), Probe("PanelA"));
  EXPECT_NE(Probe("PanelA"), nullptr);

  engine::Log::Clear();
  // Asking for a panel that is not made returns null and logs a hint, but it also starts the
  // creation, which is why the panel exists two frames later.
  EXPECT_EQ(ui->GetPanel<ProbePanel>("PanelB"), nullptr);
  EXPECT_TRUE(engine::Log::Contains("面板 PanelB 还未加载！优先考虑使用\"CreatePanel()\"！"));
  Frames(2);
  EXPECT_TRUE(ui->IsExistPanel("PanelB"));
  EXPECT_NE(ui->GetPanel<ProbePanel>("PanelB"), nullptr);
  EXPECT_EQ(ui->GetPanel<MainUI>("PanelB"), nullptr);  // registered, but not of that type
}

TEST_F(PanelFramework, CreatePanelRunsItsActionOnceMade) {
  PanelBase* got = nullptr;
  ui->CreatePanel("PanelC", CallBack<PanelBase*>([&got](PanelBase* p) { got = p; }));
  // The action waits for the asset and then receives the finished panel.
  EXPECT_EQ(got, nullptr);
  Frames(2);
  EXPECT_EQ(got, Probe("PanelC"));
  EXPECT_EQ(Probe("PanelC")->shows, 0);  // made, not shown
  EXPECT_FALSE(Object("PanelC")->activeSelf());
}

// A failed asset must not leave the name loading for ever: the error is logged, and a later show
// loads it again.
TEST_F(PanelFramework, FailedLoadLogsAndCanBeShownLater) {
  // The two ways to fail: a listed asset whose load is forced to fail, and a name the manifest
  // does not have.
  struct Case {
    const char* name;
    bool inManifest;
  };
  for (Case c : {Case{"PanelD", true}, Case{"NoSuchPanel", false}}) {
    SCOPED_TRACE(c.name);
    const std::string key = UIManager::PanelKey(c.name);
    if (c.inManifest) engine::Assets::Current().SetFailure(key, "disk error");
    engine::Log::Clear();
    ui->ShowUI(c.name);
    Frames(3);
    EXPECT_TRUE(engine::Log::Contains(std::string("路径:Assets/zDriftholm/Resource/UI 没有当前面板的预制体:") + c.name));
    EXPECT_FALSE(engine::Log::Contains("zIdle")) << "the log names the game's own folders";
    // A name stuck in Loading would have its later shows dropped, as the test with two shows
    // demonstrates.
    EXPECT_NE(ui->panelStateDict[c.name], PlaneState::Loading);
    EXPECT_FALSE(ui->IsExistPanel(c.name));
    EXPECT_FALSE(UIWindown::HavePanel());

    // The asset is there now.
    engine::Assets::Current().ClearTestKnobs();
    if (!c.inManifest) AddPanelAsset(c.name);
    ui->ShowUI(c.name);
    Frames(2);
    ASSERT_NE(Probe(c.name), nullptr);
    EXPECT_EQ(Probe(c.name)->shows, 1);
    EXPECT_EQ(ui->panelStateDict[c.name], PlaneState::Using);
    // Leaves no window open, since the next case checks that none is.
    ui->HideUI(c.name);
  }
}

TEST_F(PanelFramework, HideByNameOfAnUnknownOrLoadingPanel) {
  int closed = 0;
  ui->closeUIAction.Add([&closed](std::string) { ++closed; });
  // An unknown name gives false and no close event.
  EXPECT_FALSE(ui->HideUI("Nobody"));
  EXPECT_EQ(closed, 0);

  // Closed before its asset arrived: it is made, but the show that asked for it is withdrawn.
  ui->ShowUI("PanelB");
  // Hiding a panel that is still loading counts as success, but no close event follows because it
  // had not been shown.
  EXPECT_TRUE(ui->HideUI("PanelB"));
  Frames(2);
  ASSERT_NE(Probe("PanelB"), nullptr);
  EXPECT_EQ(Probe("PanelB")->shows, 0);
  EXPECT_FALSE(UIWindown::HavePanel());
  EXPECT_EQ(closed, 0);
  Open("PanelB");  // a later show works
  EXPECT_EQ(Probe("PanelB")->shows, 1);
}

TEST_F(PanelFramework, SetPopUITopRaisesAndShowsAgain) {
  OpenPop("PanelA");
  OpenPop("PanelB");
  // Raising moves the existing popup to the end of the list, gives it a higher sorting order and
  // shows it again with the new arguments.
  ui->SetPopUITop("PanelA", PanelArgs{7});
  EXPECT_EQ(PopupNames(), (std::vector<std::string>{"PanelB", "PanelA"}));
  EXPECT_GT(Order("PanelA"), Order("PanelB"));
  EXPECT_EQ(Probe("PanelA")->argShows, 1);
  ui->SetPopUITop("PanelC", PanelArgs{});  // never made: nothing to raise
  EXPECT_EQ(PopupNames(), (std::vector<std::string>{"PanelB", "PanelA"}));
}

// Closing through the object removes the window and reports its name, but leaves the load state at
// Using, where a hide by name would set Unload.
TEST_F(PanelFramework, HideByObjectKeepsTheLoadState) {
  Open("PanelA");
  std::string closedName;
  ui->closeUIAction.Add([&closedName](std::string n) { closedName = n; });
  EXPECT_TRUE(ui->HideUI(Object("PanelA")));
  EXPECT_EQ(closedName, "PanelA");
  EXPECT_EQ(ui->panelStateDict["PanelA"], PlaneState::Using);
  EXPECT_FALSE(UIWindown::HavePanel());
}

TEST_F(PanelFramework, AtlasesArePreloadedByTheirOwnName) {
  const std::string key = "Assets/zDriftholm/UISprites/SpriteAtlas/Normal.spriteatlas";
  ResourceMgr::Instance()->Release(key);  // the manager's own preload of the shipped atlas
  engine::Assets::Current().manifest().Add(engine::AssetEntry{
      key, engine::AssetKind::Atlas,
      engine::Json::parse(R"({"sprites": {"Gear": {"size": [8, 8]}}})"), "Normal"});
  ui->PreLoadSpriteAtlas("Normal");
  Frames(2);
  // The atlas is found by its short name once loaded. Unknown sprites give null, and asking for an
  // atlas that was not preloaded gives null and a log line.
  ASSERT_NE(ui->GetSpriteAtlas("Normal"), nullptr);
  EXPECT_NE(ui->GetNormalSpriteByAlats("Gear"), nullptr);
  EXPECT_EQ(ui->GetNormalSpriteByAlats("Nope"), nullptr);
  engine::Log::Clear();
  EXPECT_EQ(ui->GetSpriteAtlas("BuildingUnlockIcons"), nullptr);
  EXPECT_TRUE(engine::Log::Contains("图集BuildingUnlockIcons没有预加载"));
  EXPECT_EQ(ui->GetUpgradeIcons("Gear"), nullptr);
}

TEST_F(PanelFramework, TappingAPanelsCloseButtonHidesIt) {
  Open("PanelA");
  // The tap goes through the event system to the button, whose click handler hides the panel by
  // name. One tap must give exactly one hide and leave neither window nor mask behind.
  ASSERT_TRUE(driver.Tap("Singleton of UIManager/UIRoot/FullScreenUI/PanelA/Close"));
  EXPECT_EQ(Probe("PanelA")->hides, 1);
  EXPECT_FALSE(UIWindown::HavePanel());
  EXPECT_FALSE(UIWindown::IsMaskShown());
}

}  // namespace

// A lookup kept across frames answers as a lookup by name does at every step of a panel's life.
TEST_F(PanelFramework, KeptLookupFollowsThePanelThroughItsLife) {
  // One lookup per kind of query, all kept for the whole test, so an answer remembered from an
  // earlier step would show up as a mismatch.
  PanelLookup<> exist("PanelA");
  PanelLookup<> shown("PanelA");
  PanelLookup<ProbePanel> typed("PanelA");
  PanelLookup<MainUI> wrongType("PanelA");
  // Compares the kept lookups with a fresh search by name. The lookup of the wrong type must stay
  // null at every step, even while the panel exists.
  auto same = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(ui->IsExistPanel(exist), ui->IsExistPanel("PanelA"));
    EXPECT_EQ(ui->IsShowPanel(shown), ui->IsShowPanel("PanelA"));
    EXPECT_EQ(ui->panelNameDict.Made(typed), Probe("PanelA"));
    EXPECT_EQ(ui->panelNameDict.Made(wrongType), nullptr);
  };
  same("never made");
  ui->CreatePanel("PanelA");
  same("loading");
  Frames(2);
  same("made");
  EXPECT_NE(ui->panelNameDict.Made(typed), nullptr);
  ui->ShowUI("PanelA");
  Frames(1);
  same("shown");
  EXPECT_TRUE(ui->IsShowPanel(shown));
  ui->HideUI("PanelA");
  Frames(1);
  same("hidden");
  engine::GameObject* object = Object("PanelA");
  ASSERT_NE(object, nullptr);
  // Destroys the object behind the manager's back, without a release. The kept lookup must notice
  // this and not hand out the dead panel.
  engine::DestroyImmediate(object);
  same("object gone");
  EXPECT_FALSE(ui->IsExistPanel(exist));
  ui->ReleasePanel("PanelA");
  same("released");
  // The old object is gone, so this loads and builds a new one, and the kept lookups must switch
  // over to it.
  Open("PanelA");
  same("made again");
  EXPECT_TRUE(ui->IsExistPanel(exist));
}
