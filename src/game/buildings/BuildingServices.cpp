/*
 * Builds level model names and hands out the upgrade manager's building and unit records by id.
 */
#include "game/buildings/BuildingServices.h"

namespace driftholm {

std::string BuildingModel::GetPrepareModelName(int targetLv) const {
  static const char* names[] = {"Camp", "CatchMaterial", "Warehouse", "CatchFish", "Kitchen", "Bedroom", "Discovery"};
  // Id 12 at targetLv 3 gives Warehouse_Lv3, and a targetLv of -1 takes the current modelLevel.
  std::string type = id >= 10 && id <= 16 ? names[id - 10] : std::to_string(id);
  return type + "_Lv" + std::to_string(targetLv == -1 ? modelLevel : targetLv);
}

BuildingModel* UpgradeManager::GetBuildingData(int id) {
  if (id < 10 || id > 16) return nullptr;
  auto& m = buildings[id];
  m.id = id;
  return &m;
}

UnitModel* UpgradeManager::GetUnitData(int id) {
  if (id < 100000) return nullptr;
  auto& m = units[id];
  m.id = id;
  return &m;
}

}  // namespace driftholm
