// The rules of the fish building, the kitchen and the bedroom that need no world: the fishing
// loop's jumps, seat and place counts, the porters' dispatch, the breeding pool's scoops and the
// bed choice.
#include <gtest/gtest.h>

#include <cmath>

#include "game/buildings/bedroom/Bedroom.h"
#include "game/buildings/catchfish/CatchFish.h"
#include "game/buildings/kitchen/Kitchen.h"

using namespace driftholm;

// Feeds small tables of hand-picked numbers to the buildings' static rule functions and compares
// the answers, so the outcomes depend on the arguments alone. Two cases keep state between calls.
// The fishing one steps its own seat clock and timeline at 60 frames a second and applies the
// jumps it is told to make. The breeding one takes a bare pool object through promise, take and
// end, in that order. The tables hold the edges: zero, negative and fractional values, and more
// than there is room for.
TEST(FishingLoop, TheTimelineLoopsWhileTheCycleIsLongAndItsTailEndsWithTheCycle) {
  struct Case {
    float W, D;
    bool loops;
  };
  for (const Case c : {Case{30, 20, true}, Case{10, 20, false}, Case{60, 13.567f, true}}) {
    // For W 30 and D 20 the loop part runs from 3.81 to 8.11 and the tail after it lasts 11.89, so
    // realEnd is 18.11: leaving the loop then brings the tail to its end at 30.
    const float start = 155.0f / 814 * c.D, end = 330.0f / 814 * c.D, realEnd = c.W - (c.D - end);
    // A timeline longer than the cycle plays faster to fit it.
    const float speed = c.D > c.W ? c.D / c.W : 1.0f;
    const float dt = 1.0f / 60;
    float seat = 0, timeline = 0;
    int jumps = 0;
    while (seat + dt < c.W) {
      seat += dt;
      timeline = std::min(timeline + dt * speed, c.D);
      // A negative answer means play on. Any other answer is the new timeline time, which has to
      // lie inside the loop part.
      const float to = CatchFish::LoopJumpTime(timeline, seat, start, end, realEnd, c.W, c.D);
      if (to >= 0) {
        EXPECT_TRUE(std::abs(to - start) < 1e-4f || (to > start && to <= end)) << "W " << c.W;
        timeline = to;
        ++jumps;
      }
    }
    EXPECT_EQ(jumps > 0, c.loops) << "W " << c.W << " D " << c.D;
    // The tail ends as the cycle does, within a frame.
    EXPECT_NEAR(timeline, c.D, 2 * dt * speed) << "W " << c.W << " D " << c.D;
  }
}

TEST(FishingSeats, SeatsAndThePostTakeTheSameWholePart) {
  struct Case {
    float value;
    int places, seats;
  };
  // The value is cut down to a whole number, then held between zero and the places: 3.7 gives 3 of
  // 11 but 2 of 2, and -1 gives 0.
  for (const Case c : {Case{3.7f, 11, 3}, Case{3.7f, 2, 2}, Case{0.99f, 5, 0}, Case{-1, 5, 0}, Case{5, 0, 0}}) {
    EXPECT_EQ(CatchFish::FishingSeatsFor(c.value, c.places), c.seats) << c.value << " of " << c.places;
  }
}

TEST(FishPorters, ALoadFitsWhenSomeUnlockedSlotsCarryFits) {
  const std::map<int, int> carry{{0, 2}, {1, 5}};
  struct Case {
    float storage;
    int slots;
    bool fits;
  };
  // One unlocked slot with a small enough load will do: 3 in store covers slot 0's load of 2
  // though not slot 1's 5, while 1.5 covers neither.
  for (const Case c : {Case{3, 2, true}, Case{1.5f, 2, false}, Case{5, 2, true}, Case{3, 0, false}}) {
    EXPECT_EQ(CatchFish::CanCarry(carry, c.slots, Currency(c.storage)), c.fits) << c.storage << " with " << c.slots;
  }
  // Slot 1 alone (slot 0 not unlocked yet) carries 5.
  EXPECT_FALSE(CatchFish::CanCarry({{1, 5}}, 1, Currency(9)));
}

TEST(FishPorters, TheFrontOfTheLineLoadsWaitsOrLeaves) {
  using Call = CatchFish::PorterCall;
  struct Case {
    const char* what;
    bool kitchen, canLoad, canPorterFish;
    float storage, food;
    Call call;
  };
  const Case cases[] = {
      {"kitchen locked: the front goes where work is", false, true, true, 10, 0, Call::Leave},
      {"half a fish in store with a cart free loads", true, true, false, 0.5f, 0, Call::Dispatch},
      {"blocked, a full load fits: waits", true, false, true, 3, 5, Call::Wait},
      {"blocked, little fish, fridge low: waits", true, false, false, 0.5f, 1, Call::Wait},
      {"blocked, little fish, fridge stocked: leaves", true, false, false, 0.5f, 5, Call::Leave},
      {"blocked, no fish: leaves", true, false, false, 0, 0, Call::Leave},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        CatchFish::DispatchDecision(c.kitchen, c.canLoad, c.canPorterFish, Currency(c.storage), Currency(c.food), 1),
        c.call)
        << c.what;
  }
  // The same call without the last argument would have a cart free and plenty of fish, so the full
  // fridge must win over both.
  EXPECT_EQ(CatchFish::DispatchDecision(true, true, true, Currency(10), Currency(50), 1, true), Call::Leave)
      << "a full fridge takes no load";
}

TEST(BreedingPool, ABatchOfTenScoopedTwoAtATimeTakesFiveScoopsThenGrowsAgain) {
  CatchFishAquacultureArea pool;
  pool.baseStorageSize_Fish = std::make_shared<Attribute>("CatchFishPool130301");
  pool.baseStorageSize_Fish->UpdateBaseValue(10, 10);
  pool.baseStorageCount_Fish = pool.BatchSize();
  // The growing timer is put at its full time by hand, so that its return to zero at the end can
  // be seen.
  pool.postSeat.time = pool.workTime;
  pool.isTaking = true;
  int scoops = 0;
  float taken = 0;
  pool.GetPreTakeRes(0.2f);
  while (pool.baseStorageCount_Fish > 0.001f && scoops < 10) {
    taken += pool.GetTakeRes(0.2f);
    ++scoops;
    // Each take is promised beforehand. A fifth of the batch of 10 is 2, so the fifth take empties
    // the pool and no further promise is made.
    if (pool.HasLeft()) pool.GetPreTakeRes(0.2f);
  }
  EXPECT_EQ(scoops, 5);
  EXPECT_NEAR(taken, 10, 1e-4f);
  EXPECT_FALSE(pool.HasLeft());
  pool.endTaking();
  EXPECT_FALSE(pool.isTaking);
  EXPECT_EQ(pool.postSeat.time, 0);
  EXPECT_FALSE(pool.isReady()) << "it grows from nothing again";
}

TEST(KitchenTables, AFractionalTableValueGivesTheNextWholeNumberOfPlaces) {
  struct Case {
    float value;
    int places, eat;
  };
  // Here a part counts as a whole place: 2.5 gives 3, where the fishing seats would give 2. The
  // places still cap it, so 6 of 4 gives 4.
  for (const Case c : {Case{2.5f, 4, 3}, Case{6, 4, 4}, Case{0, 4, 0}, Case{1, 12, 1}, Case{-2, 4, 0}}) {
    EXPECT_EQ(Kitchen::EatPlacesFor(c.value, c.places), c.eat) << c.value << " of " << c.places;
  }
}

TEST(BedChoice, AFreePlaceFirstThenTheShortestLineAndNeverALockedBed) {
  using B = Bedroom::BedView;
  struct Case {
    const char* what;
    std::vector<B> beds;
    int bed;
    bool vacancy;
  };
  const Case cases[] = {
      {"two free places in bed 2, none in bed 1", {{true, false, 0}, {true, true, 0}}, 1, true},
      {"both full, 3 and 2 queued", {{true, false, 3}, {true, false, 2}}, 1, false},
      {"both full, 2 queued each: the earlier", {{true, false, 2}, {true, false, 2}}, 0, false},
      {"a locked bed 1 is never chosen", {{false, true, 0}, {true, false, 5}}, 1, false},
      {"no bed unlocked", {{false, true, 0}, {false, true, 0}}, -1, false},
  };
  for (const auto& c : cases) {
    // Starts as true so that the cases without a free place prove that ChooseBed writes the flag,
    // even when it returns -1.
    bool vacancy = true;
    EXPECT_EQ(Bedroom::ChooseBed(c.beds, vacancy), c.bed) << c.what;
    EXPECT_EQ(vacancy, c.vacancy) << c.what;
  }
}
