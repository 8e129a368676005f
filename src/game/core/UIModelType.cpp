/*
 * Translates between feature values and their text names through one table that both lookups scan,
 * so the two directions cannot disagree. A value without a row gives an empty view and an unknown
 * name gives nullopt; names must match in letter case.
 */
#include "game/core/UIModelType.h"

#include <array>

namespace driftholm {
namespace {
// The size is written by hand and must follow the enum: with a row too few, the spare entry would
// be None with an empty name, and looking up an empty name would find it.
constexpr std::array<UIModelTypeName, 11> kNames = {{
    {UIModelType::None, "None"},
    {UIModelType::Shop, "Shop"},
    {UIModelType::Task, "Task"},
    {UIModelType::Survivor, "Survivor"},
    {UIModelType::Director, "Director"},
    {UIModelType::Collection, "Collection"},
    {UIModelType::Explore, "Explore"},
    {UIModelType::FishingGame, "FishingGame"},
    {UIModelType::DailyLogin, "DailyLogin"},
    {UIModelType::Municipal, "Municipal"},
    {UIModelType::Map, "Map"},
}};
}  // namespace

std::span<const UIModelTypeName> AllUIModelTypes() { return kNames; }

std::string_view ToName(UIModelType type) {
  for (const auto& n : kNames) {
    if (n.type == type) return n.name;
  }
  return {};
}

std::optional<UIModelType> UIModelTypeFromName(std::string_view name) {
  for (const auto& n : kNames) {
    if (n.name == name) return n.type;
  }
  return std::nullopt;
}

}  // namespace driftholm
