/*
 * Keeps login marks, day reports and play-time reports going from three triggers: Loading,
 * OneSecond and a change of application focus. Marks are saved through PlayerPrefsDictionary, and
 * reports go out through the Links() functions, each of which is skipped while unset. Loading and
 * a regained focus both refresh the online login mark and then check the day; OneSecond repeats
 * the day check on whole focused minutes, so a day that turns during play is noticed without a new
 * login.
 */
#include "game/core/AppMgr.h"

#include <ctime>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/StaticState.h"
#include "engine/Runtime.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"

namespace driftholm {

namespace {
[[maybe_unused]] const bool kAppMgrReset = engine::StaticState::Register("AppMgr", [] { AppMgr::ResetStatics(); });
}  // namespace

// The offset is positive east of UTC and includes daylight saving: two hours ahead gives 7200.
std::int64_t SystemUtcOffsetSeconds() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<std::int64_t>(local.tm_gmtoff);
}

std::int64_t AppMgr::PackedDateTime(const engine::LocalDateTime& local, std::int64_t utcOffsetSeconds) {
  // Days from 0001-01-01 to the epoch.
  constexpr std::int64_t kEpochDays = 719162;
  // Taking the offset off turns local time into UTC: 02:00 on 1970-01-01 at offset 7200 gives ms
  // 0, hence 621355968000000000 steps before the top bit is set. With that bit the returned signed
  // value is negative.
  const std::int64_t ms = local.ToMilliseconds() - utcOffsetSeconds * 1000;
  const std::uint64_t ticks = static_cast<std::uint64_t>((kEpochDays * 86400000LL + ms) * 10000LL);
  return static_cast<std::int64_t>(ticks | (std::uint64_t{1} << 63));
}

// The bands are tried in turn and a miss falls through to the next: 35 passes the second test, 105
// fails them all, and 330 passes the last.
bool AppMgr::IsReportedMinute(int minutes) {
  if (minutes <= 30) return true;
  if (minutes <= 100 && minutes % 5 == 0) return true;
  if (minutes <= 300 && minutes % 10 == 0) return true;
  return minutes % 30 == 0;
}

void AppMgr::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  isFocus = true;
}

void AppMgr::ResetStatics() {
  isFocus = true;
  isLogin = false;
  unloadPasses = 0;
}

std::string AppMgr::GetAppVersion() { return "0.1.0"; }

int AppMgr::GetAppVersionCode() { return Links().appVersionCode ? Links().appVersionCode() : 1; }

void AppMgr::Loading() {
  if (isLogin) return;
  isLogin = true;
  const engine::LocalDateTime now = engine::Clock::Now();
  if (!PlayerPrefsDictionary::HasKey(GameTimeManager::kFirstLoginKey)) {
    PlayerPrefsDictionary::SetString(GameTimeManager::kFirstLoginKey, std::to_string(GameTimeManager::GetNowDayTimeStamp()));
    if (Links().report) Links().report(CoreReport::FirstLogin, {});
    engine::Log::Info("第一次登录：" + now.ToString());
  }
  PlayerPrefsDictionary::SetString(kLoginTimeKey, std::to_string(PackedDateTime(now, SystemUtcOffsetSeconds())));
  engine::Log::Info("本次登录：" + now.ToString());
  OnlineLoginMark();
  OnlineDayUpdate();
}

void AppMgr::OnlineLoginMark() {
  const engine::LocalDateTime now = engine::Clock::Now();
  PlayerPrefsDictionary::SetString(kOnlineLoginTimeKey, std::to_string(PackedDateTime(now, SystemUtcOffsetSeconds())));
  engine::Log::Info("在线登录：" + now.ToString());
}

// The last reported day is saved, so repeated calls on one day, even across runs, report it once.
// The default of 0 means day 1 is the first that can be reported.
void AppMgr::OnlineDayUpdate() {
  const int day = GameTimeManager::Instance()->GetActualDay();
  if (PlayerPrefsDictionary::GetInt(lastOnlineDayTag, 0) >= day) return;
  engine::Log::Info("实际登录天数：" + std::to_string(day));
  if (Links().loginReport) Links().loginReport(day);
  PlayerPrefsDictionary::SetInt(lastOnlineDayTag, day);
}

void AppMgr::OneSecond() {
  const int total = GameTimeManager::Instance()->allPlayTime;
  // Zero is excluded because 0 % 60 is also 0 and would report before any play.
  if (total != 0 && total % 60 == 0 && isFocus) {
    OnlineDayUpdate();
    PlayTimeReport("Online", GameTimeManager::Instance()->AllOnlineMinute());
  }
  if (total % 360 == 0) {
    ++unloadPasses;
    if (engine::Runtime::TryCurrent()) engine::Assets::Current().UnloadUnusedAssets();
  }
}

void AppMgr::PlayTimeReport(const std::string& tag, int minutes) {
  if (!IsReportedMinute(minutes)) return;
  if (Links().designEvent) Links().designEvent(tag + ":" + std::to_string(minutes));
}

void AppMgr::OnApplicationFocus(bool focused) {
  GameTimeManager::Instance()->ApplicationFocus(focused);
  if (focused) {
    OnlineLoginMark();
    OnlineDayUpdate();
    PlayerPrefsDictionary::SetString(GameTimeManager::kFocusStampKey, std::to_string(GameTimeManager::GetNowTimeStamp()));
  }
  isFocus = focused;
}

}  // namespace driftholm
