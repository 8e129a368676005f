// Fixed routes: points read when asked for, paths found by id.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/actors/LinePath.h"

using namespace driftholm;
using engine::Vec3;

namespace {
// Builds a path whose points are child objects in list order, placed relative to the path object.
// With a single point both angle tests hold, so lastAngles overwrites firstAngles; callers with
// one point pass the same angles twice.
LinePath* MakePath(int id, std::vector<Vec3> points, engine::Vec3 firstAngles = {}, engine::Vec3 lastAngles = {}) {
  auto* go = engine::GameObject::Create("Path" + std::to_string(id));
  auto* p = go->AddComponent<LinePath>();
  p->id = id;
  for (std::size_t i = 0; i < points.size(); ++i) {
    auto* c = engine::GameObject::Create("P" + std::to_string(i));
    c->transform()->SetParent(go->transform(), false);
    c->transform()->SetLocalPosition(points[i]);
    if (i == 0) c->transform()->SetLocalEulerAngles(firstAngles);
    if (i + 1 == points.size()) c->transform()->SetLocalEulerAngles(lastAngles);
  }
  return p;
}

TEST(LinePath, PointsAreReadWhenAskedFor) {
  engine::Runtime rt;
  LinePath* p = MakePath(1, {{0, 0, 0}, {1, 0, 0}, {1, 0, 2}});
  EXPECT_EQ(p->GetPath(), (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 2}}));
  // The argument is the index of the first point returned. Index 3 equals the number of points and
  // 9 lies beyond it, and both give an empty list.
  EXPECT_EQ(p->GetPath(1), (std::vector<Vec3>{{1, 0, 0}, {1, 0, 2}}));
  EXPECT_TRUE(p->GetPath(3).empty());
  EXPECT_TRUE(p->GetPath(9).empty());
  EXPECT_EQ(p->GetReversePath(), (std::vector<Vec3>{{1, 0, 2}, {1, 0, 0}, {0, 0, 0}}));
  p->transform()->GetChild(1)->SetLocalPosition({5, 0, 0});
  EXPECT_EQ(p->GetPath()[1], (Vec3{5, 0, 0}));
  // Points come back in world space: moving the parent to z 10 shifts the first point, whose local
  // position is still zero.
  p->transform()->SetPosition({0, 0, 10});
  EXPECT_EQ(p->GetPath()[0], (Vec3{0, 0, 10}));
}

TEST(LinePath, AManagerFindsTheFirstPathByIdAndTheLastForDirections) {
  engine::Runtime rt;
  engine::Log::Clear();
  auto* go = engine::GameObject::Create("Paths");
  auto* m = go->AddComponent<PathManager>();
  // Both paths share id 2 so that the results show which one was used. Only the first has two
  // points, and only the second has a last point turned by 180 degrees, so a size of 2 and a
  // direction of 180 must come from different paths.
  LinePath* a = MakePath(2, {{0, 0, 0}, {1, 0, 0}}, {0, 90, 0});
  LinePath* b = MakePath(2, {{5, 0, 0}}, {0, 180, 0}, {0, 180, 0});
  m->rubbishPaths = {engine::Handle<LinePath>(a), engine::Handle<LinePath>(b)};
  EXPECT_EQ(m->GetPath(2)->size(), 2u);
  EXPECT_EQ(m->GetReversePath(2)->front(), (Vec3{1, 0, 0}));
  EXPECT_NEAR(m->GetDirection(2, true).y, 180, 1e-3f);
  EXPECT_EQ(m->GetPathCount(), 2);
  EXPECT_EQ(m->GetPathId(), (std::vector<int>{2, 2}));
  // An unknown id gives no path and a log line, while the direction falls back to (0, 0, 1).
  EXPECT_FALSE(m->GetPath(7).has_value());
  EXPECT_TRUE(engine::Log::Contains("没有这条路线 pathId：7"));
  EXPECT_EQ(m->GetDirection(7, false), (Vec3{0, 0, 1}));
}

}  // namespace
