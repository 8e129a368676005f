// The arrival countdown and the rescue boat in a running world 1: the cooldown list taken in
// turn, time away across an arrival, one boat for two time-ups, the ad and diamond speed-ups, the
// boat's lane and its removal.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/actors/ActorServices.h"
#include "game/actors/CarTure.h"
#include "game/actors/LinePath.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/panels/SurvivorCard.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::testing::WorldFixture;

namespace {

// Arrivals count from 1 and wrap round the list: arrival 4 with three entries uses index (4 - 1) %
// 3 = 0, which is 600, and arrival 5 uses the second. Counts below 1 are treated as the first
// arrival. An empty list, or a chosen entry of 0 or less, gives the default.
TEST(SurvivorCountdown, TheCooldownListIsTakenInTurnAndBadListsFallBackToADefault) {
  const std::vector<int> three = {600, 1200, 1800};
  const struct {
    int count;
    std::vector<int> cds;
    float seconds;
  } cases[] = {{1, three, 600},   {2, three, 1200}, {3, three, 1800}, {4, three, 600}, {5, three, 1200},
               {0, three, 600},   {-7, three, 600}, {1, {}, SurvivorGameManager::kDefaultSurvivorCd},
               {2, {300, 0}, SurvivorGameManager::kDefaultSurvivorCd},
               {1, {-5}, SurvivorGameManager::kDefaultSurvivorCd}};
  for (const auto& c : cases) {
    EXPECT_EQ(SurvivorGameManager::CountdownFor(c.count, c.cds), c.seconds) << "arrival " << c.count;
  }
}

class SurvivorArrivalTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    arrivals = SurvivorGameManager::Instance();
    ASSERT_TRUE(arrivals->init);
    ASSERT_TRUE(arrivals->IsUnlock);
  }
  Boat* TheBoat() const { return arrivals->boatVehicle.get(); }
  SurvivorGameManager* arrivals = nullptr;
};

TEST_F(SurvivorArrivalTest, TheFirstArrivalIsTimedByTheFirstCooldownAndTicksCountIt) {
  EXPECT_EQ(arrivals->MaxSurvivorCD, 120);
  const float before = arrivals->NowSurvivorTime;
  // 185 frames are a little over three seconds at sixty frames a second. The tolerance of 1 allows
  // for where the once-a-second tick falls within that span.
  Frames(3 * 60 + 5);
  EXPECT_NEAR(arrivals->NowSurvivorTime - before, 3, 1);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(SurvivorGameManager::Survivors_TimeSave, -1),
            static_cast<int>(arrivals->NowSurvivorTime));
}

TEST_F(SurvivorArrivalTest, TimeAwayAcrossAnArrivalBringsOneBoatAndKeepsTheWholeSum) {
  // Leaves 30 seconds on a countdown of 120, so the time stands at 90. Ninety seconds away bring
  // it to 180, and the saved value keeps the 60 seconds beyond the arrival instead of stopping at
  // 120.
  arrivals->NowSurvivorTime = arrivals->MaxSurvivorCD - 30;
  GameTimeManager::OfflineRefreshAction.Invoke(90);
  EXPECT_TRUE(arrivals->isReady);
  EXPECT_FALSE(arrivals->isSupplementOrUpdate);
  EXPECT_EQ(arrivals->boats.size(), 1u);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(SurvivorGameManager::Survivors_TimeSave, 0),
            static_cast<int>(arrivals->MaxSurvivorCD) + 60);
  // A second time-up (the next tick, more time away) makes no second boat.
  arrivals->JudgeTime();
  GameTimeManager::OfflineRefreshAction.Invoke(30);
  EXPECT_EQ(arrivals->boats.size(), 1u);
  EXPECT_EQ(arrivals->boatsArrived, 1);
  EXPECT_EQ(arrivals->Summary()["nextArrivalSeconds"], 0);
}

TEST_F(SurvivorArrivalTest, TheBoatSailsInAlongLaneOneAndWaitsForATap) {
  arrivals->SpeedUpCome();
  Boat* boat = TheBoat();
  ASSERT_NE(boat, nullptr);
  ASSERT_TRUE(boat->enter);
  EXPECT_EQ(boat->enter->id, 1);
  EXPECT_TRUE(boat->isMove);
  EXPECT_TRUE(boat->dyingPerson && boat->dyingPerson->showing);
  ASSERT_TRUE(boat->clickCollider);
  EXPECT_FALSE(boat->clickCollider->enabled());
  // Steps until the boat stops, for at most 3600 frames, or one minute of game time. A boat that
  // never lands fails the check below instead of hanging the test.
  for (int i = 0; i < 60 * 60 && boat->isMove; ++i) rt->StepFrame(1.0 / 60.0);
  EXPECT_FALSE(boat->isMove);
  // The tap collider is off while the boat sails and comes on at the landing, so the boat can be
  // tapped only once it waits.
  EXPECT_TRUE(boat->clickCollider->enabled());
  EXPECT_TRUE(boat->effctGold->activeSelf());
  EXPECT_FALSE(boat->water->activeSelf());
  const auto lane = boat->enter->GetPath();
  // The boat comes to rest at the first point of its lane, not the last.
  EXPECT_LT(engine::Vec3::Distance(boat->transform()->position(), lane.front()), 0.5f);
  // The tap target carries the tag the world's tap router knows.
  EXPECT_EQ(boat->clickCollider->gameObject()->tag(), "Boat");
}

TEST_F(SurvivorArrivalTest, AWaitingBoatMovesToLaneThreeWhenTheFishBuildingGrows) {
  arrivals->SpeedUpCome();
  UpgradeManager::Instance()->SetBuildingLevel(13, 2);
  // The level is stored before the callback is raised, in case a listener looks it up. No frame
  // runs afterwards, so the boat must be placed directly at the start of lane 3 and not sail
  // there.
  UpgradeManager::Instance()->UpgradeBuildingCallback.Invoke(13, 2);
  Boat* boat = TheBoat();
  ASSERT_TRUE(boat && boat->enter);
  EXPECT_EQ(boat->enter->id, 3);
  EXPECT_LT(engine::Vec3::Distance(boat->transform()->position(), boat->enter->GetPath().front()), 1e-3f);
}

TEST_F(SurvivorArrivalTest, TheEndOfARoundRemovesTheBoatWithItsGuideNodesAndCountsAgain) {
  engine::GameObject* nodes = CarTure::TureParent();
  // The count is taken before the boat appears. The boat adds three guide nodes under this shared
  // parent, outside itself, so they have to be removed along with it.
  const int before = nodes->transform()->childCount();
  arrivals->SpeedUpCome();
  Frames(2);
  EXPECT_EQ(nodes->transform()->childCount(), before + 3);
  arrivals->FinishUpdateOrAddSurvivor();
  // Gives the removed objects time to go before the handle and the node count are checked.
  Frames(2);
  EXPECT_FALSE(arrivals->boatVehicle);
  EXPECT_TRUE(arrivals->boats.empty());
  EXPECT_EQ(nodes->transform()->childCount(), before) << "the boat's guide nodes went with it";
  EXPECT_TRUE(arrivals->isSupplementOrUpdate);
  EXPECT_FALSE(arrivals->isReady);
  EXPECT_EQ(arrivals->NowSurvivorTime, 0);
}

TEST_F(SurvivorArrivalTest, AnAdCutsItsTimeOnceADayPerAllowanceAndNothingWhenNoneIsLeft) {
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);  // ads pay at once
  arrivals->TodaySpeedUpNumber = 2;
  arrivals->NowSurvivorTime = 0;
  arrivals->AdsSpeedUpCome();
  Frames(2);
  // The full 600 is added to a countdown of 120, with no cap at the time left, and the arrival
  // becomes ready. One use is taken from the allowance and the rest is saved; with none left, the
  // second call changes nothing.
  EXPECT_EQ(arrivals->NowSurvivorTime, 600);  // one ad is worth 600 s, more than is left
  EXPECT_EQ(arrivals->TodaySpeedUpNumber, 1);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(SurvivorGameManager::Survivors_AdsSave, -1), 1);
  EXPECT_TRUE(arrivals->isReady);
  arrivals->TodaySpeedUpNumber = 0;
  arrivals->AdsSpeedUpCome();
  Frames(2);
  EXPECT_EQ(arrivals->NowSurvivorTime, 600);
}

TEST_F(SurvivorArrivalTest, ANewDayRefillsTheAdsAndClearsTheNoMoreTick) {
  PlayerPrefsDictionary::SetInt("noMore", 1);
  GameTimeManager::DailyRefreshAction.Invoke();
  EXPECT_EQ(arrivals->TodaySpeedUpNumber, 5);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("noMore", -1), 0);
}

TEST_F(SurvivorArrivalTest, TheHudButtonShowsTheCountdownThenTheReadyLabelAndTheHeadcount) {
  engine::GameObject* element = arrivals->SurvivorButtonObject();
  ASSERT_NE(element, nullptr);
  auto* button = element->GetComponent<SurvivorButton>();
  ASSERT_NE(button, nullptr);
  // JudgeTime refreshes the button. While the countdown runs the time is shown and the ready label
  // hidden, and SpeedUpCome swaps the two.
  arrivals->JudgeTime();
  EXPECT_TRUE(button->sur_time->gameObject()->activeSelf());
  EXPECT_FALSE(button->sur_Text->gameObject()->activeSelf());
  arrivals->UpdateSurvivorCount();
  const auto roster = SurvivorManager::Instance()->GetSurvivors(1);
  EXPECT_EQ(button->curSurvivors->text,
            std::to_string(roster.size()) + "/" + std::to_string(static_cast<int>(SurvivorGameManager::CampCapacity())));
  arrivals->SpeedUpCome();
  EXPECT_FALSE(button->sur_time->gameObject()->activeSelf());
  EXPECT_TRUE(button->sur_Text->gameObject()->activeSelf());
}

}  // namespace

namespace {

// Does not start the world in SetUp, because the saved values have to be written before the world
// reads them.
class SurvivorArrivalSaveTest : public WorldFixture {};

TEST_F(SurvivorArrivalSaveTest, ASavedArrivalNumberBelowOneTimesTheFirstArrivalAndAPastCountdownBringsTheBoat) {
  // Saved counts of -4 and 0 are timed as arrival 1, with 120 seconds. Count 3 gives 600, and 10
  // saved seconds are far from enough. Count 2 gives 300, which 9999 has long passed, so the boat
  // comes.
  const struct {
    int savedCount;
    int savedTime;
    float cooldown;
    bool boat;
  } cases[] = {{-4, 0, 120, false}, {0, 0, 120, false}, {3, 10, 600, false}, {2, 9999, 300, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "saved count " << c.savedCount << ", time " << c.savedTime);
    TearDown();
    // A new store goes in between TearDown and SetUp, so no case sees what the one before it
    // saved.
    store = engine::PrefStore::InMemory();
    SetUp();
    PlayerPrefsDictionary::SetInt("SurvivorCount", c.savedCount);
    PlayerPrefsDictionary::SetInt(SurvivorGameManager::Survivors_TimeSave, c.savedTime);
    StartWorld();
    auto* arrivals = SurvivorGameManager::Instance();
    EXPECT_EQ(arrivals->MaxSurvivorCD, c.cooldown);
    // Ninety frames are one and a half seconds, enough for a once-a-second tick to notice a
    // countdown that has already run out.
    Frames(90);
    EXPECT_EQ(arrivals->isReady, c.boat);
    EXPECT_EQ(arrivals->boats.size(), c.boat ? 1u : 0u);
  }
}

}  // namespace
