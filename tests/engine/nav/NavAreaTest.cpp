#include "engine/nav/NavArea.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Log.h"

using namespace driftholm::engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps) << "x";
  EXPECT_NEAR(a.y, b.y, eps) << "y";
  EXPECT_NEAR(a.z, b.z, eps) << "z";
}

std::vector<Vec3> Quad(float x0, float z0, float x1, float z1, float y = 0) {
  return {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
}

// A 6 x 6 square with a 2 x 2 hole in the middle, in four strips. The side strips meet the long
// strips along part of their edges only.
NavArea Ring() {
  NavArea a;
  a.AddPolygon(Quad(-3, -3, 3, -1));  // south
  a.AddPolygon(Quad(-3, 1, 3, 3));    // north
  a.AddPolygon(Quad(-3, -1, -1, 1));  // west
  a.AddPolygon(Quad(1, -1, 3, 1));    // east
  return a;
}

// Every point of the walk lies on the area.
void ExpectWalkable(const NavArea& area, const NavMeshPath& path) {
  for (std::size_t i = 1; i < path.corners.size(); ++i) {
    for (int k = 0; k <= 20; ++k) {
      Vec3 p = Vec3::Lerp(path.corners[i - 1], path.corners[i], k / 20.0f);
      auto hit = area.Locate(p);
      ASSERT_TRUE(hit) << "segment " << i << " leaves the area at " << p.x << "," << p.z;
      EXPECT_LT(Vec3::Distance(hit->position, p), 1e-3f);
    }
  }
}

}  // namespace

TEST(NavArea, StripsJoinAlongPartsOfTheirEdges) {
  NavArea a = Ring();
  ASSERT_EQ(a.polygonCount(), 4u);
  EXPECT_EQ(a.linkCount(), 8u);  // each side strip meets both long strips, both ways
  auto west = a.Neighbours(2);
  ASSERT_EQ(west.size(), 2u);
  EXPECT_EQ(west[0] + west[1], 1);  // south (0) and north (1)
}

TEST(NavArea, PathGoesAroundTheHole) {
  NavArea a = Ring();
  NavMeshPath path;
  ASSERT_TRUE(a.CalculatePath({0.5f, 0, -2}, {0.5f, 0, 2}, NavArea::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_EQ(path.corners.size(), 4u);
  ExpectNear(path.corners.front(), {0.5f, 0, -2});
  // The east side is shorter from x = 0.5: around the hole's two east corners.
  ExpectNear(path.corners[1], {1, 0, -1});
  ExpectNear(path.corners[2], {1, 0, 1});
  ExpectNear(path.corners.back(), {0.5f, 0, 2});
  EXPECT_NEAR(path.Length(), 2 * std::sqrt(0.25f + 1) + 2, 1e-3f);
  ExpectWalkable(a, path);

  // Mirrored start and end go round the west side.
  ASSERT_TRUE(a.CalculatePath({-0.5f, 0, 2}, {-0.5f, 0, -2}, NavArea::kAllAreas, path));
  ASSERT_EQ(path.corners.size(), 4u);
  ExpectNear(path.corners[1], {-1, 0, 1});
  ExpectNear(path.corners[2], {-1, 0, -1});
  ExpectWalkable(a, path);
}

TEST(NavArea, StraightWhereNothingIsInTheWay) {
  NavArea a = Ring();
  NavMeshPath path;
  // Across two polygons with a clear line: no corner in between.
  ASSERT_TRUE(a.CalculatePath({-2.5f, 0, -2.5f}, {-2, 0, 0.5f}, NavArea::kAllAreas, path));
  ASSERT_EQ(path.corners.size(), 2u);
  // Inside one polygon.
  ASSERT_TRUE(a.CalculatePath({-2, 0, -2}, {2, 0, -2}, NavArea::kAllAreas, path));
  ASSERT_EQ(path.corners.size(), 2u);
  EXPECT_NEAR(path.Length(), 4, 1e-4f);
}

TEST(NavArea, TargetOffTheAreaHasNoPathButCanBeSampled) {
  NavArea a = Ring();
  NavMeshPath path;
  path.corners = {{9, 9, 9}};
  EXPECT_FALSE(a.CalculatePath({0, 0, -2}, {10, 0, 0}, NavArea::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
  // In the hole is off the area too.
  EXPECT_FALSE(a.CalculatePath({0, 0, -2}, {0, 0, 0}, NavArea::kAllAreas, path));
  // A start off the area is no better.
  EXPECT_FALSE(a.CalculatePath({0, 5, -2}, {0, 0, 2}, NavArea::kAllAreas, path));

  // The walker's way: sample the target, then walk to the sample.
  auto hit = a.SamplePosition({10, 0, 0}, 20);
  ASSERT_TRUE(hit);
  ExpectNear(hit->position, {3, 0, 0});
  EXPECT_NEAR(hit->distance, 7, 1e-4f);
  ASSERT_TRUE(a.CalculatePath({0, 0, -2}, hit->position, NavArea::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
}

TEST(NavArea, SamplePositionCases) {
  NavArea a = Ring();
  struct Case {
    const char* what;
    Vec3 p;
    float radius;
    bool found;
    Vec3 at;
  };
  const Case cases[] = {
      {"on the area", {2, 0, 2}, 0.1f, true, {2, 0, 2}},
      {"above the area", {2, 3, 2}, 5, true, {2, 0, 2}},
      {"above, radius too small", {2, 3, 2}, 2, false, {}},
      {"in the hole, nearest rim", {0.2f, 0, 0}, 1, true, {1, 0, 0}},
      {"outside, within reach", {-4, 0, 0.5f}, 1.5f, true, {-3, 0, 0.5f}},
      {"outside, exactly the radius", {-4, 0, 0}, 1.0f, true, {-3, 0, 0}},
      {"outside, beyond reach", {-4.5f, 0, 0}, 1, false, {}},
      {"negative radius", {2, 0, 2}, -1, false, {}},
  };
  for (const Case& c : cases) {
    auto hit = a.SamplePosition(c.p, c.radius);
    EXPECT_EQ(hit.has_value(), c.found) << c.what;
    if (hit && c.found) ExpectNear(hit->position, c.at);
  }
}

TEST(NavArea, UnreachableTargetGivesAPartialPathToTheNearestReachablePoint) {
  NavArea a;
  a.AddPolygon(Quad(0, 0, 2, 2));
  a.AddPolygon(Quad(2, 0, 4, 2));
  a.AddPolygon(Quad(6, 0, 8, 2));  // an island
  NavMeshPath path;
  ASSERT_TRUE(a.CalculatePath({1, 0, 1}, {7, 0, 1.5f}, NavArea::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  ASSERT_GE(path.corners.size(), 2u);
  ExpectNear(path.corners.back(), {4, 0, 1.5f});
  ExpectWalkable(a, path);
}

TEST(NavArea, AreaMaskShutsPolygonsOff) {
  NavArea a;
  a.AddPolygon(Quad(0, 0, 2, 2), 0);
  a.AddPolygon(Quad(2, 0, 4, 2), 3);  // a bridge of area 3
  a.AddPolygon(Quad(4, 0, 6, 2), 0);
  NavMeshPath path;
  ASSERT_TRUE(a.CalculatePath({1, 0, 1}, {5, 0, 1}, NavArea::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_TRUE(a.CalculatePath({1, 0, 1}, {5, 0, 1}, 1 << 0, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  ExpectNear(path.corners.back(), {2, 0, 1});
  EXPECT_FALSE(a.SamplePosition({3, 0, 1}, 0.5f, 1 << 0));
  EXPECT_TRUE(a.SamplePosition({3, 0, 1}, 0.5f, 1 << 3));
}

TEST(NavArea, RampsJoinFloorsAndStepsDoNot) {
  NavArea a;
  a.AddPolygon(Quad(0, 0, 2, 2, 0));
  // A ramp from height 0 at x = 2 to height 1 at x = 4.
  a.AddPolygon({{2, 0, 0}, {4, 1, 0}, {4, 1, 2}, {2, 0, 2}});
  a.AddPolygon(Quad(4, 0, 6, 2, 1));
  a.AddPolygon(Quad(6, 0, 8, 2, 2));  // a ledge one unit up: no join
  NavMeshPath path;
  ASSERT_TRUE(a.CalculatePath({1, 0, 1}, {5, 1, 1}, NavArea::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  auto mid = a.Locate({3, 0.5f, 1});
  ASSERT_TRUE(mid);
  EXPECT_NEAR(mid->position.y, 0.5f, 1e-4f);
  ASSERT_TRUE(a.CalculatePath({5, 1, 1}, {7, 2, 1}, NavArea::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
}

TEST(NavArea, BadPolygonsAreRefusedWithAnErrorLine) {
  NavArea a;
  struct Case {
    const char* what;
    std::vector<Vec3> rim;
    int area;
  };
  const Case cases[] = {
      {"two points", {{0, 0, 0}, {1, 0, 0}}, 0},
      {"repeated points", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, 0},
      {"a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0},
      {"a dent", {{0, 0, 0}, {2, 0, 0}, {1, 0, 0.5f}, {2, 0, 2}, {0, 0, 2}}, 0},
      {"a wall", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.001f}, {0, 1, 0.001f}}, 0},
      {"area out of range", Quad(0, 0, 1, 1), 32},
      {"not a number", {{0, 0, 0}, {1, 0, 0}, {1, 0, NAN}}, 0},
  };
  for (const Case& c : cases) {
    Log::Clear();
    EXPECT_EQ(a.AddPolygon(c.rim, c.area), -1) << c.what;
    EXPECT_TRUE(Log::Contains("walkable polygon", LogLevel::Error)) << c.what;
  }
  EXPECT_EQ(a.polygonCount(), 0u);
  // Either winding and collinear rim points are fine.
  EXPECT_EQ(a.AddPolygon({{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 1}, {2, 0, 0}}), 0);
}
