#pragma once
// Operations on scene objects and vectors that read better as one call.
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace driftholm {

class ExpandUtility {
 public:
  template <class T>
  static T* GetOrAddComponent(engine::GameObject* obj) {
    return obj ? obj->GetOrAddComponent<T>() : nullptr;
  }
  template <class T>
  static T* GetOrAddComponent(engine::Transform* transform) {
    return transform ? transform->gameObject()->GetOrAddComponent<T>() : nullptr;
  }

  // Re-parents `child` under `obj` at sibling position `index`, clamped to [0, child count].
  static void SetChild(engine::Transform* obj, engine::Transform* child, int index);
  static void SetChild(engine::GameObject* obj, engine::GameObject* child, int index) {
    if (obj && child) SetChild(obj->transform(), child->transform(), index);
  }
  static void SetChild(engine::GameObject* obj, engine::Transform* child, int index) {
    if (obj) SetChild(obj->transform(), child, index);
  }
  static void SetChild(engine::Transform* obj, engine::GameObject* child, int index) {
    if (child) SetChild(obj, child->transform(), index);
  }

  // A direct child named `name`, else the first one found depth first (children first to last
  // when `frontToback`, else last to first).
  static engine::Transform* FindTarget(engine::Transform* parent, std::string_view name, bool frontToback);

  static engine::Vec3 Rotate(engine::Vec3 source, engine::Vec3 axis, float angle) {
    return engine::Quat::AngleAxis(angle, axis) * source;
  }
  static engine::Vec2 xy(engine::Vec3 v) { return {v.x, v.y}; }
  static engine::Vec2 xz(engine::Vec3 v) { return {v.x, v.z}; }
  static engine::Vec2 yz(engine::Vec3 v) { return {v.y, v.z}; }
  static engine::Vec3 x0z(engine::Vec3 v) { return {v.x, 0, v.z}; }
};

}  // namespace driftholm
