/*
 * Keeps one constant table that pairs resource values with their text and answers three lookups
 * from it: text to value, value to text and number to value. Each lookup walks the table from the
 * front and returns the first match, so a value without a row is unknown to all three. The span
 * and the texts handed out point to static storage and stay valid for the whole run.
 */
#include "game/core/ResourcesType.h"

#include <array>

namespace driftholm {
namespace {
using enum ResourcesType;

// The size is deduced from the rows; place a new row by its number, since AllResourcesTypes hands
// them out in this order.
constexpr std::array kTable{
    ResourcesTypeName{None, "None"},
    ResourcesTypeName{Wood, "Wood"},
    ResourcesTypeName{Metal, "Metal"},
    ResourcesTypeName{Coin, "Coin"},
    ResourcesTypeName{Food, "Food"},
    ResourcesTypeName{Diamond, "Diamond"},
    ResourcesTypeName{Gear, "Gear"},
    ResourcesTypeName{FreeChest, "FreeChest"},
    ResourcesTypeName{RareChest, "RareChest"},
    ResourcesTypeName{EpicChest, "EpicChest"},
    ResourcesTypeName{Ticket, "Ticket"},
    ResourcesTypeName{CurrenyChest, "CurrenyChest"},
    ResourcesTypeName{EpicCard, "EpicCard"},
    ResourcesTypeName{RareCard, "RareCard"},
    ResourcesTypeName{TimeMachine1, "TimeMachine1"},
    ResourcesTypeName{TimeMachine2, "TimeMachine2"},
    ResourcesTypeName{TimeMachine3, "TimeMachine3"},
    ResourcesTypeName{LegendChest, "LegendChest"},
    ResourcesTypeName{FoodMachine1, "FoodMachine1"},
    ResourcesTypeName{FoodMachine2, "FoodMachine2"},
    ResourcesTypeName{FoodMachine3, "FoodMachine3"},
    ResourcesTypeName{StarEXP, "StarEXP"},
    ResourcesTypeName{Income, "Income"},
    ResourcesTypeName{Star, "Star"},
    ResourcesTypeName{FishingExp, "FishingExp"},
    ResourcesTypeName{OfflineTime, "OfflineTime"},
    ResourcesTypeName{FoodIncome, "FoodIncome"},
};
}  // namespace

std::span<const ResourcesTypeName> AllResourcesTypes() { return kTable; }

std::optional<ResourcesType> ResourcesTypeFromName(std::string_view name) {
  for (const auto& entry : kTable) {
    if (entry.name == name) return entry.type;
  }
  return std::nullopt;
}

std::string_view ToName(ResourcesType type) {
  for (const auto& entry : kTable) {
    if (entry.type == type) return entry.name;
  }
  return {};
}

// Compares numbers instead of casting, so gaps are refused: 105 gives CurrenyChest, 106 gives
// nullopt.
std::optional<ResourcesType> ResourcesTypeFromValue(int value) {
  for (const auto& entry : kTable) {
    if (static_cast<int>(entry.type) == value) return entry.type;
  }
  return std::nullopt;
}

}  // namespace driftholm
