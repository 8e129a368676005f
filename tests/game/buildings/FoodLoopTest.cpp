// The fish building, the kitchen and the bedroom in world 1's own scene: the faults they are
// built to avoid, and the ad hooks.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/actors/CQueue.h"
#include "game/actors/CharacterBody.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/ProductionStats.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/bedroom/Bedroom.h"
#include "game/buildings/catchfish/CatchFish.h"
#include "game/buildings/kitchen/Kitchen.h"
#include "game/core/G.h"
#include "game/core/GameOutlets.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/sdk/AdsEfficient.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
// Starts a world from saved levels, clears out its survivors and lets tests put the buildings into
// exact states by hand. A test typically sets a survivor's behaviour and work type, places it on a
// seat, at a stove or in a line, then steps frames and reads seat states, counters and stored
// amounts. The Food count, the survivor router and the production totals are shared by the whole
// world, so tests set them outright or compare with a value read beforehand. A derived fixture
// starts from an empty kitchen to time how long cooks and eaters wait.
class FoodLoop : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    for (int building : {13, 14, 15}) {
      // Levels go into the saved preferences before StartWorld, so that the world comes up with
      // all three buildings already built.
      PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(building, UpgradeManager::buildingSave, 0), 1);
    }
    for (auto [unit, level] : {std::pair{130101, 5},
                               {130401, 1},
                               {140101, 1},
                               {140102, 1},
                               {140103, 1},
                               {140201, 5},
                               {140301, 1},
                               {140401, 1},
                               {150101, 10}}) {
      PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(unit, UpgradeManager::unitSave, 1), level);
    }
    StartWorld();
    // Five seconds at 60 frames a second, for the world to settle before its buildings are looked
    // up.
    Frames(300);
    kitchen = dynamic_cast<Kitchen*>(BuildManager::Instance()->GetBuild(14));
    bedroom = dynamic_cast<Bedroom*>(BuildManager::Instance()->GetBuild(15));
    ASSERT_TRUE(kitchen && bedroom);
    // The world's own survivors leave; the test's own are routed by nobody but the test.
    for (Character* c : CharacterManager::Instance()->Survivors()) {
      // The router lets go of the survivor before its object is destroyed, so that it is not left
      // routing one that no longer exists.
      RaftCharPathManager::Instance()->DiscardSurvivor(c);
      engine::Destroy(c->gameObject());
    }
    Frames(2);
    someone = Spawn(SurvivorType::Normal);
  }
  // Ids count up from 900, one for each survivor, and two frames pass before the test gets to use
  // the new one.
  Character* Spawn(SurvivorType type) {
    Character* c = CharacterManager::Instance()->AddSurvivor(next_++, type, "test", "Char_normal_1", true, false);
    Frames(2);
    return c;
  }
  // Lines a character up in a queue at once, at its place.
  static void Line(CQueue* q, Character* c) {
    // The queue keeps the callback for later moves, so it holds a handle and not a bare pointer: a
    // survivor destroyed in the meantime is skipped.
    engine::Handle<Character> h(c);
    q->EnqueueFlash(c->transform(), QueueMove(
                                        [h](const std::vector<engine::Vec3>& points) {
                                          if (h) h->LineMove(points);
                                        },
                                        nullptr));
  }
  int next_ = 900;
  Kitchen* kitchen = nullptr;
  Bedroom* bedroom = nullptr;
  Character* someone = nullptr;
};

int Shown(const std::vector<engine::Handle<engine::GameObject>>& list) {
  int n = 0;
  // The handle is tested first, so an empty one counts as not shown instead of being followed.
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
    // Each case begins with the full set of pieces visible and the take counters reset, so that
    // nothing is left over from the case before.
    t->FishList = t->TimelineFish;
    for (auto& g : t->FishList) g->SetActive(true);
    // The pieces shown follow load / arrived, and a part of a piece still shows. With 5 pieces, 4
    // of 8 halved leaves 1.25, so 2 stay visible; 5 of 5 halved leaves 2.5, so 3 do.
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
  // The amount and the whole-fish count differ on purpose: the credit must come from the amount,
  // 0.5, and not from the count of 2.
  kitchen->NowFishCurrency[ResourcesType::Food] = Currency(0.5f);
  kitchen->NowFishNumber = 2;
  kitchen->CharacterStopWork(someone);
  EXPECT_EQ(G::dc().GetItems(G::FOOD), before + Currency(0.5f));
  EXPECT_EQ(kitchen->TransportSeats.seatState, SeatState::Idle) << "the unloading place reopens";
  // A second stop finds the load already handed over. Food must not rise again.
  kitchen->CharacterStopWork(someone);
  EXPECT_EQ(G::dc().GetItems(G::FOOD), before + Currency(0.5f)) << "credited once";
}

TEST_F(FoodLoop, ACookStoppedOnItsWayToTheFishNoLongerHoldsAPortion) {
  ASSERT_FALSE(kitchen->WorkSeatList.empty());
  KitchenWorkSeat& stove = *kitchen->WorkSeatList.front();
  // Whoever the world put at this stove is stopped first, and the counter is read only after that,
  // since stopping a cook on its way to the fish lowers it.
  if (Character* cook = stove.WorkCharacter.get(); cook && cook != someone) stove.StopWork();
  someone->behaviorType = CharBehaviorType::Work;
  someone->workType = WorkType::Chef;
  stove.WorkCharacter = engine::Handle<Character>(someone);
  const int raised = kitchen->goreadnumber;
  // Setting out raises goreadnumber by one. Stopping before the fish is reached has to take
  // exactly that one back.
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
  // An empty QueueMove is enough here, because the test looks at membership of the line and not at
  // walking.
  line->EnqueueFlash(someone->transform(), QueueMove());
  ASSERT_TRUE(line->IsHasUser(someone->transform()));
  bedroom->CharacterStopWork(someone);
  EXPECT_FALSE(line->IsHasUser(someone->transform()));
  EXPECT_FALSE(bedroom->HoldsCharacter(someone));
}

TEST_F(FoodLoop, TheSleepAdIsRefusedWithNobodyAsleepAndWakesEverySleeperWhenGranted) {
  // The flag is cleared by hand so that the refusal does not depend on what the world did while it
  // was starting.
  bedroom->hasSurvivorIsSleeping = false;
  EXPECT_FALSE(AdsEfficient::CanStart(ADSTag::Ads_SpeedSleep));
  BedroomSeat& bed = bedroom->lstBedroomSeat.front();
  ASSERT_FALSE(bed.queueSleepSeats.empty());
  someone->behaviorType = CharBehaviorType::Sleep;
  someone->isNowDoing = true;
  ASSERT_TRUE(bed.NowSleep(someone));
  someone->isNowDoing = false;
  EXPECT_TRUE(bedroom->hasSurvivorIsSleeping);
  // Makes room in the stamina stat. A survivor with full stamina could show no gain on waking.
  someone->SpendHungerAndStamina(0, 50);
  const float stamina = someone->staminaAStat.value;
  // Sleepers are woken without waiting for their sleep to run out, and the effects are read after
  // the next frame.
  bedroom->EndSleep();
  Frames(1);
  EXPECT_GT(someone->staminaAStat.value, stamina) << "woken with its Sleep row";
  EXPECT_FALSE(bedroom->HereisOnSleeping());
  EXPECT_FALSE(bedroom->hasSurvivorIsSleeping);
}

TEST_F(FoodLoop, OneStoveIsStaffedPerUnservedEaterAndTheFoodGateCountsEveryCookOnItsWay) {
  for (auto& stove : kitchen->WorkSeatList) stove->StopWork();
  kitchen->WorkWaitList.clear();
  // The second half fills stoves 0 to 2 by index, so the test stops here if the world has any
  // other number.
  ASSERT_EQ(kitchen->WorkSeatList.size(), 3u);
  CQueue* eat = kitchen->eatCQueue.get();
  ASSERT_TRUE(eat);
  // Plenty of Food, so that in the first half the number of eaters is the only limit.
  G::dc().GetItems(G::FOOD) = Currency(100);
  // Two cooks waiting, one eater: one cook works, the other keeps waiting.
  Character* cooks[] = {Spawn(SurvivorType::Chef), Spawn(SurvivorType::Chef), Spawn(SurvivorType::Chef)};
  for (Character* c : cooks) {
    c->behaviorType = CharBehaviorType::Work;
    c->workType = WorkType::Chef;
  }
  kitchen->WorkWaitList.emplace_back(cooks[0]);
  kitchen->WorkWaitList.emplace_back(cooks[1]);
  Line(eat, Spawn(SurvivorType::Normal));
  // Just over half a second, in which a second cook would also have been seated if the rule
  // allowed it.
  Frames(31);
  EXPECT_EQ(kitchen->GetWorkNumber(), 1);
  ASSERT_EQ(kitchen->WorkWaitList.size(), 1u);
  EXPECT_EQ(kitchen->WorkWaitList.front().get(), cooks[1]);

  // Three cooks at their stoves, three eaters, Food for two portions: two set out.
  for (auto& stove : kitchen->WorkSeatList) stove->StopWork();
  kitchen->WorkWaitList.clear();
  // The gate has to start from zero, or a cook still counted from the first half would use up one
  // of the two portions.
  ASSERT_EQ(kitchen->goreadnumber, 0);
  // The eater from the first half is still in line, so these two make three.
  Line(eat, Spawn(SurvivorType::Normal));
  Line(eat, Spawn(SurvivorType::Normal));
  G::dc().GetItems(G::FOOD) = Currency(2 * kitchen->KitchenUseFood());
  // Cooks are put at their stoves directly, which leaves the start of cooking as the only thing
  // decided in the next frame.
  for (std::size_t i = 0; i < 3; ++i) kitchen->WorkSeatList[i]->WorkCharacter = engine::Handle<Character>(cooks[i]);
  Frames(1);
  // Both cooks set out in the same frame, and no Food has been taken yet. The second and third
  // must count those already on their way, or all three would start on Food for two.
  EXPECT_EQ(kitchen->goreadnumber, 2);
  EXPECT_EQ(kitchen->GetWorkNumber(), 2);
  G::dc().GetItems(G::FOOD) = Currency(10 * kitchen->KitchenUseFood());
  Frames(1);
  EXPECT_EQ(kitchen->GetWorkNumber(), 3) << "the third starts once more Food is in";
}

TEST_F(FoodLoop, APorterLoadingAtItsSlotPullsItsCartOnTheAnimatorAboveItsOwn) {
  auto* fish = dynamic_cast<CatchFish*>(BuildManager::Instance()->GetBuild(13));
  ASSERT_TRUE(fish);
  // Enough fish in store for the porter to be given a load.
  fish->catchFishResSeat.baseStorageCount_Fish = Currency(20);
  Character* porter = Spawn(SurvivorType::Porter);
  porter->behaviorType = CharBehaviorType::Work;
  fish->Into(porter, CharBehaviorType::Work, WorkType::Porter);
  bool loading = false;
  // Waits up to 30 seconds and stops at the first frame in which a transport slot is in use, while
  // the timeline's bindings are still those of this porter.
  for (int i = 0; i < 60 * 30 && !loading; ++i) {
    Frames(1);
    for (const auto& slot : fish->queueWorkSeats_Transport) loading = loading || slot.seatState == SeatState::Using;
  }
  ASSERT_TRUE(loading) << "the porter reaches its slot";
  engine::PlayableDirector* timeline = fish->playableDirectors_Porter.front().get();
  ASSERT_NE(timeline, nullptr);
  ASSERT_TRUE(porter->animator);
  // Two animators take part: the porter's own plays the first track, and the one on its parent
  // object plays the second.
  engine::Transform* above = porter->animator->transform()->parent();
  ASSERT_NE(above, nullptr);
  EXPECT_EQ(timeline->GetGenericBinding("Animation Track"), porter->animator.get());
  EXPECT_EQ(timeline->GetGenericBinding("Animation Track (2)"), above->gameObject()->GetComponent<engine::Animator>());
  // The comparison above would also hold if both sides were null, so the binding is checked to
  // exist as well.
  EXPECT_NE(timeline->GetGenericBinding("Animation Track (2)"), nullptr);
}

TEST_F(FoodLoop, TheUnloadingLoopPlaysTwiceItsLengthInOneUnloading) {
  KitchenTransportTimeline* t = kitchen->T_timeline.get();
  ASSERT_TRUE(t && t->playableDirector);
  // The unloading lasts 4 * 0.5 = 2 seconds. Two rounds of a loop 1.7665 seconds long fill it at
  // speed 2 * 1.7665 / 2 = 1.7665.
  t->PlayLoopTimeLine(4 * 0.5f);
  EXPECT_NEAR(t->playableDirector->speed(), 1.7665, 1e-4);
  EXPECT_EQ(t->playableDirector->wrapMode, engine::TimelineWrapMode::Loop);
  EXPECT_EQ(t->playableDirector->playableAsset()->name, "KitchenTransportLoop");
}

TEST_F(FoodLoop, TheSecondLevelAddsExactlyOneEatQueuePlace) {
  CQueue* eat = kitchen->eatCQueue.get();
  ASSERT_TRUE(eat);
  const std::size_t places = eat->queueSeats.size();
  // The level is set directly and the model rebuilt by hand, so no upgrade has to run.
  kitchen->level = 2;
  kitchen->ChangeModel();
  EXPECT_EQ(eat->queueSeats.size(), places + 1);
  kitchen->level = 3;
  kitchen->ChangeModel();
  // Level 3 rebuilds the model over a line that already has the extra place. The count must stay
  // at one more than at the start, not grow with each rebuild.
  EXPECT_EQ(eat->queueSeats.size(), places + 1);
}

TEST_F(FoodLoop, SleepersWaitingForTheLockedBedroomComeInOneAFrame) {
  CQueue* wait = bedroom->LockWaitQueue.get();
  ASSERT_TRUE(wait);
  // The lock goes on before the two join the waiting line, so that neither can be let in early.
  bedroom->unlock = false;
  Character* a = Spawn(SurvivorType::Normal);
  Character* b = Spawn(SurvivorType::Normal);
  for (Character* c : {a, b}) {
    c->behaviorType = CharBehaviorType::Sleep;
    Line(wait, c);
  }
  Frames(1);
  EXPECT_EQ(wait->GetSeatUseNumber(), 2) << "nobody enters while it is locked";
  bedroom->unlock = true;
  // Exactly one frame after unlocking one survivor has left the line and the other still stands in
  // it.
  Frames(1);
  EXPECT_EQ(wait->GetSeatUseNumber(), 1);
  EXPECT_TRUE(bedroom->HoldsCharacter(a)) << "the first is on its way to a bed";
  Frames(120);
  EXPECT_EQ(wait->GetSeatUseNumber(), 0);
  EXPECT_TRUE(bedroom->HoldsCharacter(b));
}

TEST_F(FoodLoop, APoolWorkerStoppedBeforeItsScoopGivesItsPromiseBack) {
  auto* fish = dynamic_cast<CatchFish*>(BuildManager::Instance()->GetBuild(13));
  ASSERT_TRUE(fish);
  ASSERT_FALSE(fish->breedPostSeat.empty());
  auto& pool = fish->catchFishAquacultureArea;
  pool.baseStorageSize_Fish = std::make_shared<Attribute>("CatchFishPool130301");
  pool.baseStorageSize_Fish->UpdateBaseValue(10, 10);
  pool.baseStorageCount_Fish = 10;
  // The harvest is opened by hand, so that a fisher sent in goes to a breeding seat and not to a
  // fishing one.
  pool.isTaking = true;
  fish->fishBreedOneceTakeValue = 0.5f;
  fish->Into(someone, CharBehaviorType::Work, WorkType::Fish);
  EXPECT_EQ(fish->breedPostSeat.front().seatState, SeatState::Going);
  // The scoop is promised when the survivor sets out: 0.5 of the batch of 10 is 5. The fish
  // themselves are not taken yet.
  EXPECT_FLOAT_EQ(pool.basePreTakeCount_Fish, 5);
  fish->CharacterStopWork(someone);
  // The stop comes before the scoop, so the whole 5 must be returned to leave no promise standing
  // for fish nobody will take.
  EXPECT_FLOAT_EQ(pool.basePreTakeCount_Fish, 0) << "else the harvest could never end";
  EXPECT_EQ(fish->breedPostSeat.front().seatState, SeatState::Idle);
  EXPECT_FALSE(fish->HoldsCharacter(someone));
}

TEST_F(FoodLoop, APorterPulledOffOnItsWayIntoTheFridgeLeavesTheUnloadingPlaceOpen) {
  KitchenTransportTimeline* t = kitchen->T_timeline.get();
  ASSERT_TRUE(t);
  someone->behaviorType = CharBehaviorType::Work;
  someone->workType = WorkType::Porter;
  kitchen->TransportSeats.user = engine::Handle<engine::Transform>(someone->transform());
  // Going means on the way in, with the unloading not yet begun. The timeline below would turn it
  // into Using.
  kitchen->TransportSeats.seatState = SeatState::Going;
  kitchen->NowFishCurrency[ResourcesType::Food] = Currency(3);
  t->PlayTimeline(someone, kitchen->T_LinePath.get(), 3);
  // One second is shorter than the 2.03 second lead-in, so the stop lands before the step that
  // starts the unloading.
  Frames(60);
  kitchen->CharacterStopWork(someone);
  EXPECT_EQ(kitchen->TransportSeats.seatState, SeatState::Idle);
  // Past the timeline's lead-in: its late step finds the porter gone and opens nothing.
  Frames(300);
  EXPECT_EQ(kitchen->TransportSeats.seatState, SeatState::Idle);
  EXPECT_FALSE(kitchen->TransportSeats.user);
}

TEST_F(FoodLoop, APorterAtAFullFridgeWaitsAndUnloadsOnceThereIsRoom) {
  KitchenTransportTimeline* t = kitchen->T_timeline.get();
  ASSERT_TRUE(t && kitchen->FishWarehouse);
  const float capacity = kitchen->FishWarehouse->value;
  // Ten above the capacity, so the fridge counts as full however the edge itself is treated.
  G::dc().GetItems(G::FOOD) = Currency(capacity + 10);
  someone->behaviorType = CharBehaviorType::Work;
  someone->workType = WorkType::Porter;
  kitchen->TransportSeats.user = engine::Handle<engine::Transform>(someone->transform());
  kitchen->TransportSeats.seatState = SeatState::Going;
  kitchen->NowFishCurrency[ResourcesType::Food] = Currency(2);
  t->PlayTimeline(someone, kitchen->T_LinePath.get(), 2);
  // Ten seconds is far longer than the lead-in, so a porter still at Going has been held back by
  // the fridge and not by the timeline.
  Frames(10 * 60);
  EXPECT_EQ(kitchen->TransportSeats.seatState, SeatState::Going) << "the fridge is full";
  EXPECT_EQ(t->s_character.get(), someone);
  G::dc().GetItems(G::FOOD) = Currency(0);
  Frames(60);
  EXPECT_EQ(kitchen->TransportSeats.seatState, SeatState::Going) << "the 2.03 s lead-in first";
  // Together with the second before, 150 frames make 2.5 seconds, which is past the lead-in.
  Frames(90);
  EXPECT_EQ(kitchen->TransportSeats.seatState, SeatState::Using);
}

TEST_F(FoodLoop, TheTappedHarvestScoopsTheBatchIntoTheStorageAndThePoolGrowsAgain) {
  auto* fish = dynamic_cast<CatchFish*>(BuildManager::Instance()->GetBuild(13));
  ASSERT_TRUE(fish);
  auto& pool = fish->catchFishAquacultureArea;
  fish->unlockBreed = true;
  pool.baseStorageSize_Fish = std::make_shared<Attribute>("CatchFishPool130301");
  pool.baseStorageSize_Fish->UpdateBaseValue(10, 10);
  // A growing time of 2 seconds lets the pool ripen within the 3 seconds of frames that follow.
  pool.workTime = 2;
  Frames(3 * 60);
  ASSERT_TRUE(pool.isReady());
  // Two breeding seats for five tapped-in survivors: the other three go fishing. Scoops of a fifth
  // of the batch, so both seats have work.
  fish->breedPostSeat.resize(2);
  // A fifth of 10 is 2 fish a scoop, so the batch takes five scoops, shared between two seats.
  fish->fishBreedOneceTakeValue = 0.2f;
  std::vector<Character*> campers;
  for (int i = 0; i < 5; ++i) {
    Character* c = Spawn(SurvivorType::Fish);
    // The tap draws its workers from the survivors in the camp, so the new ones are entered there
    // by hand.
    RaftCharPathManager::Instance()->campCharacter.emplace_back(c);
    campers.push_back(c);
  }
  const Currency before = fish->GetCatchFishCount();
  Currency scooped(0);
  int scoops = 0;
  // The old callback is kept and put back below. The replacement refers to local variables, so it
  // must not outlive this test, and nothing between the two may return early: use EXPECT there,
  // not ASSERT.
  const auto missions = GameOutlets::Get().updateMission;
  GameOutlets::Get().updateMission = [&](ConditionType type, const Currency& amount, int) {
    // Other missions report through the same callback, so only catches from the pool are counted.
    if (type != ConditionType::GetFoodByPool) return;
    scooped.Add(amount);
    ++scoops;
  };
  fish->TapBreedingPool();
  int atPool = 0;
  for (const auto& s : fish->breedPostSeat) atPool += s.seatState != SeatState::Idle ? 1 : 0;
  EXPECT_EQ(atPool, 2);
  // The three who found no breeding seat must have been given another place in the building, not
  // dropped.
  for (Character* c : campers) EXPECT_TRUE(fish->HoldsCharacter(c)) << c->gameObject()->name();
  for (int i = 0; i < 60 * 60 && pool.isTaking; ++i) Frames(1);
  EXPECT_FALSE(pool.isTaking) << "the harvest ends with the batch";
  EXPECT_EQ(scoops, 5);
  EXPECT_EQ(scooped, Currency(10)) << "the whole batch, at a markup of 1";
  // At least, and not exactly: the other three survivors fish into the same storage while the
  // harvest runs.
  EXPECT_GE(fish->GetCatchFishCount(), before + Currency(10)) << "in the storage, with the fishers' catches";
  GameOutlets::Get().updateMission = missions;
  EXPECT_LT(pool.postSeat.time, pool.workTime) << "growing again";
}

TEST_F(FoodLoop, ACookWhoseFoodIsGoneWhenItReachesTheFishCooksNothing) {
  for (auto& stove : kitchen->WorkSeatList) stove->StopWork();
  kitchen->WorkWaitList.clear();
  KitchenWorkSeat& stove = *kitchen->WorkSeatList.front();
  Character* cook = Spawn(SurvivorType::Chef);
  cook->behaviorType = CharBehaviorType::Work;
  cook->workType = WorkType::Chef;
  Line(kitchen->eatCQueue.get(), Spawn(SurvivorType::Normal));
  // Food for exactly one portion, enough to pass the check when the cook sets out.
  G::dc().GetItems(G::FOOD) = Currency(kitchen->KitchenUseFood());
  stove.SeatWorkCharacter(cook);
  ASSERT_EQ(stove.kitchenWorkState, KitchenWorkState::GoRead);
  // Spent elsewhere while the cook walks to the fridge.
  G::dc().GetItems(G::FOOD) = Currency(0);
  // Follows the cook to the fish, for 20 seconds at most. Food is checked a second time on
  // arrival, and failing it sends the cook back to Idle with its seats and its count released.
  for (int i = 0; i < 20 * 60 && stove.kitchenWorkState == KitchenWorkState::GoRead; ++i) Frames(1);
  EXPECT_EQ(stove.kitchenWorkState, KitchenWorkState::Idle) << "no plate without its Food";
  EXPECT_EQ(stove.ReadSeat.seatState, SeatState::Idle);
  EXPECT_EQ(stove.WorkSeat.seatState, SeatState::Idle);
  EXPECT_EQ(kitchen->goreadnumber, 0);
  EXPECT_EQ(G::dc().GetItems(G::FOOD), Currency(0)) << "nothing was taken";
}

TEST_F(FoodLoop, TheCookSpeedAdShortensCuttingAndCookingWhileItRunsAndShowsOnBusyCooks) {
  ASSERT_TRUE(kitchen->ReadTime);
  KitchenWorkSeat& stove = *kitchen->WorkSeatList.front();
  ASSERT_TRUE(stove.WorkTime);
  // The normal times are read before the ad starts, for the halves and for the return to normal at
  // the end.
  const float cut = kitchen->ReadTime->value, cook = stove.WorkTime->value;
  // The flag goes up before the effect is applied and down before it is removed, so each call
  // finds the state it is meant to bring about.
  CookSpeedAd::IsADSSpeedCook = true;
  AdsEfficient::ApplyEffect(ADSTag::Ads_SpeedCook);
  EXPECT_FLOAT_EQ(kitchen->ReadTime->value, cut * 0.5f);
  EXPECT_FLOAT_EQ(stove.WorkTime->value, cook * 0.5f);
  // A cook at work shows the boost; one that is not, does not.
  Character* chef = Spawn(SurvivorType::Chef);
  stove.WorkCharacter = engine::Handle<Character>(chef);
  // A reading seat in use is what makes this cook busy, so the refresh below has one to mark.
  stove.ReadSeat.seatState = SeatState::Using;
  kitchen->RefreshCookSpeedADSStatus(true);
  EXPECT_TRUE(chef->characterBody->Held(PropName::Fx_InspireBuff));
  stove.ReadSeat.seatState = SeatState::Idle;
  // The flag is static and would otherwise stay up for the tests that run after this one.
  CookSpeedAd::IsADSSpeedCook = false;
  AdsEfficient::RemoveEffect(ADSTag::Ads_SpeedCook);
  EXPECT_FLOAT_EQ(kitchen->ReadTime->value, cut);
  EXPECT_FLOAT_EQ(stove.WorkTime->value, cook);
}

TEST_F(FoodLoop, ACookWhoseNextPlateWouldStarveItEatsThatPlateItself) {
  for (auto& stove : kitchen->WorkSeatList) stove->StopWork();
  kitchen->WorkWaitList.clear();
  KitchenWorkSeat& stove = *kitchen->WorkSeatList.front();
  Character* cook = Spawn(SurvivorType::Chef);
  cook->behaviorType = CharBehaviorType::Work;
  cook->workType = WorkType::Chef;
  float hunger = 0, stamina = 0;
  cook->GetHungerAndStamina(StaminaSpendMeterType::Chef, hunger, stamina);
  ASSERT_GT(hunger, 0);
  // After serving one plate its hunger is below one more plate's cost.
  cook->SpendHungerAndStamina(cook->hungerAStat.value - 1.5f * hunger, 0);
  Character* first = Spawn(SurvivorType::Normal);
  Character* second = Spawn(SurvivorType::Normal);
  Line(kitchen->eatCQueue.get(), first);
  Line(kitchen->eatCQueue.get(), second);
  G::dc().GetItems(G::FOOD) = Currency(10 * kitchen->KitchenUseFood());
  stove.SeatWorkCharacter(cook);
  // Up to two minutes for the first plate to be cooked and served. IsEat then marks the next plate
  // as the cook's own.
  for (int i = 0; i < 120 * 60 && !stove.IsEat; ++i) Frames(1);
  ASSERT_TRUE(stove.IsEat) << "the first plate went to the first eater";
  EXPECT_FALSE(kitchen->eatCQueue->IsHasUser(first->transform()));
  for (int i = 0; i < 120 * 60 && cook->postId != RaftCharPathManager::kEatPlace; ++i) Frames(1);
  EXPECT_EQ(cook->postId, RaftCharPathManager::kEatPlace) << "it goes to eat its own plate";
  EXPECT_FALSE(stove.WorkCharacter) << "its stove is free for another cook";
  EXPECT_TRUE(kitchen->eatCQueue->IsHasUser(second->transform())) << "the second eater still waits";
}

TEST_F(FoodLoop, TheGuideSpeedsOneCatchUpTenfoldAndAFastFisherCatchesInTwoThirdsOfTheTime) {
  auto* fish = dynamic_cast<CatchFish*>(BuildManager::Instance()->GetBuild(13));
  ASSERT_TRUE(fish && fish->workTime && !fish->queueWorkSeats.empty());
  // All fishing seats are emptied so that the storage grows by the catches of one known fisher.
  for (auto& s : fish->queueWorkSeats) s.Free();
  const float W = fish->workTime->value;
  Character* fisher = Spawn(SurvivorType::Fish);
  fisher->behaviorType = CharBehaviorType::Work;
  fisher->workType = WorkType::Fish;
  PostSeat& seat = fish->queueWorkSeats.front();
  seat.AddUser(fisher->transform());
  seat.seatState = SeatState::Using;
  seat.time = 0;
  // Seconds until the storage grows by the next catch.
  auto nextCatch = [&] {
    const Currency before = fish->GetCatchFishCount();
    double t = 0;
    // The wait is capped at four normal cycles, so a seat that never catches fails the test and
    // does not hang it.
    while (fish->GetCatchFishCount() == before && t < 4 * W) {
      Frames(1);
      t += 1.0 / 60;
    }
    return t;
  };
  fish->GuidanceFishSpeedUp();
  EXPECT_NEAR(fish->workTime->value, 0.1f * W, 1e-4f);
  // Both the storage and the clock are read once a frame, hence the two frames of tolerance.
  EXPECT_NEAR(nextCatch(), 0.1 * W, 2.0 / 60);
  // The boost covers a single catch and is gone as soon as that catch is in.
  EXPECT_FALSE(fish->IsGuidanceSpeedUp);
  EXPECT_FLOAT_EQ(fish->workTime->value, W) << "the next cycle takes its whole time again";
  // A second fisher, half again as fast, on the next seat.
  ASSERT_GE(fish->queueWorkSeats.size(), 2u);
  Character* fast = Spawn(SurvivorType::Fish);
  fast->behaviorType = CharBehaviorType::Work;
  fast->workType = WorkType::Fish;
  fast->fishGainAStatTime.AddValue("test", 0.5f, BonusType::Add);
  // The first fisher leaves its seat, or its catches would end the measurement early.
  seat.Free();
  PostSeat& next = fish->queueWorkSeats[1];
  next.AddUser(fast->transform());
  next.seatState = SeatState::Using;
  next.time = 0;
  // A bonus of 0.5 makes the fisher's speed 1.5, so a cycle of 30 seconds would take 20.
  EXPECT_NEAR(nextCatch(), W / 1.5, 2.0 / 60) << "a 50 % faster fisher";
}

TEST_F(FoodLoop, AWakingSleeperIsStillTheBedroomsWhileTheNextInLineTakesItsBed) {
  BedroomSeat& bed = bedroom->lstBedroomSeat.front();
  ASSERT_TRUE(bed.sleepCQueue);
  bed.queueSleepSeats.resize(1);  // one place: the next in line takes the very bed that frees
  Character* sleeper = Spawn(SurvivorType::Normal);
  Character* next = Spawn(SurvivorType::Normal);
  for (Character* c : {sleeper, next}) {
    // Behaviour, building and post are filled in by hand because neither survivor came in through
    // the router, which is asked about the sleeper below.
    c->behaviorType = CharBehaviorType::Sleep;
    c->buildId = 15;
    c->postId = RaftCharPathManager::kSleepPlace;
  }
  sleeper->isNowDoing = true;
  ASSERT_TRUE(bed.NowSleep(sleeper));
  sleeper->isNowDoing = false;
  Line(bed.sleepCQueue.get(), next);
  bedroom->EndSleep();
  // Three frames are enough for the bed to change hands but not for the router to take on the
  // sleeper, and that gap is what is checked here.
  Frames(3);
  EXPECT_EQ(bed.queueSleepSeats.front().goCharater.get(), next->transform()) << "the freed bed is taken at once";
  EXPECT_TRUE(bedroom->HoldsCharacter(sleeper)) << "nobody else holds the waking survivor yet";
  EXPECT_FALSE(RaftCharPathManager::Instance()->IsStranded(sleeper));
  // Half a second later the hand-over must be complete, and the bedroom must have let go.
  Frames(30);
  EXPECT_NE(sleeper->behaviorType, CharBehaviorType::Sleep) << "the router has taken it on";
  EXPECT_FALSE(bedroom->HoldsCharacter(sleeper));
}

TEST_F(FoodLoop, ASleeperWalkingToALineThatGoesWithTheOldModelTakesABedOfTheNewOne) {
  someone->behaviorType = CharBehaviorType::Sleep;
  someone->postId = RaftCharPathManager::kSleepPlace;
  // Starts the survivor at another building, so that it has a way to walk and is still on it when
  // the model changes.
  someone->transform()->SetPosition(BuildManager::Instance()->GetBuild(10)->transform()->position());
  ASSERT_TRUE(bedroom->Into(someone, CharBehaviorType::Sleep, WorkType::None));
  ASSERT_TRUE(someone->IsWalking());
  // The bedroom reaches its next level while the survivor is still on its way.
  UpgradeManager::Instance()->MakeCompletedBuilding(15);
  // The walk is followed to its end for up to 30 seconds. The place it was heading for went with
  // the old model, so the bedroom has to find it another on arrival.
  for (int i = 0; i < 60 * 30 && someone->IsWalking(); ++i) Frames(1);
  Frames(30);
  EXPECT_EQ(bedroom->level, 2);
  EXPECT_TRUE(bedroom->HoldsCharacter(someone)) << "in a line or a bed of the new model";
  EXPECT_FALSE(RaftCharPathManager::Instance()->IsStranded(someone));
}

// The kitchen with nobody at its stoves and nobody waiting in its line: what each wait turns into.
class KitchenWaits : public FoodLoop {
 protected:
  void SetUp() override {
    // The base set-up comes first, since it finds the kitchen whose stoves and line are used here.
    FoodLoop::SetUp();
    for (auto& stove : kitchen->WorkSeatList) {
      stove->StopWork();
      // The handle is cleared as well, so the stove is empty whatever StopWork leaves in it.
      stove->WorkCharacter.reset();
    }
    kitchen->WorkWaitList.clear();
    eat = kitchen->eatCQueue.get();
    ASSERT_TRUE(eat);
  }
  static constexpr int kSecond = 60;
  CQueue* eat = nullptr;
};

TEST_F(KitchenWaits, CooksWithNobodyToCookForGoWhereWorkIsAfterAWhile) {
  G::dc().GetItems(G::FOOD) = Currency(0);
  // An eater in the line for a moment starts the kitchen's count afresh.
  Line(eat, someone);
  Frames(kSecond);
  // Takes the eater out of the line again. From here on there is nobody to cook for and the cooks'
  // patience runs.
  kitchen->CharacterStopWork(someone);
  auto* router = RaftCharPathManager::Instance();
  Character* waiting = Spawn(SurvivorType::Chef);
  Character* atStove = Spawn(SurvivorType::Chef);
  for (Character* c : {waiting, atStove}) {
    c->behaviorType = CharBehaviorType::Work;
    c->workType = WorkType::Chef;
    // Both cooks are entered on the post by hand, so that the test can see the kitchen take them
    // off it.
    router->GoOnPost(c, 1404);
  }
  // One cook waits without a stove and the other stands at one: both places must be cleared when
  // patience runs out.
  kitchen->WorkWaitList.emplace_back(waiting);
  kitchen->WorkSeatList[0]->WorkCharacter = engine::Handle<Character>(atStove);
  // Two seconds short of the limit nobody has left. The three seconds after it end one second past
  // the limit, which leaves some slack on both sides.
  Frames(kSecond * static_cast<int>(Kitchen::kCookPatience - 2));
  EXPECT_TRUE(kitchen->HoldsCharacter(waiting));
  EXPECT_EQ(kitchen->WorkSeatList[0]->WorkCharacter.get(), atStove) << "the last cook waits at its stove a while";
  Frames(kSecond * 3);
  for (Character* c : {waiting, atStove}) {
    EXPECT_FALSE(kitchen->HoldsCharacter(c));
    EXPECT_FALSE(router->Post(1404)->Holds(c->id));
    EXPECT_NE(c->postId, 1404) << "nobody to cook for: the router sends no cook back";
  }
  EXPECT_EQ(kitchen->NowWorkNumber(), 0);
}

TEST_F(KitchenWaits, AnEaterNoCookComesForHelpsItselfToAPlate) {
  G::dc().GetItems(G::FOOD) = Currency(10);
  // These totals keep running, so the test compares with what they were before the meal.
  const double spent = ProductionStats::Get("foodSpent"), meals = ProductionStats::Get("meals");
  someone->behaviorType = CharBehaviorType::Eat;
  someone->postId = RaftCharPathManager::kEatPlace;
  Line(eat, someone);
  Frames(kSecond * static_cast<int>(Kitchen::kSelfServeAfter - 2));
  EXPECT_TRUE(eat->IsHasUser(someone->transform()));
  EXPECT_FALSE(someone->IsKitchenWait);
  Frames(kSecond * 3);
  // The plate may be in hand or the eater may already have left the line, depending on how far it
  // got in these three seconds.
  EXPECT_TRUE(someone->IsKitchenWait || !eat->IsHasUser(someone->transform())) << "it has taken its plate";
  // Self-service costs one ordinary portion, and the spending total and the Food count must agree
  // on it.
  EXPECT_DOUBLE_EQ(ProductionStats::Get("foodSpent"), spent + kitchen->KitchenUseFood());
  EXPECT_EQ(G::dc().GetItems(G::FOOD), Currency(10 - kitchen->KitchenUseFood()));
  // The meal is counted when it has been eaten, so the total is read some seconds after the plate
  // was taken.
  Frames(kSecond * 15);
  EXPECT_DOUBLE_EQ(ProductionStats::Get("meals"), meals + 1);
}

TEST_F(KitchenWaits, EatersAtAnEmptyFridgeRestInTheCampAfterAMinute) {
  G::dc().GetItems(G::FOOD) = Currency(0);
  someone->behaviorType = CharBehaviorType::Eat;
  someone->postId = RaftCharPathManager::kEatPlace;
  Line(eat, someone);
  // As with the other waits, the line is checked two seconds before the limit and one second after
  // it.
  Frames(kSecond * static_cast<int>(Kitchen::kNoFoodPatience - 2));
  EXPECT_TRUE(eat->IsHasUser(someone->transform()));
  Frames(kSecond * 3);
  EXPECT_FALSE(eat->IsHasUser(someone->transform()));
  EXPECT_TRUE(RaftCharPathManager::Instance()->InCamp(someone));
  // The survivor keeps note of what it rests from, and must count as resting in the camp and not
  // as stranded.
  EXPECT_EQ(someone->restingFor, CharBehaviorType::Eat);
  EXPECT_FALSE(RaftCharPathManager::Instance()->IsStranded(someone));
}

// A cook given a stove while it still walks in is the kitchen's cook from then on: the kitchen's
// next model does not send it walking in again, away from its stove, and the eater is served.
TEST_F(KitchenWaits, ACookGivenAStoveOnItsWayInStaysAtItWhenTheKitchenChangesItsModel) {
  G::dc().GetItems(G::FOOD) = Currency(100);
  const double meals = ProductionStats::Get("meals");
  someone->behaviorType = CharBehaviorType::Eat;
  someone->postId = RaftCharPathManager::kEatPlace;
  Line(eat, someone);
  Character* cook = Spawn(SurvivorType::Chef);
  cook->behaviorType = CharBehaviorType::Work;
  cook->workType = WorkType::Chef;
  ASSERT_TRUE(kitchen->Into(cook, CharBehaviorType::Work, WorkType::Chef));
  // Looks through all the stoves, since the kitchen chooses which one the cook gets.
  auto atStove = [&] {
    return std::any_of(kitchen->WorkSeatList.begin(), kitchen->WorkSeatList.end(),
                       [cook](const auto& s) { return s->WorkCharacter.get() == cook; });
  };
  // Stops at the first frame with the cook at a stove, which catches it soon after it was sent in.
  for (int i = 0; i < kSecond && !atStove(); ++i) Frames(1);
  ASSERT_TRUE(atStove());
  // A cook left in the list of those walking in would be sent in again by the model change below.
  EXPECT_TRUE(std::none_of(kitchen->CharacterIntoList.begin(), kitchen->CharacterIntoList.end(),
                           [cook](const auto& p) { return p.first.get() == cook; }))
      << "no longer walking in";
  kitchen->level = 2;
  kitchen->ChangeModel();
  // Long enough to fetch, cook, serve and eat. The meal count rises by one only if the cook
  // carried on at its stove.
  Frames(kSecond * 45);
  EXPECT_DOUBLE_EQ(ProductionStats::Get("meals"), meals + 1);
}
