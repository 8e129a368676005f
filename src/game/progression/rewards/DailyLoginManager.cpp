/*
 * Keeps the login rewards as static state, rebuilt from the configured table and the saved keys.
 * Init hooks up the badge and the day rollover, and InitData then works out the next reward and
 * whether it can be taken today. ReceiveReward saves a claim and updates the same state, but
 * leaves the payment to its caller. The saved count picks the next reward, while the saved day
 * blocks a second claim on that day.
 */
#include "game/progression/rewards/DailyLoginManager.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameData.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/StartupPhases.h"
#include "game/ui/RedDot.h"

namespace driftholm {

namespace {
[[maybe_unused]] const bool kDailyLoginReset = engine::StaticState::Register("DailyLoginManager", [] { DailyLoginManager::ResetStatics(); });
engine::EventToken rolloverToken{};
}  // namespace

void DailyLoginManager::ResetStatics() {
  rewardIndex = 1;
  rewardEnd = false;
  canTodayReward = false;
  weeks.clear();
  dayRolledOver.Clear();
  rolloverToken = {};
}

int DailyLoginManager::TodayIndex() {
  // Before the clock's first check has stamped the first login, today is day 1; asking the clock
  // then would stamp it early and take the clock's own first week check away.
  auto* rt = engine::Runtime::TryCurrent();
  if (!rt || !PlayerPrefsDictionary::HasKey(GameTimeManager::kFirstLoginKey)) return 1;
  return GameTimeManager::Instance()->GetTodayIndex();
}

void DailyLoginManager::Init() {
  StartupTrace("DailyLoginManager.Init");
  RedDotMgr::Instance()->AddRedDotCallBack(RedDotTag::DailyLoginRedDot, [] { return canTodayReward; });
  // The manager takes the new day itself, whether or not the panel was ever made.
  GameTimeManager::DailyRefreshAction.Remove(rolloverToken);
  rolloverToken = GameTimeManager::DailyRefreshAction.Add([] {
    InitData();
    dayRolledOver.Invoke();
  });
  InitData();
}

void DailyLoginManager::InitData() {
  // The next reward follows the number of claims, not the calendar, so a missed day skips nothing:
  // 9 claims give reward 10, however many days have passed.
  rewardIndex = PlayerPrefsDictionary::GetInt(kCountKey, 0) + 1;
  rewardEnd = false;
  canTodayReward = false;
  weeks.clear();
  if (const GameData* gd = G::dc().gd.get()) {
    int day = 0;
    for (const DailyLoginWeekData& w : gd->dailyLoginData.dailyLoginWeekData) {
      DailyLoginWeekState week;
      week.id = w.id;
      for (std::size_t i = 0; i < w.dailyReward.size(); ++i) {
        DailyRewardState row;
        static_cast<DailyReward&>(row) = w.dailyReward[i];
        row.day = ++day;
        row.index = static_cast<int>(i);
        week.dailyReward.push_back(row);
      }
      weeks.push_back(std::move(week));
    }
  }
  const bool rewarded = TodayRewarded();
  for (std::size_t w = 0; w < weeks.size(); ++w) {
    for (std::size_t i = 0; i < weeks[w].dailyReward.size(); ++i) {
      DailyRewardState& row = weeks[w].dailyReward[i];
      row.receive = PlayerPrefsDictionary::GetInt(kRewardKey + std::to_string(row.day), 0) == 1;
      // The table is done only once the last row of the last week has been claimed.
      if (row.receive && w + 1 == weeks.size() && i + 1 == weeks[w].dailyReward.size()) rewardEnd = true;
      row.canReceive = row.day == rewardIndex && !rewarded && !row.receive;
      if (row.canReceive) canTodayReward = true;
    }
  }
  RedDotMgr::Instance()->UpdateRedDot(RedDotTag::DailyLoginRedDot);
}

bool DailyLoginManager::TodayRewarded() {
  const int today = TodayIndex();
  const int last = PlayerPrefsDictionary::GetInt(kDayKey, -1);
  // A clock set back counts as already rewarded until it passes the saved day: with 5 saved, days
  // 3 and 5 answer true and day 6 false. With nothing saved, -1 lets the first claim through.
  if (today < last) {
    engine::Log::Info("作弊时间：时间回退了，不给予每日奖励！");
    return true;
  }
  return today == last;
}

bool DailyLoginManager::TodayShouldShow() { return !rewardEnd && !TodayRewarded(); }

DailyLoginWeekState* DailyLoginManager::GetDailyLoginData() {
  if (weeks.empty()) return nullptr;
  // Reward 10 gives 9 / 7 = 1, the second week. Past the end of the table the index is held at the
  // last week.
  const std::size_t week = static_cast<std::size_t>(std::max(0, rewardIndex - 1) / kWeekDays);
  return &weeks[std::min(week, weeks.size() - 1)];
}

std::vector<DailyRewardState*> DailyLoginManager::ReceiveReward(bool doubleReward) {
  (void)doubleReward;
  if (rewardEnd || TodayRewarded()) return {};
  DailyLoginWeekState* week = GetDailyLoginData();
  const std::size_t slot = static_cast<std::size_t>((rewardIndex - 1) % kWeekDays);
  if (!week || slot >= week->dailyReward.size()) return {};
  DailyRewardState& row = week->dailyReward[slot];
  // Past the last week the table does not start again: its last row stays claimed.
  if (row.receive) return {};
  // Each key has its own reader: this one restores row.receive, kDayKey closes today, and
  // kCountKey moves rewardIndex on. rewardIndex itself stays put until InitData runs again.
  PlayerPrefsDictionary::SetInt(kRewardKey + std::to_string(row.day), 1);
  PlayerPrefsDictionary::SetInt(kDayKey, TodayIndex());
  PlayerPrefsDictionary::SetInt(kCountKey, PlayerPrefsDictionary::GetInt(kCountKey, 0) + 1);
  row.receive = true;
  row.canReceive = false;
  canTodayReward = false;
  RedDotMgr::Instance()->UpdateRedDot(RedDotTag::DailyLoginRedDot);
  // Points into weeks, so it is valid only until InitData rebuilds them.
  return {&row};
}

bool DailyLoginManager::IsNoAds() { return Links().isNoAds && Links().isNoAds(); }

int DailyLoginManager::ClaimedCount() { return PlayerPrefsDictionary::GetInt(kCountKey, 0); }

}  // namespace driftholm
