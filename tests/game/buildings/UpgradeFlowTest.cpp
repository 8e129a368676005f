/*
 * Drives unit unlocks, unit upgrades and building upgrades against a small JSON configuration and
 * checks the money, the saved levels, the flags and the order in which the game is told. The
 * fixture starts a world; most tests then call Use for the configuration and levels, Wallet for
 * the balances, and where the order matters Record before the action, so that Calls lists
 * callbacks and payments in one sequence. Record replaces hooks that the game shares, so TearDown
 * puts them back. The closing tests need no world: they parse the same JSON into UpgradeData and
 * exercise its lookups and its checker.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Log.h"
#include "game/buildings/BuildingMakeTime.h"
#include "game/buildings/UpgradeDataCheck.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "support/StandIn.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/panels/BuildPanels.h"
#include "game/ui/Toast.h"
#include "game/core/GameOutlets.h"
#include "support/Analytics.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
// One building (13) with units A and B and a diamond unit D; three levels.
constexpr const char* kTiny = R"({
  "unitTypeData": [{"id": 1302, "icon": "a"}, {"id": 1303, "icon": "b"}, {"id": 1306, "icon": "d", "lockIcon": "lock"}],
  "unitData": [
    {"id": 130201, "dataId": 1, "limitId": 1, "muchTimeOneDiamond": 30},
    {"id": 130301, "dataId": 1, "limitId": 1, "unlockData": [{"type": "Wood", "value": 30}], "muchTimeOneDiamond": 30},
    {"id": 130601, "dataId": 3, "limitId": 2, "unlockData": [{"type": "Diamond", "value": 5}], "unlockTime": 60,
     "muchTimeOneDiamond": 30}],
  "buildingData": [{"id": 13, "allUnitId": [130201, 130301, 130601], "upgradeData": [
    {"level": 1, "limitStar": 1, "makeNeedTime": 60, "muchTimeOneDiamond": 60,
     "cost": [{"type": "Wood", "value": 100}, {"type": "Metal", "value": 50}], "upgradeNeed": ["130201,5", "130301,5"]},
    {"level": 2, "limitStar": 2, "makeNeedTime": 60, "muchTimeOneDiamond": 60, "cost": [{"type": "Wood", "value": 1000}],
     "upgradeNeed": ["130201,10", "130301,10"]},
    {"level": 3, "muchTimeOneDiamond": 60, "cost": [{"type": "Wood", "value": 1}], "upgradeNeed": ["130201,15", "130301,15"]}]}],
  "unitUpgradeData": [
    {"dataId": 1, "upgradeType": "Income", "costType": "Wood", "chargeData": [
      {"level": 0, "value": 0, "cost": 10, "sceneExp": 2}, {"level": 1, "value": 1, "cost": 10, "sceneExp": 1},
      {"level": 2, "value": 2, "cost": 10, "sceneExp": 1}, {"level": 3, "value": 3, "cost": 10, "sceneExp": 1},
      {"level": 4, "value": 4, "cost": 10, "sceneExp": 1}, {"level": 5, "value": 5, "cost": 10, "sceneExp": 1},
      {"level": 6, "value": 6, "cost": 10, "sceneExp": 1}, {"level": 7, "value": 7, "cost": 10, "sceneExp": 1},
      {"level": 8, "value": 8, "cost": 10, "sceneExp": 1}, {"level": 9, "value": 9, "cost": 10, "sceneExp": 1},
      {"level": 10, "value": 10, "cost": 10, "sceneExp": 1}, {"level": 11, "value": 11, "cost": 10, "sceneExp": 1},
      {"level": 12, "value": 12, "cost": 10, "sceneExp": 1}, {"level": 13, "value": 13, "cost": 10, "sceneExp": 1},
      {"level": 14, "value": 14, "cost": 10, "sceneExp": 1}, {"level": 15, "value": 15, "cost": 12, "unit": "K"}]},
    {"dataId": 3, "upgradeType": "DiamondBonus", "costType": "Diamond", "chargeData": [
      {"level": 0, "value": 0, "cost": 5, "sceneExp": 3}, {"level": 1, "value": 0.1, "cost": 5}, {"level": 2, "value": 0.2}]}],
  "unitUpgradeLimit": [
    {"id": 1, "limitData": [{"level": 5, "UpgradeLimit": "BuildLevel", "UpgradeLimitId": 13, "UpgradeLimitValue": 2},
                            {"level": 10, "UpgradeLimit": "BuildLevel", "UpgradeLimitId": 13, "UpgradeLimitValue": 3}]},
    {"id": 2, "limitData": []}],
  "buildingUnlockTimeDatas": []
})";

// Dropping the last two digits of a unit id gives its type: 130201 belongs to type 1302, which the
// lookup test at the end checks through dicUnitTypeData. These values must stay in step with the
// ids inside kTiny.
constexpr int A = 130201, B = 130301, D = 130601;

class UpgradeFlowTest : public driftholm::testing::WorldFixture {
 protected:
  // The base fixture comes first and the world second; the two managers are fetched only after the
  // world has started, so the pointers belong to that world.
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    um = UpgradeManager::Instance();
    gm = GameManager::Instance();
  }
  // Swaps the tiny configuration in, with the given saved levels.
  void Use(int levelA, int levelB, int levelD, int buildingLevel) {
    // ASSERT_TRUE leaves the function with a plain return, which is why Use has to be void. The
    // levels are set before LoadData and Init, so the models are built with them in place; a level
    // changed afterwards needs an UpdateUnitModel call as well, as the price test does.
    UpgradeData data;
    ASSERT_TRUE(engine::ParseRecord(kTiny, data));
    um->SetUnitLevel(A, levelA);
    um->SetUnitLevel(B, levelB);
    um->SetUnitLevel(D, levelD);
    um->SetBuildingLevel(13, buildingLevel);
    um->LoadData(std::move(data));
    um->Init();
    Frames(2);
  }
  // Sets the balance rather than adding to it: the old amount is cleared first. Because this
  // writes to the stored Currency directly and not through GameManager, the "enough" flags are
  // recomputed by hand with UpdateResEnough.
  void Wallet(ResourcesType type, int amount) {
    Currency& have = G::dc().GetItems(std::string(ToName(type)));
    have.Clean();
    have.Add(amount);
    um->UpdateResEnough();
  }
  int Amount(ResourcesType type) { return G::dc().GetItems(std::string(ToName(type))).GetValueInt(); }
  // Records the callbacks and payments among the neighbours' calls, in one order.
  void Record() {
    // The green markers of the upgrade panel, as the scene asks for them.
    savedShowFx_ = upgrade_outlets::GreenFx().showFx;
    // Tells TearDown that there are saved hooks to restore. Without it, a test that never calls
    // Record would overwrite the game's hooks with the empty functions of this fixture.
    recorded_ = true;
    // The wrapper notes the call and then passes it on to the hook it replaced, if there was one,
    // so the scene still reacts as it would without recording.
    upgrade_outlets::GreenFx().showFx = [this](int unitId) {
      StandInCall("test.ShowFx " + std::to_string(unitId));
      if (savedShowFx_) savedShowFx_(unitId);
    };
    um->UpdataUICallback.Add([](bool b) { StandInCall(b ? "test.UpdataUICallback(true)" : "test.UpdataUICallback(false)"); });
    gm->IncomeCallback.Add([] { StandInCall("test.IncomeCallback"); });
    gm->AttachUseResCallback(ResourcesType::Wood, [] { StandInCall("test.pay Wood"); });
    gm->AttachAddResCallback(ResourcesType::StarEXP, [] { StandInCall("test.add StarEXP"); });
    // The mission reports on their way to the missions.
    savedMission_ = GameOutlets::Get().updateMission;
    // The text holds the condition's number, the amount and the target in that order, so
    // "test.mission(2,2,130201)" is condition 2 with amount 2 for unit A. The call is forwarded to
    // the saved hook afterwards.
    GameOutlets::Get().updateMission = [this](ConditionType type, const Currency& amount, int targetId) {
      StandInCall("test.mission(" + std::to_string(static_cast<int>(type)) + "," + amount.GetValueNumber() + "," +
                  std::to_string(targetId) + ")");
      if (savedMission_) savedMission_(type, amount, targetId);
    };
    engine::Log::Clear();
  }
  std::vector<std::string> Calls() {
    auto all = StandInCalls();
    std::vector<std::string> out;
    // rfind with position 0 can match only at the very start of the string, so each comparison is
    // a prefix test. Everything that passes keeps its original order.
    for (auto& c : all) {
      // Left out: badges, the HUD and the resource API's own analytics.
      if (c.rfind("RedDotMgr", 0) == 0 || c.rfind("MainUI", 0) == 0 || c.rfind("SDKLog.AddResources", 0) == 0 ||
          c.rfind("SDKLog.DeleteResources", 0) == 0) {
        continue;
      }
      out.push_back(c);
    }
    return out;
  }
  // The wrappers capture this fixture's pointer, so they must be gone before the fixture is
  // destroyed. They are taken out before the base class tears the world down.
  void TearDown() override {
    if (recorded_) {
      upgrade_outlets::GreenFx().showFx = savedShowFx_;
      GameOutlets::Get().updateMission = savedMission_;
    }
    WorldFixture::TearDown();
  }
  UpgradeManager* um = nullptr;
  GameManager* gm = nullptr;
  // The two saved hooks mean something only after Record has run, which recorded_ tells.
  std::function<void(int)> savedShowFx_;
  std::function<void(ConditionType, const Currency&, int)> savedMission_;
  bool recorded_ = false;
};
}  // namespace

// A goes from level 1 to 2. Row 1 costs 10 wood, so 100 becomes 90, and the new level is saved
// under the key for world 1. The first level limit sits at 5 and does not interfere.
TEST_F(UpgradeFlowTest, UnitUpgradePaysSavesAndTellsTheGameInOrder) {
  Use(1, 1, 0, 1);
  Wallet(ResourcesType::Wood, 100);
  Record();
  um->UpgradeUnit(A);
  EXPECT_EQ(Amount(ResourcesType::Wood), 90);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("Unit_1_130201"), 2);
  // Payment comes first, then experience, the scene, the UI, the income and last the missions. The
  // amount 2 in the first mission line matches A's new level, just as the unlock test sees amount
  // 1 for a unit raised to 1.
  const std::vector<std::string> expected = {
      "test.pay Wood",
      "test.add StarEXP",
      "test.ShowFx 130201",  // the fish catcher's scene shows the new level
      "test.UpdataUICallback(true)",
      "test.IncomeCallback",
      "test.mission(2,2,130201)",
      "test.mission(13,1,-999)",
      "test.mission(14,1,13)",
  };
  // The whole list is compared, so an additional call fails the test as surely as a missing or
  // misplaced one. A new neighbour call has to be added above or left out in Calls.
  EXPECT_EQ(Calls(), expected);
  // A level of a unit outside the camp is no analytics event.
  for (const auto& id : driftholm::testing::DesignIds()) EXPECT_EQ(id.find("CampUnitUpgrade"), std::string::npos) << id;
  // The flag stays up from the upgrade until the delayed refresh has run. Fifteen frames get past
  // 0.2 s as long as a frame lasts at least about 0.0134 s; a shorter frame step would need a
  // higher count.
  EXPECT_TRUE(um->isUpgradeNotUpdate);
  Frames(15);  // the debounced refresh comes after 0.2 s
  EXPECT_FALSE(um->isUpgradeNotUpdate);
  // After the refresh the model agrees with the saved level, and the value is the one from row 2
  // of the level table.
  EXPECT_EQ(um->GetUnitData(A)->level, 2);
  EXPECT_FLOAT_EQ(um->GetUnitValue(A), 2);
}

// B has an unlock price of 30 wood and no unlockTime, so 100 becomes 70 and the level is 1 as soon
// as UnlockUnit returns.
TEST_F(UpgradeFlowTest, UnlockWithoutTimerRaisesToOneWithoutTheSceneUpgrade) {
  Use(1, 0, 0, 1);
  Wallet(ResourcesType::Wood, 100);
  Record();
  um->UnlockUnit(B);
  EXPECT_EQ(Amount(ResourcesType::Wood), 70);
  EXPECT_EQ(um->GetUnitLevel(B), 1);
  auto calls = Calls();
  // Only the first two calls and the last one have fixed places here. The general level mission
  // may come anywhere between them, which is why it is searched for and not indexed.
  EXPECT_EQ(calls.front(), "test.pay Wood");
  EXPECT_EQ(calls[1], "test.mission(4,1,130301)");
  EXPECT_EQ(calls.back(), "test.ShowFx 130301");  // the scene shows the unlocked unit
  EXPECT_TRUE(std::find(calls.begin(), calls.end(), "test.mission(2,1,130301)") != calls.end());
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "test.ShowFx 130301"), 1);  // once, by the unlock
  EXPECT_EQ(G::dc().GetItems("StarEXP").GetValueInt(), 2);  // row 0's star experience
}

// D costs 5 diamonds and has an unlockTime of 60, so the price is taken at once (20 becomes 15)
// while the level stays 0. The level arrives only with MakeUnitCompleted.
TEST_F(UpgradeFlowTest, TimedDiamondUnlockWaitsForItsTimerAndCountsTheUnitOnce) {
  Use(1, 1, 0, 1);
  Wallet(ResourcesType::Diamond, 20);
  Record();
  um->UnlockUnit(D);
  EXPECT_EQ(Amount(ResourcesType::Diamond), 15);
  EXPECT_EQ(um->GetUnitLevel(D), 0);
  Frames(2);
  auto* panel = UIManager::Instance()->GetPanel<BuildingMakePanel>("BuildingMakePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel("BuildingMakePanel"));
  // The panel has to be opened for D and for nothing else.
  EXPECT_EQ(panel->shownWith, std::vector<int>{D});
  um->MakeUnitCompleted(D);
  EXPECT_EQ(um->GetUnitLevel(D), 1);
  um->SetUnitLevel(D, 0);  // as if unlocked again in another world
  // Brings the model back in line with the level just set, so that the second unlock starts from a
  // locked unit. The 15 diamonds left cover the price of 5 again, and the saved count must still
  // be 1.
  um->UpdateUnitModel(D, false);
  um->UnlockUnit(D);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("UnlockDiamondUnit"), 1);
}

// The wallet holds 5 wood and A's next level costs 10. With the flag forced to true, the refusal
// has to come from the payment itself, and it must come before any callback or mission report.
TEST_F(UpgradeFlowTest, ShortOfMoneyShowsTheWoodToastAndChangesNothing) {
  Use(1, 1, 0, 1);
  Wallet(ResourcesType::Wood, 5);
  um->GetUnitData(A)->isEnoughRes = true;  // a stale flag lets the flow try
  Record();
  um->UpgradeUnit(A);
  EXPECT_EQ(um->GetUnitLevel(A), 1);
  EXPECT_TRUE(Calls().empty());
  Toast* toast = ToastManager::curToast();
  // Stops here if no toast came up, because the next line dereferences it.
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->toastText->text, "Not enough wood");
}

// Building level 1 needed 5 + 5 unit levels, so baseLevel is 10. Level 2 asks for 10 + 10, which
// is 10 more and gives stageLevel 10. A at 7 and B at 5 are 2 above the base, so moveLevel is 2
// and progress 2 / 10 = 0.2. D appears in no upgradeNeed and does not count.
TEST_F(UpgradeFlowTest, ProgressCountsUnitLevelsTowardsTheLevel) {
  Use(7, 5, 0, 2);
  auto* b = um->GetBuildingData(13);
  EXPECT_EQ(b->baseLevel, 10);
  EXPECT_EQ(b->stageLevel, 10);
  EXPECT_EQ(b->moveLevel, 2);
  EXPECT_FLOAT_EQ(b->progress, 0.2f);
  EXPECT_TRUE(um->GetUnitData(D)->isActive);  // diamond units are always current
  EXPECT_EQ(b->GetPrepareModelName(), "CatchFish_Lv2");
}

// Follows one building through its gates. A at level 5 is held until building 13 reaches level 2,
// and the building itself is held by its star requirement. The wallet is filled well above the
// prices, so a refusal cannot come from lack of money.
TEST_F(UpgradeFlowTest, LimitHoldsTheUnitUntilTheBuildingLevelIsReached) {
  Use(5, 5, 0, 1);
  Wallet(ResourcesType::Wood, 10000);
  Wallet(ResourcesType::Metal, 100);
  auto* a = um->GetUnitData(A);
  EXPECT_TRUE(a->isLimited);
  um->UpgradeUnit(A);
  EXPECT_EQ(um->GetUnitLevel(A), 5);

  // Level 1 is complete; the star gate (1) holds it until a star arrives.
  auto* b = um->GetBuildingData(13);
  EXPECT_FLOAT_EQ(b->progress, 1);
  EXPECT_TRUE(b->isLimited);
  // Counts only the callbacks with false. The check below asks for at least one, since the exact
  // number of refreshes is not part of the rule.
  int opened = 0;
  um->UpdataUICallback.Add([&](bool level) { opened += level ? 0 : 1; });
  driftholm::testing::SetStarLevel(1);
  EXPECT_FALSE(b->isLimited);
  EXPECT_GE(opened, 1);

  um->UpdateResEnough();
  Record();
  // Level 1's bill is 100 wood and 50 metal, so 10000 becomes 9900 and 100 becomes 50. The price
  // is gone at the start of the construction, the level is raised at its end.
  um->UpgradeBuilding(13);
  EXPECT_EQ(Amount(ResourcesType::Wood), 9900);
  EXPECT_EQ(Amount(ResourcesType::Metal), 50);
  EXPECT_EQ(um->GetBuildingLevel(13), 1);  // the level comes with the timer's end
  int raised = 0;
  // Packs both arguments into one number: building 13 at level 2 gives 13 * 100 + 2 = 1302.
  um->UpgradeBuildingCallback.Add([&](int id, int level) { raised = id * 100 + level; });
  // The construction timer (level 1's 60 s) ends, then the next model loads.
  auto timer = BuildingMakeTime::GetMakeTime(13);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->makeMaxTime, 60);
  // One second short of the 60 the level must not move; the next second completes it. The frames
  // afterwards are needed because the new model loads before the level is checked.
  BuildingMakeTime::OnUpdate(59);
  EXPECT_EQ(um->GetBuildingLevel(13), 1);
  BuildingMakeTime::OnUpdate(1);
  Frames(5);
  EXPECT_EQ(um->GetBuildingLevel(13), 2);
  EXPECT_EQ(BuildingMakeTime::GetMakeTime(13), nullptr);
  EXPECT_EQ(raised, 1302);
  // The building's new level meets A's limit of 2, so the same UpgradeUnit call that was refused
  // above now takes A from 5 to 6.
  EXPECT_FALSE(a->isLimited);
  um->UpgradeUnit(A);
  EXPECT_EQ(um->GetUnitLevel(A), 6);
}

// 500 wood would cover the 100 needed, but 10 metal falls short of 50. The wood must stay
// untouched too: the bill is paid as a whole or not at all.
TEST_F(UpgradeFlowTest, ABillThatCannotBePaidWholeTakesNothing) {
  Use(5, 5, 0, 1);
  driftholm::testing::SetStarLevel(1);
  Wallet(ResourcesType::Wood, 500);
  Wallet(ResourcesType::Metal, 10);  // 50 needed
  auto* b = um->GetBuildingData(13);
  EXPECT_FALSE(b->isCanUpgrade());
  // isCanUpgrade has already said no, so the flags are forced to true to get UpgradeBuilding as
  // far as its payment. There it has to log the error, take nothing and leave upgradeTime unset.
  std::fill(b->lstIsEnoughRes.begin(), b->lstIsEnoughRes.end(), true);  // stale flags
  um->UpgradeBuilding(13);
  EXPECT_EQ(Amount(ResourcesType::Wood), 500);
  EXPECT_EQ(Amount(ResourcesType::Metal), 10);
  EXPECT_TRUE(engine::Log::Contains("出大事，建筑升级流程存在基础逻辑bug"));
  EXPECT_FALSE(um->upgradeTime);
}

TEST_F(UpgradeFlowTest, WalletChangesSetTheFlagsTheyCrossAndTheViewsHearOncePerFrame) {
  Use(5, 5, 0, 1);  // A and B cost 10 wood, D unlocks for 5 diamonds, the building wants 100 wood and 50 metal
  Wallet(ResourcesType::Wood, 0);
  Wallet(ResourcesType::Metal, 0);
  Wallet(ResourcesType::Diamond, 0);
  Frames(1);
  auto* a = um->GetUnitData(A);
  auto* d = um->GetUnitData(D);
  auto* b = um->GetBuildingData(13);
  // The lambda below indexes into these vectors, so their sizes are settled first: two resources
  // on the building's bill, one in D's unlock price.
  ASSERT_EQ(b->lstIsEnoughRes.size(), 2u);
  ASSERT_EQ(d->isEnoughUnlock.size(), 1u);
  auto flags = [&] {
    return std::vector<bool>{a->isEnoughRes, um->GetUnitData(B)->isEnoughRes, d->isEnoughUnlock[0],
                             b->lstIsEnoughRes[0], b->lstIsEnoughRes[1]};
  };
  struct Step {
    ResourcesType type;
    int change;  // added when positive, spent when negative
    std::vector<bool> expected;  // A, B, D's unlock, the building's wood, its metal
  };
  // The steps walk the balances across each price. Wood goes 9, 10, 99, 100, passing the units' 10
  // and the building's 100; metal reaches 50 and diamonds 5 exactly, so an amount equal to the
  // price is enough. The spending then leaves 9 wood, 49 metal and 4 diamonds, each just below its
  // lowest price.
  const Step steps[] = {
      {ResourcesType::Wood, 9, {false, false, false, false, false}},
      {ResourcesType::Wood, 1, {true, true, false, false, false}},
      {ResourcesType::Wood, 89, {true, true, false, false, false}},
      {ResourcesType::Wood, 1, {true, true, false, true, false}},
      {ResourcesType::Metal, 50, {true, true, false, true, true}},
      {ResourcesType::Diamond, 5, {true, true, true, true, true}},
      {ResourcesType::Wood, -91, {false, false, true, false, true}},
      {ResourcesType::Metal, -1, {false, false, true, false, false}},
      {ResourcesType::Diamond, -1, {false, false, false, false, false}},
  };
  int views = 0;
  um->UpdataUICallback.Add([&](bool level) { views += level ? 0 : 1; });
  for (const Step& step : steps) {
    if (step.change > 0) {
      gm->AddResource(step.type, Currency(step.change), "test");
    } else {
      ASSERT_TRUE(gm->UseResource(step.type, Currency(-step.change), "test"));
    }
    // Checked twice on purpose: first as the single wallet change left the flags, then after
    // UpdateResEnough. A change that misses a flag fails the first check, a disagreement between
    // the two ways the second.
    EXPECT_EQ(flags(), step.expected) << ToName(step.type) << " " << step.change;
    um->UpdateResEnough();  // a full check of every model agrees
    EXPECT_EQ(flags(), step.expected) << ToName(step.type) << " " << step.change;
  }
  // Many changes in one frame: the views hear of them once, when the frame ends.
  views = 0;
  // Wood stands at 9 after the steps, so the first of these additions already makes A affordable.
  // The flag is right at once, while the views hear nothing until the frame is over.
  for (int i = 0; i < 20; ++i) gm->AddResource(ResourcesType::Wood, Currency(1), "test");
  EXPECT_EQ(views, 0);
  EXPECT_TRUE(a->isEnoughRes);
  Frames(1);
  EXPECT_EQ(views, 1);
  // A frame without a wallet change must not notify the views again.
  Frames(1);
  EXPECT_EQ(views, 1);
}

// The building is at level 3 so that the limits at unit levels 5 and 10 are out of the way. Each
// flag change below depends on the price of the model's current level; comparing with a remembered
// older price would give the wrong answer.
TEST_F(UpgradeFlowTest, AWalletChangeAfterANewLevelChecksTheNewPrice) {
  Use(14, 14, 0, 3);  // A's level 14 costs 10 wood, level 15 costs 12 K
  Wallet(ResourcesType::Wood, 0);
  gm->AddResource(ResourcesType::Wood, Currency(11), "test");
  auto* a = um->GetUnitData(A);
  EXPECT_TRUE(a->isEnoughRes);
  um->SetUnitLevel(A, 15);
  um->UpdateUnitModel(A, false);
  EXPECT_EQ(a->cost.GetValueInt(), 12000);
  EXPECT_FALSE(a->isEnoughRes);
  // 11 + 11989 is exactly 12000, the new price, so the flag goes up. Spending 1 leaves 11999 and
  // takes it down again.
  gm->AddResource(ResourcesType::Wood, Currency(11989), "test");
  EXPECT_TRUE(a->isEnoughRes);
  ASSERT_TRUE(gm->UseResource(ResourcesType::Wood, Currency(1), "test"));
  EXPECT_FALSE(a->isEnoughRes);
  // Back at the cheaper level, a spend below its price clears the flag again.
  um->SetUnitLevel(A, 14);
  um->UpdateUnitModel(A, false);
  EXPECT_TRUE(a->isEnoughRes);
  // 11999 - 11990 leaves 9, one below the level 14 price of 10.
  ASSERT_TRUE(gm->UseResource(ResourcesType::Wood, Currency(11990), "test"));
  EXPECT_FALSE(a->isEnoughRes);
}

// The save key is made of the kind, the world and the id, in that order. Writing level 9 for world
// 2 must therefore leave the level of the same unit in world 1 alone.
TEST_F(UpgradeFlowTest, LevelsAreKeptPerWorld) {
  EXPECT_EQ(UpgradeManager::SaveTag(130201, "Unit", 2), "Unit_2_130201");
  EXPECT_EQ(UpgradeManager::SaveTag(13, "Building", 1), "Building_1_13");
  um->SetUnitLevel(A, 9, 2);
  EXPECT_EQ(um->GetUnitLevel(A, 2), 9);
  EXPECT_NE(um->GetUnitLevel(A, 1), 9);
}

// Use is not called, so the levels come from the configuration the world started with and not from
// kTiny.
TEST_F(UpgradeFlowTest, FirstEntryOfWorldOneSavesTheFreeBuildingsAndUnits) {
  // The world started from an empty save.
  for (int id : {10, 11, 12}) EXPECT_EQ(um->GetBuildingLevel(id), 1) << id;
  for (int id : {13, 14, 15, 16}) EXPECT_EQ(um->GetBuildingLevel(id), 0) << id;
  EXPECT_EQ(um->GetUnitLevel(110401), 1);  // free unit
  EXPECT_EQ(um->GetUnitLevel(110501), 0);  // costs wood to unlock
  EXPECT_EQ(um->GetUnitLevel(110301), 1);  // the first porter post comes with the building
  EXPECT_EQ(um->GetUnitLevel(130201), 1);  // free even in a locked building
  auto levels = um->LevelsSummary();
  EXPECT_EQ(levels["10"], 1);
  EXPECT_EQ(levels["130201"], 1);
  // Seven buildings, ids 10 to 16, plus one entry for each unit model. Both kinds share one map,
  // keyed by the id as text.
  EXPECT_EQ(levels.size(), 7u + um->dicUnitModel().size());
  EXPECT_TRUE(um->IsBuildingsLoaded());
}

TEST(UpgradeDataTest, RecordsParseAndLookupsLogWhatIsMissing) {
  UpgradeData data;
  ASSERT_TRUE(engine::ParseRecord(kTiny, data));
  // Builds the lookup tables such as dicUnitTypeData, so it has to run before the lookups below.
  data.Init();
  EXPECT_EQ(data.GetBuildingConfig(13)->GetLevelConfig(1)->NeedLevel(A), 5);
  // A cost of 12 with unit "K" is 12000.
  EXPECT_EQ(data.GetUnitLevelData(A, 15)->GetCost(), Currency(12000));
  EXPECT_EQ(data.dicUnitTypeData[1302]->lstUnits, std::vector<int>{A});
  // Empties the log so that the count of errors covers the next lookup alone. Row 15 is the last
  // one, and asking for 16 is the ordinary way to find the top; an unknown unit id, by contrast,
  // is logged.
  engine::Log::Clear();
  EXPECT_EQ(data.GetUnitLevelData(A, 16), nullptr);  // past the top: silent
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(data.GetUnitConfig(999999), nullptr);
  EXPECT_TRUE(engine::Log::Contains("没有找到单位 999999 的配置"));
}

// Each case swaps one piece of the sound JSON for a broken one and names the text the report must
// contain. The damage is in the meaning, not in the syntax, so parsing still succeeds and only the
// checker can object.
TEST(UpgradeDataTest, CheckerRejectsWhatTheModelCannotUse) {
  struct Case { const char* from; const char* to; const char* problem; };
  const Case cases[] = {
      {R"("costType": "Wood")", R"("costType": "Money")", "costType 'Money'"},
      {R"("130201,5")", R"("130201;5")", "upgradeNeed '130201;5'"},
      {R"("muchTimeOneDiamond": 60)", R"("muchTimeOneDiamond": 0)", "muchTimeOneDiamond must be above 0"},
      {R"("UpgradeLimit": "BuildLevel")", R"("UpgradeLimit": "Build")", "limit type 'Build'"},
      {R"({"level": 0, "value": 0, "cost": 5, "sceneExp": 3}, )", "", "no row for level 0"},
      {R"("dataId": 3, "limitId": 2)", R"("dataId": 4, "limitId": 2)", "unit 130601: no level table"},
  };
  for (const auto& c : cases) {
    std::string text = kTiny;
    // Only the first occurrence is replaced. For muchTimeOneDiamond that is building level 1,
    // because the units use 30 and not 60. If kTiny is reworded, the assertion below stops a case
    // from passing an unchanged text.
    auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, std::string(c.from).size(), c.to);
    UpgradeData data;
    ASSERT_TRUE(engine::ParseRecord(text, data));
    DataCheckReport report;
    CheckUpgradeData(data, "tiny", report);
    EXPECT_TRUE(report.Mentions(c.problem)) << c.problem;
  }
  // The unchanged text has to pass without a complaint, which shows that the problems above come
  // from the replacements. On failure the first report line is printed.
  UpgradeData sound;
  ASSERT_TRUE(engine::ParseRecord(kTiny, sound));
  DataCheckReport report;
  CheckUpgradeData(sound, "tiny", report);
  EXPECT_TRUE(report.ok()) << (report.lines().empty() ? "" : report.lines().front());
}
