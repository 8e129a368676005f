// The floating debris: which net a piece joins, the spawn intervals, waves and their edge data.
#include <gtest/gtest.h>

#include <set>

#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "game/buildings/catchmaterial/CatchFloatingObj.h"
#include "game/core/GameSceneData.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
// Tests a debris spawner in a world built by hand: four nets, four storage lines and three marker
// points, with no game scene loaded. Pieces are placed by the tests and sent to join a queue, and
// the net each one ends up in is read back from the queues. The timing tests load level records,
// then push the spawner's clocks forward and look at the interval it draws next. SetUp and
// TearDown can be run by hand as a pair, which the table test uses to start each row afresh.
class CatchFloatingObjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PrefStore::SetCurrent(store.get());
    driftholm::testing::ResetGameStatics();
    rt = std::make_unique<engine::Runtime>();
    auto* go = engine::GameObject::Create("FloatingObjParent");
    spawner = go->AddComponent<CatchFloatingObj>();
    for (int lane = 0; lane < 4; ++lane) spawner->cQueues.emplace_back(Line("Net", lane, -4));
    for (int lane = 0; lane < 4; ++lane) spawner->storageCQueues.emplace_back(Line("Storage", lane, 2));
    auto point = [](const char* name, float z) {
      auto* p = engine::GameObject::Create(name);
      p->transform()->SetPosition({0, 0, z});
      return engine::Handle<engine::Transform>(p->transform());
    };
    spawner->startPos = point("Start", 10);
    spawner->stopPos = point("Stop", -4);
    spawner->OutPos = point("Out", -12);
  }
  // The runtime goes first, while the store is still current, and only then are the statics reset
  // and the store detached.
  void TearDown() override {
    rt.reset();
    driftholm::testing::ResetGameStatics();
    engine::PrefStore::SetCurrent(nullptr);
  }
  // Builds a queue with three places, one unit apart towards negative z, so an ordinary line has
  // room for three. The object stays inactive until the places and both flags are set, so the
  // queue wakes up with its final layout.
  CQueue* Line(const char* kind, int lane, float z) {
    auto* go = engine::GameObject::Create(std::string(kind) + "_" + std::to_string(lane), false);
    go->transform()->SetPosition({-2.0f * lane, 0, z});
    for (int k = 0; k < 3; ++k) {
      auto* place = engine::GameObject::Create("Place_" + std::to_string(k));
      place->transform()->SetParent(go->transform(), false);
      place->transform()->SetLocalPosition({0, 0, -1.0f * k});
    }
    auto* q = go->AddComponent<CQueue>();
    q->backToFront = false;
    q->expand = false;
    go->SetActive(true);
    return q;
  }
  // The spawner's list keeps the piece alive, and the returned pointer is only borrowed from it.
  // The x position matches the net of the same lane, as Line also puts lanes 2 units apart.
  FloatingObj* Piece(int lane) {
    auto* go = engine::GameObject::Create("Debris");
    go->transform()->SetPosition({-2.0f * lane, 0, -4});
    auto p = std::make_shared<FloatingObj>(go->transform());
    p->indexCQ = lane;
    spawner->floatingObjs.push_back(p);
    return p.get();
  }
  // The net a piece stands in, or -1.
  int NetOf(const FloatingObj* p) const {
    for (int i = 0; i < static_cast<int>(spawner->cQueues.size()); ++i) {
      if (spawner->cQueues[static_cast<std::size_t>(i)]->IsHasUser(p->transform.get())) return i;
    }
    return -1;
  }
  std::unique_ptr<engine::PrefStore> store = engine::PrefStore::InMemory();
  std::unique_ptr<engine::Runtime> rt;
  CatchFloatingObj* spawner = nullptr;
};
}  // namespace

TEST_F(CatchFloatingObjTest, APieceJoinsItsOwnNetOrTheNearestWithRoomOrDriftsPast) {
  struct Case {
    const char* what;
    int nets;
    std::vector<int> before;  // lanes of the pieces that arrive first
    int lane;
    int net;  // -1: drifts past
  };
  // With two nets active, net 0 holds three pieces and net 1, the last, holds two. So two earlier
  // pieces fill net 1, and {1, 1, 0, 0, 0} fills both.
  const Case cases[] = {
      {"its own net", 2, {}, 0, 0},
      {"its own net, the second", 2, {}, 1, 1},
      {"lane 2 takes net 1 while it has room", 2, {}, 2, 1},
      {"lane 2 takes net 0 once net 1 is full", 2, {1, 1}, 2, 0},
      {"lane 2 drifts past when both are full", 2, {1, 1, 0, 0, 0}, 2, -1},
      {"lane 3 always drifts past", 2, {}, 3, -1},
      {"no net when only one rail", 0, {}, 0, -1},
  };
  for (const auto& c : cases) {
    // Pieces stay in their queues, so without a new spawner one row's debris would take up the
    // room of the next.
    SetUp();
    spawner->SetCollectNet(c.nets);
    for (int lane : c.before) spawner->EntenQueue(Piece(lane));
    FloatingObj* p = Piece(c.lane);
    spawner->EntenQueue(p);
    EXPECT_EQ(NetOf(p), c.net) << c.what;
    // Joining also rewrites the piece's lane: one from lane 2 that is taken by net 1 must carry
    // index 1 afterwards.
    if (c.net >= 0) {
      EXPECT_EQ(p->indexCQ, c.net) << c.what;
    }
    TearDown();
  }
  // The last row has torn the fixture down; this gives the framework's own TearDown one to take
  // apart.
  SetUp();
}

TEST_F(CatchFloatingObjTest, TheLastActiveNetHoldsTwoTheOthersThree) {
  spawner->SetCollectNet(3);
  EXPECT_EQ(spawner->cQueues[0]->MaxCount(), 3);
  EXPECT_EQ(spawner->cQueues[1]->MaxCount(), 3);
  EXPECT_EQ(spawner->cQueues[2]->MaxCount(), 2);
  spawner->SetCollectNet(9);
  EXPECT_EQ(spawner->cQueueCount, 4) << "clamped to the lanes";
}

TEST_F(CatchFloatingObjTest, TheFirstIntervalMayReachTheTopOfTheRangeLaterOnesDoNot) {
  std::set<int> first, later;
  for (int run = 0; run < 300; ++run) {
    // A record holds the level, the range of ordinary intervals, the range of times until a wave
    // and the range of wave sizes. Here the interval is drawn from 2 to 4, and 300 runs give each
    // value ample chance to turn up.
    spawner->ApplyLevelData({{1, {2, 4}, {110, 120}, {7, 8}}}, 1);
    first.insert(static_cast<int>(spawner->createTimeR));
    spawner->time = 0;
    spawner->urgentTime = 0;  // no wave here
    // Passing the whole current interval as the step makes exactly one spawn due, after which the
    // next interval is drawn.
    spawner->UpdateFloatingObjs(spawner->createTimeR);
    later.insert(static_cast<int>(spawner->createTimeR));
  }
  EXPECT_EQ(first, (std::set<int>{2, 3, 4}));
  EXPECT_EQ(later, (std::set<int>{2, 3}));
}

TEST_F(CatchFloatingObjTest, AWaveGivesItsShortIntervalsThenQuiet) {
  spawner->ApplyLevelData({{1, {10, 11}, {50, 51}, {3, 3}}}, 1);
  ASSERT_EQ(spawner->urgentCreateCountR, 3);
  // 100 is past the 50 to 51 at which this record's wave is due, so the wave starts without
  // waiting for it.
  spawner->urgentTime = 100;
  int shortOnes = 0;
  for (int i = 0; i < 6; ++i) {
    spawner->time = 0;
    spawner->UpdateFloatingObjs(spawner->createTimeR);
    // Ordinary intervals here are at least 10, so anything under 2.01 can only come from the wave.
    if (spawner->createTimeR < 2.01f) ++shortOnes;
  }
  EXPECT_EQ(shortOnes, 3) << "three short intervals, then the wave is over";
}

TEST_F(CatchFloatingObjTest, AWaveOfNoPiecesAndNoRecordsAreSafe) {
  // A wave size of 0 is no wave, not a division by zero.
  spawner->ApplyLevelData({{1, {10, 11}, {5, 6}, {0, 0}}}, 1);
  EXPECT_EQ(spawner->urgentCreateCountR, 0);
  // A wave would be due from 5 or 6 on, so its size of 0 is what keeps the intervals normal.
  spawner->urgentTime = 100;
  for (int i = 0; i < 5; ++i) {
    spawner->time = 0;
    spawner->UpdateFloatingObjs(spawner->createTimeR);
    EXPECT_GE(spawner->createTimeR, 10) << "intervals stay normal";
  }
  // Without records the default timings stay.
  spawner->createTimeRange[0] = 10;
  spawner->createTimeRange[1] = 15;
  spawner->ApplyLevelData({}, 3);
  EXPECT_EQ(spawner->createTimeRange[0], 10);
  EXPECT_EQ(spawner->createTimeRange[1], 15);
  // A level without a record takes the first.
  spawner->ApplyLevelData({{1, {6, 7}, {5, 6}, {1, 1}}, {4, {8, 9}, {5, 6}, {1, 1}}}, 2);
  // Level 2 lies between the records for 1 and 4. The 6 is the lower bound of the first; the
  // second would have given 8.
  EXPECT_EQ(spawner->createTimeRange[0], 6);
}
