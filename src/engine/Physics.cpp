/*
 * Finds the nearest box a ray hits. Raycast goes through the current runtime's box colliders,
 * filters them by enabled state and layer, and lets Intersect do the geometry in each box's own
 * space, where its sides line up with the axes. Without a runtime nothing is hit.
 */
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"

namespace driftholm::engine {

bool Physics::Intersect(const Ray& ray, const BoxCollider& box, float& distance) {
  // In the box's own space the ray is o + t d with the same t as in the world, since the
  // transform is affine.
  const Transform* t = box.transform();
  const Vec3 o = t->InverseTransformPoint(ray.origin);
  const Vec3 d = t->InverseTransformPoint(ray.origin + ray.direction) - o;
  const Vec3 lo = box.center - box.size * 0.5f;
  const Vec3 hi = box.center + box.size * 0.5f;
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to these two sides never crosses them, so it misses unless it starts between
    // them.
    if (std::fabs(ds[axis]) < 1e-9f) {
      if (os[axis] < los[axis] || os[axis] > his[axis]) return false;
      continue;
    }
    float a = (los[axis] - os[axis]) / ds[axis];
    float b = (his[axis] - os[axis]) / ds[axis];
    if (a > b) std::swap(a, b);
    // The ray is inside the box while it is between all three pairs of sides: from the latest
    // entry to the earliest exit.
    enter = std::max(enter, a);
    leave = std::min(leave, b);
    if (enter > leave) return false;
  }
  if (leave < 0) return false;  // behind the ray's start
  // A ray starting inside hits at 0. Distances count in lengths of ray.direction, so they are
  // world units only when it has length 1.
  distance = std::max(enter, 0.0f);
  return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
  Runtime* rt = Runtime::TryCurrent();
  if (!rt) return false;
  bool found = false;
  for (BoxCollider* box : rt->FindObjectsOfType<BoxCollider>()) {
    if (!box->enabled() || !(layerMask & LayerBit(box->gameObject()->layer()))) continue;
    float distance = 0;
    if (!Intersect(ray, *box, distance) || distance > maxDistance) continue;
    if (!found || distance < hit.distance) {
      hit.collider = box;
      hit.distance = distance;
      hit.point = ray.GetPoint(distance);
      found = true;
    }
  }
  return found;
}

}  // namespace driftholm::engine
