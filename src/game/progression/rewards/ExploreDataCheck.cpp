/*
 * Reports every problem it finds in a loaded exploration table and goes on to the next check,
 * changing nothing. Base values come first, then the order of start levels in both row tables,
 * then the contents of each row. Rising levels matter because ExploreMgr::RowForLevel walks the
 * whole table and keeps the last row that qualifies.
 */
#include "game/progression/rewards/ExploreDataCheck.h"

#include "engine/Format.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

namespace {
// Equal levels are reported as well as falling ones: start levels 1, 5, 5 give a problem at index
// 2. Empty and single-row tables pass.
template <class Row>
void Rising(const std::vector<Row>& rows, const char* what, std::string_view file, DataCheckReport& report) {
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].startlevel <= rows[i - 1].startlevel) {
      report.Problem(file, std::string(what) + "[" + std::to_string(i) + "]: startlevel must rise");
    }
  }
}
}  // namespace

void CheckExploreData(const ExploreData& data, std::string_view file, DataCheckReport& report) {
  const auto& b = data.baseData;
  if (b.DiamondSpeedUpTime <= 0) report.Problem(file, "DiamondSpeedUpTime must be above 0 (it divides the time left)");
  if (b.RepairTime < 0 || b.AdSpeedUpTime < 0 || b.AdSpeedUpNumber < 0 || b.FishRequirements < 0) {
    report.Problem(file, "baseData: times and counts may not be negative");
  }
  if (b.EventTimeList.empty()) report.Problem(file, "EventTimeList: the event needs at least one point");
  for (float p : b.EventTimeList) {
    if (p <= 0 || p >= 100) report.Problem(file, "EventTimeList: " + engine::ToText(p) + " lies outside the voyage (0..100 %)");
  }
  if (data.eventDatas.empty()) report.Problem(file, "eventDatas: no event row");
  if (data.rewardDatas.empty()) report.Problem(file, "rewardDatas: no reward row");
  Rising(data.eventDatas, "eventDatas", file, report);
  Rising(data.rewardDatas, "rewardDatas", file, report);
  for (std::size_t i = 0; i < data.eventDatas.size(); ++i) {
    int weight = 0;
    for (const auto& r : data.eventDatas[i].reward) {
      const std::string at = "eventDatas[" + std::to_string(i) + "]: ";
      if (!ResourcesTypeFromName(r.type)) report.Problem(file, at + "'" + r.type + "' is no resource");
      float number = 0;
      // Only the part before a slash is tested, so "12.5/M" is read as 12.5; without a slash the
      // whole text is.
      if (!engine::ParseFloat(r.value.substr(0, r.value.find('/')), number) || number <= 0) {
        report.Problem(file, at + "'" + r.value + "' is no amount");
      }
      if (r.weight < 0) report.Problem(file, at + "a weight may not be negative");
      weight += r.weight;
    }
    // One weight of 0 is accepted, but a sum of 0 would leave ChooseEvent nothing to draw from.
    if (weight <= 0) report.Problem(file, "eventDatas[" + std::to_string(i) + "]: the rewards' weights add up to nothing");
  }
  for (std::size_t i = 0; i < data.rewardDatas.size(); ++i) {
    const auto& r = data.rewardDatas[i];
    if (r.ResourceChestNumber < 0 || r.WarehouseWood < 0 || r.WarehouseFish < 0) {
      report.Problem(file, "rewardDatas[" + std::to_string(i) + "]: chests and cargo may not be negative");
    }
  }
}

}  // namespace driftholm
