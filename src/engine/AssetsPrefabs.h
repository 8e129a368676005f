#pragma once
// Prefabs are object trees built by code. A builder makes the tree under `parent` and returns its
// root. Make the root, parent it, then add components: the asset service builds templates under
// an inactive holder, and a component added while the root still stands alone would wake up.
//
//   PrefabRegistry::Register("MainPanel", [](Transform* parent) {
//     GameObject* root = GameObject::Create("MainPanel", true);
//     root->transform()->SetParent(parent, false);
//     root->AddComponent<MainUI>();
//     return root;
//   });
#include <functional>
#include <string>
#include <string_view>

namespace driftholm::engine {

class GameObject;
class Transform;

using PrefabBuilder = std::function<GameObject*(Transform* parent)>;

class PrefabRegistry {
 public:
  // Process-wide; a second registration under one name replaces the first.
  static void Register(const std::string& name, PrefabBuilder builder);
  static void Unregister(const std::string& name);
  static bool Exists(std::string_view name);
  // Null when nothing is registered under the name.
  static const PrefabBuilder* Find(std::string_view name);
};

}  // namespace driftholm::engine
