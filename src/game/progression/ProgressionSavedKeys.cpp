#include <climits>

#include "game/core/SavedKeys.h"
#include "game/progression/ProgressionHooks.h"
#include "game/progression/missions/MissionSave.h"
#include "game/progression/missions/StarLevelManager.h"
#include "game/progression/rewards/DailyLoginManager.h"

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
  // The handbook: the counters behind its unlock conditions, the counts of collected entries and
  // the unlock marks travel together, so a restore brings a book and its milestone counter as one.
  SavedKeys::Register({"handbook counters",
                       {"DiamondCost", "OpenChestCount", "ExploreCount", "GetCollectionItem", "Item", "Fish",
                        "ConditionValue{s}", "HighestQualitySurvivor", "UnlockDiamondUnit"},
                       PrefType::Int, KeyTravel::Uploaded, SavedKeys::IntRange(0, INT_MAX)});
  SavedKeys::Register({"handbook unlocks", {"Collection_UnlockDes{s}", "UnlockDiamondUnit{n}"}, PrefType::Int, KeyTravel::Uploaded,
                       SavedKeys::IntRange(0, 1)});
  // What a milestone paid, and how many of the fixed first-chest cards were given.
  SavedKeys::Protect("handbook milestone marks", {"ConditionType:{s}Id:{n}_Completed", "ConditionType:{s}Id:{n}_HasGotRewards"});
  SavedKeys::Protect("first chest cards", {"first_chest_open"});
  SavedKeys::Register({"drops picked up today", {"Drop_MaxNumber"}, PrefType::Int, KeyTravel::Local, nullptr});
  SavedKeys::Register({"milestone claims", {"mileStoneNum{n}"}, PrefType::Int, KeyTravel::Uploaded, SavedKeys::IntRange(0, INT_MAX)});
  // The level whose rewards were taken is a claim mark: another device's would pay them again.
  SavedKeys::Protect("star rewards taken", {StarLevelManager::kStarRewardKey});
  // The voyage under way, with the cargo and chests it has yet to pay, stays with this device:
  // another device's copy would pay them again.
  SavedKeys::Protect("voyage under way", {"Explor_StateSave", "Explor_TimeSave", "Explor_MaxTimeSave", "Explor_DataSave",
                                          "Explore_RepairTime", "World_{n}Explore_DoubleResource"});
  SavedKeys::Register({"voyage counters", {"Explor_AdsSave", "Explore_TodayCount", "Explore_TodayCountold"}, PrefType::Int,
                       KeyTravel::Uploaded, SavedKeys::IntRange(0, INT_MAX)});
  // The municipal points travel like the milestone counter; the claim marks stay on the device.
  SavedKeys::Register({"municipal points", {"municipal_num_save{n}"}, PrefType::Int, KeyTravel::Uploaded,
                       SavedKeys::IntRange(0, INT_MAX)});
  SavedKeys::Protect("municipal claims", {"municipal_reward_{n}_{n}_"});
  // The login table travels whole, so a restore on another device does not pay it again: a mark
  // brought down only ever stops a claim.
  SavedKeys::Register({"login claims", {DailyLoginManager::kCountKey, std::string(DailyLoginManager::kRewardKey) + "{n}"},
                       PrefType::Int, KeyTravel::Uploaded, SavedKeys::IntRange(0, INT_MAX)});
  SavedKeys::Register({"login day", {DailyLoginManager::kDayKey}, PrefType::Int, KeyTravel::Uploaded,
                       SavedKeys::IntRange(-1, INT_MAX)});
}

}  // namespace driftholm
