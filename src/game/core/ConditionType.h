#pragma once
// The mission conditions features report progress on (see GameOutlets::updateMission). A report
// names its target: a unit or building id, or -999 for the missions that have no target.
#include <optional>
#include <string_view>

namespace driftholm {

enum class ConditionType {
  None = 0,  // "NULL" in the data
  MissionComplete = 1,
  UpgradeUnit = 2,
  UpgradeBuilding = 3,
  UnlockUnit = 4,
  HasSurvivor = 5,
  CaughtMaterial = 6,
  UsedDiamonds = 7,
  CaughtFish = 8,
  GetFoodByPool = 9,
  CompleteSailing = 10,
  AnyRenovation = 11,
  FishingCount = 12,
  AnyUpgradeUnit = 13,
  BuildingAnyUnit = 14,
};

// The report of "any target".
inline constexpr int kAnyTarget = -999;

// The name as the mission data writes it; "NULL" for None, "" for a value with no name.
std::string_view ToName(ConditionType type);
// The value of a name; nullopt for a name that is none of them.
std::optional<ConditionType> ConditionTypeFromName(std::string_view name);

}  // namespace driftholm
