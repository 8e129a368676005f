/*
 * Converts asset kinds to and from their manifest names through one shared table, and implements
 * the lookups of atlases and materials. Lookups do not insert; a missing name gives null or a
 * default value.
 */
#include "engine/AssetsTypes.h"

#include <array>
#include <utility>

namespace driftholm::engine {
namespace {
// A new kind needs a row here and a larger array size, or it prints as "unknown" and cannot be
// parsed.
constexpr std::array<std::pair<AssetKind, const char*>, 8> kKindNames{{
    {AssetKind::Prefab, "prefab"},
    {AssetKind::Sprite, "sprite"},
    {AssetKind::Atlas, "atlas"},
    {AssetKind::Font, "font"},
    {AssetKind::Audio, "audio"},
    {AssetKind::Material, "material"},
    {AssetKind::Text, "text"},
    {AssetKind::Scriptable, "scriptable"},
}};
}  // namespace

const char* ToString(AssetKind kind) {
  for (const auto& [k, name] : kKindNames) {
    if (k == kind) return name;
  }
  return "unknown";
}

std::optional<AssetKind> ParseAssetKind(std::string_view name) {
  for (const auto& [k, n] : kKindNames) {
    if (name == n) return k;
  }
  return std::nullopt;
}

Sprite* SpriteAtlas::GetSprite(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second.get();
}

Sprite* SpriteAtlas::AddSprite(std::string name) {
  auto& slot = sprites_[name];
  // An existing sprite is reused, so pointers handed out earlier stay valid and its size, pivot
  // and colour are kept.
  if (!slot) slot = std::make_unique<Sprite>();
  slot->SetName(std::move(name));
  return slot.get();
}

bool Material::HasProperty(std::string_view name) const {
  // A name counts if any of the three maps has it, whatever its type.
  return floats.find(name) != floats.end() || colors.find(name) != colors.end() || vectors.find(name) != vectors.end();
}

float Material::GetFloat(std::string_view name) const {
  auto it = floats.find(name);
  return it == floats.end() ? 0.0f : it->second;
}

Color Material::GetColor(std::string_view name) const {
  auto it = colors.find(name);
  return it == colors.end() ? Color::white() : it->second;
}

Vec4 Material::GetVector(std::string_view name) const {
  auto it = vectors.find(name);
  return it == vectors.end() ? Vec4{} : it->second;
}

}  // namespace driftholm::engine
