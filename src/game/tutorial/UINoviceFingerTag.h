#pragma once
// What the tutorial's hand can point at. Anchors in the interface and the world carry one of
// these; the value is shared with the panels' data, so it never changes.
#include <string_view>

namespace driftholm {

enum class UINoviceFingerTag {
  None = 0,
  Normal = 1,
  BuildUnlockBuildBtn = 2,
  BuildUnlockSeepUpBtn = 3,
  TaskFrist = 4,
  TaskGoClick = 5,
  UpgradeClick = 6,
  TaskProgressClick = 7,
  TaskProgressReward = 8,
  UnlockClick = 9,
  TaskFinish = 10,
  ClickMapPanel = 11,
  ClickCollection = 12,
  CollectionGetReward = 13,
  ClickFishingGame = 14,
  FishingGameGo = 15,
  FishingGameReward = 16,
  SurvivorBtn = 17,
  SurvivorRefresh = 18,
  SurvivorChoose = 19,
  SurvivorConfirm = 20,
  SurvivorNextConfirm = 21,
  ClickShopBtn = 22,
  OpenChest = 23,
  ClickManagerBtn = 24,
  ClickManager = 25,
  UnlockManager = 26,
  ChestFree = 27,
  ExploreBtn = 28,
  ExploreSurvivor = 29,
  ExploreNextBtn = 30,
  ExploreSpeedUp = 31,
  MilstoneReward = 32,
  FinishGameLevelClose = 33,
  FinishGameClose = 34,
  ClickMunicipal = 35,
  DailyLoginBtn = 36,
};

inline constexpr int kUINoviceFingerTagCount = 37;

std::string_view ToName(UINoviceFingerTag tag);
// False for a name no tag has.
bool ParseFingerTag(std::string_view name, UINoviceFingerTag& tag);

}  // namespace driftholm
