// Walking lines: where a newcomer goes, how the ranks close, who overtakes whom.
#include <gtest/gtest.h>

#include <map>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/actors/CQueue.h"

using namespace driftholm;
using engine::Transform;
using engine::Vec3;

namespace {
// The line has four places under a parent named Kitchen. Walks are only recorded, never carried
// out, so users stay where they are until a test moves them or the line puts them down directly.
class CQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Some tests look for a message in the log, so nothing from an earlier test may remain in it.
    engine::Log::Clear();
    rt = std::make_unique<engine::Runtime>();
    auto* building = engine::GameObject::Create("Kitchen");
    auto* line = engine::GameObject::Create("EatQueue");
    line->transform()->SetParent(building->transform(), false);
    // Front at x = 0, each place one unit further back along -x.
    for (int i = 0; i < 4; ++i) {
      auto* p = engine::GameObject::Create("Place" + std::to_string(i));
      p->transform()->SetParent(line->transform(), false);
      p->transform()->SetLocalPosition({-static_cast<float>(i), 0, 0});
    }
    // The four children exist before the component is added, and tests index queueSeats right
    // after SetUp without running a frame.
    q = line->AddComponent<CQueue>();
  }
  Transform* User(const std::string& name) {
    auto* go = engine::GameObject::Create(name);
    // Far behind the last place at x = -3, so a newcomer does not count as arrived before a test
    // moves it.
    go->transform()->SetPosition({-10, 0, 0});
    return go->transform();
  }
  // A move that records the walk it is given.
  QueueMove Recorder(Transform* user) {
    // Each new walk is appended under its user, so walks[user][0] is the walk given on joining and
    // back() is the latest order.
    return QueueMove([this, user](const std::vector<Vec3>& path) { walks[user].push_back(path); }, nullptr);
  }
  // Reads the seat itself instead of computing -i, so it also serves for places that the line adds
  // later.
  Vec3 Place(int i) const { return q->queueSeats[static_cast<std::size_t>(i)].seat->position(); }

  std::unique_ptr<engine::Runtime> rt;
  CQueue* q = nullptr;
  std::map<Transform*, std::vector<std::vector<Vec3>>> walks;
};

TEST_F(CQueueTest, ANewcomerGoesBehindTheLastTakenPlaceAndTheRanksClose) {
  Transform* a = User("a");
  Transform* b = User("b");
  // Filling seats directly, past Enqueue, leaves a gap at place 1 between two taken places.
  q->queueSeats[0].AddUser(a);
  q->queueSeats[2].AddUser(b);
  Transform* c = User("c");
  EXPECT_EQ(q->Enqueue(c, Recorder(c)), q->queueSeats[3].seat.get()) << "not the free place 1 in the middle";
  ASSERT_EQ(walks[c].size(), 1u);
  // The way in starts at the back, and place 3 is the back, so the path has a single point.
  EXPECT_EQ(walks[c][0], (std::vector<Vec3>{Place(3)}));
  EXPECT_EQ(q->Dequeue(), a);
  // Taking out the front user closes both gaps at once: b moves from 2 to 0 and c from 3 to 1. The
  // new walk for c leads straight to place 1, without place 2 on the way.
  EXPECT_EQ(q->queueSeats[0].user.get(), b);
  EXPECT_EQ(q->queueSeats[1].user.get(), c);
  EXPECT_FALSE(q->queueSeats[2].user);
  EXPECT_EQ(walks[c].back(), (std::vector<Vec3>{Place(1)}));
  EXPECT_EQ(q->queueSeats[1].seatState, SeatState::Going);
}

TEST_F(CQueueTest, AnEmptyLineWalksANewcomerInFromItsBack) {
  Transform* a = User("a");
  q->Enqueue(a, Recorder(a));
  EXPECT_EQ(walks[a][0], (std::vector<Vec3>{Place(3), Place(2), Place(1), Place(0)}));
  // With the flag off, the path holds the target place alone. User a keeps place 0, so b is sent
  // to place 1.
  q->backToFront = false;
  Transform* b = User("b");
  q->Enqueue(b, Recorder(b));
  EXPECT_EQ(walks[b][0], (std::vector<Vec3>{Place(1)}));
}

TEST_F(CQueueTest, AFullLineGrowsByOnePlaceJustBehindItsLast) {
  for (int i = 0; i < 4; ++i) {
    Transform* u = User("u" + std::to_string(i));
    q->Enqueue(u, Recorder(u));
  }
  EXPECT_TRUE(q->Full());
  EXPECT_EQ(q->GetFistNullSeat(), q->queueSeats[3].seat.get()) << "a full line answers its last place, taken";
  Transform* e = User("e");
  q->Enqueue(e, Recorder(e));
  ASSERT_EQ(q->queueSeats.size(), 5u);
  EXPECT_EQ(q->maxCount, 5);
  // The added place stands only 0.05 behind the last one, -3 - 0.05 = -3.05, not a full unit back
  // like the first four.
  EXPECT_NEAR(Place(4).x, -3.05f, 1e-5f);
  EXPECT_EQ(q->queueSeats[4].seat->gameObject()->name(), "Place3_3");
  // All five places are taken now, so without growth Enqueue has nowhere to put f and returns
  // null.
  q->expand = false;
  Transform* f = User("f");
  EXPECT_EQ(q->Enqueue(f, Recorder(f)), nullptr);
}

TEST_F(CQueueTest, DequeueHandsOutTheFrontUserEvenWhileItWalks) {
  Transform* a = User("a");
  q->Enqueue(a, Recorder(a));
  EXPECT_FALSE(q->IsArrive());
  // Dequeue does not ask whether the user has arrived, so a caller that cares must check IsArrive
  // first. On an empty line it returns null.
  EXPECT_EQ(q->Dequeue(), a);
  EXPECT_EQ(q->Dequeue(), nullptr);
  EXPECT_FALSE(q->IsHasUser(a));
}

TEST_F(CQueueTest, TheFrontUserArrivesWithinItsRange) {
  Transform* a = User("a");
  q->Enqueue(a, Recorder(a));
  a->SetPosition(Place(0) + Vec3{0.19f, 0, 0});
  // 0.19 from the place is near enough for IsArrive. The query leaves the seat state alone, and
  // only the periodic pass turns Going into Using.
  EXPECT_TRUE(q->IsArrive());
  EXPECT_EQ(q->queueSeats[0].seatState, SeatState::Going);
  // The line marks arrivals every tenth physics step.
  rt->StepFrame(0.18);
  // 0.18 s is nine steps of 0.02 s, one short of the pass; the next 0.02 s brings the tenth.
  EXPECT_EQ(q->queueSeats[0].seatState, SeatState::Going);
  rt->StepFrame(0.02);
  EXPECT_EQ(q->queueSeats[0].seatState, SeatState::Using);
  EXPECT_EQ(q->GetQueuingCount(), 1);
}

TEST_F(CQueueTest, AnArrivedUserOvertakesASlowOneAhead) {
  Transform* slow = User("slow");
  Transform* quick = User("quick");
  Transform* front = User("front");
  q->Enqueue(front, Recorder(front));
  q->Enqueue(slow, Recorder(slow));
  q->Enqueue(quick, Recorder(quick));
  front->SetPosition(Place(0));
  // Slow is 2.5 units short of place 1 while quick, right behind, already stands on its own place.
  // One update swaps the two and sends each a walk to its new place.
  slow->SetPosition(Place(1) + Vec3{-2.5f, 0, 0});
  quick->SetPosition(Place(2));
  q->UpdateQueue();
  EXPECT_EQ(q->queueSeats[1].user.get(), quick);
  EXPECT_EQ(q->queueSeats[2].user.get(), slow);
  EXPECT_EQ(walks[quick].back(), (std::vector<Vec3>{Place(1)}));
  EXPECT_EQ(walks[slow].back(), (std::vector<Vec3>{Place(2)}));
  // Two units short is not too slow.
  slow->SetPosition(Place(2));
  // The roles are reversed, but the user ahead is only 1.9 units short, so the order stays
  // although the one behind has arrived.
  quick->SetPosition(Place(1) + Vec3{-1.9f, 0, 0});
  q->UpdateQueue();
  EXPECT_EQ(q->queueSeats[1].user.get(), quick);
}

TEST_F(CQueueTest, LeavingFromTheMiddleAndLeavingWhenNotInLine) {
  Transform* a = User("a");
  Transform* b = User("b");
  Transform* c = User("c");
  for (Transform* u : {a, b, c}) q->Enqueue(u, Recorder(u));
  q->Dequeue(b);
  EXPECT_EQ(q->queueSeats[1].user.get(), c);
  EXPECT_FALSE(q->IsHasUser(b));
  // The second call finds no such user; it leaves the line alone and logs that b is not queuing
  // and cannot leave.
  q->Dequeue(b);
  EXPECT_TRUE(engine::Log::Contains("b 不在排队队伍中！无法退出队列"));
}

TEST_F(CQueueTest, PlacingDirectlyAndItsFailures) {
  // Direct placing starts in front-to-back mode, where a user can be put down at a chosen place.
  q->backToFront = false;
  Transform* a = User("a");
  EXPECT_EQ(q->EnqueueFlash(a, Recorder(a)), q->queueSeats[0].seat.get());
  EXPECT_EQ(a->position(), Place(0));
  EXPECT_TRUE(walks[a].empty()) << "placed, not walked";
  Transform* b = User("b");
  // The last argument asks for a particular place. Place 0 is held by a, so the call is refused
  // and logged instead of pushing a out.
  EXPECT_EQ(q->EnqueueFlash(b, Recorder(b), 0), nullptr);
  EXPECT_TRUE(engine::Log::Contains("排队插队的位置有使用者"));
  // A back-to-front line cannot put anyone down mid-line, and says so.
  q->backToFront = true;
  EXPECT_EQ(q->EnqueueFlash(b, Recorder(b), 2), nullptr);
  EXPECT_FALSE(q->IsHasUser(b));
  for (int i = 1; i < 4; ++i) {
    Transform* u = User("f" + std::to_string(i));
    q->EnqueueFlash(u, Recorder(u));
  }
  // Placing directly does not grow a full line, although Enqueue does so with expand left at its
  // initial value. The message carries the name of the line's parent, Kitchen.
  EXPECT_EQ(q->EnqueueFlash(User("late"), QueueMove{}), nullptr);
  EXPECT_TRUE(engine::Log::Contains("队伍 位置不够Kitchen"));
}

TEST_F(CQueueTest, AUserDestroyedInLineFreesItsPlace) {
  Transform* a = User("a");
  Transform* b = User("b");
  Transform* c = User("c");
  for (Transform* u : {a, b, c}) q->Enqueue(u, Recorder(u));
  engine::DestroyImmediate(b->gameObject());
  // Called by hand so that the test need not wait for the periodic pass; c moves up into the place
  // b held.
  q->UpdateQueue();
  EXPECT_EQ(q->queueSeats[1].user.get(), c);
  EXPECT_EQ(q->GetSeatUseNumber(), 2);
  EXPECT_EQ(q->Dequeue(), a);
  EXPECT_EQ(q->Dequeue(), c);
  EXPECT_EQ(q->Dequeue(), nullptr);
}

TEST_F(CQueueTest, ALongerCountCreatesThePlacesItLacks) {
  q->SetMaxCount(6);
  EXPECT_EQ(q->queueSeats.size(), 6u);
  EXPECT_EQ(q->maxCount, 6);
  EXPECT_TRUE(engine::Log::Contains("排队设置的长度大于队伍长度"));
  q->SetMaxCount(3);
  EXPECT_EQ(q->maxCount, 3);
  // Both answers follow maxCount: the last place is index 3 - 1 = 2, and an empty line reports 3
  // free places.
  EXPECT_EQ(q->GetLastPos(), q->queueSeats[2].seat.get());
  EXPECT_EQ(q->GetSeeatSurplusCount(), 3);
}

}  // namespace
