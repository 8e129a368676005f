// Material catching in world 1: the hook's timings, what a catch adds, porter loads, the pile
// models, metal batches, and five minutes of the loop checked against its own counts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Log.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/buildings/BuildAttribute.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/catchmaterial/CatchMaterial.h"
#include "game/buildings/warehouse/Warehouse.h"
#include "game/core/CurrentWorld.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
// Runs material catching in a started world, from the hook through the piles to the porters and
// the warehouse. Some tests step the simulation at 60 frames a second and wait for a counter to
// change; others call the building's methods directly with chosen piles and room levels. Catches
// raise the piles, porters take loads from them, and the warehouse credits what arrives, so the
// long test can balance these counts against each other. Start must run before the building
// pointer is used.
class CatchMaterialTest : public driftholm::testing::WorldFixture {
 protected:
  // This is a separate call and not part of SetUp because some tests must write saved unit levels
  // before the world starts and reads them.
  void Start() {
    StartWorld();
    m = dynamic_cast<CatchMaterial*>(BuildManager::Instance()->GetBuild(11));
    ASSERT_NE(m, nullptr);
  }
  // Steps until the first catch post holds a catcher waiting for its next hook.
  CatchMaterialPostSeat* Catcher() {
    // Gives up after 3600 frames, one minute of play, and returns null, so callers check the
    // result. Only the first post is watched. An empty wood handle means that its next throw is
    // still to come, which lets a test change values before it.
    for (int i = 0; i < 60 * 60; ++i) {
      auto& post = *m->catchWorkSeats.front();
      if (post.seatState == SeatState::Using && post.user && post.animationEnd && !post.wood) return &post;
      Frames(1);
    }
    return nullptr;
  }
  CatchMaterial* m = nullptr;
};
}  // namespace

TEST_F(CatchMaterialTest, TheHookOrTheTimerDecidesWhenACatchCompletes) {
  Start();
  struct Case {
    float catchTime;
    float seconds;  // from the throw to the catch
  };
  // The time taken is not simply the configured one: 3 seconds gives 3, but 4 gives 4.25 and 0.6
  // gives 0.8.
  const Case cases[] = {{3.0f, 3.0f}, {4.0f, 4.25f}, {0.6f, 0.8f}};
  for (const auto& c : cases) {
    CatchMaterialPostSeat* post = Catcher();
    ASSERT_NE(post, nullptr);
    // Set while the catcher is still waiting, so that the coming throw already uses it.
    m->WorkTime->value = c.catchTime;
    // Wait for the throw, then count frames to the catch.
    int frames = 0;
    // The post getting its piece of debris marks the throw. Ten seconds without one fails the row.
    while (!post->wood && frames < 600) {
      Frames(1);
      ++frames;
    }
    ASSERT_TRUE(post->wood) << "no debris within reach";
    const int before = m->woodCatches;
    // Counting starts again at the throw, so the wait for debris is not part of the measured time.
    frames = 0;
    while (m->woodCatches == before && frames < 60 * 30) {
      Frames(1);
      ++frames;
    }
    // The tolerance of 0.06 seconds is between three and four frames.
    EXPECT_NEAR(frames / 60.0, c.seconds, 0.06) << "catch time " << c.catchTime;
  }
}

TEST_F(CatchMaterialTest, ACatchAddsTheWeightWithTheCatchersBonusTimesTheIncomeMarkup) {
  Start();
  CatchMaterialPostSeat* post = Catcher();
  ASSERT_NE(post, nullptr);
  // A weight of 10 with a bonus of 0.25 would add 2.5, but the bonus counts as 2, so the pile
  // should grow by 12 times the markup.
  post->weight->value = 10;
  Character* c = post->user->gameObject()->GetComponent<Character>();
  c->goodsGainAStat.value = 0.25f;
  const Currency pile = m->woodPileCount;
  const int before = m->woodCatches;
  // Stops at the first catch, since a second one would add to the pile and spoil the sum.
  for (int i = 0; i < 60 * 30 && m->woodCatches == before; ++i) Frames(1);
  ASSERT_EQ(m->woodCatches, before + 1);
  Currency expected = pile;
  expected.Add(Currency((10 + 2) * GameManager::Instance()->GetIncomeMarkup()));
  EXPECT_EQ(m->woodPileCount, expected);
  // The pile is saved with the catch itself, as the text of its whole number.
  EXPECT_EQ(PlayerPrefsDictionary::GetString(CatchMaterial::kWoodPileKey, ""), m->woodPileCount.GetValueIntNumber());
}

TEST_F(CatchMaterialTest, EveryCatchReportsOneCaughtMaterialToTheMissions) {
  Start();
  int reports = 0;
  // The handler is shared by the whole game and the replacement refers to a local counter, so the
  // old one is put back before the assertion that could leave the test early.
  const auto missions = GameOutlets::Get().updateMission;
  GameOutlets::Get().updateMission = [&](ConditionType type, const Currency& amount, int target) {
    if (type != ConditionType::CaughtMaterial) return;
    EXPECT_EQ(amount, Currency(1));
    EXPECT_EQ(target, -999);
    ++reports;
  };
  const int before = m->woodCatches;
  // Waits for three catches but compares with the real number, as the last frame might bring more
  // than one.
  for (int i = 0; i < 60 * 60 && m->woodCatches < before + 3; ++i) Frames(1);
  GameOutlets::Get().updateMission = missions;
  ASSERT_GE(m->woodCatches, before + 3);
  EXPECT_EQ(reports, m->woodCatches - before);
}

TEST_F(CatchMaterialTest, APorterTakesMetalFirstAndTopsUpWithWood) {
  Start();
  struct Case {
    int metal, wood;
    bool metalTrip;
    int takesMetal, takesWood, metalLeft, woodLeft;
  };
  // The load limit is 10. With 1 metal and 50 wood a metal trip takes the 1 and fills up with 9
  // wood, leaving 41; with 30 metal the load is full before any wood is taken.
  const Case cases[] = {
      {1, 50, true, 1, 9, 0, 41},
      {0, 4, false, 0, 4, 0, 0},
      {30, 50, true, 10, 0, 20, 50},
      {0, 0, false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    m->metalPileCount = Currency(c.metal);
    m->woodPileCount = Currency(c.wood);
    auto load = m->TakeFromPiles(c.metalTrip, Currency(10));
    EXPECT_EQ(load[ResourcesType::Metal], Currency(c.takesMetal)) << c.metal << "/" << c.wood;
    EXPECT_EQ(load[ResourcesType::Wood], Currency(c.takesWood)) << c.metal << "/" << c.wood;
    EXPECT_EQ(m->metalPileCount, Currency(c.metalLeft));
    EXPECT_EQ(m->woodPileCount, Currency(c.woodLeft));
  }
}

TEST_F(CatchMaterialTest, PortersCarryOnlyWhatTheRoomsOfItsKindCanTake) {
  // Written before Start, so the world comes up with the metal room already built.
  PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(120201, UpgradeManager::unitSave, 1), 1);
  Start();
  Frames(90);
  auto* w = dynamic_cast<Warehouse*>(BuildManager::Instance()->GetBuild(12));
  ASSERT_NE(w, nullptr);
  struct Case {
    const char* what;
    int wood, metal;
    bool woodFull, metalFull;
    bool trip;
    int takesMetal, takesWood;
  };
  // A full room blocks its own kind only. With the wood rooms full the porter leaves with 1 metal
  // and nine places unused, and with the metal room full the same piles give 10 wood.
  const Case cases[] = {
      {"metal first, topped up with wood", 50, 1, false, false, true, 1, 9},
      {"wood rooms full: the metal alone", 50, 1, true, false, true, 1, 0},
      {"wood rooms full and no metal: no trip", 50, 0, true, false, false, 0, 0},
      {"the metal room full: a wood trip", 50, 1, false, true, true, 0, 10},
      {"everything full: no trip", 50, 5, true, true, false, 0, 0},
      {"empty piles: no trip", 0, 0, false, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    // Rooms are set to exactly full or empty, so what a porter may carry depends on the row alone.
    for (auto& r : w->resourceCanvasGroup) {
      const bool full = r->resourcesType == ResourcesType::Wood ? c.woodFull : c.metalFull;
      r->baseStorageCount = full ? r->baseStorageSize : Currency(0);
    }
    m->woodPileCount = Currency(c.wood);
    m->metalPileCount = Currency(c.metal);
    EXPECT_EQ(m->HasLoadWithRoom(), c.trip) << c.what;
    if (!c.trip) continue;
    // The trip counts as a metal trip only if there is metal and a room to take it.
    auto load = m->TakeFromPiles(c.metal > 0 && !c.metalFull, Currency(10));
    EXPECT_EQ(load[ResourcesType::Metal], Currency(c.takesMetal)) << c.what;
    EXPECT_EQ(load[ResourcesType::Wood], Currency(c.takesWood)) << c.what;
  }
}

TEST_F(CatchMaterialTest, APileHoldsNoMoreThanTheRoomsOfItsKindAndACatchStillCounts) {
  Start();
  Frames(90);
  auto* w = dynamic_cast<Warehouse*>(BuildManager::Instance()->GetBuild(12));
  ASSERT_NE(w, nullptr);
  const Currency cap = w->Capacity(ResourcesType::Wood);
  ASSERT_GT(cap, Currency(10));
  // Leaves room for exactly three, so a catch of ten has to be cut short.
  m->woodPileCount = Currency::GetDistanceValue(cap, Currency(3));
  const int catches = m->woodCatches;
  // Called directly without a catcher, so no survivor's bonus enters the amount.
  m->WorkEnd(0, nullptr, 10);
  EXPECT_EQ(m->woodPileCount, cap) << "three of the ten fit";
  m->WorkEnd(0, nullptr, 10);
  EXPECT_EQ(m->woodPileCount, cap);
  EXPECT_EQ(m->woodCatches, catches + 2) << "the catches happened all the same";
  // Goods handed back by a porter meet the same limit as a catch.
  m->ReturnToPile(ResourcesType::Wood, Currency(5));
  EXPECT_EQ(m->woodPileCount, cap);
  EXPECT_EQ(m->PileRoom(ResourcesType::Wood), Currency(0));
}

TEST_F(CatchMaterialTest, PileModelsFollowThePileAndAWeightOfZeroShowsOne) {
  struct Case {
    int pile;
    float weight;
    int models;
    int shown;
  };
  // 250 at a weight of 100 shows two models. 50 would come to none but still shows one, and 10000
  // stops at five although six models exist. A weight of 0 gives one as well.
  const Case cases[] = {{250, 100, 6, 2}, {50, 100, 6, 1}, {10000, 100, 6, 5}, {250, 0, 6, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(CatchMaterial::StackingCount(Currency(c.pile), c.weight, c.models), c.shown) << c.pile << " " << c.weight;
  }
}

TEST_F(CatchMaterialTest, MetalComesEveryNCatchesOnceTheMetalRoomExists) {
  Start();
  m->catchMaterialCount = 10;
  m->catchMaterialMetalCount = 1;
  m->metalPileCount.Clean();
  m->materWarehouseUnlock = false;
  // Fifteen catches are more than one batch of ten. If they counted towards the first metal, it
  // would come at the fifth catch after the room opens instead of the tenth.
  for (int i = 0; i < 15; ++i) m->WorkEnd(110201, nullptr, 1);
  EXPECT_EQ(m->metalPileCount, Currency(0)) << "no metal before the room, and no count towards it";
  m->MaterWarehouseUnlock();
  for (int i = 1; i <= 25; ++i) {
    m->WorkEnd(110201, nullptr, 1);
    // Whole division gives the steps: 0 up to catch 9, 1 from 10 to 19 and 2 from 20 to 25.
    EXPECT_EQ(m->metalPileCount, Currency(i / 10)) << i;
  }
}

TEST_F(CatchMaterialTest, FiveMinutesOfTheLoopAddUpToItsCatches) {
  // The metal room is built, so metal comes too.
  PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(120201, UpgradeManager::unitSave, 1), 1);
  Start();
  Frames(90);
  ASSERT_TRUE(m->materWarehouseUnlock);
  auto* w = dynamic_cast<Warehouse*>(BuildManager::Instance()->GetBuild(12));
  // Without bonuses each catch weighs the same, so the total is simply catches times weight times
  // markup.
  for (Character* c : CharacterManager::Instance()->Survivors()) c->goodsGainAStat.value = 0;
  const Currency startWood = G::dc().GetItems("Wood");
  const int markup = GameManager::Instance()->GetIncomeMarkup();
  const int weight = static_cast<int>(m->catchWorkSeats.front()->weight->value);
  const Currency startPile = m->woodPileCount;
  // 300 rounds of 60 frames are five minutes of play.
  for (int s = 0; s < 300; ++s) Frames(60);
  ASSERT_GT(m->woodCatches, 0);
  ASSERT_GT(m->porterTrips, 0);
  EXPECT_EQ(m->woodCaught, Currency(m->woodCatches * weight * markup));
  // The division comes first, so an unfinished batch adds no metal.
  EXPECT_EQ(m->metalCaught, Currency(m->woodCatches / m->catchMaterialCount * m->catchMaterialMetalCount));
  // What was caught is in the wallet, on the piles or on its way.
  Currency carried;
  // Porters may be under way when the clock stops, and their loads are in neither the piles nor
  // the wallet.
  for (Character* c : CharacterManager::Instance()->Survivors()) {
    for (const auto& [type, amount] : c->GetCurResource()) {
      if (type == ResourcesType::Wood) carried.Add(amount);
    }
  }
  Currency accounted = w->woodCredited;
  accounted.Add(m->woodPileCount);
  accounted.Add(carried);
  Currency caught = m->woodCaught;
  // The wood lying on the pile at the start is carried off like the rest, so it belongs on this
  // side of the balance.
  caught.Add(startPile);
  EXPECT_EQ(accounted, caught);
  Currency wallet = startWood;
  wallet.Add(w->woodCredited);
  EXPECT_EQ(G::dc().GetItems("Wood"), wallet);
  EXPECT_EQ(w->Stock(ResourcesType::Wood), G::dc().GetItems("Wood")) << "the rooms mirror the wallet";
  EXPECT_EQ(w->Stock(ResourcesType::Metal), G::dc().GetItems("Metal"));
}

TEST_F(CatchMaterialTest, PortersWithoutACartOrAPostAreSentBackToWork) {
  Start();
  Frames(90);
  auto* w = dynamic_cast<Warehouse*>(BuildManager::Instance()->GetBuild(12));
  ASSERT_FALSE(w->queueWarehouseSeats_Wood.empty());
  // Adds the survivor only if the world does not have one with this unique id yet.
  if (SurvivorManager::Instance()->GetSurvivorIdByUniqueId(801) < 0) SurvivorManager::Instance()->AddSurvivor(1, 0, 801);
  Character* c = CharacterManager::Instance()->GetCharacter(801, SurvivorType::Porter, "Test", "Char_chef_1");
  c->transform()->SetPosition(w->transform()->position());
  c->behaviorType = CharBehaviorType::Work;
  // The load makes the check on the credited wood mean something: these five must not reach the
  // wallet.
  c->AddTakeResources(ResourcesType::Wood, Currency(5));
  // At the warehouse without a cart: nothing to park, so it unloads nothing and goes back.
  engine::Log::Clear();
  w->Into(c, CharBehaviorType::Work, WorkType::Porter);
  // Waits up to 20 seconds for the logged message, since the porter first has to get to the post.
  for (int i = 0; i < 60 * 20 && !engine::Log::Contains("捕捞搬运没有车"); ++i) Frames(1);
  EXPECT_TRUE(engine::Log::Contains("捕捞搬运没有车"));
  for (const auto& post : w->queueWarehouseSeats_Wood) EXPECT_NE(post->user.get(), c->transform()) << "the post is free again";
  EXPECT_EQ(w->woodCredited, Currency(0));
  // Back at the material building without a post of its own: it is put to work again.
  engine::Log::Clear();
  m->PorterReturnCart(c);
  EXPECT_TRUE(engine::Log::Contains("搬运工不正确"));
  EXPECT_FALSE(m->HoldsCharacter(c));
}

TEST_F(CatchMaterialTest, WorldOneKeepsItsKeysAndOtherWorldsKeepTheirPilesApart) {
  struct Case {
    int world;
    const char* key;
  };
  // World 1 uses the bare key, while the others add their number, so piles saved in world 2 and
  // world 7 cannot overwrite each other.
  const Case cases[] = {{1, "FloatingObjectWoodPileCount"}, {2, "FloatingObjectWoodPileCount_World2"},
                        {7, "FloatingObjectWoodPileCount_World7"}};
  for (const auto& c : cases) {
    SetActiveWorld(c.world);
    EXPECT_EQ(CatchMaterial::PileKey(CatchMaterial::kWoodPileKey), c.key);
  }
  // The active world is set globally, and world 7 would otherwise stay active after the loop.
  SetActiveWorld(0);
}
