// The fish building, the kitchen and the bedroom in world 1's own scene: the faults they are
// built to avoid, and the ad hooks.
#include <gtest/gtest.h>

#include "game/actors/CQueue.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/bedroom/Bedroom.h"
#include "game/buildings/catchfish/CatchFish.h"
#include "game/buildings/kitchen/Kitchen.h"
#include "game/core/G.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/sdk/AdsEfficient.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class FoodLoop : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    for (int building : {13, 14, 15}) {
      PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(building, UpgradeManager::buildingSave, 0), 1);
    }
    for (auto [unit, level] : {std::pair{130101, 5}, {130401, 1}, {140101, 1}, {140201, 5}, {140301, 1}, {150101, 10}}) {
      PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(unit, UpgradeManager::unitSave, 1), level);
    }
    StartWorld();
    Frames(300);
    kitchen = dynamic_cast<Kitchen*>(BuildManager::Instance()->GetBuild(14));
    bedroom = dynamic_cast<Bedroom*>(BuildManager::Instance()->GetBuild(15));
    ASSERT_TRUE(kitchen && bedroom);
    auto survivors = CharacterManager::Instance()->Survivors();
    ASSERT_FALSE(survivors.empty());
    someone = survivors.front();
  }
  Kitchen* kitchen = nullptr;
  Bedroom* bedroom = nullptr;
  Character* someone = nullptr;
};

int Shown(const std::vector<engine::Handle<engine::GameObject>>& list) {
  int n = 0;
  for (const auto& g : list) n += g && g->activeSelf() ? 1 : 0;
  return n;
}
}  // namespace

TEST_F(FoodLoop, TheCartEmptiesByCountedTakesAndALoadBelowOneFishDividesByNothing) {
  KitchenTransportTimeline* t = kitchen->T_timeline.get();
  ASSERT_TRUE(t);
  struct Case {
    int load, arrived;
    std::vector<int> shownAfterEachCall;  // calls alternate: counted, not counted, counted
  };
  const Case cases[] = {
      {5, 5, {3, 3, 0}},  // half the cart after the first counted take, none after the second
      {4, 8, {2, 2, 0}},  // a quarter of the arrived load: 1.25 of 5 pieces
      {0, 0, {0, 0, 0}},  // half a fish arrived: no pieces, and no division by zero
  };
  for (const auto& c : cases) {
    t->FishList = t->TimelineFish;
    for (auto& g : t->FishList) g->SetActive(true);
    t->MaxFishNumber = c.arrived;
    kitchen->NowFishNumber = c.load;
    t->IsFristTake = true;
    t->takenumber = 0;
    for (std::size_t call = 0; call < c.shownAfterEachCall.size(); ++call) {
      t->TakeFinsh();
      EXPECT_EQ(Shown(t->FishList), c.shownAfterEachCall[call]) << "load " << c.load << ", call " << call;
    }
  }
}

TEST_F(FoodLoop, APorterPulledOffAtTheFridgeCreditsItsWholeLoadOnceFractionsIncluded) {
  const Currency before = G::dc().GetItems(G::FOOD);
  someone->behaviorType = CharBehaviorType::Work;
  someone->workType = WorkType::Porter;
  kitchen->TransportSeats.user = engine::Handle<engine::Transform>(someone->transform());
  kitchen->TransportSeats.seatState = SeatState::Using;
  kitchen->NowFishCurrency[ResourcesType::Food] = Currency(0.5f);
  kitchen->NowFishNumber = 2;
  kitchen->CharacterStopWork(someone);
  EXPECT_EQ(G::dc().GetItems(G::FOOD), before + Currency(0.5f));
  EXPECT_EQ(kitchen->TransportSeats.seatState, SeatState::Idle) << "the unloading place reopens";
  kitchen->CharacterStopWork(someone);
  EXPECT_EQ(G::dc().GetItems(G::FOOD), before + Currency(0.5f)) << "credited once";
}

TEST_F(FoodLoop, ACookStoppedOnItsWayToTheFishNoLongerHoldsAPortion) {
  ASSERT_FALSE(kitchen->WorkSeatList.empty());
  KitchenWorkSeat& stove = *kitchen->WorkSeatList.front();
  if (Character* cook = stove.WorkCharacter.get(); cook && cook != someone) stove.StopWork();
  someone->behaviorType = CharBehaviorType::Work;
  someone->workType = WorkType::Chef;
  stove.WorkCharacter = engine::Handle<Character>(someone);
  const int raised = kitchen->goreadnumber;
  stove.GotoRead();
  EXPECT_EQ(kitchen->goreadnumber, raised + 1);
  stove.StopWork();
  EXPECT_EQ(kitchen->goreadnumber, raised) << "a raised count would shut the Food gate for good";
  EXPECT_EQ(stove.ReadSeat.seatState, SeatState::Idle);
}

TEST_F(FoodLoop, ASleeperPulledOffAQueueLeavesItAndIsNeverServedLater) {
  ASSERT_FALSE(bedroom->lstBedroomSeat.empty());
  CQueue* line = bedroom->lstBedroomSeat.front().sleepCQueue.get();
  ASSERT_TRUE(line);
  line->EnqueueFlash(someone->transform(), QueueMove());
  ASSERT_TRUE(line->IsHasUser(someone->transform()));
  bedroom->CharacterStopWork(someone);
  EXPECT_FALSE(line->IsHasUser(someone->transform()));
  EXPECT_FALSE(bedroom->HoldsCharacter(someone));
}

TEST_F(FoodLoop, TheSleepAdIsRefusedWithNobodyAsleepAndWakesEverySleeperWhenGranted) {
  bedroom->hasSurvivorIsSleeping = false;
  EXPECT_FALSE(AdsEfficient::RequestSleepSpeed());
  BedroomSeat& bed = bedroom->lstBedroomSeat.front();
  ASSERT_FALSE(bed.queueSleepSeats.empty());
  someone->behaviorType = CharBehaviorType::Sleep;
  someone->isNowDoing = true;
  ASSERT_TRUE(bed.NowSleep(someone));
  someone->isNowDoing = false;
  EXPECT_TRUE(bedroom->hasSurvivorIsSleeping);
  someone->SpendHungerAndStamina(0, 50);
  const float stamina = someone->staminaAStat.value;
  bedroom->EndSleep();
  Frames(1);
  EXPECT_GT(someone->staminaAStat.value, stamina) << "woken with its Sleep row";
  EXPECT_FALSE(bedroom->HereisOnSleeping());
  EXPECT_FALSE(bedroom->hasSurvivorIsSleeping);
}
