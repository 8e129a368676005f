/*
 * Converts finger tags to their names and back through one table indexed by the tag's number.
 */
#include "game/tutorial/UINoviceFingerTag.h"

#include <array>

namespace driftholm {

namespace {
// The order must follow the enum: entry 10 is TaskFinish because its value is 10. A name left out
// would still compile, shifting those after it and leaving an empty one at the end.
constexpr std::array<std::string_view, kUINoviceFingerTagCount> kFingerTagNames = {
    "None",          "Normal",           "BuildUnlockBuildBtn", "BuildUnlockSeepUpBtn", "TaskFrist",
    "TaskGoClick",   "UpgradeClick",     "TaskProgressClick",   "TaskProgressReward",   "UnlockClick",
    "TaskFinish",    "ClickMapPanel",    "ClickCollection",     "CollectionGetReward",  "ClickFishingGame",
    "FishingGameGo", "FishingGameReward", "SurvivorBtn",        "SurvivorRefresh",      "SurvivorChoose",
    "SurvivorConfirm", "SurvivorNextConfirm", "ClickShopBtn",   "OpenChest",            "ClickManagerBtn",
    "ClickManager",  "UnlockManager",    "ChestFree",           "ExploreBtn",           "ExploreSurvivor",
    "ExploreNextBtn", "ExploreSpeedUp",  "MilstoneReward",      "FinishGameLevelClose", "FinishGameClose",
    "ClickMunicipal", "DailyLoginBtn"};
}  // namespace

// A value outside 0 to 36 gives "None" instead of reading past the table.
std::string_view ToName(UINoviceFingerTag tag) {
  const int i = static_cast<int>(tag);
  return i >= 0 && i < kUINoviceFingerTagCount ? kFingerTagNames[static_cast<std::size_t>(i)] : "None";
}

// Needs an exact match, case included; on failure `tag` keeps its old value.
bool ParseFingerTag(std::string_view name, UINoviceFingerTag& tag) {
  for (int i = 0; i < kUINoviceFingerTagCount; ++i) {
    if (kFingerTagNames[static_cast<std::size_t>(i)] == name) {
      tag = static_cast<UINoviceFingerTag>(i);
      return true;
    }
  }
  return false;
}

}  // namespace driftholm
