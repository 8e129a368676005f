#include <climits>

#include "game/core/SavedKeys.h"
#include "game/progression/ProgressionHooks.h"
#include "game/progression/missions/MissionSave.h"
#include "game/progression/missions/StarLevelManager.h"

namespace driftholm {

void RegisterProgressionSavedKeys() {
  using engine::PrefType;
  SavedKeys::Register({"mission records", {"{n}Missions_Save"}, PrefType::String, KeyTravel::Uploaded,
                       [](std::string_view, std::string_view value) -> std::string {
                         return ReadMissionRecord(value) ? "" : "the mission record does not read";
                       }});
  SavedKeys::Register({"mission record kept aside", {"{n}Missions_Save_unreadable"}, PrefType::String,
                       KeyTravel::Local, nullptr});
  SavedKeys::Register({"mission slots", {"MissionID{n}"}, PrefType::Int, KeyTravel::Uploaded,
                       SavedKeys::IntRange(0, INT_MAX)});
  SavedKeys::Register({"star level", {StarLevelManager::kStarKey, StarLevelManager::kLegacyStarKey}, PrefType::Int,
                       KeyTravel::Uploaded, SavedKeys::IntRange(0, 10000)});
  // The level whose rewards were taken is a claim mark: another device's would pay them again.
  SavedKeys::Protect("star rewards taken", {StarLevelManager::kStarRewardKey});
}

}  // namespace driftholm
