/*
 * Holds the single walkable area behind the static queries and rebuilds it lazily. Surfaces that
 * switch on, switch off or build again only raise a dirty flag; the next query clears the area and
 * adds the stored world polygons of each listed surface. Ten surfaces enabled in a row thus cost
 * one rebuild, provided no query comes between.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>

namespace driftholm::engine {
namespace {
struct World {
  NavArea area;
  std::vector<NavMeshSurface*> surfaces;  // in the order they were switched on
  bool dirty = true;
  unsigned version = 0;
};
World& TheWorld() {
  static World world;
  return world;
}
}  // namespace

void NavMesh::MarkDirty() { TheWorld().dirty = true; }

unsigned NavMesh::version() {
  // Settles a pending rebuild first, so the number returned already counts it.
  Current();
  return TheWorld().version;
}

const NavArea& NavMesh::Current() {
  World& w = TheWorld();
  if (w.dirty) {
    w.dirty = false;
    w.area.Clear();
    for (NavMeshSurface* s : w.surfaces) {
      for (const auto& p : s->built()) w.area.AddPolygon(p.points, p.area);
    }
    ++w.version;
  }
  return w.area;
}

std::optional<NavMeshHit> NavMesh::SamplePosition(Vec3 p, float maxDistance, int areaMask) {
  return Current().SamplePosition(p, maxDistance, areaMask);
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) {
  return Current().CalculatePath(from, to, areaMask, path);
}

NavMeshSurface::~NavMeshSurface() {
  // The list holds bare pointers, so a surface must leave it before it dies.
  if (contributing_) NavMeshSurface::OnDisable();
}

void NavMeshSurface::BuildNavMesh() {
  built_.clear();
  built_.reserve(polygons.size());
  const Transform* t = transform();
  for (const Polygon& p : polygons) {
    Polygon w;
    w.area = p.area;
    w.points.reserve(p.points.size());
    for (const Vec3& v : p.points) w.points.push_back(t ? t->TransformPoint(v) : v);
    built_.push_back(std::move(w));
  }
  if (contributing_) NavMesh::MarkDirty();
}

void NavMeshSurface::OnEnable() {
  if (contributing_) return;
  // Built while contributing_ is still false, so only the call at the end marks the area dirty.
  BuildNavMesh();
  contributing_ = true;
  TheWorld().surfaces.push_back(this);
  NavMesh::MarkDirty();
}

void NavMeshSurface::OnDisable() {
  if (!contributing_) return;
  contributing_ = false;
  std::erase(TheWorld().surfaces, this);
  NavMesh::MarkDirty();
}

}  // namespace driftholm::engine
