// The hand-over at a place: what becomes of the survivor at the front of a place's line, and what
// a porter's load brings into the wallet.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "game/actors/CQueue.h"
#include "game/actors/Character.h"
#include "game/buildings/ProductionStats.h"
#include "game/buildings/post/HandOver.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::engine::GameObject;
using driftholm::engine::Transform;
using driftholm::engine::Vec3;
using hand_over::Call;
using hand_over::Served;

namespace {
// Builds small waiting lines for the tests below. Someone who has arrived is put exactly on the
// place the line gave them, so a test chooses arrival by position and runs no walking frames.
class HandOverTest : public driftholm::testing::WorldFixture {
 protected:
  // A line of three places, front first.
  CQueue* MakeLine() {
    auto* go = GameObject::Create("Line");
    for (int i = 0; i < 3; ++i) {
      auto* p = GameObject::Create("Place" + std::to_string(i));
      p->transform()->SetParent(go->transform(), false);
      // The places run along negative x: 0, -1 and -2. Being children of the line object, they
      // exist before the CQueue is added to it.
      p->transform()->SetLocalPosition({-static_cast<float>(i), 0, 0});
    }
    return go->AddComponent<CQueue>();
  }
  // Someone joining the line, standing on its place or still far from it.
  Transform* Join(CQueue* line, const std::string& name, bool survivor, bool arrived) {
    auto* go = GameObject::Create(name);
    if (survivor) go->AddComponent<Character>();
    Transform* place = line->Enqueue(go->transform(), QueueMove{});
    // Enqueue may give no place, so the result is tested before its position is read. The far spot
    // at x = -20 lies 18 units beyond the last place at -2, so nobody there can pass for arrived.
    go->transform()->SetPosition(arrived && place ? place->position() : Vec3{-20, 0, 0});
    return go->transform();
  }
};
}  // namespace

// Each row runs one ServeFront call on a fresh line of two. The callbacks record what they were
// given, so the result, the hand-over, the turning away and the state of the line are checked
// separately.
TEST_F(HandOverTest, TheFrontOfALineIsPlacedWaitsOrIsTurnedAwayAsThePlaceDecides) {
  struct Case {
    const char* what;
    bool arrived;     // the front stands on its place
    bool survivor;    // the front is a survivor
    Call call;        // what the place says
    int place;        // the free place it finds
    Served served;
    bool given;       // handed to that place
    bool sentAway;    // turned away
    bool stillFront;  // still at the front of the line afterwards
    bool asked;       // the place was asked at all
  };
  // Served::Nothing does not mean that the line is unchanged. A busy or waiting place keeps its
  // front, but a front without a Character is dropped from the line although nobody was served. A
  // front still walking is not even asked about, so its answer of Take has no effect.
  const Case cases[] = {
      {"a load accepted at a free place", true, true, Call::Take, 1, Served::Placed, true, false, false, true},
      {"every place busy", true, true, Call::Take, -1, Served::Nothing, false, false, true, true},
      {"the place waits (nothing to carry)", true, true, Call::Wait, 0, Served::Nothing, false, false, true, true},
      {"a full place turns it away", true, true, Call::TurnAway, 0, Served::TurnedAway, false, true, false, true},
      {"still walking to the front", false, true, Call::Take, 0, Served::Nothing, false, false, true, false},
      {"a front that is no survivor", true, false, Call::Take, 0, Served::Nothing, false, false, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CQueue* line = MakeLine();
    Transform* front = Join(line, "Front", k.survivor, k.arrived);
    // The second one is left far from its place, which shows that serving depends on the arrival
    // of the front alone and that one call does not go on to the next in line.
    Transform* next = Join(line, "Next", true, false);
    bool asked = false;
    std::vector<std::pair<int, Character*>> given;
    std::vector<Character*> away;
    const Served served = hand_over::ServeFront(
        line,
        [&] {
          asked = true;
          return k.call;
        },
        [&] { return k.place; }, [&](int place, Character* c) { given.emplace_back(place, c); },
        [&](Character* c) { away.push_back(c); });
    EXPECT_EQ(served, k.served);
    EXPECT_EQ(asked, k.asked);
    // This is null in the row whose front is no survivor. That row expects both records to be
    // empty, so the null is never compared with a recorded survivor.
    Character* who = front->gameObject()->GetComponent<Character>();
    if (k.given) {
      ASSERT_EQ(given.size(), 1u);
      EXPECT_EQ(given[0], std::make_pair(k.place, who));
    } else {
      EXPECT_TRUE(given.empty());
    }
    // Comparing the whole list also catches a survivor turned away twice, or one turned away after
    // being placed.
    EXPECT_EQ(away, k.sentAway ? std::vector<Character*>{who} : std::vector<Character*>{});
    EXPECT_EQ(line->IsHasUser(front), k.stillFront);
    EXPECT_EQ(line->GetFirstUser(), k.stillFront ? front : next) << "the one behind moves up once the front goes";
  }
}

// Both callbacks set the same flag, so a null line has to return before it looks for a free place,
// not just before it hands someone over.
TEST_F(HandOverTest, APlaceWithNoLineOrAClosedOneServesNobody) {
  bool touched = false;
  const auto place = [&] {
    touched = true;
    return 0;
  };
  EXPECT_EQ(hand_over::ServeFront(nullptr, place, [&](int, Character*) { touched = true; }), Served::Nothing);
  EXPECT_FALSE(touched);
}

TEST_F(HandOverTest, TheFirstOpenPlaceIsTheLowestOneThatMayTakeSomeone) {
  const std::vector<bool> open{false, true, true};
  // Index 0 is refused and both 1 and 2 are open, so 1 proves that the search runs upwards and
  // stops at the first match.
  EXPECT_EQ(hand_over::FirstOpen(open.size(), [&](std::size_t i) { return open[i]; }), 1);
  EXPECT_EQ(hand_over::FirstOpen(open.size(), [](std::size_t) { return false; }), -1);
  // The predicate would accept any index, so -1 can come only from the count of zero.
  EXPECT_EQ(hand_over::FirstOpen(0, [](std::size_t) { return true; }), -1) << "a place with no posts";
}

TEST_F(HandOverTest, OnlyTheKindsALoadHoldsSomethingOfAreHandedOverInTheLoadsOrder) {
  // A std::map is walked in key order, so the load's order is that of the enum values and not the
  // order written here. Metal with 0 lies among kinds that do hold something and has to be
  // skipped.
  const std::map<ResourcesType, Currency> load{
      {ResourcesType::Wood, Currency(3)}, {ResourcesType::Metal, Currency(0)}, {ResourcesType::Food, Currency(0.5f)}};
  std::vector<std::pair<ResourcesType, float>> taken;
  hand_over::ForEachCarried(load, [&](ResourcesType what, const Currency& amount) {
    // 3 and 0.5 have exact binary forms, which is why the floats can be compared with plain
    // equality below.
    taken.emplace_back(what, static_cast<float>(amount.GetValueFloat()));
  });
  const std::vector<std::pair<ResourcesType, float>> want{{ResourcesType::Wood, 3.0f}, {ResourcesType::Food, 0.5f}};
  EXPECT_EQ(taken, want) << "an empty kind is no hand-over; half a fish is";
}

TEST_F(HandOverTest, FoodCarriedInCountsOnlyWhereTheWalletTakesIt) {
  // The counters may hold amounts from earlier tests, and the checks below need a start from zero.
  ProductionStats::Reset();
  // This has to come before Instance() further down, which brings the manager into being. From
  // then on the case without a wallet can no longer be tried.
  ASSERT_EQ(Existing<GameManager>(), nullptr);
  EXPECT_FALSE(hand_over::CreditFood(Currency(4)));
  EXPECT_EQ(ProductionStats::Get("foodCredited"), 0) << "no wallet: nothing counted as credited";

  ASSERT_NE(GameManager::Instance(), nullptr);
  // The wallet is read first so that the check measures the gain and does not depend on the
  // starting amount.
  const Currency before = G::dc().GetItems(G::FOOD);
  EXPECT_TRUE(hand_over::CreditFood(Currency(2.5f)));
  EXPECT_EQ(G::dc().GetItems(G::FOOD), before + Currency(2.5f));
  // The total is 2.5 and not 6.5, so the 4 refused earlier was not added afterwards.
  EXPECT_DOUBLE_EQ(ProductionStats::Get("foodCredited"), 2.5);
}
