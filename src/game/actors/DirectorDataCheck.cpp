/*
 * Checks the director configuration against the rules the runtime relies on and lists the text
 * keys it uses. Each finding goes to the report and the check carries on, so one run shows them
 * all. The ids gathered from the rows are then used to test the scene and shop lists.
 */
#include "game/actors/DirectorDataCheck.h"

#include <set>
#include <string>

#include "game/core/Ids.h"

namespace driftholm {

void CheckDirectorData(const DirectorJsonData& data, const std::vector<DirectorSceneSetting>& scenes,
                       std::string_view file, DataCheckReport& report) {
  std::set<int> ids;
  for (const DirectorData& d : data.directorDatas) {
    const std::string who = "director " + std::to_string(d.id);
    // DirectorJsonData::Init would keep only the later of two rows with the same id.
    if (!ids.insert(d.id).second) report.Problem(file, who + " is listed twice");
    if (d.quality != 1 && d.quality != 2) report.Problem(file, who + ": quality " + std::to_string(d.quality) + " is neither Rare (1) nor Epic (2)");
    if (d.unlockCount < 1) report.Problem(file, who + ": unlockCount must be at least 1");
    static const std::set<std::string, std::less<>> kEmploy{"star", "all_star", "level", "ShopOfflineManager",
                                                            "ShopIncomeManager"};
    if (!kEmploy.contains(d.employType)) report.Problem(file, who + ": employType '" + d.employType + "' is unknown");
    // -1 stands for no building; otherwise 10 to 16 are accepted, both ends included.
    if (d.OnBuildId != -1 && (d.OnBuildId < 10 || d.OnBuildId > 16)) {
      report.Problem(file, who + ": OnBuildId " + std::to_string(d.OnBuildId) + " is no building");
    }
    for (const std::string& e : d.effect) {
      // A unit type's name, or a named building attribute ("Kitchen_EatTime").
      if (!UnitTypeFromName(e) && e.find('_') == std::string::npos) report.Problem(file, who + ": effect '" + e + "' names no unit type");
    }
    for (std::size_t r = 0; r < d.directorUpgradeData.size(); ++r) {
      const auto& values = d.directorUpgradeData[r].effectValues;
      // The row number counts from 0, so "level row 0" is the row for level 1.
      const std::string row = who + ", level row " + std::to_string(r);
      // This mirrors UpdateEffect: with 3 effects a row may hold 1 value, shared by all, or 3. An
      // empty row would give no bonus.
      if (values.empty()) report.Problem(file, row + " has no effectValues");
      else if (values.size() != 1 && values.size() != d.effect.size()) report.Problem(file, row + ": effectValues need one value or one per effect");
      if (d.directorUpgradeData[r].needExp < 0 || d.directorUpgradeData[r].needCoin < 0) report.Problem(file, row + " has a negative cost");
    }
    // Texts pair with effects by index, so fewer are fine but a surplus text has no effect to
    // describe.
    if (d.effectExplain.size() > d.effect.size()) report.Problem(file, who + ": more effect texts than effects");
  }
  for (const DirectorSceneSetting& s : scenes) {
    for (int id : s.directorIds) {
      // Needs the complete id set, so it runs after the loop over the rows.
      if (!ids.contains(id)) report.Problem(file, "scene " + std::to_string(s.sceneId) + " lists director " + std::to_string(id) + " without a row");
    }
  }
  for (int id : data.ShopDirectorIdList) {
    if (!ids.contains(id)) report.Problem(file, "the shop lists director " + std::to_string(id) + " without a row");
  }
}

void CollectTextKeys(const DirectorJsonData& data, std::string_view file, TextKeyUses& out) {
  for (const DirectorData& d : data.directorDatas) {
    const std::string who = "director " + std::to_string(d.id);
    // An empty name key is left out, while the explain keys are listed as they stand.
    if (!d.NamdLanguageId.empty()) out.push_back({std::string(file), who + " NamdLanguageId", d.NamdLanguageId});
    for (const std::string& k : d.effectExplain) out.push_back({std::string(file), who + " effectExplain", k});
  }
}

}  // namespace driftholm
