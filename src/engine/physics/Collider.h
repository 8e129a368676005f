#pragma once
// Colliders are tap targets and ray targets: shapes on an object that ray casts can hit. There
// is no simulation; nothing moves them but their transforms. A collider takes part while it is
// enabled and its object is in the active hierarchy.
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace driftholm::engine {

struct Ray;

class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger) {}
  ~Collider() override;

  // Kept for scene data that marks volumes; ray casts hit triggers as well as solid shapes.
  bool isTrigger = false;

  struct Hit {
    float distance;
    Vec3 point;
    Vec3 normal;
  };
  // The entry of `ray` into the shape within `maxDistance`, in world units. A ray that starts
  // inside the shape does not hit it.
  virtual std::optional<Hit> Intersect(const Ray& ray, float maxDistance) const = 0;

  // The colliders that take part now, in the order they became active.
  static const std::vector<Collider*>& Active();

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::size_t activeIndex_ = SIZE_MAX;
};

// A box in the object's local space, turned and scaled with its transform.
class BoxCollider final : public Collider {
 public:
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};

  std::optional<Hit> Intersect(const Ray& ray, float maxDistance) const override;
};

// A sphere in the object's local space; its radius grows with the largest axis of the scale.
class SphereCollider final : public Collider {
 public:
  Vec3 center{0, 0, 0};
  float radius = 0.5f;

  std::optional<Hit> Intersect(const Ray& ray, float maxDistance) const override;
};

}  // namespace driftholm::engine
