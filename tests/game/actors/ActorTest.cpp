// The line mover: the edge cases of a walk through points at the speed the owner gives each frame.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/nav/NavMesh.h"
#include "game/actors/Actor.h"

using namespace driftholm;
using engine::Vec3;

namespace {
class ActorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::Clear();
    rt = std::make_unique<engine::Runtime>();
    rt->StepFrame(0.1);  // every step below sees a frame time of 0.1 s
    go = engine::GameObject::Create("Walker");
    actor = std::make_unique<Actor>(go->transform());
    // The first callback counts walks started, the second walks that ended in arrival.
    actor->AddAction([this] { ++moves; }, [this] { ++idles; });
  }
  Vec3 Pos() const { return go->transform()->position(); }

  std::unique_ptr<engine::Runtime> rt;
  engine::GameObject* go = nullptr;
  // Declared after rt, so it is destroyed first, while the runtime still exists.
  std::unique_ptr<Actor> actor;
  int moves = 0, idles = 0, arrivals = 0;
};

TEST_F(ActorTest, SpeedZeroMovesNothingButArrivesOnANodeItStandsOn) {
  actor->SetPath(std::vector<Vec3>{{0, 0, 0}, {5, 0, 0}}, true);
  actor->ActorMove(0);  // stands exactly on the first node
  // PathCount is the number of nodes still ahead and pathNodeIndex the number passed. The node
  // underfoot needs no travel and is dropped even at speed 0; the one 5 units away stays.
  EXPECT_EQ(actor->PathCount(), 1u);
  EXPECT_EQ(actor->pathNodeIndex, 1);
  actor->ActorMove(0);
  EXPECT_EQ(Pos(), (Vec3{0, 0, 0}));
  EXPECT_EQ(actor->PathCount(), 1u);
}

TEST_F(ActorTest, NodesCloserThanOneFramesTravelCostAFrameEach) {
  actor->SetPath(std::vector<Vec3>{{0.1f, 0, 0}, {0.2f, 0, 0}, {0.3f, 0, 0}}, true);
  for (int frame = 1; frame <= 3; ++frame) {
    actor->ActorMove(10);  // 1 unit a frame: every node is in reach, one is passed
    EXPECT_EQ(actor->pathNodeIndex, frame);
    EXPECT_FLOAT_EQ(Pos().x, 0.1f * static_cast<float>(frame));
  }
  // Passing the last node is not yet arrival. That takes one more call, which finds the path
  // empty.
  EXPECT_EQ(idles, 0);
  actor->ActorMove(10);
  EXPECT_EQ(idles, 1);
}

TEST_F(ActorTest, AnEmptyPathStartsAMoveAndArrivesNextStep) {
  actor->action = [this] { ++arrivals; };
  actor->SetPath(std::vector<Vec3>{}, true);
  EXPECT_EQ(moves, 1);
  // Even an empty path counts as a walk under way until the next step.
  EXPECT_FALSE(actor->isArrive);
  actor->ActorMove(1);
  EXPECT_EQ(idles, 1);
  EXPECT_EQ(arrivals, 1);
  actor->ActorMove(1);  // arrival runs once per move
  EXPECT_EQ(idles, 1);
  EXPECT_EQ(arrivals, 1);
}

TEST_F(ActorTest, AnArrivalActionMayStartTheNextWalk) {
  actor->SetPath(std::vector<Vec3>{{1, 0, 0}}, true);
  actor->action = [this] {
    ++arrivals;
    // The walk and its action are set from inside the running action, so the mover must have let
    // go of the old action before calling it; clearing it afterwards would lose the new one.
    actor->SetPath(std::vector<Vec3>{{2, 0, 0}}, true);
    actor->action = [this] { arrivals += 10; };
  };
  // Call 1 reaches x = 1 and call 2 arrives there, setting the second walk; call 3 reaches x = 2
  // and call 4 arrives, giving 1 + 10 = 11.
  for (int i = 0; i < 4; ++i) actor->ActorMove(10);
  EXPECT_EQ(arrivals, 11);
  EXPECT_EQ(Pos(), (Vec3{2, 0, 0}));
  EXPECT_EQ(idles, 2);
}

TEST_F(ActorTest, CleanStopsWhereItIsWithoutArriving) {
  actor->action = [this] { ++arrivals; };
  actor->SetPath(std::vector<Vec3>{{10, 0, 0}}, true);
  actor->ActorMove(10);
  // The walker has covered 1 of 10 units. Clean drops the rest and marks the walk as arrived
  // without running either the idle callback or the arrival action.
  actor->Clean();
  actor->ActorMove(10);
  EXPECT_FLOAT_EQ(Pos().x, 1);
  EXPECT_EQ(idles, 0);
  EXPECT_EQ(arrivals, 0);
  EXPECT_TRUE(actor->isArrive);
}

TEST_F(ActorTest, SettingAPathDuringAWalkAppends) {
  actor->SetPath(std::vector<Vec3>{{1, 0, 0}}, true);
  // With false as the last argument the point joins the end of the current path, so the walker
  // still goes through (1, 0, 0) first.
  actor->SetPath(std::vector<Vec3>{{1, 0, 1}}, false);
  EXPECT_EQ(moves, 2);  // the move callbacks run on every call
  actor->ActorMove(10);
  EXPECT_EQ(Pos(), (Vec3{1, 0, 0}));
  actor->ActorMove(10);
  EXPECT_EQ(Pos(), (Vec3{1, 0, 1}));
}

TEST_F(ActorTest, RemovingTheOnlyPointEmptiesThePathWithoutArriving) {
  actor->SetPath(std::vector<Vec3>{{3, 0, 0}}, true);
  actor->RemoveLastPointNoAction(1);
  EXPECT_TRUE(actor->PathNull());
  EXPECT_EQ(idles, 0);
  // Unlike Clean, this leaves the walk open, so the next step finds an empty path and arrives in
  // the normal way.
  EXPECT_FALSE(actor->isArrive);
  actor->ActorMove(1);
  EXPECT_EQ(idles, 1);
}

TEST_F(ActorTest, RemovingLastPointsOfALongerPathKeepsTheRest) {
  actor->SetPath(std::vector<Vec3>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, true);
  // Points are taken from the end, so the nearest one remains; a count of 0 removes nothing.
  actor->RemoveLastPointNoAction(2);
  ASSERT_EQ(actor->PathCount(), 1u);
  EXPECT_EQ(actor->pathNode()[0], (Vec3{1, 0, 0}));
  actor->RemoveLastPointNoAction(0);
  EXPECT_EQ(actor->PathCount(), 1u);
}

TEST_F(ActorTest, TransferToTheEndFacesTheLastSegment) {
  actor->SetPath(std::vector<Vec3>{{1, 0, 0}, {1, 0, 4}}, true);
  actor->MoveTransferToEnd();
  EXPECT_EQ(Pos(), (Vec3{1, 0, 4}));
  EXPECT_TRUE(actor->PathNull());
  // The last segment runs from (1, 0, 0) to (1, 0, 4), so the walker looks along +z. The direction
  // comes from the path, not from the straight line between its old and new positions.
  EXPECT_NEAR(go->transform()->forward().z, 1, 1e-4f);
  EXPECT_EQ(idles, 0);
}

TEST_F(ActorTest, PointsAheadAlongTheRemainingPath) {
  actor->SetPath(std::vector<Vec3>{{2, 0, 0}, {2, 0, 2}}, true);
  EXPECT_EQ(actor->GetPathDistancePos(1), (Vec3{1, 0, 0}));
  // Distance is measured along the path from the walker: 2 units to the corner and 1 beyond it.
  // The path is 4 long, so asking for 10 gives its end.
  EXPECT_EQ(actor->GetPathDistancePos(3), (Vec3{2, 0, 1}));
  EXPECT_EQ(actor->GetPathDistancePos(10), (Vec3{2, 0, 2}));
  actor->CleanPath();
  EXPECT_EQ(actor->GetPathDistancePos(5), Pos());
}

TEST_F(ActorTest, ANullPathIsLoggedAndChangesNothing) {
  actor->SetPath(nullptr, true);
  EXPECT_TRUE(engine::Log::Contains("寻路路线为空！Walker"));
  EXPECT_EQ(moves, 0);
  // No walk was begun, so the walker still reads as arrived.
  EXPECT_TRUE(actor->isArrive);
}

TEST_F(ActorTest, TurnsAtMostItsTurnRateAFrame) {
  go->transform()->SetRotation(engine::Quat::LookRotation({0, 0, 1}));
  actor->SetPath(std::vector<Vec3>{{-100, 0, 0}}, true);
  // The target is far off and the speed tiny, 0.001 units a frame, so the walker turns but does
  // not get there.
  actor->ActorMove(0.01f);  // a 90 degree turn against 5 * 180 * 0.1 = 90 degrees a frame
  EXPECT_NEAR(go->transform()->forward().x, -1, 1e-3f);
  go->transform()->SetRotation(engine::Quat::LookRotation({0, 0, 1}));
  // The limit is rotateSpeed * 180 * frame time: 0.5 * 180 * 0.1 = 9.
  actor->rotateSpeed = 0.5f;  // 9 degrees a frame
  actor->ActorMove(0.01f);
  EXPECT_NEAR(engine::Quat::Angle(go->transform()->rotation(), engine::Quat::LookRotation({0, 0, 1})), 9, 0.05f);
}

}  // namespace

// The navigation walker: an agent opened on demand, bounded retries off the area, arrival.
namespace {
// Carries nothing; it exists to be the component that ActorNav is given along with the transform.
struct Host : engine::Component {};

class ActorNavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::Clear();
    rt = std::make_unique<engine::Runtime>();
    auto* floor = engine::GameObject::Create("Floor");
    auto* s = floor->AddComponent<engine::NavMeshSurface>();
    s->polygons.push_back({{{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, 0});
    s->BuildNavMesh();
    go = engine::GameObject::Create("Figure");
    host = go->AddComponent<Host>();
    nav = std::make_unique<ActorNav>(go->transform(), host);
    nav->AddAction([this] { ++moves; }, [this] { ++idles; });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // The walker is driven before the runtime steps, so the agent moves in the same frame with
      // the speed just set. Each pass is 0.02 s.
      nav->ActorMove(4);
      rt->StepFrame(1.0 / 50);
    }
  }
  std::unique_ptr<engine::Runtime> rt;
  engine::GameObject* go = nullptr;
  Host* host = nullptr;
  std::unique_ptr<ActorNav> nav;
  int moves = 0, idles = 0, arrivals = 0;
};

TEST_F(ActorNavTest, AClosedAgentOpensAndTheWalkStartsATenthOfASecondLater) {
  nav->SetPath({5, 0, 0}, [this] { ++arrivals; });
  EXPECT_TRUE(nav->openNav);
  EXPECT_TRUE(engine::Log::Contains("角色没开寻路组件"));
  EXPECT_TRUE(nav->isArrive) << "not yet under way";
  // Six frames are 0.12 s, just past the tenth of a second the walk waits.
  Frames(6);
  EXPECT_FALSE(nav->isArrive);
  EXPECT_EQ(moves, 1);
  // Three seconds at 4 units a second cover 12 units, ample for the 5 to walk.
  Frames(150);
  EXPECT_EQ(idles, 1);
  EXPECT_EQ(arrivals, 1);
  // Arrival is accepted slightly short of the target, so the exact position is not compared.
  EXPECT_LT(engine::Vec3::Distance(go->transform()->position(), {5, 0, 0}), 0.21f);
}

TEST_F(ActorNavTest, AnAgentThatNeverReachesTheAreaGivesUpOnce) {
  // Far outside the floor, which ends at 10 on both axes, so the agent has no area to stand on.
  go->transform()->SetPosition({100, 0, 100});
  int failed = 0;
  nav->failAction = [&failed] { ++failed; };
  nav->OpenNavMeshAgent();
  nav->SetPath({5, 0, 0}, [this] { ++arrivals; });
  Frames(50 * 3);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(arrivals, 0);
  // The counter is back at 0 after the failure, so a later walk starts with its full number of
  // tries.
  EXPECT_EQ(nav->retries(), 0);
  // Giving up may itself log warnings, so the count is taken now; another second must not add to
  // it.
  const auto lines = engine::Log::Count(engine::LogLevel::Warning);
  Frames(50);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), lines) << "no retry after giving up";
}
}  // namespace
