#pragma once
// The kinds of resource. A value's name is its key in the wallet, in the configuration files and
// in the language tables, so names and values come from one table (ResourcesType.cpp).
#include <optional>
#include <span>
#include <string_view>

namespace driftholm {

enum class ResourcesType : int {
  None = 0,
  Wood = 1,
  Metal = 2,
  Coin = 3,
  Food = 4,
  Diamond = 5,
  Gear = 6,
  FreeChest = 101,
  RareChest = 102,
  EpicChest = 103,
  Ticket = 104,
  CurrenyChest = 105,
  EpicCard = 107,
  RareCard = 108,
  TimeMachine1 = 109,
  TimeMachine2 = 110,
  TimeMachine3 = 111,
  LegendChest = 112,
  FoodMachine1 = 113,
  FoodMachine2 = 114,
  FoodMachine3 = 115,
  StarEXP = 201,
  Income = 202,
  Star = 203,
  FishingExp = 204,
  OfflineTime = 205,
  FoodIncome = 206,
};

struct ResourcesTypeName {
  ResourcesType type;
  std::string_view name;
};

// Every value with its name, in value order.
std::span<const ResourcesTypeName> AllResourcesTypes();

// The value named exactly `name` (case included); nullopt for any other text.
std::optional<ResourcesType> ResourcesTypeFromName(std::string_view name);
// The value's name; empty for a number that names no value.
std::string_view ToName(ResourcesType type);
// The value of a number; nullopt for a number that names no value.
std::optional<ResourcesType> ResourcesTypeFromValue(int value);

}  // namespace driftholm
