#pragma once
// The world's walkable area: the union of the enabled navigation surfaces in the active
// hierarchy. Surfaces join where their polygons' edges meet, so the areas of neighbouring
// buildings open into each other once both are on.
//
//   if (auto hit = NavMesh::SamplePosition(pos, 20)) start = hit->position;
//   NavMeshPath path;
//   if (NavMesh::CalculatePath(start, target, NavMesh::AllAreas, path)) walk(path.corners);
//
// CalculatePath follows NavArea: a reachable target gives a complete path, a target on the area
// out of reach gives a partial path to the nearest reachable point (and returns true), a target
// off the area gives none.
#include <optional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/nav/NavArea.h"

namespace driftholm::engine {

class NavMeshSurface;

class NavMesh {
 public:
  static constexpr int AllAreas = NavArea::kAllAreas;

  static std::optional<NavMeshHit> SamplePosition(Vec3 p, float maxDistance, int areaMask = AllAreas);
  static bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path);
  // Built again on the first query after a surface was switched or rebuilt.
  static const NavArea& Current();
  static void MarkDirty();
  // Incremented every time the area is rebuilt, so holders of a path know it may be stale.
  static unsigned version();
};

// A piece of walkable ground on an object: convex polygons in the object's local space, placed
// in the world by its transform when the surface is switched on or rebuilt (a surface that moves
// stays where it was built until BuildNavMesh).
class NavMeshSurface : public Component {
 public:
  struct Polygon {
    std::vector<Vec3> points;
    int area = 0;
  };
  std::vector<Polygon> polygons;
  // Data tools group surfaces by the building they belong to.
  int id = 0;

  NavMeshSurface() = default;
  NavMeshSurface(const NavMeshSurface& o) : Component(o), polygons(o.polygons), id(o.id) {}
  ~NavMeshSurface() override;

  // Takes the current polygons and transform.
  void BuildNavMesh();
  // The world polygons of the last build.
  const std::vector<Polygon>& built() const { return built_; }
  bool contributing() const { return contributing_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<Polygon> built_;
  bool contributing_ = false;
};

}  // namespace driftholm::engine
