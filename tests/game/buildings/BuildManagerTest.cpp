/*
 * Drives the building registry through a started world: queued model loads, levels that swap
 * models and unlock scenes, the start-up barrier, timed construction and the panels that taps
 * open. A model reaches a scene in two steps: a load request that calls back some frames later,
 * then BuildUpGrade, which puts the loaded model in place. The tests step frames by hand between
 * request and check, and read much of the outcome from the engine log, so they clear it before
 * counting lines. Saved construction is set up by writing preference keys. The last test loads the
 * scene itself, because it has to see the barrier while it is still closed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "game/buildings/BuildingServices.h"
#include "game/buildings/camp/Camp.h"
#include "game/buildings/kitchen/Kitchen.h"
#include "game/buildings/warehouse/Warehouse.h"
#include "game/core/CoreServices.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/panels/BuildPanels.h"
#include "game/panels/UpgradePanel.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::testing::WorldFixture;

namespace {
// Serves both as the key of the injected failure and as the path expected in the log line about
// the skipped model, so the two must stay the same string.
const std::string kCampLv1 = "Assets/zDriftholm/Resource/Build/Scene_1/Camp/Camp_Lv1.prefab";

class BuildManagerTest : public WorldFixture {
 protected:
  BuildManager* reg() { return BuildManager::Instance(); }
  // Matches whole lines, so the same message about another building id is not counted.
  int CountLines(const std::string& text) {
    int n = 0;
    for (const auto& l : engine::Log::Lines()) n += l.text == text;
    return n;
  }
  // The effect manager's level-up bursts since the log was last cleared.
  int Bursts() {
    int n = 0;
    for (const auto& l : engine::Log::Lines()) n += l.text.rfind("level-up burst at ", 0) == 0;
    return n;
  }
  // Loads a building's model and applies a level, as the upgrade model's building pass does.
  void LoadAndApply(int buildingId, int level) {
    // The load call takes only the id, so the wanted level has to be in the building's data before
    // the request is made.
    UpgradeManager::Instance()->GetBuildingData(buildingId)->modelLevel = level;
    bool loaded = false;
    reg()->LoadingBuildingPrefabs(buildingId, CallBack<int>([&loaded](int) { loaded = true; }));
    for (int i = 0; i < 10 && !loaded; ++i) Frames(1);
    // A fatal assertion leaves only this helper: the level is then not applied, but the calling
    // test runs on.
    ASSERT_TRUE(loaded);
    reg()->BuildUpGrade(buildingId, level);
  }
};
// The int arguments a building panel was last shown with.
std::vector<int> ShownWith(const std::string& name) {
  // A null panel fails all three casts and ends in the empty list. The arguments stay readable
  // after a panel has closed, which the tap test relies on.
  PanelBase* panel = UIManager::Instance()->GetPanel(name);
  if (auto* upgrade = dynamic_cast<UpgradePanel*>(panel)) return upgrade->shownWith;
  if (auto* unlock = dynamic_cast<BuildingUnlockPanel*>(panel)) return unlock->shownWith;
  if (auto* make = dynamic_cast<BuildingMakePanel*>(panel)) return make->shownWith;
  return {};
}
}  // namespace

TEST_F(BuildManagerTest, WorldOneHasItsSevenBuildingScenes) {
  StartWorld();
  for (int id = 10; id <= 16; ++id) {
    BuildSceneBase* scene = reg()->GetBuild(id);
    ASSERT_NE(scene, nullptr) << id;
    EXPECT_EQ(scene->unitId, id);
    EXPECT_TRUE(scene->gameObject()->CompareTag("Building"));
  }
  // The casts show that the registry holds the concrete building classes, not plain base scenes.
  EXPECT_NE(dynamic_cast<Camp*>(reg()->GetBuild(10)), nullptr);
  EXPECT_NE(dynamic_cast<Warehouse*>(reg()->GetBuild(12)), nullptr);
  EXPECT_TRUE(reg()->init);
}

TEST_F(BuildManagerTest, RegistersUnitsAndRefusesInvalidIds) {
  StartWorld();
  auto* go = engine::GameObject::Create("Extra");
  // Adding the component is enough to attempt registration: the refusal is in the log before the
  // test calls AddBuild itself.
  auto* scene = go->AddComponent<BuildSceneBase>();  // unit id 0
  EXPECT_TRUE(engine::Log::Contains("无效id:Extra"));
  EXPECT_EQ(reg()->GetBuild(0), nullptr);
  scene->unitId = 10;
  reg()->AddBuild(scene);  // 10 is taken by the camp
  EXPECT_NE(reg()->GetBuild(10), scene);
  // A unit id maps to the scene of its building, so looking up 100101 gives the very object that
  // 10 gives.
  reg()->AddUnit(reg()->GetBuild(10), 100101, "unit");
  EXPECT_EQ(reg()->GetBuild(100101), reg()->GetBuild(10));
  EXPECT_EQ(reg()->GetBuild(999999), nullptr);
}

TEST_F(BuildManagerTest, LoadsQueueInArrivalOrder) {
  StartWorld();
  std::vector<int> done;
  auto record = CallBack<int>([&done](int id) { done.push_back(id); });
  engine::Log::Clear();
  reg()->LoadingBuildingPrefabs(12, record);
  reg()->LoadingBuildingPrefabs(10, record);
  reg()->LoadingBuildingPrefabs(11, record);
  // The message reads like a refusal, yet the request is kept: 10 and 11 both finish below, in the
  // order they were asked for.
  EXPECT_EQ(CountLines("模型正在加载中，一次只能加载一个，10加载无效"), 1);
  EXPECT_EQ(CountLines("模型正在加载中，一次只能加载一个，11加载无效"), 1);
  Frames(6);
  EXPECT_EQ(done, (std::vector<int>{12, 10, 11}));
  // Three loads need two hand-overs, from 12 to 10 and from 10 to 11.
  EXPECT_EQ(CountLines("执行下一个"), 2);
  for (int id : {10, 11, 12}) EXPECT_TRUE(reg()->IsLoadBuildingPrefab(id));
  EXPECT_FALSE(reg()->isResLoading);
}

TEST_F(BuildManagerTest, DuplicateRequestAnswersAtOnceAndModelIsHandedOutOnce) {
  StartWorld();
  int answers = 0;
  reg()->LoadingBuildingPrefabs(10, CallBack<int>([&answers](int) { ++answers; }));
  Frames(2);
  reg()->LoadingBuildingPrefabs(10, CallBack<int>([&answers](int) { ++answers; }));
  // The first answer came during the two frames; the second came inside the call, as no frame is
  // stepped between the request and this check.
  EXPECT_EQ(answers, 2);
  EXPECT_TRUE(engine::Log::Contains("重复调用预加载建筑(10)模型，请检查流程！"));
  EXPECT_NE(reg()->GetBuildingPrefab(10), nullptr);
  // Taking the prefab uses it up, so a second caller gets null and an error line until the model
  // is loaded again.
  EXPECT_EQ(reg()->GetBuildingPrefab(10), nullptr);
  EXPECT_TRUE(engine::Log::Contains("没有找到当前最新的建筑(10)资源，基础流程有问题！"));
}

TEST_F(BuildManagerTest, TutorialLoadSharesTheQueue) {
  StartWorld();
  std::vector<std::string> done;
  reg()->LoadingBuildingPrefabs(10, CallBack<int>([&done](int) { done.push_back("10"); }));
  // This callback carries no id, hence the text labels. The guide's load waits for 10 and goes
  // ahead of 11, although it enters through another method.
  reg()->GuidanceLoadingBuildingPrefabs(14, CallBack<>([&done] { done.push_back("guide 14"); }));
  reg()->LoadingBuildingPrefabs(11, CallBack<int>([&done](int) { done.push_back("11"); }));
  Frames(6);
  EXPECT_EQ(done, (std::vector<std::string>{"10", "guide 14", "11"}));
  EXPECT_FALSE(reg()->isResLoading);
  EXPECT_TRUE(reg()->waitingLoading.empty());
}

TEST_F(BuildManagerTest, FailedModelIsSkippedAndTheQueueGoesOn) {
  StartWorld();
  engine::Assets::Current().SetFailure(kCampLv1, "broken");
  std::vector<int> done;
  auto record = CallBack<int>([&done](int id) { done.push_back(id); });
  reg()->LoadingBuildingPrefabs(10, record);
  reg()->LoadingBuildingPrefabs(11, record);
  Frames(6);
  // The callback means that a request is finished, not that it succeeded: 10 is reported too, and
  // the next request depends on that step. IsLoadBuildingPrefab tells the two outcomes apart.
  EXPECT_EQ(done, (std::vector<int>{10, 11}));
  EXPECT_TRUE(engine::Log::Contains("建筑(10)模型加载失败，跳过: " + kCampLv1));
  EXPECT_FALSE(reg()->IsLoadBuildingPrefab(10));
  engine::GameObject* shown = reg()->GetBuild(10)->curLevelModel;  // the start-up's model
  reg()->BuildUpGrade(10, 2);  // no model: the level is kept, the look stays
  EXPECT_EQ(reg()->GetBuild(10)->level, 2);
  EXPECT_EQ(reg()->GetBuild(10)->curLevelModel, shown);
  // Once the asset is back, the same building loads again.
  engine::Assets::Current().ClearTestKnobs();
  done.clear();
  reg()->LoadingBuildingPrefabs(10, record);
  Frames(3);
  EXPECT_TRUE(reg()->IsLoadBuildingPrefab(10));
}

TEST_F(BuildManagerTest, BarrierRunsPendingActionsOnce) {
  StartWorld();
  // StartWorld leaves the barrier open, so it is closed by hand to make the next action wait.
  reg()->init = false;
  int ran = 0;
  reg()->AddInitCompleted(CallBack<>([&ran] { ++ran; }));
  Frames(2);
  EXPECT_EQ(ran, 0);
  reg()->InitCompleted();
  EXPECT_EQ(ran, 1);
  Frames(2);
  // With the barrier open the action runs inside this call: the count goes from 1 to 2 before
  // another frame is stepped.
  reg()->AddInitCompleted(CallBack<>([&ran] { ++ran; }));
  EXPECT_EQ(ran, 2);
  Frames(2);
  EXPECT_EQ(ran, 2);
}

TEST_F(BuildManagerTest, LevelsUnlockTheSceneByTable) {
  struct Case {
    bool barrierOpen;
    int level;
    bool unlocks;
  };
  // Level 1 unlocks whether or not the barrier is open, and level 0 never does. Level 3 unlocks
  // only while the barrier is closed; once it is open, a jump to 3 leaves the scene locked.
  const Case cases[] = {{true, 1, true}, {false, 1, true}, {false, 3, true}, {true, 3, false}, {false, 0, false},
                        {true, 0, false}};
  StartWorld();
  for (const auto& c : cases) {
    auto* go = engine::GameObject::Create("K");
    auto* scene = go->AddComponent<Kitchen>();
    // Written straight into the dictionary because AddBuild keeps the scene that already holds an
    // id. Each case gets a new kitchen, so no unlock carries over from the case before.
    reg()->buildsDict[14] = engine::Handle<BuildSceneBase>(scene);
    reg()->init = c.barrierOpen;
    reg()->BuildUpGrade(14, c.level);
    EXPECT_EQ(scene->IsUnlock(), c.unlocks) << "barrier " << c.barrierOpen << " level " << c.level;
    engine::Destroy(go);
  }
  reg()->init = true;
}

TEST_F(BuildManagerTest, ModelSwapReplacesTheModelAndFindsItsChildren) {
  StartWorld();
  BuildSceneBase* camp = reg()->GetBuild(10);
  // With the camp at x 10 the marker's offset can be read off the arrow: 10 + 1 = 11 at level 1
  // and 12 at level 2, which shows that the marker is looked up again after a swap.
  camp->transform()->SetPosition({10, 0, 20});
  LoadAndApply(10, 1);
  ASSERT_NE(camp->curLevelModel, nullptr);
  EXPECT_EQ(camp->curLevelModel->name(), "Camp_Lv1");
  EXPECT_EQ(camp->curLevelModel->transform()->parent(), camp->transform());
  ASSERT_NE(camp->makeBuildingTip, nullptr);
  EXPECT_EQ(camp->makeBuildingTip->name(), "MakeUpgrade");
  ASSERT_NE(camp->taskTipsTag, nullptr);
  // The arrow stands over the model's marker (x 1 at level 1) and keeps its height.
  EXPECT_FLOAT_EQ(camp->taskTipsTag->transform()->position().x, 11);
  EXPECT_FLOAT_EQ(camp->taskTipsTag->transform()->position().z, 20);
  EXPECT_TRUE(camp->IsUnlock());

  engine::GameObject* first = camp->curLevelModel;
  // The handle turns false once its object is destroyed; the raw pointer could not show that.
  engine::Handle<engine::GameObject> firstHandle(first);
  LoadAndApply(10, 2);
  EXPECT_EQ(camp->curLevelModel->name(), "Camp_Lv2");
  EXPECT_EQ(camp->oldLevelModel, nullptr);
  Frames(1);
  EXPECT_FALSE(firstHandle);  // the old model is destroyed
  EXPECT_FLOAT_EQ(camp->taskTipsTag->transform()->position().x, 12);
}

TEST_F(BuildManagerTest, TimedUnlockHoldsTheUnlockUntilItEnds) {
  StartWorld();
  auto* scene = reg()->GetBuild(15);
  auto* model = UpgradeManager::Instance()->GetBuildingData(15);
  const int total = model->GetBuildingTimeData().makeTime;  // the unlock record's time
  ASSERT_EQ(total, 180);
  scene->MakeUnlock();
  EXPECT_TRUE(scene->needMakeUnlock);
  EXPECT_TRUE(BuildingMakeTime::IsMaking(15));
  EXPECT_FALSE(scene->Unlock(15));
  // Brings the timer to 179 of 180 seconds, the last point at which the unlock must still be held.
  // The next update adds the missing second.
  BuildingMakeTime::OnUpdate(static_cast<float>(total - 1));
  EXPECT_FALSE(scene->makeUnlockComple);
  EXPECT_FALSE(scene->IsUnlock());
  BuildingMakeTime::OnUpdate(1);
  EXPECT_TRUE(scene->makeUnlockComple);
  // The same call was refused while the timer ran; it goes through now that makeUnlockComple is
  // set.
  EXPECT_TRUE(scene->Unlock(15));
  EXPECT_TRUE(scene->IsUnlock());
}

TEST_F(BuildManagerTest, SavedConstructionResumesAtStartUp) {
  StartWorld();
  auto* upgrade = UpgradeManager::Instance();
  // The camp (level 1, a 30 s upgrade) is unlocked: its upgrade construction resumes.
  upgrade->GetBuildingData(10)->lstCurrentUnits = {100401};  // a unit with a 30 s unlock
  PlayerPrefsDictionary::SetInt("build_making_save_10_1", 1);
  // The id comes last in this key, but before the last number in the flag keys around it.
  PlayerPrefsDictionary::SetInt("NowBuildingMakeTime_1_10", 20);
  PlayerPrefsDictionary::SetInt("build_making_save_100401_1", 1);
  PlayerPrefsDictionary::SetInt("build_making_save_14_1", 1);  // the kitchen is locked: its unlock resumes
  reg()->InitBuildingMake(10);
  reg()->InitBuildingMake(14);
  auto upgradeTimer = BuildingMakeTime::GetMakeTime(10);
  ASSERT_NE(upgradeTimer, nullptr);
  EXPECT_EQ(upgradeTimer->makeMaxTime, 30);
  EXPECT_EQ(upgradeTimer->makeNowTime, 20);
  EXPECT_TRUE(upgrade->GetBuildingData(10)->isMaking);
  // Resuming building 10 also resumes the units in its lstCurrentUnits; no separate call is made
  // for 100401.
  auto unitTimer = BuildingMakeTime::GetMakeTime(100401);
  ASSERT_NE(unitTimer, nullptr);
  EXPECT_EQ(unitTimer->makeMaxTime, 30);
  EXPECT_TRUE(reg()->GetBuild(14)->needMakeUnlock);
  auto unlockTimer = BuildingMakeTime::GetMakeTime(14);
  ASSERT_NE(unlockTimer, nullptr);
  EXPECT_EQ(unlockTimer->makeMaxTime, 120);
}

TEST_F(BuildManagerTest, TapsRouteToTheirPanels) {
  StartWorld();
  ASSERT_TRUE(UpgradeManager::Instance()->IsUnlockBuilding(10));  // the camp starts at level 1
  PlayerPrefsDictionary::SetInt("build_making_save_10_1", 1);
  PlayerPrefsDictionary::SetInt("build_making_save_15_1", 1);
  struct Case {
    BuildingTag tag;
    std::string panel;  // empty: nothing opens
    std::vector<int> params;
  };
  const std::vector<Case> cases = {
      {{10, -10}, "BuildingMakePanel", {10}},     // construction tip while its timer runs
      {{10, 100101}, "UpgradePanel", {10, 100101}},
      {{13, 0}, "BuildingUnlockPanel", {13}},     // locked, no timer
      {{15, 0}, "", {}},                          // locked with its unlock timer running
  };
  for (const auto& c : cases) {
    // Closes what the previous case opened, and the frames let that settle, so the list below
    // holds only this tap's panels.
    UIWindown::HideAllUI();
    Frames(2);
    engine::Log::Clear();
    reg()->SceneClickBuilding(c.tag);
    Frames(2);
    std::vector<std::string> shown;
    for (const char* name : {"UpgradePanel", "BuildingUnlockPanel", "BuildingMakePanel"}) {
      if (UIManager::Instance()->IsShowPanel(name)) shown.push_back(name);
    }
    if (c.panel.empty()) {
      EXPECT_TRUE(shown.empty()) << c.tag.buildId;
      continue;
    }
    // Reads the arguments of the last showing, so it also works for a panel that has closed itself
    // by now.
    EXPECT_EQ(ShownWith(c.panel), c.params);
    if (c.panel == "BuildingMakePanel") {
      // The saved flag alone runs no timer: the construction pop-up closes again at once.
      EXPECT_TRUE(shown.empty()) << c.tag.buildId;
      continue;
    }
    // Comparing the whole list also proves that neither of the other two panels opened.
    ASSERT_EQ(shown, std::vector<std::string>{c.panel}) << c.tag.buildId;
  }
  // Without a timer the construction tip opens the upgrade panel.
  PlayerPrefsDictionary::SetInt("build_making_save_10_1", 0);
  UIWindown::HideAllUI();
  Frames(2);
  reg()->SceneClickBuilding({10, -10});
  Frames(2);
  EXPECT_EQ(ShownWith("UpgradePanel"), (std::vector<int>{10, -10}));
}

TEST_F(BuildManagerTest, BarrierOpensAfterTheLastSavedBuildingHasLoaded) {
  rt->LoadSceneAsync("Scene_1");
  // Stops at the first frame that has a manager, so that the action below is added while the
  // barrier is still closed.
  for (int i = 0; i < 20 && !rt->FindObjectOfType<BuildManager>(); ++i) rt->StepFrame(1.0 / 60.0);
  ASSERT_NE(rt->FindObjectOfType<BuildManager>(), nullptr);
  ASSERT_FALSE(reg()->init);
  bool opened = false;
  // The expectations run inside the callback because they describe the moment of opening; a few
  // frames later the clock has started as well.
  reg()->AddInitCompleted(CallBack<>([this, &opened] {
    opened = true;
    EXPECT_TRUE(UpgradeManager::Instance()->IsBuildingsLoaded());
    for (int id : {10, 11, 12}) EXPECT_NE(reg()->GetBuild(id)->curLevelModel, nullptr) << id;  // saved at level 1
    EXPECT_FALSE(GameTimeManager::Instance()->init);  // the game clock waits for the barrier
  }));
  for (int i = 0; i < 600 && !LoadingManager::isLoadSceneFinish; ++i) rt->StepFrame(1.0 / 60.0);
  Frames(2);
  // Without this check a barrier that never opened would pass, as the expectations in the callback
  // would not run at all.
  EXPECT_TRUE(opened);
  EXPECT_TRUE(GameTimeManager::Instance()->init);
}
