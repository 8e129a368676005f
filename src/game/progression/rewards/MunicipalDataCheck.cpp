/*
 * Reports broken rules in one world's municipal data without stopping at the first, so a single
 * run lists them, and separately gathers the language keys that the data uses.
 */
#include "game/progression/rewards/MunicipalDataCheck.h"

#include <set>
#include <string>

namespace driftholm {

void CheckMunicipalData(const MunicipalConfig& data, std::string_view file, DataCheckReport& report) {
  const auto& missions = data.municipalMissions;
  if (missions.empty()) report.Problem(file, "municipalMissions is empty");
  std::set<int> ids;
  int before = 0;
  for (const auto& m : missions) {
    const std::string place = "municipal mission " + std::to_string(m.id);
    if (!ids.insert(m.id).second) report.Problem(file, place + ": the id is used twice");
    if (m.conditionValue <= before) {
      report.Problem(file, place + ": conditionValue " + std::to_string(m.conditionValue) + " must be above " + std::to_string(before));
    }
    // The highest target so far is kept, so a low one does not lower the bar: with 10, 30, 20, 25
    // both 20 and 25 are reported against 30.
    before = std::max(before, m.conditionValue);
    if (m.rewards.eType == ResourcesType::None) report.Problem(file, place + ": the reward's type '" + m.rewards.type + "' is unknown");
  }
  const MayorData& mayor = data.mayors;
  if (mayor.nameid.empty()) report.Problem(file, "mayors.nameid is empty");
  // The set holds different ids, so two lines sharing an id count once, and a list of only those
  // two is reported.
  std::set<int> lines;
  for (const auto& t : mayor.talls) {
    lines.insert(t.id);
    if (t.value.empty()) report.Problem(file, "talk line " + std::to_string(t.id) + ": value is empty");
    if (t.duration < 0) report.Problem(file, "talk line " + std::to_string(t.id) + ": duration is negative");
  }
  if (lines.size() < 2) report.Problem(file, "mayors.talls needs at least two lines with different ids");
}

// Empty keys are skipped here because CheckMunicipalData reports them.
void CollectTextKeys(const MunicipalConfig& data, std::string_view file, TextKeyUses& out) {
  if (!data.mayors.nameid.empty()) out.push_back({std::string(file), "mayor", data.mayors.nameid});
  for (const auto& t : data.mayors.talls) {
    if (!t.value.empty()) out.push_back({std::string(file), "talk line " + std::to_string(t.id), t.value});
  }
}

}  // namespace driftholm
