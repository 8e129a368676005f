/*
 * Checks the foam ring built around a hull and the registry of walkable surfaces. The first tests
 * feed GenerateCircleMesh synthetic circles from Ring and Outward, where the vertex and index
 * counts can be worked out by hand. The world tests then look at the real hull and deck, and the
 * last test drives a NavigationManager on its own in a bare runtime.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Mesh.h"
#include "engine/Runtime.h"
#include "game/buildings/Seat.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

// Samples an arc every 5 degrees with both ends included, so 0 to 360 gives 73 points, the last
// lying on the first.
std::vector<engine::Vec3> Ring(int from, int to, float radius) {
  std::vector<engine::Vec3> out;
  for (int d = from; d <= to; d += 5) {
    const float a = static_cast<float>(d) * 3.14159265f / 180;
    out.push_back({radius * std::cos(a), 0, radius * std::sin(a)});
  }
  return out;
}

// The points lie around the origin, so their own direction serves as the outward normal, scaled
// here to `length`.
std::vector<engine::Vec3> Outward(const std::vector<engine::Vec3>& points, float length) {
  std::vector<engine::Vec3> out;
  for (const auto& p : points) out.push_back(p.Normalized() * length);
  return out;
}

TEST(FoamRingTest, EveryHitJoinsTheNextAndTheLastNeverTheFirst) {
  // Each point gives an inner and an outer vertex, and each neighbouring pair gives two triangles.
  // For 73 points that is 146 vertices and 72 * 6 = 432 indices; for the half circle's 37 points
  // it is 74 and 36 * 6 = 216.
  const struct {
    int from, to;
    std::size_t vertices, indices;
  } cases[] = {{0, 360, 146, 432}, {0, 180, 74, 216}};
  for (const auto& c : cases) {
    const auto points = Ring(c.from, c.to, 10);
    auto mesh = FoamMeshCreate::GenerateCircleMesh(points, Outward(points, 1), 1);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertices.size(), c.vertices) << c.to;
    EXPECT_EQ(mesh->triangles.size(), c.indices) << c.to;
    const std::size_t n = points.size();
    // The outer vertices follow the n inner ones, so vertex n belongs to point 0.
    EXPECT_NEAR((mesh->vertices[n] - points[0]).Length(), 1, 1e-4) << "pushed out by the normal";
  }
}

TEST(FoamRingTest, AShortNormalExtrudesLessAndMismatchedListsMakeNoRing) {
  const auto points = Ring(0, 90, 10);
  auto mesh = FoamMeshCreate::GenerateCircleMesh(points, Outward(points, 0.5f), 2);
  ASSERT_NE(mesh, nullptr);
  // The normal is not brought to unit length: 0.5 times the width of 2 moves the vertex by 1.
  EXPECT_NEAR((mesh->vertices[points.size()] - points[0]).Length(), 1, 1e-4);
  // 19 points meet 10 normals here.
  auto bad = FoamMeshCreate::GenerateCircleMesh(points, Outward(Ring(0, 45, 10), 1), 1);
  EXPECT_EQ(bad, nullptr);
}

class SceneDressingWorld : public WorldFixture {};

TEST_F(SceneDressingWorld, WorldOnesHullGetsAClosedRingOfFoam) {
  StartWorld();
  engine::GameObject* foam = engine::GameObject::Find("foam");
  ASSERT_NE(foam, nullptr);
  auto* filter = foam->GetComponent<engine::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(filter->mesh, nullptr);
  EXPECT_EQ(filter->mesh->vertices.size(), 146u) << "every ray meets the hull";
  EXPECT_EQ(filter->mesh->triangles.size(), 432u);
  const auto& v = filter->mesh->vertices;
  // The strip is not joined from last to first, so it looks closed only because these two vertices
  // coincide.
  EXPECT_NEAR((v[72] - v[0]).Length(), 0, 1e-3) << "the 360 degree sample lies on the first";
  EXPECT_EQ(engine::GameObject::Find("RaftHull")->layer(), 0) << "the hull leaves the ray layer";
}

TEST_F(SceneDressingWorld, WorldOnesDeckIsARegisteredSurface) {
  StartWorld();
  NavigationManager* nav = NavigationManager::Instance();
  ASSERT_EQ(nav->navMeshSurfaceNavigationsDict.size(), 1u);
  NavMeshSurfaceNavigation* deck = nav->navMeshSurfaceNavigationsDict[1].get();
  ASSERT_NE(deck, nullptr);
  EXPECT_EQ(deck->gameObject()->name(), "WalkableArea");
}

TEST(NavigationSurfacesTest, AnUnknownIdChangesNothing) {
  engine::Runtime rt;
  auto* surface = engine::GameObject::Create("Deck")->AddComponent<NavMeshSurfaceNavigation>();
  surface->id = 3;
  auto* link = engine::GameObject::Create("Link");
  link->SetActive(false);
  surface->navMeshLink.emplace_back(link);
  auto* manager = engine::GameObject::Create("Nav")->AddComponent<NavigationManager>();
  manager->navMeshSurfaceNavigations.emplace_back(surface);
  // Awake is run by hand once the surface is in the list, so that the manager can register it
  // under id 3.
  manager->Awake();
  manager->UnlockPathNavMesh(4);
  EXPECT_FALSE(link->activeSelf());
  manager->UnlockPathNavMesh(3);
  EXPECT_TRUE(link->activeSelf());
}

}  // namespace
}  // namespace driftholm::testing
