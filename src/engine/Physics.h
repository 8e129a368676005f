#pragma once
// Ray casts against box colliders: what a tap on the world hits. A collider is a box in its
// object's own space (so it turns and scales with the object); a ray hits the nearest enabled
// collider in the active hierarchy whose object's layer is in the mask.
#include <cstdint>
#include <limits>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace driftholm::engine {

class BoxCollider : public Component {
 public:
  Vec3 center{};
  Vec3 size{1, 1, 1};
  bool isTrigger = false;
};

struct RaycastHit {
  BoxCollider* collider = nullptr;
  Vec3 point{};
  float distance = 0;
  GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
  Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

struct Physics {
  static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
  // Layer 2 ("Ignore Raycast") is left out of the default mask.
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
  static constexpr std::uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

  // The nearest hit within `maxDistance` along the ray; false when nothing is hit.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                      std::uint32_t layerMask = kDefaultRaycastLayers);
  // Where the ray enters one collider's box, or false.
  static bool Intersect(const Ray& ray, const BoxCollider& box, float& distance);
};

}  // namespace driftholm::engine
