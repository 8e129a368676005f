#pragma once
// The game clock. Once a second of game time it reads the local wall clock and raises a new day, a
// new week, time away from the current world and time away from the game as a whole; features
// catch up their timers, counters and daily limits on these. It also counts the seconds of focused
// play, keeps the day and week marks, and formats times for display.
//
// Time away from the world is credited exactly once. When the clock raises it, the world's stamp
// moves on in the same frame as the subscribers' catch-up, so both land in one commit of the save;
// the offline reward the panel pays for that time is kept as a pending amount of seconds until the
// panel is acknowledged. A game killed in between resumes with its catch-up done and its reward
// still pending: the time is neither lost nor credited again. A clock set back raises nothing and
// keeps the stamps until it passes them again, whether a reward is pending or not; a stamp the
// game cannot have written (before its first start) counts as no time away.
#include <cstdint>
#include <set>
#include <string>

#include "engine/Clock.h"
#include "game/core/CallBack.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class GameTimeManager : public SingleInstance<GameTimeManager> {
 public:
  // Saved keys.
  static constexpr const char* kTotalPlayKey = "s_day_time";
  static constexpr const char* kTodayPlayKey = "s_all_time";
  static constexpr const char* kLoginDayKey = "game_login_day";
  static constexpr const char* kFirstLoginKey = "first_login_time";
  static constexpr const char* kWorldStampKey = "last_update_time_stamp";  // followed by the world id
  static constexpr const char* kAllStampKey = "all_last_update_time_stamp";
  static constexpr const char* kWeekKey = "next_week_update_time_stamp";
  static constexpr const char* kFocusStampKey = "login_time_stamp";
  static constexpr const char* kActualDayKey = "actual_login_day";
  static constexpr const char* kMaxLoginKey = "max_login_time";
  // The seconds away whose offline reward waits for the panel, followed by the world id.
  static constexpr const char* kPendingOfflineKey = "offline_reward_pending_seconds";

  inline static CallBack<> DailyRefreshAction;
  inline static CallBack<> WeekRefreshAction;
  inline static CallBack<float> OfflineRefreshAction;
  inline static CallBack<float> AllOfflineRefreshAction;
  inline static std::int64_t weekTimeStamp = 0;

  int allPlayTime = 0;
  int onlineIntradayTime = 0;
  int onlineTime = 0;
  int curSceneOnlineTime = 0;
  float nowUpdateTime = 0;
  float fixedUpdateTime = 0;
  bool canUpdateRefresh = false;
  bool init = false;
  bool isShowOffinePanel = false;
  // Seconds of time away from the world raised in this run (the headless summary shows them).
  inline static double offlineSecondsThisRun = 0;

  void Awake() override;
  void Init() override;
  void FixedUpdate() override;

  // Stops the checks, forgets the initialisation and empties the four events.
  static void ClearAllAction();
  static void ResetStatics();

  // The offline panel: opens when nothing else is on screen, else tries again 0.5 s later.
  void ShowOfflinePanel(float time);
  // The offline reward has been taken: the world's stamp is now and nothing is pending.
  void ChangeOfflineTime();
  // Seconds of time away whose reward waits for the panel in the current world.
  int PendingOfflineSeconds() const;

  void ApplicationFocus(bool focus);

  // Day and week.
  int GetTodayIndex();
  void JudgeWeek();
  static std::int64_t GetWeekenTimeStamp();
  static engine::LocalDateTime GetWeekenTime();
  int GetActualDay();

  // Conversions.
  static std::int64_t GetNowTimeStamp();
  static std::int64_t GetNowDayTimeStamp();
  static std::int64_t GetTimeStamp(const engine::LocalDateTime& d);
  static engine::LocalDateTime GetDateTime(std::int64_t s);
  static std::int64_t TimeDistance(const std::string& stamp);

  // Display texts.
  static std::string GetTimeWithHours(float seconds);
  static std::string GetTimeWithHours_Language(float seconds);
  static std::string GetTimeStampDistanceTime(std::int64_t stamp);
  static int GetToNextDayDistanceTime();
  static std::string GetToNextDayDistanceTimeWithHours();
  // Seconds from now to seven days after the stored week stamp.
  static double GetToNextWeekTimeSpan();
  static std::string GetToNextWeekWithDay();

  int AllOnlineMinute() const { return allPlayTime / 60; }
  int OnlineMinute() const { return onlineTime / 60; }

  static std::string WorldStampKey();

 private:
  void OneSecondChecks();
  void CheckWorld(std::int64_t now);
  void OfflineHandler(float time);
  void UpdateTime();
  void DailyRefresh(int today);
  // A stamp kept as text; a missing or unreadable one reads as `fallback`.
  static std::int64_t ReadStamp(const std::string& key, std::int64_t fallback);
  static void WriteStamp(const std::string& key, std::int64_t stamp);
  // Writes now, unless the stamp lies after now: a clock set back never moves a stamp back.
  static void AdvanceStamp(const std::string& key, std::int64_t now);
  // The stamp a time away is measured from. One before the game's first start (0, -1, text) is
  // an error line, is renewed and counts as none; one after now is an error line and is kept.
  static std::int64_t AwayStamp(const std::string& key, std::int64_t now);
  // Keys whose stamp was reported, so a clock set back logs once, not every second.
  inline static std::set<std::string> stampProblems_;
};

}  // namespace driftholm
