#pragma once
// The star level: the player's rank, raised by star experience. Each level gained spends its
// experience, is announced on its own and leaves the rewards of the row it left to be claimed in
// the star reward window. The level is saved under "Star" with no world id, so one level serves
// every world, while the experience is a world-bound wallet amount.
#include <string>
#include <vector>

#include "game/core/CallBack.h"
#include "game/core/Currency.h"
#include "game/core/ResData.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

struct StarLevelData;

class StarLevelManager : public SingleInstance<StarLevelManager> {
 public:
  static constexpr const char* kStarKey = "Star";
  static constexpr const char* kStarRewardKey = "StarReward";
  static constexpr const char* kLegacyStarKey = "Star1";
  static constexpr const char* kRewardPanel = "StarRewardPlane";
  static constexpr const char* kRewardChannel = "StarLevelRewards";
  static constexpr const char* kDoublePlacement = "Ads_Star_Reward";

  int curStarLevel = 0;
  bool isCompleteInit = false;
  // Raised once per level gained, with the new level.
  CallBack<int> starAct;

  void Init() override;
  int GetStarLevel() const;
  int GetMaxLevel() const;
  bool IsMaxLevel() const { return curStarLevel >= GetMaxLevel(); }
  float GetSceneProgress() const;
  Currency GetCurStarExp() const;
  Currency GetCurMaxExp() const;
  // The level-up step, after every gain of star experience.
  void UpdateSceneLevel();
  // Gathers the pending rewards and opens the reward window with them (or refreshes it when open).
  void ShowRewardPlane();

  // The rewards of the levels gained and not yet claimed: one entry per type, amounts summed, in
  // the order the types first appear.
  std::vector<ResData> PendingRewards() const;
  bool HasPendingRewards() const;
  // The claim of the reward window: the levels are recorded as rewarded, then the pending rewards
  // are paid once (multiple 1) or doubled (2), in the same frame's commit. False with nothing
  // pending.
  bool ClaimStarRewards(int multiple);

  // The star level whoever asks, before the manager's start too: the manager's, else the saved one.
  static int CurrentStarLevel();

 private:
  void TryShowPendingWindow();
  // The window after a level-up: at once, unless a guide holds the screen; then once it is through.
  void ShowRewardPlaneAfterGuide();
  static const std::vector<StarLevelData>* Rows();
};

}  // namespace driftholm
