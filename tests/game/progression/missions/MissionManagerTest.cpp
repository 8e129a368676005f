/*
 * Runs the mission manager inside a started test world, on missions written as JSON text and
 * parsed by the engine's own record reader. The usual path of a test is to load missions, report
 * progress by condition type and target, claim, and then compare mission state, visible slots,
 * wallet, saved keys and analytics events. Loading again over the same preferences plays a new
 * start, so the slot keys and the mission record carry over unless a test deletes them. The last
 * fixture puts the preferences in a file, to see what a claim has committed and when.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "game/buildings/BuildingModel.h"
#include "game/buildings/ToolUpgradePanel.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/missions/MissionManager.h"
#include "game/ui/UIManager.h"
#include "support/Analytics.h"
#include "support/GameFixture.h"

using namespace driftholm;
using S = MissionState;

namespace {
// One mission of a fixture, as the data file writes it.
std::string Row(int id, int priority, const char* type, const char* value, const char* dataId = "",
                const char* reward = R"({"type": "Wood", "value": 10})", int preMission = 0, int preStar = 0) {
  // The reward goes in as raw JSON without quotes, so it must be a complete JSON value itself; the
  // other texts are quoted but not escaped. Ordinary missions built with the defaults of 0 for
  // preMission and preStar read as accepted right after a load.
  return "{\"id\": " + std::to_string(id) + ", \"priority\": " + std::to_string(priority) + ", \"conditionType\": \"" +
         type + "\", \"conditionValue\": \"" + value + "\", \"dataId\": \"" + dataId + "\", \"reward\": " + reward +
         ", \"preMission\": " + std::to_string(preMission) + ", \"preStar\": " + std::to_string(preStar) +
         ", \"desc\": \"task_desc_101\"}";
}

// The comma goes in front of a row once something has been written, so none trails, and an empty
// list gives an empty text, which Load turns into an empty JSON array.
std::string Join(const std::vector<std::string>& rows) {
  std::string out;
  for (const auto& r : rows) out += (out.empty() ? "" : ",") + r;
  return out;
}

// Starts a world for each test and keeps the two managers at hand. Load then replaces the missions
// the world started with, so a test sees only the rows it wrote.
class MissionManagerTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    mm = MissionManager::Instance();
    gm = GameManager::Instance();
  }
  // World 1 with these ordinary missions and milestones.
  void Load(const std::vector<std::string>& ordinary, const std::vector<std::string>& milestones = {}) {
    // The same config type and parser the tests of a single mission use, so the rows pass through
    // condition and target parsing before the manager sees them.
    MissionConfig config;
    const std::string text = "{\"missionsGroup\": [{\"id\": 1, \"missions\": [" + Join(ordinary) +
                             "]}], \"achieveMissionGroup\": [{\"id\": 1, \"missions\": [" + Join(milestones) + "]}]}";
    // A fatal assertion leaves only this helper: after a parse failure the test would go on with
    // the missions it had before.
    ASSERT_TRUE(engine::ParseRecord(text, config));
    // This is the point where saved slots and the saved record take effect, so a test that wants
    // them must store them before calling Load. The config is moved in and not used again.
    mm->InitMissions(1, std::move(config));
  }
  // The pointer is dereferenced unchecked. An id that no mission has still gives one to read:
  // 999999 comes back as HasGotRewards with condition None.
  Mission& M(int id) { return *mm->GetMission(id); }
  // An id of -999 is a report without a particular target: it moves missions with an empty dataId,
  // while 130101 moves the mission that names that unit.
  void Report(ConditionType type, int value, int id) { mm->UpdateMission(type, value, id); }
  // The channels of the resource events sent since the last clear.
  std::vector<std::string> Channels() {
    // The order of sending is kept, so back() is the latest event.
    std::vector<std::string> out;
    for (const auto& e : driftholm::testing::ResourceEvents()) out.push_back(e["itemId"]);
    return out;
  }
  MissionManager* mm = nullptr;
  GameManager* gm = nullptr;
};
}  // namespace

TEST_F(MissionManagerTest, AReportReachesExactlyTheMissionsOfItsTarget) {
  // Three missions are visible at a time. Mission 4 comes last by priority and has no slot, which
  // makes it the one that must miss the catches mission 3 receives.
  Load({Row(1, 1, "UpgradeUnit", "10", "130101"), Row(2, 2, "UpgradeUnit", "10"), Row(3, 3, "CaughtFish", "100"),
        Row(4, 4, "CaughtFish", "100")});
  struct Case {
    ConditionType type;
    int value, target;
    int mission;
    int progress;
    S state;
  };
  // The rows are one running sequence, and each report builds on those before it. Upgrades keep
  // the larger level (3, then 5, then 4 leaves 5), catches add up (4, 8, 12). The third catch is
  // checked on mission 4, which stays at 0, while mission 3 takes it; the None row then finds 12
  // there, since its own 50 moves nothing.
  for (const Case& c : {
           Case{ConditionType::UpgradeUnit, 3, 130101, 1, 3, S::HasAccepedButNoFinish},
           Case{ConditionType::UpgradeUnit, 5, 130101, 1, 5, S::HasAccepedButNoFinish},
           Case{ConditionType::UpgradeUnit, 4, 130101, 1, 5, S::HasAccepedButNoFinish},  // the larger stays
           Case{ConditionType::UpgradeUnit, 5, -999, 1, 5, S::HasAccepedButNoFinish},   // not its target
           Case{ConditionType::UpgradeUnit, 5, -999, 2, 5, S::HasAccepedButNoFinish},   // any target
           Case{ConditionType::UpgradeUnit, 9, 130201, 2, 5, S::HasAccepedButNoFinish},  // a target: not "any"
           Case{ConditionType::CaughtFish, 4, -999, 3, 4, S::HasAccepedButNoFinish},
           Case{ConditionType::CaughtFish, 4, -999, 3, 8, S::HasAccepedButNoFinish},    // sums
           Case{ConditionType::CaughtFish, 4, -999, 4, 0, S::HasAccepedButNoFinish},    // not visible
           Case{ConditionType::None, 50, -999, 3, 12, S::HasAccepedButNoFinish},       // the same report: 12
           Case{ConditionType::UpgradeUnit, 10, 130101, 1, 10, S::HasFinishedButNoGetRewards},
           Case{ConditionType::UpgradeUnit, 12, 130101, 1, 10, S::HasFinishedButNoGetRewards},  // finished: stays
       }) {
    Report(c.type, c.value, c.target);
    EXPECT_EQ(M(c.mission).progressValue, Currency(c.progress)) << c.mission << " after " << c.value;
    EXPECT_EQ(M(c.mission).missionState, c.state) << c.mission << " after " << c.value;
  }
  // Mission 1 is finished but not claimed and still holds its slot. A slot is freed by the claim,
  // not by reaching the target.
  EXPECT_EQ(mm->VisibleIds(), (std::vector<int>{1, 2, 3}));
}

TEST_F(MissionManagerTest, ListsAreSortedByPriorityThenIdAndIndexedOrdinaryFirst) {
  // The rows are given out of order on purpose: 9 has the lowest priority number and comes first,
  // and 3 goes before 7 because their priorities tie at 1 and the id decides.
  Load({Row(7, 1, "HasSurvivor", "99"), Row(3, 1, "HasSurvivor", "99"), Row(9, 0, "HasSurvivor", "99")},
       {Row(20, 0, "MissionComplete", "5")});
  const auto& sorted = mm->m_missionData->curMissionList;
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(sorted[0]->id, 9);
  EXPECT_EQ(sorted[1]->id, 3);
  EXPECT_EQ(sorted[2]->id, 7);
  // Three ordinary missions plus one milestone. The milestone has priority 0 like mission 9 and
  // still comes last, so the index is not one sort over both kinds.
  ASSERT_EQ(mm->m_missionData->allMissions.size(), 4u);
  EXPECT_EQ(mm->m_missionData->allMissions.back()->id, 20);
  EXPECT_EQ(M(999999).missionState, S::HasGotRewards);
  EXPECT_EQ(M(999999).eType, ConditionType::None);
}

TEST_F(MissionManagerTest, ALockedMilestoneCountsClaimsAndFinishesOnceAccepted) {
  // Milestone 20 needs one claim but has mission 2 as its preMission, so its target is reached by
  // the first claim while it is unlocked by the second.
  Load({Row(1, 1, "UpgradeUnit", "1", "110101"), Row(2, 2, "UpgradeUnit", "1", "110201")},
       {Row(20, 0, "MissionComplete", "1", "", R"({"type": "Diamond", "value": 5})", 2)});
  EXPECT_EQ(M(20).missionState, S::NotUnLock);
  Report(ConditionType::UpgradeUnit, 1, 110101);
  // The claim itself feeds the milestone: no MissionComplete report is sent by the test.
  ASSERT_TRUE(mm->ClaimMission(1));
  EXPECT_EQ(M(20).progressValue, Currency(1)) << "locked, it still counts the claim";
  EXPECT_EQ(M(20).missionState, S::NotUnLock);
  Report(ConditionType::UpgradeUnit, 1, 110201);
  ASSERT_TRUE(mm->ClaimMission(2));
  EXPECT_EQ(M(20).missionState, S::HasFinishedButNoGetRewards) << "accepted with its target reached";
  EXPECT_EQ(M(20).progressValue, Currency(1)) << "finished, it counts no more";
  // Missions 1 and 2 are already claimed, so the one counted is the milestone waiting for its
  // reward.
  EXPECT_EQ(mm->GetMissionFinishCount(), 1);
}

TEST_F(MissionManagerTest, TheSlotsKeepTheirMissionsAcrossAStartUnlessTheGuideIsRunning) {
  const std::vector<std::string> rows = {Row(1, 1, "HasSurvivor", "99"), Row(2, 2, "HasSurvivor", "99"),
                                         Row(3, 3, "HasSurvivor", "99"), Row(4, 4, "HasSurvivor", "99")};
  // The slots must be stored before Load, which reads them. Slots 0 and 1 name 3 and 1; the 0 in
  // slot 2 names nothing, so the first mission in sorted order without a slot, 2, goes there and
  // is written back.
  PlayerPrefsDictionary::SetInt(MissionSlotKey(1, 0), 3);
  PlayerPrefsDictionary::SetInt(MissionSlotKey(1, 1), 1);
  PlayerPrefsDictionary::SetInt(MissionSlotKey(1, 2), 0);
  Load(rows);
  EXPECT_EQ(mm->VisibleIds(), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(MissionSlotKey(1, 2)), 2);
  // A slot naming a mission that is no longer visible leaves it to the sorted order, and is
  // written over.
  PlayerPrefsDictionary::SetInt(MissionSlotKey(1, 0), 2);
  PlayerPrefsDictionary::SetInt(MissionSlotKey(1, 1), 1);
  PlayerPrefsDictionary::SetInt(MissionSlotKey(1, 2), 77);
  Load(rows);
  EXPECT_EQ(mm->VisibleIds(), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(MissionSlotKey(1, 2)), 3);
  // While the novice guide runs the saved order is dropped and the sorted one saved.
  PlayerPrefsDictionary::SetInt("noviceGuidanceIndex_1", 3);
  PlayerPrefsDictionary::SetInt("noviceGuidance_1", 0);
  Load(rows);
  EXPECT_EQ(mm->VisibleIds(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(MissionSlotKey(1, 0)), 1);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(MissionSlotKey(1, 1)), 2);
}

TEST_F(MissionManagerTest, AClaimPaysOnceAndTheNextMissionTakesItsSlot) {
  Load({Row(1, 1, "UpgradeUnit", "1", "110101"), Row(2, 2, "HasSurvivor", "99"), Row(3, 3, "HasSurvivor", "99"),
        Row(4, 4, "HasSurvivor", "99")});
  // The first load has filled all three slots in sorted order. Swapping 2 and 1 and loading again
  // puts the claimed mission in the middle, where moving up and appending can be told apart: 2, 1,
  // 3 becomes 2, 3, 4.
  PlayerPrefsDictionary::SetInt(MissionSlotKey(1, 0), 2);
  PlayerPrefsDictionary::SetInt(MissionSlotKey(1, 1), 1);
  Load({Row(1, 1, "UpgradeUnit", "1", "110101"), Row(2, 2, "HasSurvivor", "99"), Row(3, 3, "HasSurvivor", "99"),
        Row(4, 4, "HasSurvivor", "99")});
  ASSERT_EQ(mm->VisibleIds(), (std::vector<int>{2, 1, 3}));
  EXPECT_FALSE(mm->ClaimMission(1)) << "not reached yet";
  Report(ConditionType::UpgradeUnit, 1, 110101);
  const int wood = G::dc().GetItemInt("Wood");
  // Cleared right before the claim, so the event checks below see just what the claims send.
  driftholm::testing::ClearAnalytics();
  ASSERT_TRUE(mm->ClaimMission(1));
  EXPECT_EQ(G::dc().GetItemInt("Wood"), wood + 10);
  EXPECT_EQ(mm->VisibleIds(), (std::vector<int>{2, 3, 4})) << "the others move up, the next comes last";
  // The new order is saved as part of the claim, without a frame in between; slot 0 still belongs
  // to mission 2.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(MissionSlotKey(1, 1)), 3);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(MissionSlotKey(1, 2)), 4);
  EXPECT_EQ(mm->rewardId, 1);
  // The second claim runs before the events are read, so a second payment or a second task event
  // would show there as well as in the wallet.
  EXPECT_FALSE(mm->ClaimMission(1)) << "paid once";
  EXPECT_EQ(G::dc().GetItemInt("Wood"), wood + 10);
  EXPECT_EQ(Channels(), std::vector<std::string>{"Mission1"});
  const auto ids = driftholm::testing::DesignIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "World_1:Task:1"), 1);
}

// The claim of a mission that is not waiting for its reward pays nothing and says so (the Part
// would pay nothing yet answer true, and count a claim towards the milestones).
TEST_F(MissionManagerTest, OnlyAReachedTargetIsPaid) {
  Load({Row(1, 1, "UpgradeUnit", "5", "110101"), Row(2, 2, "HasSurvivor", "99"), Row(3, 3, "HasSurvivor", "99")},
       {Row(20, 0, "MissionComplete", "3")});
  const int wood = G::dc().GetItemInt("Wood");
  driftholm::testing::ClearAnalytics();
  // The placeholder returned for an unknown id is not waiting for a reward, so the claim is
  // refused in the same way as for a mission short of its target.
  EXPECT_FALSE(mm->GetNormalMissionReward(999999, 1));
  EXPECT_FALSE(mm->GetNormalMissionReward(1, 1)) << "accepted, not reached";
  EXPECT_FALSE(mm->ClaimMission(1));
  EXPECT_EQ(G::dc().GetItemInt("Wood"), wood);
  EXPECT_EQ(M(1).missionState, S::HasAccepedButNoFinish);
  // The milestone is accepted and visible to claims here, so a refused claim that still counted
  // would raise it from 0 to 1.
  EXPECT_EQ(M(20).progressValue, Currency(0)) << "no claim was counted";
  EXPECT_TRUE(driftholm::testing::DesignIds().empty());
}

TEST_F(MissionManagerTest, RewardsAreSizedByTheirKindAndPaidOnTheirChannel) {
  // The multiple scales the amount. It also changes the channel for a milestone, but not for an
  // ordinary mission, which is paid as Mission1 whether single or doubled.
  struct Case {
    const char* reward;
    int multiple;
    bool milestone;
    std::string channel;
  };
  // The incomes are read once up front; the expected income rewards are computed from them rather
  // than from fixed numbers.
  const Currency wood = gm->GetWoodIncome();
  const Currency food = gm->GetFoodIncome();
  int n = 0;
  for (const Case& c : {Case{R"({"type": "Wood", "value": 30})", 2, false, "Mission1"},
                        Case{R"({"type": "Diamond", "value": 4})", 1, true, "Normal_Task_Reward20"},
                        Case{R"({"type": "Diamond", "value": 4})", 2, true, "Normal_Task_RewardDouble_20"},
                        Case{R"({"type": "Income", "value": 3})", 2, false, "Mission1"},
                        Case{R"({"type": "FoodIncome", "value": 2})", 1, false, "Mission1"}}) {
    SCOPED_TRACE(std::string(c.reward) + " x" + std::to_string(c.multiple));
    // Each case starts afresh.
    engine::PlayerPrefs::DeleteKey(MissionRecordKey(1));
    Load({Row(1, 1, "UpgradeUnit", "1", "110101", c.reward), Row(2, 2, "HasSurvivor", "99"), Row(3, 3, "HasSurvivor", "99")},
         {Row(20, 0, "MissionComplete", "1", "", c.reward)});
    // Both missions carry the same reward and both are brought to their target, so the case alone
    // decides which way of claiming is taken. The milestone is finished by a direct report instead
    // of a claim.
    Report(ConditionType::UpgradeUnit, 1, 110101);
    Report(ConditionType::MissionComplete, 1, -999);
    // The stocks carry over from case to case, so each case compares against its own reading,
    // taken after the reports and before the claim.
    const Currency woodBefore = G::dc().GetItems("Wood"), foodBefore = G::dc().GetItems("Food");
    const int diamondsBefore = G::dc().GetItemInt("Diamond");
    driftholm::testing::ClearAnalytics();
    ASSERT_TRUE(c.milestone ? mm->GetMilestoneMissionReward(20, c.multiple) : mm->GetNormalMissionReward(1, c.multiple));
    EXPECT_EQ(Channels().back(), c.channel);
    const std::string type = engine::ParseJson(c.reward)->at("type");
    if (type == "Wood") {
      // 30 wood at a multiple of 2.
      EXPECT_EQ(G::dc().GetItems("Wood"), woodBefore + Currency(60));
    } else if (type == "Diamond") {
      EXPECT_EQ(G::dc().GetItemInt("Diamond"), diamondsBefore + 4 * c.multiple);
    } else if (type == "Income") {
      EXPECT_EQ(G::dc().GetItems("Wood"), woodBefore + wood * 6) << "wood income x 3 x 2, as wood";
    } else {
      // Paid as the texts show it: food income x 2, as food.
      EXPECT_EQ(G::dc().GetItems("Food"), foodBefore + food * 2);
      // FoodIncome is a way to size the reward, not an item to hold: nothing may be booked under
      // that name.
      EXPECT_EQ(G::dc().GetItemInt("FoodIncome"), 0);
    }
    ++n;
  }
  // A fatal failure leaves the test before this line, so the count confirms that the loop went
  // through all five cases.
  EXPECT_EQ(n, 5);
}

TEST_F(MissionManagerTest, AReplacementIsSeededWithWhatItsBuildingStillNeeds) {
  UpgradeManager* um = UpgradeManager::Instance();
  // Building 13 is left with one unit short of level 10: 130501 at 8 needs two more upgrades, the
  // others none. The levels are set first and the models refreshed after them, units before the
  // building, because the count is read from the building's data.
  um->SetBuildingLevel(13, 1);
  for (int unit : {130101, 130201, 130401}) um->SetUnitLevel(unit, 10);
  um->SetUnitLevel(130501, 8);
  for (int unit : {130101, 130201, 130401, 130501}) um->UpdateUnitModel(unit, false);
  um->UpdateBuildingModel(13);
  const int need = um->GetBuildingData(13)->GetNeedUpgradeCount();
  ASSERT_EQ(need, 2);
  struct Case {
    int target;
    int progress;
    S state;
  };
  // The seed is the target less the upgrades still possible, never below zero: 5 - 2 = 3, 2 - 2 =
  // 0, and 1 - 2 is held at 0. The player can thus finish a mission of 5 with the two upgrades
  // that remain.
  for (const Case& c : {Case{5, 3, S::HasAccepedButNoFinish}, Case{2, 0, S::HasAccepedButNoFinish},
                        Case{1, 0, S::HasAccepedButNoFinish}}) {
    engine::PlayerPrefs::DeleteKey(MissionRecordKey(1));
    // Mission 4 sorts behind the three visible ones and comes in only when mission 1 is claimed.
    // The seed is checked on such a replacement, not on a mission visible from the start.
    Load({Row(1, 1, "UpgradeUnit", "1", "110101"), Row(2, 2, "HasSurvivor", "99"), Row(3, 3, "HasSurvivor", "99"),
          Row(4, 4, "BuildingAnyUnit", std::to_string(c.target).c_str(), "13")});
    Report(ConditionType::UpgradeUnit, 1, 110101);
    ASSERT_TRUE(mm->ClaimMission(1));
    ASSERT_EQ(mm->VisibleIds().back(), 4);
    Frames(10);  // seeded 0.1 s after it was chosen
    EXPECT_EQ(M(4).progressValue, Currency(c.progress)) << c.target;
    EXPECT_EQ(M(4).missionState, c.state) << c.target;
  }
  // With nothing left to do the mission is done at once.
  for (int unit : {130501}) um->SetUnitLevel(unit, 10);
  um->UpdateUnitModel(130501, false);
  um->UpdateBuildingModel(13);
  ASSERT_EQ(um->GetBuildingData(13)->GetNeedUpgradeCount(), 0);
  engine::PlayerPrefs::DeleteKey(MissionRecordKey(1));
  Load({Row(1, 1, "UpgradeUnit", "1", "110101"), Row(2, 2, "HasSurvivor", "99"), Row(3, 3, "HasSurvivor", "99"),
        Row(4, 4, "BuildingAnyUnit", "5", "13")});
  Report(ConditionType::UpgradeUnit, 1, 110101);
  ASSERT_TRUE(mm->ClaimMission(1));
  Frames(10);
  EXPECT_EQ(M(4).progressValue, Currency(5));
  EXPECT_EQ(M(4).missionState, S::HasFinishedButNoGetRewards);
}

TEST_F(MissionManagerTest, TheWayToAMissionOpensItsBuildingOrUnit) {
  // Building 13 is unlocked here and 15 is left alone, which gives one target for each of the two
  // panels.
  UpgradeManager::Instance()->SetBuildingLevel(13, 1);
  UpgradeManager::Instance()->UpdateBuildingModel(13);
  Load({Row(1, 1, "UpgradeBuilding", "2", "13"), Row(2, 2, "UpgradeUnit", "20", "130101"),
        Row(3, 3, "UpgradeBuilding", "1", "15")});
  mm->MissionTipGuide(1);
  Frames(5);
  auto* ui = UIManager::Instance();
  EXPECT_TRUE(ui->IsShowPanel("UpgradePanel"));
  EXPECT_TRUE(ToolUpgradePanel::isTaskGuide);
  EXPECT_TRUE(ToolUpgradePanel::isBuildTaskGuide);
  // The panel is hidden and given half a second before the next guide, so that finding it shown
  // again is the work of that guide.
  ui->HideUI("UpgradePanel");
  Frames(30);
  mm->MissionTipGuide(2);
  Frames(5);
  EXPECT_TRUE(ui->IsShowPanel("UpgradePanel"));
  // The flag is static and was true after the first guide, so the unit guide has to reset it.
  EXPECT_FALSE(ToolUpgradePanel::isBuildTaskGuide);
  ui->HideUI("UpgradePanel");
  Frames(30);
  // A locked building: its unlock panel.
  mm->MissionTipGuide(3);
  Frames(5);
  EXPECT_TRUE(ui->IsShowPanel("BuildingUnlockPanel"));
}

// The record is written when it changed, at most once a frame, in the frame's commit.
TEST_F(MissionManagerTest, TheRecordIsWrittenOnlyOnAChangeAndOnceAFrame) {
  // Counts the marks by key. The record is stored as a string, so only MarkString keeps anything.
  struct Marks : ISaveMarks {
    void MarkInt(std::string_view) override {}
    void MarkFloat(std::string_view) override {}
    void MarkString(std::string_view key) override { keys.emplace_back(key); }
    std::vector<std::string> keys;
    int Of(const std::string& key) const { return static_cast<int>(std::count(keys.begin(), keys.end(), key)); }
  } marks;
  Load({Row(1, 1, "UpgradeUnit", "10", "110101"), Row(2, 2, "CaughtFish", "100"), Row(3, 3, "HasSurvivor", "99")});
  // Loading has changed the record itself. This frame commits that write before the counting
  // starts.
  Frames(1);
  ISaveMarks* const cloudMarks = PlayerPrefsDictionary::SaveMarks();
  // The dictionary now points to a local object, so the former marks must be put back before the
  // test ends. The checks in between are non-fatal and can't leave early.
  PlayerPrefsDictionary::SetSaveMarks(&marks);
  for (int i = 0; i < 5; ++i) Report(ConditionType::CaughtFish, 1, -999);
  EXPECT_EQ(marks.Of(MissionRecordKey(1)), 0) << "not before the commit";
  Frames(1);
  EXPECT_EQ(marks.Of(MissionRecordKey(1)), 1);
  // Two reports in one frame, of which the first alone changes anything: 5 is kept over 3. One
  // more write is due, which makes two.
  Report(ConditionType::UpgradeUnit, 5, 110101);
  Report(ConditionType::UpgradeUnit, 3, 110101);  // the larger stays: no change
  Frames(1);
  EXPECT_EQ(marks.Of(MissionRecordKey(1)), 2);
  Report(ConditionType::UpgradeUnit, 4, 110101);
  // A catch of 0 leaves the sum at 5, so neither report of this frame gives a reason to write.
  Report(ConditionType::CaughtFish, 0, -999);
  Frames(1);
  EXPECT_EQ(marks.Of(MissionRecordKey(1)), 2) << "nothing changed";
  PlayerPrefsDictionary::SetSaveMarks(cloudMarks);  // the cloud save's, for the tests after this one
  const auto saved = ReadMissionRecord(PlayerPrefsDictionary::GetString(MissionRecordKey(1)));
  ASSERT_TRUE(saved);
  // Five catches of 1 add up to 5; the upgrade mission holds 5 as the largest of 5, 3 and 4.
  EXPECT_EQ(saved->Find(2)->progressValue, Currency(5));
  EXPECT_EQ(saved->Find(1)->progressValue, Currency(5));
}

// A record that cannot be read is kept aside and the world's missions start afresh.
TEST_F(MissionManagerTest, AnUnreadableRecordIsKeptAsideAndTheWorldStartsAfresh) {
  // The text breaks off inside a string, so it is not valid JSON at all. It has to be stored
  // before Load.
  PlayerPrefsDictionary::SetString(MissionRecordKey(1), "{\"missionSaves\": [{\"missionState\": \"broken");
  // Emptied so that the error found below was logged by this load.
  engine::Log::Clear();
  Load({Row(1, 1, "UpgradeUnit", "10", "110101"), Row(2, 2, "HasSurvivor", "99"), Row(3, 3, "HasSurvivor", "99")});
  EXPECT_EQ(engine::PlayerPrefs::GetString(MissionRecordBackupKey(1)), "{\"missionSaves\": [{\"missionState\": \"broken");
  EXPECT_TRUE(engine::Log::Contains(MissionRecordBackupKey(1), engine::LogLevel::Error));
  EXPECT_EQ(M(1).missionState, S::HasAccepedButNoFinish);
  // The fresh record can be read back without running a frame, with one entry for each of the
  // three loaded missions.
  const auto fresh = ReadMissionRecord(PlayerPrefsDictionary::GetString(MissionRecordKey(1)));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->missionSaves().size(), 3u);
  EXPECT_EQ(fresh->missionSaves()[0].missionID, 1);
}

// The claim and its payment land in one commit, the claim written first: a kill before the
// commit loses both, never the one without the other.
class MissionClaimCommit : public driftholm::testing::WorldFixture {
 protected:
  // The process id keeps test runs side by side out of each other's directory, and removing it
  // first drops leftovers. The store is swapped after the base set-up but before the test calls
  // StartWorld, so the world reads and writes the file from the start.
  void SetUp() override {
    WorldFixture::SetUp();
    dir = std::filesystem::temp_directory_path() / ("driftholm-claim-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    store = engine::PrefStore::OpenFile(dir / "save.db");
    engine::PrefStore::SetCurrent(store.get());
  }
  void TearDown() override {
    // The world goes first while its store still exists, then the store lets go of the file, and
    // the directory is deleted last.
    WorldFixture::TearDown();
    store.reset();
    std::filesystem::remove_all(dir);
  }
  // What a new run would read: the last commit.
  std::string Committed(std::string_view key) { return engine::PrefStore::OpenFile(dir / "save.db")->GetString(key); }
  std::filesystem::path dir;
};

TEST_F(MissionClaimCommit, TheClaimAndItsPaymentLandTogether) {
  StartWorld();
  MissionManager* mm = MissionManager::Instance();
  mm->UpdateMission(ConditionType::UpgradeUnit, 5, 110101);  // world 1's first task is done
  // The frame's commit puts the finished state on disk, the starting point both readings below are
  // compared with.
  Frames(1);
  const std::string walletBefore = Committed("data_center");
  ASSERT_EQ(ReadMissionRecord(Committed(MissionRecordKey(1)))->Find(101)->m_missionState, S::HasFinishedButNoGetRewards);
  ASSERT_TRUE(mm->ClaimMission(101));
  EXPECT_EQ(Committed("data_center"), walletBefore) << "nothing is on disk before the commit";
  EXPECT_EQ(ReadMissionRecord(Committed(MissionRecordKey(1)))->Find(101)->m_missionState, S::HasFinishedButNoGetRewards);
  // No frame has run since the claim. Committing by hand pins the moment at which both the wallet
  // and the mission state change on disk.
  store->Commit();
  EXPECT_NE(Committed("data_center"), walletBefore);
  EXPECT_EQ(ReadMissionRecord(Committed(MissionRecordKey(1)))->Find(101)->m_missionState, S::HasGotRewards);
}
