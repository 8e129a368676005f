/*
 * Derives a mesh's normals and bounds from its vertices and triangles, and hands out meshes shared
 * by key. Both results are snapshots, so they must be recalculated after the geometry changes. The
 * key table holds weak references and keeps no mesh alive.
 */
#include "engine/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace driftholm::engine {

namespace {
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
}  // namespace

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3{});
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const auto a = static_cast<std::size_t>(triangles[i]), b = static_cast<std::size_t>(triangles[i + 1]),
               c = static_cast<std::size_t>(triangles[i + 2]);
    // A negative index became a huge value in the cast, so this one check catches it too.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // The cross product's length is twice the triangle's area, so larger faces weigh more in the
    // sum.
    const Vec3 n = Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    for (auto v : {a, b, c}) normals[v] = normals[v] + n;
  }
  for (Vec3& n : normals) {
    const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    n = len > 0 ? n * (1 / len) : Vec3{};
  }
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  Vec3 lo = vertices[0], hi = vertices[0];
  for (const Vec3& v : vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  bounds = {(lo + hi) * 0.5f, hi - lo};
}

std::shared_ptr<Mesh> Mesh::Shared(const std::string& key) {
  if (key.empty()) return std::make_shared<Mesh>();
  static std::map<std::string, std::weak_ptr<Mesh>, std::less<>> shared;
  if (auto mesh = shared[key].lock()) return mesh;
  // The failed lookup above left an empty entry for this key; it goes with the other expired ones
  // and is added again below.
  std::erase_if(shared, [](const auto& entry) { return entry.second.expired(); });
  auto mesh = std::make_shared<Mesh>();
  shared[key] = mesh;
  return mesh;
}

}  // namespace driftholm::engine
