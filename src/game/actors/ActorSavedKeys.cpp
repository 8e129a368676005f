/*
 * Declares the survivors' and directors' saved keys, each group with its value type, whether it is
 * uploaded or stays local, and a check where one is given. The roster is the one structured
 * record: its check parses the text and then walks the survivors of each world. The plain counters
 * use integer ranges instead.
 */
#include "game/actors/ActorSavedKeys.h"

#include <climits>
#include <set>

#include "engine/Json.h"
#include "game/actors/Director.h"
#include "game/actors/SurvivorData.h"
#include "game/core/G.h"
#include "game/core/SavedKeys.h"

namespace driftholm {

namespace {
// No director table of ours comes near it.
constexpr int kDirectorLevelCap = 1000;
// Unique ids are 1 to 999 (SurvivorManager::_maxRange - 1).
constexpr int kMaxUniqueId = 999;
}  // namespace

// Stops at the first fault and returns its reason; an empty string means the record was accepted.
std::string CheckSurvivorSave(std::string_view text) {
  SurvivorSaveData record;
  std::string why;
  if (!engine::ReadRecordStrictly(text, record, &why)) return why;
  // One set spans all the worlds, so id 7 in world 1 and again in world 2 is refused as a
  // duplicate.
  std::set<int> ids;
  for (const auto& world : record.worldSurvivors) {
    if (world.worldId < 1) return "a roster of world " + std::to_string(world.worldId);
    for (const auto& s : world.survivorIds) {
      // Both ends are allowed: 1 and 999 pass, 0 and 1000 are refused.
      if (s.uniqueId < 1 || s.uniqueId > kMaxUniqueId) return "a survivor with the unique id " + std::to_string(s.uniqueId);
      if (!ids.insert(s.uniqueId).second) return "two survivors with the unique id " + std::to_string(s.uniqueId);
    }
  }
  return {};
}

void RegisterActorSavedKeys() {
  using engine::PrefType;
  // The lambda drops the key it is handed, because the roster check needs only the value.
  SavedKeys::Register({"survivor roster", {SurvivorSaveData::SAVE_KEY}, PrefType::String, KeyTravel::Uploaded,
                       [](std::string_view, std::string_view value) { return CheckSurvivorSave(value); }});
  SavedKeys::Register({"survivor roster kept aside", {"SurvivorSaveData_unread"}, PrefType::String, KeyTravel::Local,
                       nullptr});
  // The lower bound is 1 here, unlike the tallies below, which may be 0.
  SavedKeys::Register({"recruit counters", {"Diamond_Count", G::SurvivorCount}, PrefType::Int, KeyTravel::Uploaded,
                       SavedKeys::IntRange(1, INT_MAX)});
  SavedKeys::Register({"recruit tallies",
                       {"Free_Count", "Survivors_AdsSave", G::HIGHESTQUALITYSURVIVOR},
                       PrefType::Int,
                       KeyTravel::Uploaded,
                       SavedKeys::IntRange(0, INT_MAX)});
  // Stored as integers but used as flags, hence the range of 0 to 1.
  SavedKeys::Register({"recruit round", {"Survivors_RoundSave", G::NoMore}, PrefType::Int, KeyTravel::Uploaded,
                       SavedKeys::IntRange(0, 1)});
  SavedKeys::Register({"survivor arrival", {"Survivors_TimeSave"}, PrefType::Int, KeyTravel::Uploaded, nullptr});
  // Written straight to the store, so the cloud save never carries them.
  SavedKeys::Register({"director levels", {Director::kLevelKey + "{n}"}, PrefType::Int, KeyTravel::Local,
                       SavedKeys::IntRange(0, kDirectorLevelCap)});
  SavedKeys::Register({"director cards", {Director::kExpKey + "{n}"}, PrefType::Int, KeyTravel::Local,
                       SavedKeys::IntRange(0, INT_MAX)});
  SavedKeys::Register({"director unlock skips", {std::string(G::WORLD_SKIP_UNLOCK) + "{n}"}, PrefType::Int,
                       KeyTravel::Local, nullptr});
}

}  // namespace driftholm
