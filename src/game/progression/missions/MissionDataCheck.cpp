/*
 * Checks one world's mission configuration and turns what it finds into report lines, and gathers
 * the text keys its missions use. CheckMissionData picks the world's two lists, collects the ids
 * of both, and only then runs CheckMission on each mission, because a pre-mission may stand later
 * in the list or in the other one. Problems are added to the caller's report and do not stop the
 * run, so one pass can show several faults of the same mission. The configuration itself is only
 * read.
 */
#include "game/progression/missions/MissionDataCheck.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace driftholm {

namespace {
// Digits only: a sign, a space or an empty text fails. The size of the number is not judged here.
bool IsDecimal(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The target id a condition's reports carry: a unit, a building, or none (-999).
enum class Target { Unit, Building, None };
// Types not named here fall to None, so a new condition whose reports carry an id needs its case,
// or CheckMission will demand an empty dataId for it.
Target TargetOf(ConditionType t) {
  switch (t) {
    case ConditionType::UpgradeUnit:
    case ConditionType::UnlockUnit: return Target::Unit;
    case ConditionType::UpgradeBuilding:
    case ConditionType::BuildingAnyUnit: return Target::Building;
    default: return Target::None;
  }
}

bool Pays(ResourcesType t) {
  using enum ResourcesType;
  return t != None && t != StarEXP && t != Star && t != FishingExp && t != OfflineTime;
}

// Returns null when no group has the world's id; the caller reports that and skips the list.
const WorldMission* GroupOf(const std::vector<WorldMission>& groups, int world) {
  const WorldMission* found = nullptr;
  for (const auto& g : groups) {
    if (g.id == world) found = &g;  // a later group of one world replaces an earlier one
  }
  return found;
}

void CheckMission(const Mission& m, const std::set<int>& ids, const MissionTargets& targets, const std::string& who,
                  std::string_view file, DataCheckReport& report) {
  const auto type = ConditionTypeFromName(m.conditionType);
  if (!type || *type == ConditionType::None) {
    report.Problem(file, who + ": conditionType '" + m.conditionType + "' is no condition a feature reports");
  }
  const std::string_view value = m.conditionValue;
  // Without a slash find gives npos and the whole text is the number. "12/a" splits into the
  // number "12" and the unit "a"; a second slash would end the unit.
  const std::string_view number = value.substr(0, value.find('/'));
  if (!IsDecimal(number)) {
    report.Problem(file, who + ": conditionValue '" + m.conditionValue + "' does not start with a whole number");
  } else if (value.find('/') != std::string_view::npos) {
    std::string_view unit = value.substr(value.find('/') + 1);
    unit = unit.substr(0, unit.find('/'));
    if (std::find(targets.suffixes.begin(), targets.suffixes.end(), unit) == targets.suffixes.end()) {
      report.Problem(file, who + ": conditionValue's unit '" + std::string(unit) + "' is not a label of the currency table");
    }
  }
  if (!m.dataId.empty() && !IsDecimal(m.dataId)) report.Problem(file, who + ": dataId '" + m.dataId + "' is not a number");
  if (type) {
    const Target target = TargetOf(*type);
    int id = 0;
    // A dataId that is empty, not decimal or too large for an int leaves id at 0, and the lookups
    // below then search for 0.
    if (IsDecimal(m.dataId)) std::from_chars(m.dataId.data(), m.dataId.data() + m.dataId.size(), id);
    if (target == Target::None && !m.dataId.empty()) {
      report.Problem(file, who + ": " + m.conditionType + " is reported for any target; dataId must be empty");
    } else if (target == Target::Unit && !targets.units.contains(id)) {
      report.Problem(file, who + ": dataId '" + m.dataId + "' is no unit of the world");
    } else if (target == Target::Building && !targets.buildings.contains(id)) {
      report.Problem(file, who + ": dataId '" + m.dataId + "' is no building of the world");
    }
  }
  // 0 and -1 both mean no pre-mission. A mission naming itself is caught separately, since its own
  // id is in the set.
  if (m.preMission != 0 && m.preMission != -1 && (!ids.contains(m.preMission) || m.preMission == m.id)) {
    report.Problem(file, who + ": preMission " + std::to_string(m.preMission) + " is no other mission of the world");
  }
  if (m.preStar < 0 || m.preStar > targets.maxStarLevel) {
    report.Problem(file, who + ": preStar " + std::to_string(m.preStar) + " is no star level of the world");
  }
  if (!Pays(ParseResourcesTypeName(m.reward.type))) report.Problem(file, who + ": reward '" + m.reward.type + "' pays nothing");
  if (m.desc.empty()) report.Problem(file, who + ": desc is empty");
}
}  // namespace

void CheckMissionData(const MissionConfig& data, int world, const MissionTargets& targets, std::string_view file,
                      DataCheckReport& report) {
  const std::string w = "world " + std::to_string(world);
  const WorldMission* ordinary = GroupOf(data.missionsGroup, world);
  const WorldMission* milestones = GroupOf(data.achieveMissionGroup, world);
  if (!ordinary) report.Problem(file, "missionsGroup has no list of " + w);
  if (!milestones) report.Problem(file, "achieveMissionGroup has no list of " + w);
  std::set<int> ids;
  // Both lists share one id set, so an ordinary mission and a milestone with the same number count
  // as a duplicate.
  for (const WorldMission* g : {ordinary, milestones}) {
    if (!g) continue;
    for (const Mission& m : g->missions) {
      if (m.id == 0) report.Problem(file, w + ": a mission has the id 0");
      if (!ids.insert(m.id).second) report.Problem(file, w + ": mission id " + std::to_string(m.id) + " is used twice");
    }
  }
  if (ordinary) {
    if (ordinary->missions.size() < 3) report.Problem(file, w + ": fewer than 3 ordinary missions fill the task list");
    for (const Mission& m : ordinary->missions) {
      const std::string who = w + " mission " + std::to_string(m.id);
      CheckMission(m, ids, targets, who, file, report);
      if (m.conditionType == "MissionComplete") report.Problem(file, who + ": MissionComplete belongs to the milestones");
    }
  }
  if (milestones) {
    // Starting from 0 makes the first milestone's target at least 1.
    int previous = 0;
    for (const Mission& m : milestones->missions) {
      const std::string who = w + " milestone " + std::to_string(m.id);
      CheckMission(m, ids, targets, who, file, report);
      if (m.conditionType != "MissionComplete") report.Problem(file, who + ": a milestone counts MissionComplete");
      int target = 0;
      // A target with a unit, such as "5/a", is not decimal, stays 0 here and is reported as not
      // rising.
      if (IsDecimal(m.conditionValue)) std::from_chars(m.conditionValue.data(), m.conditionValue.data() + m.conditionValue.size(), target);
      if (target <= previous) {
        report.Problem(file, who + ": target " + m.conditionValue + " does not rise above the one before (" + std::to_string(previous) + ")");
      }
      // Keeping the maximum stops a low target from lowering the bar: with 3, 5, 4, 5 both the 4
      // and the last 5 are reported, as previous stays 5.
      previous = std::max(previous, target);
    }
  }
}

// Walks the groups of all worlds, unlike the check above. An empty desc gives no key to look up
// and is left out.
void CollectTextKeys(const MissionConfig& data, std::string_view file, TextKeyUses& out) {
  for (const auto* groups : {&data.missionsGroup, &data.achieveMissionGroup}) {
    for (const WorldMission& g : *groups) {
      for (const Mission& m : g.missions) {
        if (!m.desc.empty()) out.push_back({std::string(file), "mission " + std::to_string(m.id) + " desc", m.desc});
      }
    }
  }
}

}  // namespace driftholm
