/*
 * Keeps the list of active colliders and computes where a ray enters a box or a sphere. Each
 * collider remembers its own index in the list, which guards against joining twice and lets it
 * leave without a search. Both shape tests expect a unit ray direction, since they return their
 * ray parameter as a world distance.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Camera.h"

namespace driftholm::engine {
namespace {
std::vector<Collider*>& ActiveList() {
  static std::vector<Collider*> list;
  return list;
}

bool Invertible(const Transform* t) {
  Vec3 s = t->lossyScale();
  return std::fabs(s.x) > 1e-9f && std::fabs(s.y) > 1e-9f && std::fabs(s.z) > 1e-9f;
}
}  // namespace

Collider::~Collider() {
  if (activeIndex_ != SIZE_MAX) Collider::OnDisable();
}

const std::vector<Collider*>& Collider::Active() { return ActiveList(); }

void Collider::OnEnable() {
  if (activeIndex_ != SIZE_MAX) return;
  auto& list = ActiveList();
  activeIndex_ = list.size();
  list.push_back(this);
}

void Collider::OnDisable() {
  if (activeIndex_ == SIZE_MAX) return;
  auto& list = ActiveList();
  // Kept in activation order so ties between equal hits stay stable.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(activeIndex_));
  // Everything behind the removed entry moved down one place: with A, B, C and B leaving, C goes
  // from index 2 to 1.
  for (std::size_t i = activeIndex_; i < list.size(); ++i) list[i]->activeIndex_ = i;
  activeIndex_ = SIZE_MAX;
}

std::optional<Collider::Hit> BoxCollider::Intersect(const Ray& ray, float maxDistance) const {
  const Transform* t = transform();
  if (!t || !Invertible(t)) return std::nullopt;
  // The object's transform is affine, so a ray keeps its parameter in local space and the local
  // entry parameter is the world distance along the (unit) world direction.
  Vec3 o = t->InverseTransformPoint(ray.origin);
  // Not normalized again: its length carries the scale that keeps the parameter a world distance.
  Vec3 d = t->InverseTransformPoint(ray.origin + ray.direction) - o;
  Vec3 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
  const float lo[3] = {center.x - half.x, center.y - half.y, center.z - half.z};
  const float hi[3] = {center.x + half.x, center.y + half.y, center.z + half.z};
  const float oa[3] = {o.x, o.y, o.z};
  const float da[3] = {d.x, d.y, d.z};
  float tNear = -std::numeric_limits<float>::infinity();
  float tFar = std::numeric_limits<float>::infinity();
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // The ray runs parallel to this pair of faces: it misses unless it starts between them, and
    // the division below is avoided.
    if (std::fabs(da[i]) < 1e-12f) {
      if (oa[i] < lo[i] || oa[i] > hi[i]) return std::nullopt;
      continue;
    }
    float t1 = (lo[i] - oa[i]) / da[i];
    float t2 = (hi[i] - oa[i]) / da[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tNear) {
      tNear = t1;
      axis = i;
    }
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return std::nullopt;
  }
  // With no transform, a box of size 1 at the origin and a ray from z = -5 along +z give 4.5 and
  // 5.5 on that axis, so the entry is 4.5. From z = 0 the entry is -0.5, behind the start, and
  // counts as no hit.
  if (axis < 0 || tNear < 0 || tNear > maxDistance) return std::nullopt;
  // The face normal in world space: the cross of the face's two world tangents, facing the ray.
  const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
  // The cross stays perpendicular to the face even when scaled parents skew the box; its sign
  // depends on the face and on mirrored scales, hence the test below.
  Vec3 n = Vec3::Cross(t->TransformVector(axes[(axis + 1) % 3]), t->TransformVector(axes[(axis + 2) % 3])).Normalized();
  if (Vec3::Dot(n, ray.direction) > 0) n = -n;
  return Hit{tNear, ray.GetPoint(tNear), n};
}

std::optional<Collider::Hit> SphereCollider::Intersect(const Ray& ray, float maxDistance) const {
  const Transform* t = transform();
  if (!t) return std::nullopt;
  Vec3 s = t->lossyScale();
  float r = std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  if (r <= 0) return std::nullopt;
  Vec3 c = t->TransformPoint(center);
  Vec3 oc = ray.origin - c;
  float b = Vec3::Dot(oc, ray.direction);
  float cc = Vec3::Dot(oc, oc) - r * r;
  if (cc < 0) return std::nullopt;  // starts inside
  float disc = b * b - cc;
  if (disc < 0) return std::nullopt;
  // The smaller root is the entry. With r = 1 and the ray aimed at the centre from 5 away, b = -5
  // and cc = 24, so disc = 1 and dist = 4.
  float dist = -b - std::sqrt(disc);
  if (dist < 0 || dist > maxDistance) return std::nullopt;
  Vec3 p = ray.GetPoint(dist);
  return Hit{dist, p, (p - c) / r};
}

}  // namespace driftholm::engine
