/*
 * Walks one world's upgrade record table by table and writes a line to the report for each broken
 * rule, so one run can list many problems at once. CheckUpgradeData works on its own copy with the
 * lookup maps built, going through level tables, limit tables, buildings with their units, and
 * unlock records in turn. The small helpers hold the rules that building rows, unit records and
 * unlock records share. Unit ids met under buildings are collected on the way, which lets the last
 * pass find unit records that no building lists.
 */
#include "game/buildings/UpgradeDataCheck.h"

#include <set>

#include "engine/Format.h"

namespace driftholm {

namespace {
// Only tells whether the text parses; a caller that needs the number parses it again.
bool IsInt(std::string_view text) {
  int v = 0;
  return engine::ParseInt(text, v);
}

// An amount of 0 or less is accepted when valueUnit is set, since value alone does not then give
// the whole amount. An empty list passes.
void CheckItems(const std::vector<ResData>& items, const std::string& where, std::string_view file,
                DataCheckReport& report) {
  for (const auto& item : items) {
    if (!ResourcesTypeFromName(item.type)) report.Problem(file, where + ": resource type '" + item.type + "' is unknown");
    if (item.value <= 0 && item.valueUnit.empty()) report.Problem(file, where + ": an amount of 0");
  }
}

// Zero and negative values are both refused, because the upgrade model divides by this number.
void CheckTimer(int muchTimeOneDiamond, const std::string& where, std::string_view file, DataCheckReport& report) {
  if (muchTimeOneDiamond <= 0) report.Problem(file, where + ": muchTimeOneDiamond must be above 0");
}
}  // namespace

std::string UpgradeDataPath(int upgradePathId) { return "GameData/UpgradeData/upgrade_data_" + std::to_string(upgradePathId); }

void CheckUpgradeData(const UpgradeData& source, std::string_view file, DataCheckReport& report) {
  // The maps hold pointers into their own record's arrays, so the copy needs its own Init before
  // any lookup. The caller's record stays untouched.
  UpgradeData data = source;
  data.Init();
  for (const auto& table : data.unitUpgradeData) {
    const std::string where = "level table " + std::to_string(table.dataId);
    if (!ResourcesTypeFromName(table.costType)) report.Problem(file, where + ": costType '" + table.costType + "' is unknown");
    if (!DataTypeFromName(table.upgradeType)) {
      report.Problem(file, where + ": upgradeType '" + table.upgradeType + "' is unknown");
    }
    if (!table.dicLevelData.count(0)) report.Problem(file, where + ": no row for level 0");
    // Index and level must agree from 0 on. With levels 0, 1, 3 the row at index 2 is reported and
    // the loop stops, as the rows behind a gap would mostly repeat the same problem.
    for (std::size_t i = 0; i < table.chargeData.size(); ++i) {
      if (table.chargeData[i].level != static_cast<int>(i)) {
        report.Problem(file, where + ": rows must run 0, 1, 2, ... without gaps");
        break;
      }
    }
  }
  for (const auto& limit : data.unitUpgradeLimit) {
    for (const auto& row : limit.limitData) {
      if (!LimitTypeFromName(row.UpgradeLimit)) {
        report.Problem(file, "limit table " + std::to_string(limit.id) + ": limit type '" + row.UpgradeLimit + "' is unknown");
      }
    }
  }
  std::set<int> listed;
  for (const auto& building : data.buildingData) {
    const std::string where = "building " + std::to_string(building.id);
    if (!IdBuildUnit::IsBuildingId(building.id)) report.Problem(file, where + ": not a building id");
    if (building.upgradeData.empty()) report.Problem(file, where + ": no level rows");
    for (std::size_t i = 0; i < building.upgradeData.size(); ++i) {
      const auto& row = building.upgradeData[i];
      const std::string rowWhere = where + " level " + std::to_string(row.level);
      // Building rows start at 1, not 0, as level 0 means still locked. There is no break here:
      // levels 1, 3, 4 give two reports, and the other checks still run on each row.
      if (row.level != static_cast<int>(i) + 1) report.Problem(file, rowWhere + ": rows must run 1, 2, 3, ...");
      CheckTimer(row.muchTimeOneDiamond, rowWhere, file, report);
      CheckItems(row.cost, rowWhere + " cost", file, report);
      for (const auto& need : row.upgradeNeed) {
        const auto comma = need.find(',');
        if (comma == std::string::npos || !IsInt(std::string_view(need).substr(0, comma)) ||
            !IsInt(std::string_view(need).substr(comma + 1))) {
          report.Problem(file, rowWhere + ": upgradeNeed '" + need + "' is not unit id,level");
          continue;
        }
        // Both halves are known to be integers by now, so the result of this parse needs no test.
        int unitId = 0;
        engine::ParseInt(std::string_view(need).substr(0, comma), unitId);
        if (std::find(building.allUnitId.begin(), building.allUnitId.end(), unitId) == building.allUnitId.end()) {
          report.Problem(file, rowWhere + ": upgradeNeed names unit " + std::to_string(unitId) + " outside allUnitId");
        }
      }
    }
    for (int unitId : building.allUnitId) {
      listed.insert(unitId);
      const std::string unitWhere = "unit " + std::to_string(unitId);
      if (IdBuildUnit::GetBuildingId(unitId) != building.id) report.Problem(file, unitWhere + ": belongs to another building");
      auto unit = data.dicUnitData.find(unitId);
      // The checks below read the unit record through this iterator, so a missing record must end
      // the turn here.
      if (unit == data.dicUnitData.end()) {
        report.Problem(file, unitWhere + ": no unit record");
        continue;
      }
      if (!data.dicUnitTypeData.count(IdBuildUnit::GetUnitType(unitId))) report.Problem(file, unitWhere + ": no unit type record");
      if (!data.dicUnitUpgradeData.count(unit->second->dataId)) report.Problem(file, unitWhere + ": no level table");
      if (!data.dicUpgradeLimitData.count(unit->second->limitId)) report.Problem(file, unitWhere + ": no limit table");
      CheckTimer(unit->second->muchTimeOneDiamond, unitWhere, file, report);
      CheckItems(unit->second->unlockData, unitWhere + " unlockData", file, report);
      const std::string& rule = unit->second->showNeedPre;
      if (!rule.empty() && rule != "BuildLevel" && rule != "UnitLevel" && rule != "StarNumber") {
        report.Problem(file, unitWhere + ": showNeedPre '" + rule + "' names no rule");
      }
    }
  }
  for (const auto& unlock : data.buildingUnlockTimeDatas) {
    const std::string where = "unlock record " + std::to_string(unlock.buildingId);
    if (!data.GetBuildingConfig(unlock.buildingId)) report.Problem(file, where + ": no such building");
    CheckTimer(unlock.muchTimeOneDiamond, where, file, report);
    CheckItems(unlock.unlockCost, where + " unlockCost", file, report);
  }
  // The reverse of the check above: a record whose id is in no allUnitId would get no model, since
  // models are created from the buildings' lists.
  for (const auto& unit : data.unitData) {
    if (!listed.count(unit.id)) report.Problem(file, "unit " + std::to_string(unit.id) + ": in no building's allUnitId");
  }
}

}  // namespace driftholm
