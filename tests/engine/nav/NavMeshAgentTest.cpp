#include "engine/nav/NavMeshAgent.h"

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/nav/NavMesh.h"

using namespace driftholm::engine;

namespace {

std::vector<Vec3> Quad(float x0, float z0, float x1, float z1) { return {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}}; }

class NavMeshAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ring round a hole of NavAreaTest, as a surface placed 10 units east.
    ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({10, 0, 0});
    auto* s = ground->AddComponent<NavMeshSurface>();
    for (auto r : {Quad(-3, -3, 3, -1), Quad(-3, 1, 3, 3), Quad(-3, -1, -1, 1), Quad(1, -1, 3, 1)}) {
      s->polygons.push_back({r, 0});
    }
    s->BuildNavMesh();
  }

  NavMeshAgent* MakeAgent(Vec3 at, float speed) {
    GameObject* o = GameObject::Create("Walker");
    o->transform()->SetPosition(at);
    auto* a = o->AddComponent<NavMeshAgent>();
    a->speed = speed;
    return a;
  }

  Runtime rt;
  GameObject* ground = nullptr;
};

}  // namespace

TEST_F(NavMeshAgentTest, SurfacesMakeTheWorldAreaWhileTheyAreOn) {
  EXPECT_TRUE(NavMesh::SamplePosition({12, 0, 2}, 0.1f));
  EXPECT_FALSE(NavMesh::SamplePosition({2, 0, 2}, 0.1f));  // the data is local to the surface's object
  const unsigned before = NavMesh::version();
  ground->SetActive(false);
  EXPECT_FALSE(NavMesh::SamplePosition({12, 0, 2}, 5));
  EXPECT_NE(NavMesh::version(), before);
  ground->SetActive(true);
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({10.5f, 0, -2}, {10.5f, 0, 2}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.corners.size(), 4u);
}

TEST_F(NavMeshAgentTest, WalksTheCornersAtItsSpeedAndArrives) {
  NavMeshAgent* a = MakeAgent({10.5f, 0, -2}, 2);
  ASSERT_TRUE(a->isOnNavMesh());
  ASSERT_TRUE(a->SetDestination({10.5f, 0, 2}));
  EXPECT_TRUE(a->pathPending());
  EXPECT_TRUE(std::isinf(a->remainingDistance()));

  rt.StepFrame(0.0);  // no time passes: the path is found, nobody moves
  EXPECT_FALSE(a->pathPending());
  ASSERT_TRUE(a->hasPath());
  const float length = a->path().Length();
  EXPECT_NEAR(length, 2 * std::sqrt(0.25f + 1) + 2, 1e-3f);
  EXPECT_NEAR(a->remainingDistance(), length, 1e-3f);
  EXPECT_NEAR(a->steeringTarget().x, 11, 1e-3f);

  for (int i = 0; i < 50; ++i) rt.StepFrame(0.02);  // one second at 2 units a second
  EXPECT_NEAR(a->remainingDistance(), length - 2, 1e-3f);
  EXPECT_NEAR(a->velocity().Length(), 2, 1e-3f);

  for (int i = 0; i < 200 && a->hasPath(); ++i) rt.StepFrame(0.02);
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->remainingDistance(), 0);
  Vec3 p = a->transform()->position();
  EXPECT_NEAR(p.x, 10.5f, 1e-3f);
  EXPECT_NEAR(p.z, 2, 1e-3f);
  // It faced where it went last: north-west from (11, 1) to (10.5, 2).
  EXPECT_LT(a->transform()->forward().x, 0);
  EXPECT_GT(a->transform()->forward().z, 0);
}

TEST_F(NavMeshAgentTest, StopsShortByItsStoppingDistance) {
  NavMeshAgent* a = MakeAgent({8, 0, -2}, 4);
  a->stoppingDistance = 1;
  ASSERT_TRUE(a->SetDestination({12, 0, -2}));
  for (int i = 0; i < 100; ++i) rt.StepFrame(0.02);
  EXPECT_TRUE(a->hasPath());
  EXPECT_NEAR(a->remainingDistance(), 1, 1e-3f);
  EXPECT_NEAR(a->transform()->position().x, 11, 1e-3f);
  EXPECT_EQ(a->velocity().Length(), 0);
}

TEST_F(NavMeshAgentTest, IsStoppedHoldsItAndAPartialTargetIsWalkedToTheNearestPoint) {
  // An island out of reach: the walk ends on the ring's rim nearest it.
  GameObject* island = GameObject::Create("Island");
  auto* s = island->AddComponent<NavMeshSurface>();
  s->polygons.push_back({Quad(20, -1, 22, 1), 0});
  s->BuildNavMesh();
  NavMeshAgent* a = MakeAgent({12, 0, 0}, 5);
  a->isStopped = true;
  ASSERT_TRUE(a->SetDestination({21, 0, 0}));
  for (int i = 0; i < 20; ++i) rt.StepFrame(0.05);
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
  EXPECT_NEAR(a->transform()->position().x, 12, 1e-4f);
  a->isStopped = false;
  for (int i = 0; i < 20; ++i) rt.StepFrame(0.05);
  EXPECT_NEAR(a->transform()->position().x, 13, 1e-3f);
  EXPECT_FALSE(a->hasPath());
}

TEST_F(NavMeshAgentTest, OffTheAreaItTakesNoDestinationUntilWarped) {
  NavMeshAgent* a = MakeAgent({0, 0, 0}, 2);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->SetDestination({10, 0, 2}));
  EXPECT_FALSE(a->Warp({0, 0, 0}));
  auto near = NavMesh::SamplePosition(a->transform()->position(), 20);
  ASSERT_TRUE(near);
  ASSERT_TRUE(a->Warp(near->position));
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_NEAR(a->transform()->position().x, 7, 1e-4f);
  // A target off the area is refused; the walker samples it itself.
  EXPECT_FALSE(a->SetDestination({30, 0, 0}));
  EXPECT_TRUE(a->SetDestination(NavMesh::SamplePosition({30, 0, 0}, 30)->position));
  a->gameObject()->SetActive(false);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->hasPath());
}

TEST_F(NavMeshAgentTest, ASetVelocityMovesItForOneStep) {
  NavMeshAgent* a = MakeAgent({8, 0, -2}, 1);
  ASSERT_TRUE(a->SetDestination({12, 0, -2}));
  rt.StepFrame(0.0);
  a->SetVelocity({3, 0, 0});
  rt.StepFrame(0.25);  // 0.75 units by the set velocity instead of 0.25 by its speed
  EXPECT_NEAR(a->transform()->position().x, 8.75f, 1e-4f);
  EXPECT_NEAR(a->velocity().x, 3, 1e-3f);
  rt.StepFrame(0.25);
  EXPECT_NEAR(a->transform()->position().x, 9, 1e-4f);
}

TEST_F(NavMeshAgentTest, ADestinationWhereItStandsEndsAtOnce) {
  // A walk of no length once kept its path for good, and the walker never took a new one.
  NavMeshAgent* a = MakeAgent({12, 0, 2}, 2);
  ASSERT_TRUE(a->SetDestination({12, 0, 2}));
  rt.StepFrame(1.0 / 60);
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->remainingDistance(), 0);
  // And a walk whose steps do not add up evenly ends on its point too.
  ASSERT_TRUE(a->SetDestination({7.3f, 0, -2.7f}));
  int frames = 0;
  do {
    rt.StepFrame(1.0 / 60);
  } while (a->hasPath() && ++frames < 600);
  EXPECT_LT(frames, 600) << "the walk never ended";
  EXPECT_LT(Vec3::Distance(a->transform()->position(), {7.3f, 0, -2.7f}), 1e-4f);
  rt.StepFrame(1.0 / 60);
  EXPECT_EQ(a->velocity().Length(), 0.0f);
}
