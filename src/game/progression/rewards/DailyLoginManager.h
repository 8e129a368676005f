#pragma once
// The seven-day login: one configured reward per calendar day on which the player claims it,
// through the table of weeks of seven rewards. The manager knows which reward is next, whether
// today's has been taken and whether the table is done; its keys travel with the cloud save, so a
// restore on another device does not pay the table again.
#include <string>
#include <vector>

#include "game/core/CallBack.h"
#include "game/core/GameDataRows.h"

namespace driftholm {

// A row of the table with its place and its state in this run.
struct DailyRewardState : DailyReward {
  int day = 0;    // its number across the whole table, from 1
  int index = 0;  // its place in its week, 0 to 6
  bool canReceive = false;
  bool receive = false;
};

struct DailyLoginWeekState {
  int id = 0;
  std::vector<DailyRewardState> dailyReward;
};

class DailyLoginManager {
 public:
  static constexpr const char* kCountKey = "dailylogin_reward_gained_count";
  static constexpr const char* kDayKey = "dailylogin_reward_gained_day";
  static constexpr const char* kRewardKey = "dailylogin_reward_";
  static constexpr int kWeekDays = 7;

  inline static int rewardIndex = 1;
  inline static bool rewardEnd = false;
  inline static bool canTodayReward = false;
  inline static std::vector<DailyLoginWeekState> weeks;
  // Raised after the day rollover has rebuilt the state (the panel redraws for the new day).
  inline static CallBack<> dayRolledOver;

  // At game initialisation: the badge, the day rollover and the state.
  static void Init();
  static void InitData();
  static bool TodayRewarded();
  static bool TodayShouldShow();
  // The current week; null when the table is empty.
  static DailyLoginWeekState* GetDailyLoginData();
  // Marks today's reward claimed and answers its row; empty when today's was already taken.
  static std::vector<DailyRewardState*> ReceiveReward(bool doubleReward);
  static bool IsNoAds();
  // Rewards claimed so far.
  static int ClaimedCount();
  static int TodayIndex();
  static void ResetStatics();
};

}  // namespace driftholm
