// The building framework against the subsystems that have landed: the interface, the language
// packs, the camera; and its own pieces that wait for levels.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/SystemLanguage.h"
#include "game/actors/ActorServices.h"
#include "game/actors/Character.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/buildings/BuildLock.h"
#include "game/buildings/BuildUnlockTips.h"
#include "game/buildings/BuildingServices.h"
#include "game/buildings/DiamondUnitProp.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/CameraManager.h"
#include "game/core/G.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/panels/BuildPanels.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/RedDot.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::testing::WorldFixture;

namespace {
// Runs against a started world. Managers are looked up after StartWorld, as the tests rely on what
// it sets up.
class BuildingWiringTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    um = UpgradeManager::Instance();
  }
  // Changes the language and then runs 120 frames, so that the texts are read after the new pack
  // has had time to take effect.
  void ChangeLanguage(engine::SystemLanguage language) {
    LanguageManager::Instance()->ChangeText(language);
    Frames(120);
  }
  // Null until SetUp has started the world.
  UpgradeManager* um = nullptr;
};
}  // namespace

TEST_F(BuildingWiringTest, TheUnlockIconsAtlasIsPreloaded) {
  // World 1 has buildings with unlock records.
  EXPECT_NE(UIManager::Instance()->GetSpriteAtlas(SAName::BuildingUnlockIcons), nullptr);
}

TEST_F(BuildingWiringTest, AffordabilityRefreshesTheUpgradeBadge) {
  auto* dotObject = engine::GameObject::Create("Badge", true);
  // The object is switched off while the component is added, so redDotTag is set before the badge
  // wakes and uses it.
  dotObject->SetActive(false);
  auto* dot = dotObject->AddComponent<RedDot>();
  dot->redDotTag = RedDotTag::LumenvaleDataPanel;
  dotObject->SetActive(true);
  int asked = 0;
  RedDotMgr::Instance()->AddRedDotCallBack(RedDotTag::LumenvaleDataPanel, [&asked] {
    ++asked;
    return true;
  });
  // The badge may already have been asked when the callback was added, so the test measures from
  // here and not from 0.
  const int before = asked;
  um->UpdateResEnough();
  EXPECT_EQ(asked, before + 1);
  um->upgradeTime = true;  // paying: the models stay, the badge is still asked
  um->UpdateResEnough();
  EXPECT_EQ(asked, before + 2);
  um->upgradeTime = false;
}

TEST_F(BuildingWiringTest, LimitAndValueTextsComeFromTheLanguagePacks) {
  // The kind in UpgradeLimit decides where UpgradeLimitId is looked up: buildings, units or
  // directors. A GameLevel row needs no id. A null row gives two empty texts and not a failure.
  LimitData build;
  build.UpgradeLimit = "BuildLevel";
  build.UpgradeLimitId = 13;
  build.UpgradeLimitValue = 5;
  EXPECT_EQ(um->GetLimitedText(&build), (std::pair<std::string, std::string>{"Fishing Deck", "Lv.5"}));
  LimitData unit;
  unit.UpgradeLimit = "UnitLevel";
  unit.UpgradeLimitId = 100101;
  unit.UpgradeLimitValue = 3;
  EXPECT_EQ(um->GetLimitedText(&unit).first, "Raft Extension");
  LimitData game;
  game.UpgradeLimit = "GameLevel";
  game.UpgradeLimitValue = 2;
  EXPECT_EQ(um->GetLimitedText(&game), (std::pair<std::string, std::string>{"Star Level", "Lv.2"}));
  LimitData director;
  director.UpgradeLimit = "DirectorLevel";
  director.UpgradeLimitId = 3;
  director.UpgradeLimitValue = 1;
  EXPECT_EQ(um->GetLimitedText(&director).first, "Old Finn");
  EXPECT_EQ(um->GetLimitedText(nullptr), (std::pair<std::string, std::string>{"", ""}));

  // A time unit's value carries the seconds word of the language in force.
  UnitModel* time = um->GetUnitData(IdBuildUnit::CatchMaterialTime);
  ASSERT_NE(time, nullptr);
  EXPECT_TRUE(time->GetValueText(false).first.ends_with("s"));
  ChangeLanguage(engine::SystemLanguage::ChineseSimplified);
  EXPECT_TRUE(time->GetValueText(false).first.ends_with("秒"));
  // The same row gives Chinese words without being rebuilt, so the text is made from the language
  // in force at the time of the call.
  EXPECT_EQ(um->GetLimitedText(&build), (std::pair<std::string, std::string>{"捕鱼甲板", "等级5"}));
}

// With no director to ask, the level comes from the stored director_level key followed by the id.
// A missing entry does not meet the limit of 2, while a stored 2 does: reaching the value is
// enough.
TEST_F(BuildingWiringTest, DirectorLimitsReadTheSavedLevelWithoutADirector) {
  LimitData row;
  row.UpgradeLimit = "DirectorLevel";
  row.UpgradeLimitId = 70;  // no director of that id in this world
  row.UpgradeLimitValue = 2;
  EXPECT_FALSE(um->IsUnlockLimit(&row));
  engine::PlayerPrefs::SetInt("director_level70", 2);
  EXPECT_TRUE(um->IsUnlockLimit(&row));
}

TEST_F(BuildingWiringTest, DirectorLevelUpRefreshesWhatItsEffectsTouch) {
  int views = 0, incomes = 0;
  // Counts the calls that pass false and leaves out the others, so the numbers in the cases stand
  // for one kind of refresh.
  um->UpdataUICallback.Add([&views](bool changed) {
    if (!changed) ++views;
  });
  GameManager::Instance()->IncomeCallback.Add([&incomes] { ++incomes; });
  // Taken by reference, because the loop rewrites the effect list of row 5 in the table that
  // UpdateDirector reads.
  auto& rows = DirectorManager::Instance()->DJD.directorDatasDict;
  struct Case {
    std::vector<std::string> effect;
    int views, incomes;
  };
  const Case cases[] = {
      {{"CatchFishTool"}, 1, 1},    // a fish unit: views and income
      {{"CampExpand"}, 1, 0},       // a camp unit: views only
      {{"Kitchen_EatTime"}, 0, 0},  // an attribute name: no unit view
      {{}, 0, 0},
  };
  for (const auto& c : cases) {
    // Both counters restart for each case; otherwise the two empty cases at the end would inherit
    // earlier refreshes.
    views = incomes = 0;
    rows[5].effect = c.effect;
    um->UpdateDirector(5);
    EXPECT_EQ(views, c.views) << (c.effect.empty() ? "none" : c.effect[0]);
    EXPECT_EQ(incomes, c.incomes) << (c.effect.empty() ? "none" : c.effect[0]);
  }
}

TEST_F(BuildingWiringTest, TimerTextsFollowTheLanguage) {
  BuildingMakeData data;
  data.id = 130402;
  data.nameLanguageId = "Unit_CatchFishTransport_Name";
  // Adds a number to the translated name, 2 for the id 130402, which gives "Fish Basket 2".
  data.isNameNum = true;
  data.makeTime = 600;
  data.adSkipTime = 120;
  data.maxAdNumber = 2;
  data.maxTimeDiamond = 60;
  auto timer = BuildingMakeTime::CreateMakeTimer(data, [] {});
  EXPECT_EQ(timer->GetTitleText(), "Fish Basket 2");
  // An ad skips 120 seconds, hence 2 minutes. Both button texts are held in the timer at once,
  // whichever of them is due.
  EXPECT_EQ(timer->skipAdNormalTip, "Skip 2 min");
  EXPECT_EQ(timer->skipAdFinialTip, "Finish");
  ChangeLanguage(engine::SystemLanguage::ChineseSimplified);
  EXPECT_EQ(timer->GetTitleText(), "鱼篓 2");
  EXPECT_EQ(timer->skipAdNormalTip, "跳过2分钟");
  EXPECT_EQ(timer->skipAdFinialTip, "完成");
  // A finished timer leaves the reload list: changing back touches only live timers.
  timer->FinishFreeBtnOnClick();
  ChangeLanguage(engine::SystemLanguage::English);
  // The title is stored in the timer and not looked up on reading, so one that no longer takes
  // part in reloads keeps the words of the earlier language.
  EXPECT_EQ(timer->GetTitleText(), "鱼篓 2");
}

TEST_F(BuildingWiringTest, TheConstructionTipShowsTheTimeLeft) {
  auto* scene = BuildManager::Instance()->GetBuild(10);
  ASSERT_NE(scene->makeBuildingTip, nullptr);
  ASSERT_TRUE(scene->txtMakeBuildingTime);
  EXPECT_EQ(scene->MakeBuildingTimeText(), "");
  // Starts a timer under the building's own id, 10, the one GetMakeTime(10) finds below. Before it
  // there is no time to show and the text is empty.
  scene->MakeUpgrade();
  Frames(70);  // a second of game time
  EXPECT_FALSE(scene->MakeBuildingTimeText().empty());
  EXPECT_EQ(scene->MakeBuildingTimeText(), BuildingMakeTime::GetMakeTime(10)->showTime);
}

// The framework's own answer, without the places a production building keeps.
class PlainBuilding : public BuildSceneBase {
 public:
  // Takes the id 13, which Into must then write into the character's buildId.
  PlainBuilding() : BuildSceneBase(13) {}
};

TEST_F(BuildingWiringTest, CharactersEnterAndAreSentToWorkAfterTheFirstGuideSteps) {
  auto* scene = engine::GameObject::Create("Plain")->AddComponent<PlainBuilding>();
  auto* character = engine::GameObject::Create("character_1")->AddComponent<Character>();
  Character* heard = nullptr;
  RaftCharPathManager::StatusRefreshAction.Add([&heard](Character* c) { heard = c; });
  EXPECT_TRUE(scene->Into(character, CharBehaviorType::Work, WorkType::Fish));
  EXPECT_EQ(character->buildId, 13);
  EXPECT_EQ(heard, character);
  // A reference to the shared binding itself, so assigning to it changes what the building calls.
  // The copy in kept puts the original back at the end.
  auto& slot = upgrade_outlets::Bind().characterDirectWork;
  auto kept = slot;
  int sent = 0;
  slot = [&sent](Character*) { ++sent; };
  // The two values lie on either side of the threshold: at guide index 9 the character is not sent
  // to work, at 10 it is.
  for (int index : {9, 10}) {
    NoviceGuidance::Instance()->GuideIndex = index;
    sent = 0;
    scene->CharacterDirectWork(character, 1);
    EXPECT_EQ(sent, index > 9 ? 1 : 0) << index;
  }
  slot = kept;
}

TEST_F(BuildingWiringTest, TheUnlockCameraMovesOnlyWithAnUnlockPoint) {
  auto* scene = BuildManager::Instance()->GetBuild(14);
  CameraManager* camera = CameraManager::Instance();
  // Starts away from the size of 20 that the unlock view ends on, so a camera that did not move
  // can be told from one that did.
  camera->SetCameraTrueSize(24);
  int finished = 0;
  // Without a point the camera keeps its size and the callback is not run, so a caller cannot
  // count on being called back.
  scene->buildUnlockTimePoint = nullptr;
  scene->ShowUnlockCamera(CallBack<>([&finished] { ++finished; }));
  Frames(30);
  EXPECT_EQ(finished, 0);
  EXPECT_FLOAT_EQ(camera->GetCameraSize(), 24);
  auto* point = engine::GameObject::Create("UnlockPoint");
  point->transform()->SetParent(scene->transform(), false);
  scene->buildUnlockTimePoint = point->transform();
  scene->ShowUnlockCamera(CallBack<>([&finished] { ++finished; }));
  Frames(30);
  // The callback runs once, from the second call; the first one, made without a point, must not
  // fire late.
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(camera->GetCameraSize(), 20, 1e-3);
}

TEST_F(BuildingWiringTest, ANewModelRebindsItsDirectorPoints) {
  auto* scene = BuildManager::Instance()->GetBuild(10);
  auto* model = engine::GameObject::Create("Camp_LvX");
  auto* pos = engine::GameObject::Create("DirectorPos");
  pos->transform()->SetParent(model->transform(), false);
  pos->AddComponent<DirectorPointParent>()->PathId = 4;
  // As if the registry had just loaded this model for the building.
  BuildManager::Instance()->dicBuildingPrefabs[10] = engine::Handle<engine::GameObject>(model);
  engine::Log::Clear();
  scene->BuildUpGrade(2);
  // Looks at the start of the name alone, so a suffix on the shown model's name does not matter.
  EXPECT_EQ(scene->curLevelModel->name().rfind("Camp_LvX", 0), 0u);
  // No set of path 4 was in the scene: the new model's set becomes it.
  auto* shown = scene->curLevelModel->Find("DirectorPos")->GetComponent<DirectorPointParent>();
  // The entry must be the point under the model now shown, not the one on the prefab object that
  // was put into the registry.
  EXPECT_EQ(DirectorManager::Instance()->pointDic[4].get(), shown);
}

TEST_F(BuildingWiringTest, DiamondUnitObjectsShowFromLevelOneAndSmokeAfterTheFirst) {
  auto* prop = engine::GameObject::Create("Diamond")->AddComponent<DiamondUnitProp>();
  auto* effects = EffectManager::Instance();
  // Counts smoke in the list of emitted effects. Starting the world may have added some, so the
  // checks compare with the count taken before.
  auto count = [effects] {
    int n = 0;
    for (const auto& e : effects->emits()) n += e.effect == "smoke" ? 1 : 0;
    return n;
  };
  const int smokes = count();
  prop->Unlock(1);
  EXPECT_TRUE(prop->gameObject()->activeSelf());
  EXPECT_EQ(count(), smokes);  // the first level shown, no smoke
  prop->Unlock(2);
  EXPECT_EQ(count(), smokes + 1);
  // The last effect in the list is the smoke of level 2, at double size on each axis.
  EXPECT_EQ(effects->emits().back().scale, (engine::Vec3{2, 2, 2}));
  // Level 0 hides the object again, so visibility follows the level both ways.
  prop->Unlock(0);
  EXPECT_FALSE(prop->gameObject()->activeSelf());
}

TEST_F(BuildingWiringTest, LocksOpenWhenTheirLevelIsReached) {
  // Builds a lock in its closed state, with one object shown while shut and one shown when open.
  // UnitId holds a building's id when isBuildUnlcok is set and a unit's id otherwise.
  auto lockAt = [](int id, int value, bool buildingUnlock) {
    auto* go = engine::GameObject::Create("Lock");
    auto* lock = go->AddComponent<BuildLock>();
    lock->UnitId = id;
    lock->Value = value;
    lock->isBuildUnlcok = buildingUnlock;
    auto* shut = engine::GameObject::Create("Shut");
    auto* open = engine::GameObject::Create("Open");
    open->SetActive(false);
    lock->LockModel.emplace_back(shut);
    lock->UnlockModel.emplace_back(open);
    return lock;
  };
  BuildLock* unitLock = lockAt(100101, 3, false);
  BuildLock* buildingLock = lockAt(13, 0, true);
  BuildLock* alreadyOpen = lockAt(10, 0, true);  // the camp starts unlocked
  // The locks judge themselves when they start, which happens in a frame after their fields were
  // filled in. Those still shut register to be told of later changes.
  Frames(2);
  EXPECT_FALSE(alreadyOpen->registered);  // judged at its start, the barrier being open
  EXPECT_FALSE(alreadyOpen->LockModel[0]->activeSelf());
  EXPECT_TRUE(unitLock->registered);
  EXPECT_TRUE(buildingLock->registered);
  // One level short of the 3 asked for: the lock is told of the change but has to stay shut.
  um->SetUnitLevel(100101, 2);
  BuildManager::Instance()->UnitUpGrade(100101, 2);
  EXPECT_TRUE(unitLock->LockModel[0]->activeSelf());
  um->SetUnitLevel(100101, 3);
  BuildManager::Instance()->UnitUpGrade(100101, 3);
  EXPECT_FALSE(unitLock->LockModel[0]->activeSelf());
  EXPECT_TRUE(unitLock->UnlockModel[0]->activeSelf());
  // Once open, the lock gives up its registration and is not judged again on later upgrades.
  EXPECT_FALSE(unitLock->registered);
  um->SetBuildingLevel(13, 1);
  // Judges the registered locks directly, without an upgrade call for building 13. The opened lock
  // must also be gone from that building's list.
  BuildManager::Instance()->JudgeAllBuildLock();
  EXPECT_TRUE(buildingLock->UnlockModel[0]->activeSelf());
  EXPECT_TRUE(BuildManager::Instance()->BuildLockDic[13].empty());
}

TEST_F(BuildingWiringTest, OffsetsMoveTheirObjectWhenEveryLevelIsReached) {
  // Fills the fields after the component is added. This is early enough, since the offsets act in
  // the frames run further down.
  auto offsetOn = [](engine::GameObject* go, int index, std::vector<int> ids, std::vector<int> levels, float x) {
    auto* offset = go->AddComponent<BuildOffset>();
    offset->index = index;
    offset->unitId = std::move(ids);
    offset->level = std::move(levels);
    offset->pos = {x, 0, 0};
    return offset;
  };
  // Two satisfied offsets on one object: the higher index wins.
  auto* both = engine::GameObject::Create("Both");
  // The two offsets do not add up: the result is 7, from index 2, and neither 5 nor 12.
  offsetOn(both, 1, {10}, {1}, 5);
  offsetOn(both, 2, {10}, {0}, 7);
  // Waits for unit 100101 at level 4.
  auto* waiting = engine::GameObject::Create("Waiting");
  int moved = 0;
  BuildOffset* later = offsetOn(waiting, 0, {100101}, {4}, 9);
  later->MoveEvent.Add([&moved] { ++moved; });
  // Arrays of different lengths never move.
  auto* broken = engine::GameObject::Create("Broken");
  // Two ids against one level cannot be paired. The offset reports an error with the object's name
  // and leaves the position at 0, even though the first pair would be met.
  offsetOn(broken, 0, {10, 11}, {1}, 3);
  engine::Log::Clear();
  Frames(2);
  EXPECT_FLOAT_EQ(both->transform()->localPosition().x, 7);
  EXPECT_FLOAT_EQ(waiting->transform()->localPosition().x, 0);
  EXPECT_TRUE(later->registered);
  EXPECT_TRUE(engine::Log::Contains("Broken 未正确设置BuildOffset", engine::LogLevel::Error));
  // The stored level has to change before the announcement, because the offset compares its
  // required levels when it hears of the upgrade.
  um->SetUnitLevel(100101, 4);
  BuildManager::Instance()->UnitUpGrade(100101, 4);
  EXPECT_FLOAT_EQ(waiting->transform()->localPosition().x, 9);
  EXPECT_EQ(moved, 1);
  EXPECT_TRUE(later->registered);  // it leaves one physics step later
  // Several frames are run so that the physics step in which the offset leaves is sure to have
  // passed.
  Frames(3);
  EXPECT_FALSE(later->registered);
  EXPECT_FLOAT_EQ(broken->transform()->localPosition().x, 0);
}

TEST_F(BuildingWiringTest, UnlockHintsAreListedOnceAndLeaveWithTheirObject) {
  auto* tips = engine::GameObject::Create("Tips")->AddComponent<BuildUnlockTips>();
  tips->Init(14);
  // The second Init for the same building must find the hint already listed and not add it again.
  tips->Init(14);
  auto& list = BuildManager::Instance()->TipsList;
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [tips](auto& h) { return h.get() == tips; }), 1);
  EXPECT_EQ(tips->BuildId, 14);
  engine::Destroy(tips->gameObject());
  // The destroyed hint is looked for after a frame has run. From here on tips is compared as an
  // address and no longer dereferenced.
  Frames(1);
  EXPECT_TRUE(std::none_of(list.begin(), list.end(), [tips](auto& h) { return h.get() == tips; }));
}
