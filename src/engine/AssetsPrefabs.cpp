/*
 * Keeps one process-wide map from names to prefab builders, which all the static methods share.
 */
#include "engine/AssetsPrefabs.h"

#include <map>

namespace driftholm::engine {
namespace {
// The map is built on first call, so registration works even during static initialisation.
std::map<std::string, PrefabBuilder, std::less<>>& Builders() {
  static std::map<std::string, PrefabBuilder, std::less<>> builders;
  return builders;
}
}  // namespace

void PrefabRegistry::Register(const std::string& name, PrefabBuilder builder) {
  // An empty function unregisters the name, so Find never yields a builder that cannot be called.
  if (!builder) {
    Builders().erase(name);
    return;
  }
  Builders()[name] = std::move(builder);
}

void PrefabRegistry::Unregister(const std::string& name) { Builders().erase(name); }

bool PrefabRegistry::Exists(std::string_view name) { return Find(name) != nullptr; }

const PrefabBuilder* PrefabRegistry::Find(std::string_view name) {
  auto it = Builders().find(name);
  return it == Builders().end() ? nullptr : &it->second;
}

}  // namespace driftholm::engine
