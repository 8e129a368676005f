/*
 * Finds the nearest hit by asking the active colliders in turn and shrinking the search distance
 * as hits come in. The caller's result is written only once a winner is known.
 */
#include "engine/physics/Physics.h"

#include <cmath>

namespace driftholm::engine {

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
  Vec3 dir = ray.direction.Normalized();
  // The distance test is a negated comparison so that NaN is refused as well as a negative value.
  if (dir.SqrLength() < 0.5f || !(maxDistance >= 0)) return false;
  const Ray unit{ray.origin, dir};
  Collider* best = nullptr;
  Collider::Hit bestHit{};
  float limit = maxDistance;
  for (Collider* c : Collider::Active()) {
    if ((layerMask & LayerBit(c->gameObject()->layer())) == 0) continue;
    auto h = c->Intersect(unit, limit);
    if (!h) continue;
    // Strictly nearer only: an equal hit keeps the collider that became active first.
    if (!best || h->distance < bestHit.distance) {
      best = c;
      bestHit = *h;
      // Later shapes need only be tested up to the best hit so far.
      limit = h->distance;
    }
  }
  if (!best) return false;
  hit.collider = best;
  hit.point = bestHit.point;
  hit.normal = bestHit.normal;
  hit.distance = bestHit.distance;
  return true;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
  return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask);
}

}  // namespace driftholm::engine
