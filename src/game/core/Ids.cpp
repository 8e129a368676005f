/*
 * Converts building and unit ids between numbers, names and levels of the hierarchy. Two constant
 * tables pair enum values with their texts, and two templates scan them, one in each direction,
 * for the public name functions. The id functions need no table: they cut the leading decimal
 * digits for a building or type and take the last two for a unit's index. Nothing here keeps
 * state, so the functions can be called in any order.
 */
#include "game/core/Ids.h"

#include <array>
#include <charconv>
#include <utility>

namespace driftholm {

namespace {
// The array size has to match the rows. Too many rows do not compile, while a size too large would
// add trailing pairs of None and an empty name.
constexpr std::array<std::pair<BuildingType, std::string_view>, 8> kBuildingNames{{
    {BuildingType::None, "None"},
    {BuildingType::Camp, "Camp"},
    {BuildingType::CatchMaterial, "CatchMaterial"},
    {BuildingType::Warehouse, "Warehouse"},
    {BuildingType::CatchFish, "CatchFish"},
    {BuildingType::Kitchen, "Kitchen"},
    {BuildingType::Bedroom, "Bedroom"},
    {BuildingType::Discovery, "Discovery"},
}};

constexpr std::array<std::pair<UnitType, std::string_view>, 38> kUnitNames{{
    {UnitType::None, "None"},
    {UnitType::CampExpand, "CampExpand"},
    {UnitType::CampFurniture1, "CampFurniture1"},
    {UnitType::CampFurniture2, "CampFurniture2"},
    {UnitType::CampFurniture3, "CampFurniture3"},
    {UnitType::CampFurniture4, "CampFurniture4"},
    {UnitType::CampFurniture5, "CampFurniture5"},
    {UnitType::CampFurniture6, "CampFurniture6"},
    {UnitType::CampDiamond1, "CampDiamond1"},
    {UnitType::CampDiamond2, "CampDiamond2"},
    {UnitType::CatchMaterialRail, "CatchMaterialRail"},
    {UnitType::CatchMaterialTool, "CatchMaterialTool"},
    {UnitType::CatchMaterialTransport, "CatchMaterialTransport"},
    {UnitType::CatchMaterialTime, "CatchMaterialTime"},
    {UnitType::CatchMaterialSortingTime, "CatchMaterialSortingTime"},
    {UnitType::CatchMaterialDiamond1, "CatchMaterialDiamond1"},
    {UnitType::CatchMaterialDiamond2, "CatchMaterialDiamond2"},
    {UnitType::WarehouseWoodRoom, "WarehouseWoodRoom"},
    {UnitType::WarehouseMetalRoom, "WarehouseMetalRoom"},
    {UnitType::WarehouseTime, "WarehouseTime"},
    {UnitType::CatchFishSeat, "CatchFishSeat"},
    {UnitType::CatchFishTool, "CatchFishTool"},
    {UnitType::CatchFishPool, "CatchFishPool"},
    {UnitType::CatchFishTransport, "CatchFishTransport"},
    {UnitType::CatchFishTime, "CatchFishTime"},
    {UnitType::CatchFishDiamond1, "CatchFishDiamond1"},
    {UnitType::CatchFishDiamond2, "CatchFishDiamond2"},
    {UnitType::KitchenStove, "KitchenStove"},
    {UnitType::KitchenTable, "KitchenTable"},
    {UnitType::KitchenFridge, "KitchenFridge"},
    {UnitType::KitchenCooker, "KitchenCooker"},
    {UnitType::BedroomHeater, "BedroomHeater"},
    {UnitType::BedroomDiamond1, "BedroomDiamond1"},
    {UnitType::DiscoveryCabin, "DiscoveryCabin"},
    {UnitType::DiscoveryPower, "DiscoveryPower"},
    {UnitType::DiscoveryWarehouse, "DiscoveryWarehouse"},
    {UnitType::DiscoveryKitchen, "DiscoveryKitchen"},
    {UnitType::DiscoveryDiamond1, "DiscoveryDiamond1"},
}};

// Scans the table from the front. A value without a row falls through to its number, so a UnitType
// cast from 1405 gives "1405"; ValueOf does not read such numbers back.
template <class E, std::size_t N>
std::string NameOf(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
  for (const auto& [v, name] : table) {
    if (v == value) return std::string(name);
  }
  return std::to_string(static_cast<int>(value));
}

// The match is exact, including case; a text that equals no row gives nullopt, which stays
// distinct from the valid result None.
template <class E, std::size_t N>
std::optional<E> ValueOf(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view name) {
  for (const auto& [v, n] : table) {
    if (n == name) return v;
  }
  return std::nullopt;
}

// Cuts the prefix from the decimal text: 110203 with 4 digits gives 1102. An id no longer than the
// prefix comes back unchanged, and a minus sign would count as one of the characters.
int Leading(int id, int digits) {
  std::string text = std::to_string(id);
  if (static_cast<int>(text.size()) <= digits) return id;
  int out = 0;
  std::from_chars(text.data(), text.data() + digits, out);
  return out;
}
}  // namespace

std::string ToName(BuildingType type) { return NameOf(kBuildingNames, type); }
std::string ToName(UnitType type) { return NameOf(kUnitNames, type); }
std::optional<BuildingType> BuildingTypeFromName(std::string_view name) { return ValueOf(kBuildingNames, name); }
std::optional<UnitType> UnitTypeFromName(std::string_view name) { return ValueOf(kUnitNames, name); }

// Accepts an id of any level: 7 gives 0, 14 gives 14, and both 1401 and 140102 give 14.
int IdBuildUnit::GetBuildingType(int id) {
  if (id < minIdTag) return 0;
  if (id < maxBuildingIDTag) return id;
  return Leading(id, 2);
}

// Only ids from 10001 up are cut, so 110203 gives 1102, but a bare type id such as 1102 gives 0.
int IdBuildUnit::GetUnitType(int id) { return id < 10001 ? 0 : Leading(id, 4); }

int IdBuildUnit::GetBuildingId(int unitId) { return Leading(unitId, 2); }

// The index is the last two digits: 110203 gives 3.
int IdBuildUnit::GetUnitNumber(int unitId) { return unitId <= 10 ? 0 : unitId % 100; }

// The inverse of the slicing: type 1102 and index 3 give 110203. The index must stay below 100,
// since 1102 with 100 would give 110300 and change the type digits.
int IdBuildUnit::GetUnitId(int unitType, int index) { return unitType * 100 + index; }

// Expands a type id into ten unit ids, 1102 becoming 110201 to 110210, without checking which of
// them have a named constant. Any id outside 100 to 9999 is returned alone.
std::vector<int> IdBuildUnit::GetUnitList(int id) {
  if (id < 100 || id > 9999) return {id};
  std::vector<int> out;
  out.reserve(10);
  for (int i = 1; i <= 10; ++i) out.push_back(GetUnitId(id, i));
  return out;
}

}  // namespace driftholm
