/*
 * Checks the game manager against a running world: the start-up sequence, reloads, the per-second
 * tick, the starting wood and the flow of resources. StartWorld brings the world to finished
 * loading, and the tests then act through the manager and read the results back from the wallet in
 * G::dc(), the attached callbacks, the sound player's log and the recorded analytics. Two tests
 * load the scene themselves and step frames by hand, because they need the moment when the manager
 * exists but start-up has not finished. Statics such as the tick event, the loading flag and the
 * outlets outlive a single world, so tests that replace or depend on them clear or restore them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/ResourceMgr.h"

#include "game/actors/ActorServices.h"
#include "game/buildings/BuildingServices.h"
#include "game/buildings/warehouse/Warehouse.h"
#include "game/core/AudioManager.h"
#include "game/core/CoreServices.h"
#include "game/core/LoadingScene.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "game/sdk/SDKManager.h"
#include "game/progression/missions/StarLevelManager.h"
#include "support/Analytics.h"
#include "game/ui/UiServices.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::testing::WorldFixture;

namespace {
class GameManagerTest : public WorldFixture {};

// A missing name yields v.size(), so callers test the result against the size before using it. Of
// several equal entries the first one counts.
std::size_t IndexOf(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<std::size_t>(std::find(v.begin(), v.end(), s) - v.begin());
}
}  // namespace

TEST_F(GameManagerTest, StartupRunsTheManagersInOrder) {
  StartWorld();
  auto calls = StartupCalls();
  // The list is a subsequence of the real calls: others may run in between, only the relative
  // order of these is fixed. A new start-up call therefore needs no change here unless its place
  // matters.
  const std::vector<std::string> expected = {
      // step 0
      "UpgradeManager.LoadData", "MissionManager.InitMissions",
      "MunicipalManager.Init", "AdsData.InitData",
      // step 1
      "ShopManager.Init", "NoviceGuidance.Init", "UpgradeManager.Init",
      "StarLevelManager.Init", "CustomConditionManager.Init", "CollectionManager.Init",
      "ExploreMgr.Init",
      // step 2
      "ChestManager.Init",
      "DailyLoginManager.Init",
      // step 3
      "GM.AllGuidanceAndUIAgain"};
  std::size_t last = 0;
  for (const auto& call : expected) {
    std::size_t at = IndexOf(calls, call);
    // This must stop the test rather than just record a failure: a missing call gets the index
    // calls.size(), and once that became last, the later calls would be reported as out of order
    // too.
    ASSERT_LT(at, calls.size()) << call << " never ran";
    EXPECT_GE(at, last) << call << " ran out of order";
    last = at;
  }
  // The survivors' roster starts in step 1; the work-post router waits for the building barrier,
  // which opens once the saved buildings have loaded, and then places the saved survivors.
  EXPECT_TRUE(SurvivorManager::Instance()->initialized());
  EXPECT_TRUE(RaftCharPathManager::Instance()->init);
  // Step 2 started the world's music and the ambience; step 3 the game clock.
  ASSERT_NE(AudioManager::instance, nullptr);
  EXPECT_TRUE(AudioManager::instance->srcBgm->isPlaying());
  // The clip is compared by pointer, so the source has to play the very bgm1 object and not an
  // equal copy.
  EXPECT_EQ(AudioManager::instance->srcBgm->clip.get(), AudioManager::instance->bgm1.get());
  EXPECT_TRUE(AudioManager::instance->isAmbienceLooping());
  EXPECT_TRUE(GameTimeManager::Instance()->init);
  EXPECT_FALSE(SDKManager::IsNull());  // step 0 made the SDK layer
  EXPECT_TRUE(GameManager::isInitComplete);
  EXPECT_EQ(GameManager::Instance()->startupState(), GameManager::StartupState::LoadingFinished);
  // Once initialisation is complete the repair points follow the Star amount.
  EXPECT_TRUE(RepairCtrl::Instance()->watchingStars());
}

TEST_F(GameManagerTest, TheStartUpTracesAreDebugLinesNotStandIns) {
  StartWorld();
  const auto standIns = StandInCalls();
  for (const char* own : {"UpgradeManager.LoadData", "UpgradeManager.Init"}) {
    EXPECT_EQ(std::count(standIns.begin(), standIns.end(), own), 0) << own << " is built";
    EXPECT_TRUE(engine::Log::Contains(std::string("startup: ") + own, engine::LogLevel::Debug));
  }
}

TEST_F(GameManagerTest, TheSoundPlayerComesWithTheFirstSceneNotWithTheWorld) {
  // A world loaded on its own (without the first scene) plays without one.
  engine::DestroyImmediate(AudioManager::instance->gameObject());
  ASSERT_EQ(AudioManager::instance, nullptr);
  StartWorld();
  EXPECT_EQ(AudioManager::instance, nullptr);
  Frames(120);
  // The first scene makes it; the world it then loads keeps that one. (The A/B groups the loading
  // waits for are not asked here.)
  Links().abTestReady = nullptr;
  rt->LoadSceneAsync(kPrepareScene);
  // Both waiting loops are bounded, at 60 and 1200 frames, so a scene that does not load ends in
  // the assertion after the loop and not in a hang.
  for (int i = 0; i < 60 && !AudioManager::instance; ++i) Frames(1);
  AudioManager* first = AudioManager::instance;
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 60 * 20 && !rt->FindObjectOfType<GameManager>(); ++i) Frames(1);
  ASSERT_NE(rt->FindObjectOfType<GameManager>(), nullptr) << "the first scene loads the world";
  EXPECT_EQ(AudioManager::instance, first);
  // The pointer check alone would miss a second player that exists without having taken over the
  // static instance, so the objects in the scene are counted as well.
  EXPECT_EQ(rt->FindObjectsOfType<AudioManager>().size(), 1u);
}

TEST_F(GameManagerTest, TickFiresOnSecondPhysicsStepThenEveryFifty) {
  // Frames of zero length let the scene load without game time passing, so the physics steps
  // counted below begin at zero. The handler can be added only once the manager exists, since
  // creating it drops earlier handlers.
  rt->LoadSceneAsync("Scene_1");
  while (!rt->FindObjectOfType<GameManager>() && rt->frameCount() < 10) rt->StepFrame(0.0);
  int ticks = 0;
  GameManager::perSecondUpdataAction.Add([&ticks] { ++ticks; });
  rt->StepFrame(0.02);
  EXPECT_EQ(ticks, 0);
  rt->StepFrame(0.02);
  EXPECT_EQ(ticks, 1);
  // Ticks fall on steps 2, 52, 102 and so on. Two steps have run, 49 more reach step 51 without a
  // tick, and the next one is step 52.
  for (int i = 0; i < 49; ++i) rt->StepFrame(0.02);
  EXPECT_EQ(ticks, 1);
  rt->StepFrame(0.02);
  EXPECT_EQ(ticks, 2);
  rt->SetTargetFrameRate(30);
  // 350 further steps lead from step 52 to step 402 and bring seven ticks, 102 to 402, which makes
  // nine in all. The rate of 30 set before is there to show that the manager puts 60 back.
  for (int i = 0; i < 50 * 7; ++i) rt->StepFrame(0.02);
  EXPECT_EQ(ticks, 9);
  EXPECT_EQ(rt->targetFrameRate(), 60);  // re-applied on the 9th tick
}

TEST_F(GameManagerTest, HandlerAddedBeforeCreationIsGone) {
  int stale = 0;
  // The event is static and can be subscribed to before any manager exists, but creating the
  // manager clears it. Code that wants the tick has to subscribe after that point.
  GameManager::perSecondUpdataAction.Add([&stale] { ++stale; });
  StartWorld();
  Frames(120);
  EXPECT_EQ(stale, 0);
}

TEST_F(GameManagerTest, DelayedActionRunsOnceAndDiesWithReload) {
  StartWorld();
  int ran = 0, dropped = 0;
  GameManager::Instance()->DelayAction(0.5f, [&ran] { ++ran; });
  Frames(60);
  EXPECT_EQ(ran, 1);
  GameManager::Instance()->DelayAction(0.5f, [&dropped] { ++dropped; });
  GameManager::Instance()->ReloadLevel();
  // ReloadLevel lowers the flag at once, before another frame runs, so code that polls it does not
  // take the old world for a loaded one.
  EXPECT_FALSE(LoadingManager::isLoadSceneFinish);
  // These frames cover both the half second of the delay and the whole new start-up. The zero on
  // the next line therefore means the action was dropped with the old manager, not that it was
  // still waiting.
  Frames(300);
  EXPECT_EQ(dropped, 0);
  EXPECT_TRUE(LoadingManager::isLoadSceneFinish);  // the start-up ran again
}

TEST_F(GameManagerTest, AReloadForgetsTheHandlesOfInstantiatedObjects) {
  StartWorld();
  const std::string hud = "Assets/zDriftholm/Resource/UI/MainPanel.prefab";
  ASSERT_TRUE(ResourceMgr::Instance()->IsAssetsAsyncCompled(hud));  // the HUD was made from its asset
  GameManager::Instance()->ReloadLevel();
  // Read before any frame passes, while the new world has had no chance to load the asset again.
  // After a frame or more a true result could come from the new HUD and hide a handle that was
  // kept.
  EXPECT_FALSE(ResourceMgr::Instance()->IsAssetsAsyncCompled(hud));
  Frames(300);
  EXPECT_TRUE(LoadingManager::isLoadSceneFinish);
  EXPECT_TRUE(ResourceMgr::Instance()->IsAssetsAsyncCompled(hud));  // made again by the new world
}

TEST_F(GameManagerTest, StartingWoodIsGrantedOncePerInstallation) {
  StartWorld();
  int initWood = G::dc().gsd->baseData.initWood;
  // With a configured amount of zero the comparisons below would hold even if nothing were
  // granted.
  ASSERT_GT(initWood, 0);
  EXPECT_EQ(G::dc().GetItemInt("Wood"), initWood);
  EXPECT_EQ(driftholm::testing::ResourceEvents().front()["itemId"], "FirstInitGame");
  // The saved preferences survive a reload, so the second start sees that the grant was made.
  // Without that the wallet would hold twice initWood.
  GameManager::Instance()->ReloadLevel();
  Frames(300);
  EXPECT_EQ(G::dc().GetItemInt("Wood"), initWood);
}

TEST_F(GameManagerTest, NoStartingWoodIsSpentOnAWorldWhoseDataDidNotLoad) {
  const auto real = engine::Resources::DataDir();
  // The process id in the name keeps test processes that run at the same time out of one another's
  // copy.
  const auto dir = std::filesystem::temp_directory_path() / ("driftholm_nodata_world_" + std::to_string(::getpid()));
  const auto scene = dir / "GameData" / "SceneData" / "game_scene_1.json";
  struct Case {
    const char* name;
    const char* text;  // null: the file is missing
  };
  // The second text is JSON cut off after a key, so the file exists but cannot be parsed. Both
  // cases have to end in the same refusal to grant.
  for (const Case& c : {Case{"missing", nullptr}, Case{"broken", "{\"baseData\": {\"initWood\": "}}) {
    SCOPED_TRACE(c.name);
    // The previous case removed or overwrote the scene file, so the copy is made anew from the
    // real data for each case.
    std::filesystem::remove_all(dir);
    std::filesystem::copy(real, dir, std::filesystem::copy_options::recursive);
    if (c.text) {
      // Opening the stream empties the copied file, and the temporary closes at the end of the
      // statement, so the broken text is on disk before the world reads it.
      std::ofstream(scene) << c.text;
    } else {
      std::filesystem::remove(scene);
    }
    engine::Resources::SetDataDir(dir);
    // The first case ends with the wood granted and its flag stored. Left in place, that flag
    // would make the second case look like an installation already served, and its wood would not
    // come.
    engine::PlayerPrefs::DeleteAll();  // a fresh installation
    G::ResetForTests();
    LoadingManager::isLoadSceneFinish = false;
    // Drops the lines of the case before, so the error looked for below has to come from this
    // start.
    engine::Log::Clear();
    StartWorld();
    EXPECT_EQ(G::dc().GetItemInt("Wood"), 0);
    // If the flag were stored while the data is missing, the grant would count as done and the
    // player would not get the wood later.
    EXPECT_FALSE(PlayerPrefsDictionary::HasKey("first_init_world_1")) << "the first-entry flag waits too";
    EXPECT_TRUE(engine::Log::Contains("the starting wood waits", engine::LogLevel::Error));
    // With its data back, the next start of the world grants the wood.
    engine::Resources::SetDataDir(real);
    GameManager::Instance()->ReloadLevel();
    Frames(300);
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
    const int initWood = G::dc().gsd->baseData.initWood;
    ASSERT_GT(initWood, 0);
    EXPECT_EQ(G::dc().GetItemInt("Wood"), initWood);
    // The default of 1 differs from the stored 0, so this passes only if the flag was really
    // written; a missing key would read as 1.
    EXPECT_EQ(PlayerPrefsDictionary::GetInt("first_init_world_1", 1), 0);
  }
  engine::Resources::SetDataDir(real);
  std::filesystem::remove_all(dir);
}

TEST_F(GameManagerTest, TheSceneLevelRowFollowsTheStarLevel) {
  StartWorld();
  // A reference into the loaded data, not a copy: the rows written here are the ones
  // GetSceneLevelRelation searches.
  GameSceneData& world = *G::dc().gsd;
  world.sceneLevelRelationConfigs.resize(3);
  // The rows get levels 0, 5 and 10. The row chosen is the highest one not above the scene level:
  // 7 stars give row 5, 10 give row 10 exactly, and 99 stay on the last row.
  for (int i = 0; i < 3; ++i) world.sceneLevelRelationConfigs[static_cast<std::size_t>(i)].sceneLevel = 5 * i;
  struct Case {
    int stars, row;
  };
  for (const Case& c : {Case{0, 0}, Case{7, 5}, Case{10, 10}, Case{99, 10}}) {
    driftholm::testing::SetStarLevel(c.stars);
    ASSERT_EQ(GameManager::Instance()->GetSceneLevel(), std::min(c.stars, StarLevelManager::Instance()->GetMaxLevel()));
    ASSERT_NE(world.GetSceneLevelRelation(), nullptr);
    EXPECT_EQ(world.GetSceneLevelRelation()->sceneLevel, c.row) << c.stars;
  }
}

TEST_F(GameManagerTest, IncomeIsCreditedAsWood) {
  StartWorld();
  auto* gm = GameManager::Instance();
  int woodEvents = 0;
  gm->AttachAddResCallback(ResourcesType::Wood, [&woodEvents] { ++woodEvents; });
  int before = G::dc().GetItemInt("Wood");
  // Clears what start-up may have played, so the single entry expected below belongs to this gain.
  AudioManager::instance->played.clear();
  gm->AddResource(ResourcesType::Income, Currency(25), "Offline");
  EXPECT_EQ(G::dc().GetItemInt("Wood"), before + 25);
  // Income is only a name for the gain. It is turned into Wood before the wallet is touched, so
  // listeners, sound and balance all belong to Wood and no Income entry appears.
  EXPECT_FALSE(G::dc().HasEntry("Income"));
  EXPECT_EQ(woodEvents, 1);
  ASSERT_EQ(AudioManager::instance->played.size(), 1u);
  EXPECT_EQ(AudioManager::instance->played[0].clip, "wood");
  EXPECT_FLOAT_EQ(AudioManager::instance->played[0].volume, 0.9f);
}

TEST_F(GameManagerTest, DiamondPaymentChecksThenPaysWithSoundEventsAndMission) {
  StartWorld();
  auto* gm = GameManager::Instance();
  // Nine diamonds are one short of the price, so the first payment must fail as a whole: no
  // callback, no sound and no diamond taken.
  gm->AddResource(ResourcesType::Diamond, Currency(9), "Test", true);
  int uses = 0;
  float spent = 0;
  gm->AttachUseResCallback(ResourcesType::Diamond, [&uses] { ++uses; });
  gm->AttachUseResCallback_CountEvent(ResourcesType::Diamond, [&spent](float v) { spent = v; });
  AudioManager::instance->played.clear();
  std::vector<std::pair<ConditionType, std::string>> reports;
  const auto bound = GameOutlets::Get().updateMission;
  // Records only reports with the target id -999 and replaces the bound outlet, which is put back
  // before the final checks. Because it is in place during the refused payment too, the single
  // entry also shows that a refusal reports nothing.
  GameOutlets::Get().updateMission = [&reports](ConditionType type, const Currency& amount, int targetId) {
    if (targetId == -999) reports.emplace_back(type, amount.GetValueNumber());
  };
  EXPECT_FALSE(gm->UseResource(ResourcesType::Diamond, Currency(10), "Shop"));
  EXPECT_EQ(uses, 0);
  EXPECT_TRUE(AudioManager::instance->played.empty());
  gm->AddResource(ResourcesType::Diamond, Currency(1), "Test", true);
  EXPECT_TRUE(gm->UseResource(ResourcesType::Diamond, Currency(10), "Shop"));
  EXPECT_EQ(uses, 1);
  EXPECT_FLOAT_EQ(spent, 10);
  ASSERT_FALSE(AudioManager::instance->played.empty());
  EXPECT_EQ(AudioManager::instance->played.back().clip, "Dcost");
  GameOutlets::Get().updateMission = bound;
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, ConditionType::UsedDiamonds);
  EXPECT_EQ(reports[0].second, "10");
  // 9 + 1 - 10 leaves 0. A refused payment that had taken part of the price would have made the
  // second one fail.
  EXPECT_EQ(G::dc().GetItemInt("Diamond"), 0);
}

TEST_F(GameManagerTest, LockAndUnlockEscrow) {
  StartWorld();
  auto* gm = GameManager::Instance();
  gm->AddResource(ResourcesType::Food, Currency(10), "Test", true);
  ASSERT_TRUE(gm->LockResource(ResourcesType::Food, Currency(5)));
  ASSERT_TRUE(gm->LockResource(ResourcesType::Food, Currency(5)));
  // Locked amounts leave the wallet at once. Two locks of 5 use up the 10, so not even 1 more can
  // be locked.
  EXPECT_FALSE(gm->LockResource(ResourcesType::Food, Currency(1)));
  // Without the spend argument the amount returns to the wallet, here 0 + 5, and its entry leaves
  // the list while the other lock stays.
  EXPECT_TRUE(gm->UnlockResource(ResourcesType::Food, Currency(5)));
  EXPECT_EQ(gm->LockResList.size(), 1u);
  EXPECT_EQ(G::dc().GetItemInt("Food"), 5);
  // A single lock of 5 is left, so releasing 6 is refused and changes neither the list nor the
  // wallet.
  EXPECT_FALSE(gm->UnlockResource(ResourcesType::Food, Currency(6)));
  EXPECT_TRUE(gm->UnlockResource(ResourcesType::Food, Currency(5), true, "Explore"));
  EXPECT_EQ(G::dc().GetItemInt("Food"), 5);  // spent for good
  EXPECT_TRUE(gm->LockResList.empty());
}

TEST_F(GameManagerTest, AnEscrowSpentTakesWoodOutOfTheWarehouseOnce) {
  StartWorld();
  auto* gm = GameManager::Instance();
  Warehouse* warehouse = gm->GetWarehouse();
  ASSERT_NE(warehouse, nullptr);
  const int start = G::dc().GetItemInt("Wood");
  const int stocked = warehouse->Stock(ResourcesType::Wood).GetValueInt();
  gm->AddResource(ResourcesType::Wood, Currency(10), "Test", true);
  ASSERT_TRUE(gm->LockResource(ResourcesType::Wood, Currency(4)));
  // The lock already takes the wood out of the rooms: 10 came in, 4 went into escrow, 6 are left.
  EXPECT_EQ(warehouse->Stock(ResourcesType::Wood).GetValueInt(), stocked + 6);
  // Spending the escrow must not take the 4 out a second time, or the stock would fall to stocked
  // + 2 while the wallet stays at start + 6.
  ASSERT_TRUE(gm->UnlockResource(ResourcesType::Wood, Currency(4), true, "Explore"));
  EXPECT_EQ(G::dc().GetItemInt("Wood"), start + 6);
  EXPECT_EQ(warehouse->Stock(ResourcesType::Wood).GetValueInt(), stocked + 6);  // the rooms match the wallet
  // Given back unspent, it goes back into the rooms as well.
  ASSERT_TRUE(gm->LockResource(ResourcesType::Wood, Currency(3)));
  ASSERT_TRUE(gm->UnlockResource(ResourcesType::Wood, Currency(3)));
  EXPECT_EQ(G::dc().GetItemInt("Wood"), start + 6);
  EXPECT_EQ(warehouse->Stock(ResourcesType::Wood).GetValueInt(), stocked + 6);
}

TEST_F(GameManagerTest, CombinedHandlerRunsOnBothUntilDetached) {
  StartWorld();
  auto* gm = GameManager::Instance();
  int hits = 0;
  // One subscription covers gains and uses alike, and the value returned is what detaches it from
  // both sides.
  auto sub = gm->AttachResCallback(ResourcesType::Metal, [&hits] { ++hits; });
  gm->AddResource(ResourcesType::Metal, Currency(3), "Test");
  gm->UseResource(ResourcesType::Metal, Currency(1), "Test");
  EXPECT_EQ(hits, 2);
  gm->DetachResCallback(sub);
  gm->AddResource(ResourcesType::Metal, Currency(3), "Test");
  EXPECT_EQ(hits, 2);
}

TEST_F(GameManagerTest, SceneGainIsSilentButReportedAndWarehouseKeepsWood) {
  StartWorld();
  auto* gm = GameManager::Instance();
  AudioManager::instance->played.clear();
  // Start-up reports its own wood, so the record is emptied to leave just the event of this gain.
  driftholm::testing::ClearAnalytics();
  gm->AddResource(ResourcesType::Wood, Currency(7), "WareHouse", true);
  EXPECT_TRUE(AudioManager::instance->played.empty());
  const auto events = driftholm::testing::ResourceEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["itemId"], "WareHouse");
  EXPECT_EQ(events[0]["flow"], "Source");
  ASSERT_NE(gm->GetWarehouse(), nullptr);
  // A lower bound, because the rooms may already hold wood from the start of the world.
  EXPECT_GE(gm->GetWarehouse()->Stock(ResourcesType::Wood).GetValueInt(), 7);
}

TEST_F(GameManagerTest, AnalyticsFailureDoesNotUndoTheChange) {
  StartWorld();
  auto& out = GameOutlets::Get();
  const auto gain = out.reportGain, use = out.reportUse;
  // AddResource and UseResource have to contain this exception themselves. If it escaped, the test
  // would end here, even though the wallet had been changed.
  out.reportGain = [](ResourcesType, float, const std::string&) { throw std::runtime_error("analytics unavailable"); };
  out.reportUse = out.reportGain;
  int before = G::dc().GetItemInt("Coin");
  GameManager::Instance()->AddResource(ResourcesType::Coin, Currency(4), "Test");
  EXPECT_EQ(G::dc().GetItemInt("Coin"), before + 4);
  EXPECT_TRUE(GameManager::Instance()->UseResource(ResourcesType::Coin, Currency(4), "Test"));
  out.reportGain = gain;
  out.reportUse = use;
}

TEST_F(GameManagerTest, GainBeforeHudIsShownOnceHudExists) {
  // Stops at the first frame that has a manager, before the HUD is made, so the gain arrives while
  // mainUI is still null. The HUD then has to read the wallet when it is built, since the change
  // itself found no text to update.
  rt->LoadSceneAsync("Scene_1");
  while (!rt->FindObjectOfType<GameManager>() && rt->frameCount() < 10) rt->StepFrame(1.0 / 60);
  auto* gm = GameManager::Instance();
  ASSERT_EQ(gm->mainUI, nullptr);
  gm->AddResource(ResourcesType::Gear, Currency(2), "Test", true);
  Frames(60);
  ASSERT_NE(gm->mainUI, nullptr);
  ASSERT_NE(gm->mainUI->GetTag("GearText"), nullptr);
  EXPECT_EQ(gm->mainUI->GetTag("GearText")->UIText->text, "2");
}
