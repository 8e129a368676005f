/*
 * Translates between condition values and the names in the mission data, both ways, by scanning
 * one constant table of pairs, so a name and its value are kept in a single place.
 */
#include "game/core/ConditionType.h"

#include <array>
#include <utility>

namespace driftholm {

namespace {
// The count must match the list. Too small does not compile, and too large adds filler pairs of
// None with an empty name, so ConditionTypeFromName would then accept an empty string as None.
constexpr std::array<std::pair<ConditionType, std::string_view>, 15> kNames{{
    {ConditionType::None, "NULL"},
    {ConditionType::MissionComplete, "MissionComplete"},
    {ConditionType::UpgradeUnit, "UpgradeUnit"},
    {ConditionType::UpgradeBuilding, "UpgradeBuilding"},
    {ConditionType::UnlockUnit, "UnlockUnit"},
    {ConditionType::HasSurvivor, "HasSurvivor"},
    {ConditionType::CaughtMaterial, "CaughtMaterial"},
    {ConditionType::UsedDiamonds, "UsedDiamonds"},
    {ConditionType::CaughtFish, "CaughtFish"},
    {ConditionType::GetFoodByPool, "GetFoodByPool"},
    {ConditionType::CompleteSailing, "CompleteSailing"},
    {ConditionType::AnyRenovation, "AnyRenovation"},
    {ConditionType::FishingCount, "FishingCount"},
    {ConditionType::AnyUpgradeUnit, "AnyUpgradeUnit"},
    {ConditionType::BuildingAnyUnit, "BuildingAnyUnit"},
}};
}  // namespace

std::string_view ToName(ConditionType type) {
  for (const auto& [value, name] : kNames) {
    if (value == type) return name;
  }
  return {};
}

std::optional<ConditionType> ConditionTypeFromName(std::string_view name) {
  for (const auto& [value, text] : kNames) {
    if (text == name) return value;
  }
  return std::nullopt;
}

}  // namespace driftholm
