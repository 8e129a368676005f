#pragma once
// Follows the application's life: the login marks of a run, the count of days played, play-time
// reports, the unloading of unused assets every 360 s of focused play, and the focus flag that the
// clock reads. It lives in the first scene and survives every scene change.
#include <cstdint>
#include <string>

#include "engine/Clock.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class AppMgr : public SingleInstance<AppMgr> {
 public:
  static constexpr const char* kLoginTimeKey = "login_time";
  static constexpr const char* kOnlineLoginTimeKey = "online_login_time";

  inline static bool isFocus = true;
  inline static bool isLogin = false;
  inline static std::string lastOnlineDayTag = "last_day_tag";
  // Unloading passes done in this run (each every 360 s of focused play).
  inline static int unloadPasses = 0;

  void Awake() override;
  void Init() override {}
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override { isFocus = false; }

  // The login marks of this run, once.
  void Loading();
  // After each counted play second.
  void OneSecond();

  static std::string GetAppVersion();
  static int GetAppVersionCode();
  static void ResetStatics();

  // A local date-time in the packed form the login marks are kept in: the top bit marks a local
  // time, the rest is that time in UTC in 100-nanosecond steps from 0001-01-01.
  static std::int64_t PackedDateTime(const engine::LocalDateTime& local, std::int64_t utcOffsetSeconds);
  // Whether the minutes of play are reported: every minute to 30, every 5th to 100, every 10th to
  // 300, every 30th after.
  static bool IsReportedMinute(int minutes);

 private:
  void OnlineDayUpdate();
  void OnlineLoginMark();
  void PlayTimeReport(const std::string& tag, int minutes);
};

// The system's offset of local time from UTC now, in seconds.
std::int64_t SystemUtcOffsetSeconds();

}  // namespace driftholm
