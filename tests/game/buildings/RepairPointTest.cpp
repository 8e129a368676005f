/*
 * Follows repair points from their configuration to the payment. A RestorePoint takes its data
 * from the repair tables by building type, picks its current event from the saved progress and
 * shows its marker once the event's condition is met; the RepairPanel then takes the cost, grants
 * the rewards and moves the point on. Tests that need a loaded event keep one order: replace the
 * tables, write any saved progress, add the points, let 2.2 seconds pass, then raise the star
 * level or ask for an update.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "game/buildings/BuildingServices.h"
#include "game/buildings/RepairCtrl.h"
#include "game/buildings/RepairPanel.h"
#include "game/core/CoreLinks.h"
#include "game/core/DataCenter.h"
#include "game/core/G.h"
#include "game/net/NetPrefs.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/ui/UIManager.h"
#include "game/progression/missions/StarLevelManager.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

// Gives the item's value as display text, which is why the tests compare amounts with strings such
// as "800".
std::string Amount(const char* name) { return G::dc().GetItems(name).GetValueText(""); }

// Starts the world for each test and offers helpers that swap the repair tables, add points and
// raise the star level. UseTables must come before AddPoint, because it destroys the points that
// exist.
class RepairPointTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    gm = GameManager::Instance();
  }
  // Counts 60 frames to the second. Adding 0.5 rounds to the nearest frame, so 2.2 seconds give
  // 132 frames even if the product falls just short of it.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  // The world's points and repair tables give way to these, and a fresh registry starts.
  void UseTables(const char* points, const char* events) {
    for (auto* p : rt->FindObjectsOfType<RestorePoint>()) engine::Destroy(p->gameObject());
    engine::Destroy(RepairCtrl::Instance()->gameObject());
    // The frame lets the destroyed points and registry go, so that Instance() below does not meet
    // the old registry.
    Frames(1);
    G::dc().gsd->repairTable = nlohmann::json::parse(points).get<RepairTable>();
    G::dc().gsd->repairEventTable = nlohmann::json::parse(events).get<RepairEventTable>();
    // Comes last, so the new registry starts with both tables already replaced.
    RepairCtrl::Instance()->IninValue();
  }
  // A scene point at the camp, registered on its first frame, its event loaded 2 s later.
  RestorePoint* AddPoint(BuildingType type) {
    BuildSceneBase* building = BuildManager::Instance()->GetBuild(IdBuildUnit::GetBuildingId(type));
    auto* o = engine::GameObject::Create("RepairPoint");
    o->transform()->SetParent(building->transform(), false);
    auto* marker = engine::GameObject::Create("ShowPoint");
    marker->transform()->SetParent(o->transform(), false);
    marker->SetTag("Repairbuilding");
    auto* p = o->AddComponent<RestorePoint>();
    // These fields are set after the component is added, which is early enough because the point
    // registers only on its first frame. Run no frame before them.
    p->buildingType = type;
    p->showPoint = engine::Handle<engine::GameObject>(marker);
    return p;
  }
  // Raises the level by `n` from where it stands; it does not set it to `n`.
  void Stars(int n) { driftholm::testing::SetStarLevel(driftholm::StarLevelManager::CurrentStarLevel() + n); }

  GameManager* gm = nullptr;
};

TEST_F(RepairPointTest, TheSavedKeyIsWorldPointAndIndex) {
  const struct {
    int world, point;
    const char* key;
  } cases[] = {{1, 3, "1_3_Index"}, {2, 3, "2_3_Index"}, {1, 12, "1_12_Index"}};
  for (const auto& c : cases) EXPECT_EQ(RestorePoint::SaveKey(c.world, c.point), c.key);
}

TEST_F(RepairPointTest, PointsOfOneTypeTakeTheConfiguredPointsInTurn) {
  // Building 10 is the camp, with three configured points for the two scene points added below.
  // They take ids 1 and 2, and id 3 is left over. Id 4 belongs to building 11, so the kitchen
  // finds nothing.
  UseTables(R"({"repairPoints": [{"id": 1, "buildingId": 10, "repairEventsId": [1]},
                                 {"id": 2, "buildingId": 10, "repairEventsId": [1]},
                                 {"id": 3, "buildingId": 10, "repairEventsId": [1]},
                                 {"id": 4, "buildingId": 11, "repairEventsId": [1]}]})",
            R"({"repairEvents": [{"id": 1, "limitType": "Star", "limitValue": 1}]})");
  RestorePoint* first = AddPoint(BuildingType::Camp);
  RestorePoint* second = AddPoint(BuildingType::Camp);
  RestorePoint* kitchen = AddPoint(BuildingType::Kitchen);  // none configured for it
  Frames(1);
  ASSERT_TRUE(first->pointData && second->pointData);
  EXPECT_EQ(first->pointData->id, 1);
  EXPECT_EQ(second->pointData->id, 2);
  EXPECT_FALSE(kitchen->pointData);
  EXPECT_FALSE(kitchen->gameObject()->activeSelf());
  EXPECT_EQ(RepairCtrl::Instance()->restorePoints.size(), 3u) << "a point without data stays registered";
}

TEST_F(RepairPointTest, SavedProgressPicksTheEventToStartAt) {
  // The saved number is the index of the last finished event. Nothing saved means level 1, the
  // first event; a saved 0 means level 2, which is event 9; a saved 1 means level 3, past both
  // events, so the point is finished.
  const struct {
    int saved;  // -1: never repaired
    int level;
    bool finished;
  } cases[] = {{-1, 1, false}, {0, 2, false}, {1, 3, true}};
  UseTables(R"({"repairPoints": [{"id": 5, "buildingId": 10, "repairEventsId": [4, 9]},
                                 {"id": 6, "buildingId": 10, "repairEventsId": [4, 9]},
                                 {"id": 7, "buildingId": 10, "repairEventsId": [4, 9]}]})",
            R"({"repairEvents": [{"id": 4, "limitType": "Star", "limitValue": 1},
                                 {"id": 9, "limitType": "Star", "limitValue": 1}]})");
  std::vector<RestorePoint*> points;
  for (int i = 0; i < 3; ++i) {
    // Written before the point is added, so that the progress is there when the point loads its
    // event. Points take the configured ids in turn, so the point added in round i gets id 5 + i,
    // and its key is built from that.
    if (cases[i].saved >= 0) PlayerPrefsDictionary::SetInt(RestorePoint::SaveKey(1, 5 + i), cases[i].saved);
    points.push_back(AddPoint(BuildingType::Camp));
  }
  Seconds(2.2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(points[i]->GetCurLv(), cases[i].level) << i;
    EXPECT_EQ(points[i]->IsRepairFinish(), cases[i].finished) << i;
  }
  ASSERT_NE(points[1]->GetRepairEvent(), nullptr);
  EXPECT_EQ(points[1]->GetRepairEvent()->id, 9);
  // Ten stars are far more than the limit of 1, so only the finished state can keep the marker
  // hidden.
  Stars(10);
  EXPECT_FALSE(points[2]->IsShowPoint()) << "a finished point never shows";
}

TEST_F(RepairPointTest, OneMarkerPerBuildingAndNoneForMissionOrNoLimit) {
  // Points 1 and 2 compete for building 10. Points 3 and 4 share building 11 but carry a Mission
  // limit and an empty one, so neither shows. Point 5 has the same star event as the camp's
  // points, which leaves its locked building as the reason it stays hidden.
  UseTables(R"({"repairPoints": [{"id": 1, "buildingId": 10, "repairEventsId": [1]},
                                 {"id": 2, "buildingId": 10, "repairEventsId": [1]},
                                 {"id": 3, "buildingId": 11, "repairEventsId": [2]},
                                 {"id": 4, "buildingId": 11, "repairEventsId": [3]},
                                 {"id": 5, "buildingId": 13, "repairEventsId": [1]}]})",
            R"({"repairEvents": [{"id": 1, "limitType": "Star", "limitValue": 1},
                                 {"id": 2, "limitType": "Mission", "limitValue": 0},
                                 {"id": 3, "limitType": "", "limitValue": 0}]})");
  RestorePoint* a = AddPoint(BuildingType::Camp);
  RestorePoint* b = AddPoint(BuildingType::Camp);
  RestorePoint* mission = AddPoint(BuildingType::CatchMaterial);
  RestorePoint* none = AddPoint(BuildingType::CatchMaterial);
  RestorePoint* locked = AddPoint(BuildingType::CatchFish);  // the fishing deck is still locked
  Seconds(2.2);
  Stars(1);
  EXPECT_TRUE(a->IsShowPoint());
  EXPECT_FALSE(b->IsShowPoint()) << "the camp's first marker holds the building";
  EXPECT_FALSE(mission->IsShowPoint());
  EXPECT_FALSE(none->IsShowPoint());
  EXPECT_FALSE(locked->IsShowPoint());
  // The pair holds whether some point shows and which one it is; here it must be the camp's first
  // point.
  auto [shows, first] = RepairCtrl::Instance()->HasRestorePoint();
  EXPECT_TRUE(shows);
  EXPECT_EQ(first, a);
  // The second star changes nothing for `b`: the building is freed by the first marker going away,
  // not by a higher level.
  Stars(1);
  EXPECT_FALSE(b->IsShowPoint()) << "still held while the first marker shows";
}

TEST_F(RepairPointTest, AFoodIncomeConditionOpensOnlyOnceTheIncomeReachesIt) {
  const float income = gm->GetFoodIncome().GetValueFloat();
  // Cutting off the fraction gives a limit the income has reached, and one more gives a limit just
  // above it. An income of 7.4 would give 7 and 8. Reading the income at run time keeps the test
  // independent of the world's balance.
  const int reached = static_cast<int>(income), above = static_cast<int>(income) + 1;
  UseTables(R"({"repairPoints": [{"id": 1, "buildingId": 10, "repairEventsId": [1]},
                                 {"id": 2, "buildingId": 11, "repairEventsId": [2]}]})",
            (R"({"repairEvents": [{"id": 1, "limitType": "UpgradeValue", "limitValue": )" + std::to_string(reached) +
             R"(}, {"id": 2, "limitType": "UpgradeValue", "limitValue": )" + std::to_string(above) + "}]}")
                .c_str());
  RestorePoint* open = AddPoint(BuildingType::Camp);
  RestorePoint* shut = AddPoint(BuildingType::CatchMaterial);
  Seconds(2.2);
  // No star changes in this test, so the check for this kind of limit is asked for directly.
  RepairCtrl::Instance()->UpdateRepairState(RepairLimitType::UpgradeValue);
  EXPECT_TRUE(open->IsShowPoint());
  EXPECT_FALSE(shut->IsShowPoint());
}

TEST_F(RepairPointTest, AMissingEventEndsThePointWithItsError) {
  UseTables(R"({"repairPoints": [{"id": 8, "buildingId": 10, "repairEventsId": [77]}]})", R"({"repairEvents": []})");
  RestorePoint* p = AddPoint(BuildingType::Camp);
  Seconds(2.2);
  // With its only event missing the point counts as finished, instead of waiting for an event that
  // cannot load.
  EXPECT_TRUE(p->IsRepairFinish());
  EXPECT_TRUE(engine::Log::Contains("id 8的修理点中不存在 id : 77的修理事件，请检查配置！"));
}

// Adds one camp point with two events and leaves its marker showing. The first event costs 200
// wood and 5 metal and pays 50 diamonds and 600 of OfflineTime; the second keeps the point
// unfinished after the first repair.
class RepairPanelTest : public RepairPointTest {
 protected:
  void SetUp() override {
    RepairPointTest::SetUp();
    UseTables(R"({"repairPoints": [{"id": 1, "buildingId": 10, "repairEventsId": [1, 2]}]})",
              R"({"repairEvents": [
                   {"id": 1, "limitType": "Star", "limitValue": 1,
                    "repairUsed": [{"resourceTypeStr": "Wood", "useValue": "200"},
                                   {"resourceTypeStr": "Metal", "useValue": "5"}],
                    "repairRewards": [{"resourceTypeStr": "Diamond", "rewardValue": 50},
                                      {"resourceTypeStr": "OfflineTime", "rewardValue": 600}]},
                   {"id": 2, "limitType": "Star", "limitValue": 9}]})");
    point = AddPoint(BuildingType::Camp);
    Seconds(2.2);
    Stars(1);
    // The panel tests start from a showing marker, so a failure here stops the test before it
    // reaches the panel.
    ASSERT_TRUE(point->IsShowPoint());
  }
  // Opens the panel for the current `point` and runs three frames before fetching it. The result
  // can be null, so most callers assert on it.
  RepairPanel* Open() {
    UIManager::Instance()->ShowUI("RepairPanel", PanelArgs{point});
    Frames(3);
    return UIManager::Instance()->GetPanel<RepairPanel>("RepairPanel");
  }
  void Give(ResourcesType type, int n) { gm->AddResource(type, Currency(n), "test"); }
  RestorePoint* point = nullptr;
};

TEST_F(RepairPanelTest, ACostTheWalletCannotPayTakesNothing) {
  Give(ResourcesType::Wood, 500);  // wood enough, no metal
  RepairPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->tMP_Texts.size(), 2u);
  panel->Repair();
  // The 500 given bring the wood to 800, and it stays there: the metal is short, so the 200 wood
  // must not be taken either.
  EXPECT_EQ(Amount("Wood"), "800");
  EXPECT_EQ(Amount("Diamond"), "0");
  EXPECT_TRUE(point->IsShowPoint());
  EXPECT_EQ(point->GetCurLv(), 1);
}

TEST_F(RepairPanelTest, TheAdDoublesTheRewardsButNotTheOfflineTime) {
  // Only the diamonds differ between the rounds: 50 for the plain repair and 2 * 50 = 100 with the
  // ad. OfflineTime stays at 600 in both.
  const struct {
    bool ad;
    const char* diamonds;
  } cases[] = {{false, "50"}, {true, "100"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ad);
    // The first round leaves index 0 saved under this key. Without the deletion the second round's
    // point would start at its second event.
    engine::PlayerPrefs::DeleteKey(RestorePoint::SaveKey(1, 1));  // no event finished yet
    G::dc().ClearItems();
    // The wallet was emptied above and this cost asks for wood alone, so the 200 given below pay
    // it exactly and leave 0.
    UseTables(R"({"repairPoints": [{"id": 1, "buildingId": 10, "repairEventsId": [1, 2]}]})",
              R"({"repairEvents": [
                   {"id": 1, "limitType": "Star", "limitValue": 1,
                    "repairUsed": [{"resourceTypeStr": "Wood", "useValue": "200"}],
                    "repairRewards": [{"resourceTypeStr": "Diamond", "rewardValue": 50},
                                      {"resourceTypeStr": "OfflineTime", "rewardValue": 600}]},
                   {"id": 2, "limitType": "Star", "limitValue": 9}]})");
    point = AddPoint(BuildingType::Camp);
    Seconds(2.2);
    Stars(1);
    ASSERT_TRUE(point->IsShowPoint());
    Give(ResourcesType::Wood, 200);
    if (c.ad) Give(ResourcesType::Ticket, 1);  // the ad gate takes a ticket for the ad
    RepairPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    if (c.ad) {
      panel->Double();
    } else {
      panel->Repair();
    }
    Frames(2);
    EXPECT_EQ(Amount("Wood"), "0");
    EXPECT_EQ(Amount("Diamond"), c.diamonds);
    EXPECT_EQ(Amount("OfflineTime"), "600");
    EXPECT_EQ(point->GetCurLv(), 2);
    // The default of -1 tells a saved index 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefsDictionary::GetInt(RestorePoint::SaveKey(1, 1), -1), 0);
    Seconds(0.5);
  }
}

TEST_F(RepairPanelTest, WithNoAdsOwnedOnlyTheDoubleButtonShows) {
  const struct {
    bool noAds;
    bool plainShown;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    // Set before the panel opens, so the panel shown in this round meets the value under test.
    Links().isNoAds = [&c] { return c.noAds; };
    RepairPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->repairBtn->gameObject()->activeSelf(), c.plainShown) << c.noAds;
    EXPECT_TRUE(panel->doubleBtn->gameObject()->activeSelf());
    UIManager::Instance()->HideUI("RepairPanel");
    Seconds(0.5);
  }
}

TEST_F(RepairPanelTest, ARestoredProgressCannotPayASeriesTwice) {
  Give(ResourcesType::Wood, 200);
  Give(ResourcesType::Metal, 5);
  Open()->Repair();
  EXPECT_EQ(Amount("Diamond"), "50");
  // The progress marks rewards paid: the cloud save never sends it, and a download cannot set it back.
  const std::string key = RestorePoint::SaveKey(1, 1);
  const auto& dirty = NetPrefs::SaveValue().Keys;
  EXPECT_EQ(std::find(dirty.begin(), dirty.end(), key), dirty.end());
  // A download of -1 would mean that nothing is repaired yet, and the same rewards could be earned
  // again. The call returns false and the saved index stays at 0.
  EXPECT_FALSE(NetPrefs::SetSave(std::vector<net::SaveData>{{key, "int", "-1"}}));
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(key, -5), 0);
}

}  // namespace
}  // namespace driftholm::testing
