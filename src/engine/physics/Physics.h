#pragma once
// Ray casts against the active colliders. The first hit is the nearest one along the ray; a tie
// goes to the collider that became active first.
//
//   RaycastHit hit;
//   Ray ray = Camera::main()->ScreenPointToRay(tap);
//   if (Physics::Raycast(ray, hit, 500, ~Physics::LayerBit(Physics::kIgnoreRaycastLayer)))
//     Log::Info(hit.gameObject()->tag());
#include <cstdint>
#include <limits>

#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/physics/Collider.h"

namespace driftholm::engine {

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;

  Transform* transform() const { return collider ? collider->transform() : nullptr; }
  GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
};

class Physics {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr std::uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
  }
  // Every layer but "ignore ray casts".
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // True and `hit` filled when a collider on a layer of `layerMask` lies within `maxDistance`
  // along the ray; `hit` is left alone otherwise. A ray without a direction hits nothing.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers);
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers);
};

}  // namespace driftholm::engine
