#pragma once
// Building and unit ids carry their place in the hierarchy in their decimal digits: a building is
// two digits, a unit type the building times 100 plus a kind, a unit the type times 100 plus a
// two-digit index. Going from a unit to its type or building is digit slicing, no table.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace driftholm {

enum class BuildingType : int {
  None = 0,
  Camp = 10,
  CatchMaterial = 11,
  Warehouse = 12,
  CatchFish = 13,
  Kitchen = 14,
  Bedroom = 15,
  Discovery = 16,
};

enum class UnitType : int {
  None = 0,
  CampExpand = 1001,
  CampFurniture1 = 1002,
  CampFurniture2 = 1003,
  CampFurniture3 = 1004,
  CampFurniture4 = 1005,
  CampFurniture5 = 1006,
  CampFurniture6 = 1007,
  CampDiamond1 = 1008,
  CampDiamond2 = 1009,
  CatchMaterialRail = 1101,
  CatchMaterialTool = 1102,
  CatchMaterialTransport = 1103,
  CatchMaterialTime = 1104,
  CatchMaterialSortingTime = 1105,
  CatchMaterialDiamond1 = 1106,
  CatchMaterialDiamond2 = 1107,
  WarehouseWoodRoom = 1201,
  WarehouseMetalRoom = 1202,
  WarehouseTime = 1203,
  CatchFishSeat = 1301,
  CatchFishTool = 1302,
  CatchFishPool = 1303,
  CatchFishTransport = 1304,
  CatchFishTime = 1305,
  CatchFishDiamond1 = 1306,
  CatchFishDiamond2 = 1307,
  KitchenStove = 1401,
  KitchenTable = 1402,
  KitchenFridge = 1403,
  KitchenCooker = 1404,
  BedroomHeater = 1501,
  BedroomDiamond1 = 1502,
  DiscoveryCabin = 1601,
  DiscoveryPower = 1602,
  DiscoveryWarehouse = 1603,
  DiscoveryKitchen = 1604,
  DiscoveryDiamond1 = 1605,
};

// A unit type as the plain id the upgrade tables and the router compare against.
constexpr int TypeId(UnitType type) { return static_cast<int>(type); }

// Enum names double as texts (model names, attribute names, director effects). A value without a
// name prints as its decimal number.
std::string ToName(BuildingType type);
std::string ToName(UnitType type);
std::optional<BuildingType> BuildingTypeFromName(std::string_view name);
std::optional<UnitType> UnitTypeFromName(std::string_view name);

class IdBuildUnit {
 public:
  static constexpr int Camp = 10;
  static constexpr int CatchMaterial = 11;
  static constexpr int Warehouse = 12;
  static constexpr int CatchFish = 13;
  static constexpr int Kitchen = 14;
  static constexpr int Bedroom = 15;
  static constexpr int Discovery = 16;

  static constexpr int CampExpand = 100101;
  static constexpr int CampFurniture1 = 100201;
  static constexpr int CampFurniture2 = 100301;
  static constexpr int CampFurniture3 = 100401;
  static constexpr int CampFurniture4 = 100501;
  static constexpr int CampFurniture5 = 100601;
  static constexpr int CampFurniture6 = 100701;
  static constexpr int CampDiamond1 = 100801;
  static constexpr int CampDiamond2 = 100901;

  static constexpr int CatchMaterialRail = 110101;
  static constexpr int CatchMaterialTool1 = 110201;
  static constexpr int CatchMaterialTool2 = 110202;
  static constexpr int CatchMaterialTool3 = 110203;
  static constexpr int CatchMaterialTransport1 = 110301;
  static constexpr int CatchMaterialTransport2 = 110302;
  static constexpr int CatchMaterialTransport3 = 110303;
  static constexpr int CatchMaterialTime = 110401;
  static constexpr int CatchMaterialSortingTime = 110501;
  static constexpr int CatchMaterialDiamond1 = 110601;
  static constexpr int CatchMaterialDiamond2 = 110701;

  static constexpr int WarehouseWoodRoom1 = 120101;
  static constexpr int WarehouseWoodRoom2 = 120102;
  static constexpr int WarehouseWoodRoom3 = 120103;
  static constexpr int WarehouseMetalRoom1 = 120201;
  static constexpr int WarehouseTime = 120301;

  static constexpr int CatchFishSeat = 130101;
  static constexpr int CatchFishTool = 130201;
  static constexpr int CatchFishPool = 130301;
  static constexpr int CatchFishTransport1 = 130401;
  static constexpr int CatchFishTransport2 = 130402;
  static constexpr int CatchFishTransport3 = 130403;
  static constexpr int CatchFishTransport4 = 130404;
  static constexpr int CatchFishTransport5 = 130405;
  static constexpr int CatchFishTime = 130501;
  static constexpr int CatchFishDiamond1 = 130601;
  static constexpr int CatchFishDiamond2 = 130701;

  static constexpr int KitchenStove1 = 140101;
  static constexpr int KitchenStove2 = 140102;
  static constexpr int KitchenStove3 = 140103;
  static constexpr int KitchenTable = 140201;
  static constexpr int KitchenFridge = 140301;
  static constexpr int KitchenCooker = 140401;
  static constexpr int KitchenDiamond1 = 140501;

  static constexpr int Bedroom1 = 150101;
  static constexpr int Bedroom2 = 150102;
  static constexpr int Bedroom3 = 150103;
  static constexpr int Bedroom4 = 150104;
  static constexpr int BedroomDiamond1 = 150201;

  static constexpr int DiscoveryCabin = 160101;
  static constexpr int DiscoveryPower = 160201;
  static constexpr int DiscoveryWarehouse = 160301;
  static constexpr int DiscoveryKitchen = 160401;
  static constexpr int DiscoveryDiamond1 = 160501;

  // An id from minIdTag up to (not including) maxBuildingIDTag is a building id.
  inline static const int minIdTag = 10;
  inline static const int maxBuildingIDTag = 100;

  static int GetBuildingType(int id);
  static int GetUnitType(int id);
  static int GetBuildingId(int unitId);
  static int GetBuildingId(BuildingType type) { return static_cast<int>(type); }
  static bool IsBuildingId(int id) { return id >= minIdTag && id < maxBuildingIDTag; }
  static bool IsUpgradeBuilding(int id) { return GetBuildingType(id) < 50; }
  static int GetUnitNumber(int unitId);
  static int GetUnitId(int unitType, int index);
  static std::vector<int> GetUnitList(int id);
};

// The work places the survivors' router fills. A post shared by every unit of a type is named by
// the type; one held by a single unit by that unit.
struct IdPost {
  static constexpr int Fishing = IdBuildUnit::CatchFishSeat;
  static constexpr int FishPorter = TypeId(UnitType::CatchFishTransport);
  static constexpr int Wood = TypeId(UnitType::CatchMaterialTool);
  static constexpr int MaterialPorter = TypeId(UnitType::CatchMaterialTransport);
  static constexpr int Chef = TypeId(UnitType::KitchenCooker);
  static constexpr int Explore = IdBuildUnit::DiscoveryCabin;
  static constexpr int Eat = IdBuildUnit::KitchenTable;
};

}  // namespace driftholm
