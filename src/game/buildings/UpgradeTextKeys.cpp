/*
 * Walks a world's upgrade configuration and appends its text keys to `out`, each with the file and
 * the record it came from; entries already in `out` stay.
 */
#include "game/buildings/UpgradeTextKeys.h"

namespace driftholm {

void CollectTextKeys(const UpgradeData& data, std::string_view file, TextKeyUses& out) {
  auto add = [&](std::string where, const std::string& key, bool optional) {
    // An empty key that is not optional is still recorded, so the gap shows in the result.
    if (optional && key.empty()) return;  // falls back to its unlocked twin
    out.push_back({std::string(file), std::move(where), key});
  };
  for (const auto& type : data.unitTypeData) {
    // For id 3 the first entry reads "unitTypeData 3 nameLanguageId".
    const std::string where = "unitTypeData " + std::to_string(type.id);
    add(where + " nameLanguageId", type.nameLanguageId, false);
    add(where + " desLanguageId", type.desLanguageId, false);
    add(where + " lockNameLanguageId", type.lockNameLanguageId, true);
    add(where + " lockDesLanguageId", type.lockDesLanguageId, true);
  }
  for (const auto& building : data.buildingData) {
    add("buildingData " + std::to_string(building.id) + " nameLanguageId", building.nameLanguageId, false);
  }
  for (const auto& unlock : data.buildingUnlockTimeDatas) {
    add("buildingUnlockTimeDatas " + std::to_string(unlock.buildingId) + " introduceTextId", unlock.introduceTextId,
        false);
  }
}

}  // namespace driftholm
