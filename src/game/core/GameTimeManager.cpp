/*
 * Turns the wall clock into game events by comparing it once per game second with stamps kept in
 * the save. FixedUpdate counts the second, OneSecondChecks looks for a new day and for time away
 * from the game, and CheckWorld for time away from the current world, which leads through
 * OfflineHandler to the reward panel. While that reward waits, isShowOffinePanel holds CheckWorld
 * back until ChangeOfflineTime clears it. Init has to run before any check does, and again after
 * ClearAllAction, which removes the subscribers and stops the checks.
 */
#include "game/core/GameTimeManager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/StaticState.h"
#include "engine/Runtime.h"
#include "game/core/AppMgr.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/CurrentWorld.h"

namespace driftholm {

namespace {
// The constant exists for the side effect of its initialiser, which registers ResetStatics with
// the engine's static state.
[[maybe_unused]] const bool kGameTimeManagerReset = engine::StaticState::Register("GameTimeManager", [] { GameTimeManager::ResetStatics(); });
}  // namespace

namespace {
using engine::Clock;
using engine::LocalDateTime;

constexpr std::int64_t kDay = 86400;

// An absent link counts as a finished guide, so time away is then measured from the start.
bool GuideFinished() { return !Links().isGuideFinished || Links().isGuideFinished(); }
int GmDay() { return Links().gmDay ? Links().gmDay() : 0; }

std::string TwoDigits(std::int64_t a, std::int64_t b, std::int64_t c) {
  return engine::Format("{0:D2}:{1:D2}:{2:D2}", a, b, c);
}

// Runs `action` after `seconds` of game time on the world's game manager (it dies with the
// world), or on `fallback` when no world runs.
void Later(engine::Component* fallback, float seconds, std::function<void()> action) {
  auto* rt = engine::Runtime::TryCurrent();
  if (!rt) return;
  // Searches the scene when no instance is set, before giving up on a world's manager.
  GameManager* gm = GameManager::IsNull() ? rt->FindObjectOfType<GameManager>() : GameManager::Instance();
  if (gm) {
    gm->DelayAction(seconds, std::move(action));
  } else if (fallback) {
    fallback->Invoke("ShowOfflinePanel", seconds, std::move(action));
  }
}
}  // namespace

// Built anew at each call, so it follows the current world: world 2 uses
// "last_update_time_stamp2". The bare prefix without an id is the older key that Init moves over.
std::string GameTimeManager::WorldStampKey() { return std::string(kWorldStampKey) + std::to_string(CurrentWorldId()); }

std::int64_t GameTimeManager::ReadStamp(const std::string& key, std::int64_t fallback) {
  if (!PlayerPrefsDictionary::HasKey(key)) return fallback;
  const std::string text = PlayerPrefsDictionary::GetString(key);
  if (text.empty()) return fallback;
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The number must fill the whole text: "123x" parses as 123 but stops early, and is refused.
  if (ec != std::errc() || end != text.data() + text.size()) {
    engine::PlayerPrefs::Refuse(key, "is no time stamp; taken as now");
    return fallback;
  }
  return v;
}

void GameTimeManager::WriteStamp(const std::string& key, std::int64_t stamp) {
  PlayerPrefsDictionary::SetString(key, std::to_string(stamp));
}

// A missing or unreadable stamp reads as `now`, passes the comparison and is written afresh.
void GameTimeManager::AdvanceStamp(const std::string& key, std::int64_t now) {
  // After the clock was set back the stamp stays where it is, so that time is not counted twice.
  if (ReadStamp(key, now) <= now) WriteStamp(key, now);
}

std::int64_t GameTimeManager::AwayStamp(const std::string& key, std::int64_t now) {
  if (!PlayerPrefsDictionary::HasKey(key)) return now;
  // The first start is stored as that day's midnight, so a stamp written later on the same day is
  // never below it.
  const std::int64_t firstStart = ReadStamp(kFirstLoginKey, GetNowDayTimeStamp());
  const std::string text = PlayerPrefsDictionary::GetString(key);
  std::int64_t stamp = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), stamp);
  const bool number = !text.empty() && ec == std::errc() && end == text.data() + text.size();
  if (!number || stamp <= 0 || stamp < firstStart) {
    // Not a time the game can have written: no time away, and the stamp starts again from now.
    engine::PlayerPrefs::Refuse(key, (number ? "(" + text + ") lies before the game's first start" : std::string("is no time stamp")) +
                                         "; counted as no time away");
    WriteStamp(key, now);
    return now;
  }
  if (stamp > now) {
    // The insert succeeds only the first time, which keeps the error to one line. The erase below
    // re-arms it once the clock has caught up, so another setback is reported again.
    if (stampProblems_.insert(key).second) {
      engine::Log::Error("time stamp " + key + " lies " + std::to_string(stamp - now) +
                         " s after now (the clock was set back); no time away until the clock passes it");
    }
    return stamp;
  }
  stampProblems_.erase(key);
  return stamp;
}

void GameTimeManager::Awake() {
  // The object outlives world changes, which is why Init and ClearAllAction, not Awake, set up and
  // end the work for one world.
  engine::DontDestroyOnLoad(gameObject());
  allPlayTime = PlayerPrefsDictionary::GetCount(kTotalPlayKey, 0);
  onlineIntradayTime = PlayerPrefsDictionary::GetCount(kTodayPlayKey, 0);
}

// Dropping `init` lets the next Init subscribe again; without that it would return early and the
// emptied events would stay without this class's handlers.
void GameTimeManager::ClearAllAction() {
  if (!IsNull()) {
    GameTimeManager* self = Instance();
    self->canUpdateRefresh = false;
    self->init = false;
  }
  DailyRefreshAction.Clear();
  WeekRefreshAction.Clear();
  OfflineRefreshAction.Clear();
  AllOfflineRefreshAction.Clear();
}

void GameTimeManager::ResetStatics() {
  DailyRefreshAction.Clear();
  WeekRefreshAction.Clear();
  OfflineRefreshAction.Clear();
  AllOfflineRefreshAction.Clear();
  weekTimeStamp = 0;
  offlineSecondsThisRun = 0;
  stampProblems_.clear();
}

void GameTimeManager::Init() {
  if (init) return;
  canUpdateRefresh = true;
  init = true;
  // A reward left waiting by the world before is kept in its saved seconds; the new world's check
  // offers it again, so nothing of the last world's wait carries over.
  isShowOffinePanel = false;
  DailyRefreshAction.Add([this] { UpdateTime(); }, this);
  // The stamp of the time before worlds had their own.
  const std::string old = PlayerPrefsDictionary::GetString(kWorldStampKey);
  // Only a text that is a number from end to end moves to the current world's key, replacing what
  // is there. Anything else stays under the old key.
  std::int64_t parsed = 0;
  if (!old.empty()) {
    auto [end, ec] = std::from_chars(old.data(), old.data() + old.size(), parsed);
    if (ec == std::errc() && end == old.data() + old.size()) {
      PlayerPrefsDictionary::RemoveInt(kWorldStampKey);
      WriteStamp(WorldStampKey(), parsed);
    }
  }
  OfflineRefreshAction.Add([this](float time) { OfflineHandler(time); }, this);
}

void GameTimeManager::UpdateTime() {
  onlineIntradayTime = 0;
  PlayerPrefsDictionary::SetInt(kTodayPlayKey, 0);
}

// Keeps two separate second counters: one runs only in focus and counts play time, the other runs
// regardless and triggers the checks. Subtracting 1 instead of zeroing carries the remainder, even
// a slightly negative one, into the next second, so rounding does not add up.
void GameTimeManager::FixedUpdate() {
  if (!canUpdateRefresh) return;
  const float step = static_cast<float>(engine::Runtime::Current().fixedDeltaTime());
  // Fifty steps of 0.02 s add up to a hair under 1 in floats; count them as the second they are.
  constexpr float kSecond = 1.0f - 1e-4f;
  if (AppMgr::isFocus) {
    nowUpdateTime += step;
    if (nowUpdateTime >= kSecond) {
      nowUpdateTime -= 1;
      ++allPlayTime;
      ++onlineTime;
      ++onlineIntradayTime;
      ++curSceneOnlineTime;
      AppMgr::Instance()->OneSecond();
      PlayerPrefsDictionary::SetInt(kTotalPlayKey, allPlayTime);
    }
  }
  fixedUpdateTime += step;
  if (fixedUpdateTime < kSecond) return;
  fixedUpdateTime -= 1;
  OneSecondChecks();
}

// The day comes first, because GetTodayIndex also stores the first start that AwayStamp compares
// with.
void GameTimeManager::OneSecondChecks() {
  const std::int64_t today = GetTodayIndex();
  const int lastDay = PlayerPrefsDictionary::GetCount(kLoginDayKey, 0, -1);
  if (lastDay < 0) {
    // A day mark we cannot read counts as today's refresh done: daily limits are not reset twice.
    PlayerPrefsDictionary::SetInt(kLoginDayKey, static_cast<int>(today));
  } else if (lastDay < today) {
    DailyRefresh(static_cast<int>(today));
  }
  const std::int64_t now = GetNowTimeStamp();
  // During the guide the world's stamp follows the clock, so CheckWorld finds no absence to pay
  // for.
  if (!GuideFinished()) AdvanceStamp(WorldStampKey(), now);

  const std::int64_t allDiff = now - AwayStamp(kAllStampKey, now);
  // The stamp moves on every second, so a gap builds up only while these checks are not running.
  // 299 s just renews the stamp, 300 s raises the event first, and a negative gap leaves the stamp
  // alone.
  if (allDiff >= 300) {
    if (!AllOfflineRefreshAction.empty()) AllOfflineRefreshAction.Invoke(static_cast<float>(allDiff));
    WriteStamp(kAllStampKey, now);
  } else if (allDiff >= 0) {
    WriteStamp(kAllStampKey, now);
  }

  if (isShowOffinePanel) {
    // The catch-up is done; only the reward waits. Play time is not time away.
    AdvanceStamp(WorldStampKey(), now);
    return;
  }
  CheckWorld(now);
}

// Raises an absence of 60 s or more, or else offers again a reward still pending from before. The
// pending seconds are read before anything is written, so old and new time can be added.
void GameTimeManager::CheckWorld(std::int64_t now) {
  const std::string key = WorldStampKey();
  const std::int64_t diff = now - AwayStamp(key, now);
  const int pending = PendingOfflineSeconds();
  if (diff >= 60) {
    // Set before the event, because OfflineHandler runs inside it and may clear the flag through
    // ChangeOfflineTime. Set afterwards, it would stay up with no panel to take it down.
    isShowOffinePanel = true;
    if (!OfflineRefreshAction.empty()) {
      // The stamp, the pending reward and every subscriber's catch-up land in this frame's save.
      WriteStamp(key, now);
      // With 100 s pending and 80 s away, 180 is saved for the reward while subscribers catch up
      // on the 80 alone. The sum is capped because it is saved as an int.
      const std::int64_t total = std::min<std::int64_t>(INT_MAX, static_cast<std::int64_t>(pending) + diff);
      PlayerPrefsDictionary::SetInt(std::string(kPendingOfflineKey) + std::to_string(CurrentWorldId()),
                                    static_cast<int>(total));
      offlineSecondsThisRun += static_cast<double>(diff);
      OfflineRefreshAction.Invoke(static_cast<float>(diff));
      return;
    }
    isShowOffinePanel = false;
    WriteStamp(key, now);
    return;
  }
  if (diff >= 0) WriteStamp(key, now);
  // The reward of an absence whose panel was never acknowledged (the game ended first).
  if (pending > 0) {
    isShowOffinePanel = true;
    // Called directly rather than through the event, so the other subscribers do not catch up a
    // second time.
    OfflineHandler(static_cast<float>(pending));
  }
}

int GameTimeManager::PendingOfflineSeconds() const {
  // A pending reward we cannot read pays nothing rather than something twice.
  return PlayerPrefsDictionary::GetCount(std::string(kPendingOfflineKey) + std::to_string(CurrentWorldId()), 0);
}

// The larger value wins: called with 80 s while 180 are pending, the panel gets 180. A total that
// does not exceed the configured minimum is dropped without a reward, which also lets CheckWorld
// run again.
void GameTimeManager::OfflineHandler(float time) {
  const float total = std::max(time, static_cast<float>(PendingOfflineSeconds()));
  const int minSec = G::dc().gd ? G::dc().gd->globalBase.offlineMinSec : 0;
  if (total > static_cast<float>(minSec)) {
    ShowOfflinePanel(total);
    Later(this, 2, [] {
      if (Links().checkRepairButtonTip) Links().checkRepairButtonTip();
    });
  } else {
    ChangeOfflineTime();
  }
}

void GameTimeManager::ShowOfflinePanel(float time) {
  auto& l = Links();
  const bool busy = (l.isAnyPanelShown && l.isAnyPanelShown()) || (l.isGuideStepRunning && l.isGuideStepRunning());
  if (busy) {
    // The wait may outlast this object, so the retry goes through a handle. Each retry checks
    // again and queues another while something is still on screen.
    engine::Handle<GameTimeManager> self(this);
    Later(this, 0.5f, [self, time] {
      if (auto* c = self.get()) c->ShowOfflinePanel(time);
    });
    return;
  }
  if (l.showPopUI) l.showPopUI("OfflinePanel", {static_cast<int>(std::floor(time))});
}

// Clearing the flag lets CheckWorld resume. The stamp is moved first, so its next check does not
// count the wait as an absence.
void GameTimeManager::ChangeOfflineTime() {
  AdvanceStamp(WorldStampKey(), GetNowTimeStamp());
  PlayerPrefsDictionary::SetInt(std::string(kPendingOfflineKey) + std::to_string(CurrentWorldId()), 0);
  isShowOffinePanel = false;
}

// The day mark is saved before the handlers run, so the next second's check does not raise the
// same day again.
void GameTimeManager::DailyRefresh(int today) {
  PlayerPrefsDictionary::SetInt(kLoginDayKey, today);
  engine::Log::Info("每日数据更新");
  DailyRefreshAction.Invoke();
  JudgeWeek();
}

// Losing focus saves both counters; regaining it reads them back, with the values in memory as the
// fallback.
void GameTimeManager::ApplicationFocus(bool focus) {
  if (!focus) {
    PlayerPrefsDictionary::SetInt(kTodayPlayKey, onlineIntradayTime);
    PlayerPrefsDictionary::SetInt(kTotalPlayKey, allPlayTime);
    return;
  }
  WriteStamp(kFocusStampKey, GetNowTimeStamp());
  onlineIntradayTime = PlayerPrefsDictionary::GetCount(kTodayPlayKey, onlineIntradayTime);
  allPlayTime = PlayerPrefsDictionary::GetCount(kTotalPlayKey, allPlayTime);
}

// ---------------------------------------------------------------- day and week

int GameTimeManager::GetTodayIndex() {
  if (PlayerPrefsDictionary::HasKey(kFirstLoginKey)) {
    const std::int64_t first = ReadStamp(kFirstLoginKey, GetNowDayTimeStamp());
    const LocalDateTime date = LocalDateTime::FromStamp(first).Date();
    const double seconds = LocalDateTime::SecondsBetween(date, Clock::Now());
    // The first day is 1: two days and five hours after the first midnight, the division truncates
    // to 2 and the index is 3, plus the link's extra days.
    return static_cast<int>(std::trunc(seconds / kDay)) + GmDay() + 1;
  }
  engine::Log::Info("没有第一次登录的数据");
  // The first call ever has side effects: it stores today's midnight as the first start and lets
  // JudgeWeek raise the first week.
  WriteStamp(kFirstLoginKey, GetNowDayTimeStamp());
  JudgeWeek();
  return 1;
}

// The saved stamp is the start of the week last raised, whatever its key says. Nothing happens
// until seven days after it; then the stamp jumps to the current week's start, so an absence of
// three weeks raises one refresh, not three. With no saved stamp it raises at once.
void GameTimeManager::JudgeWeek() {
  if (weekTimeStamp == 0) weekTimeStamp = GetWeekenTimeStamp();
  const bool has = PlayerPrefsDictionary::HasKey(kWeekKey);
  const LocalDateTime last = LocalDateTime::FromStamp(ReadStamp(kWeekKey, weekTimeStamp));
  if (has && LocalDateTime::SecondsBetween(last, Clock::Now()) < 7.0 * kDay) return;
  weekTimeStamp = GetWeekenTimeStamp();
  WriteStamp(kWeekKey, weekTimeStamp);
  engine::Log::Info(LocalDateTime::FromStamp(weekTimeStamp).ToString() + "每周数据更新");
  WeekRefreshAction.Invoke();
}

std::int64_t GameTimeManager::GetWeekenTimeStamp() { return Clock::WeekStart(Clock::Now()).ToStamp(); }
engine::LocalDateTime GameTimeManager::GetWeekenTime() { return LocalDateTime::FromStamp(GetWeekenTimeStamp()); }

// Counts the calendar days on which it was called, unlike GetTodayIndex, which counts days passed.
// Last counted on Monday at 23:00 and called on Tuesday at 01:00, it measures 25 h from Monday's
// midnight and adds one; five days away also add only one.
int GameTimeManager::GetActualDay() {
  int count = PlayerPrefsDictionary::GetCount(kActualDayKey, 1);
  const std::int64_t now = GetNowTimeStamp();
  if (PlayerPrefsDictionary::HasKey(kMaxLoginKey)) {
    const LocalDateTime date = LocalDateTime::FromStamp(ReadStamp(kMaxLoginKey, now)).Date();
    if (LocalDateTime::SecondsBetween(date, Clock::Now()) < kDay) return count;
    ++count;
    WriteStamp(kMaxLoginKey, now);
    PlayerPrefsDictionary::SetInt(kActualDayKey, count);
    return count;
  }
  WriteStamp(kMaxLoginKey, now);
  PlayerPrefsDictionary::SetInt(kActualDayKey, 1);
  return count;
}

// ---------------------------------------------------------------- conversions

std::int64_t GameTimeManager::GetNowTimeStamp() { return Clock::NowStamp(); }
std::int64_t GameTimeManager::GetNowDayTimeStamp() { return Clock::Today().ToStamp(); }
std::int64_t GameTimeManager::GetTimeStamp(const engine::LocalDateTime& d) { return d.ToStamp(); }

// A negative stamp stands for today's midnight.
engine::LocalDateTime GameTimeManager::GetDateTime(std::int64_t s) {
  return LocalDateTime::FromStamp(s < 0 ? GetNowDayTimeStamp() : s);
}

// Positive for a stamp in the past, negative for one ahead. Empty or malformed text logs an error
// and gives 0, the same result as a stamp of this very second.
std::int64_t GameTimeManager::TimeDistance(const std::string& stamp) {
  std::int64_t s = 0;
  auto [end, ec] = std::from_chars(stamp.data(), stamp.data() + stamp.size(), s);
  if (ec != std::errc() || end != stamp.data() + stamp.size()) {
    engine::Log::Error("TimeDistance: '" + stamp + "' is not a time stamp");
    return 0;
  }
  return static_cast<std::int64_t>(std::trunc(LocalDateTime::SecondsBetween(LocalDateTime::FromStamp(s), Clock::Now())));
}

// ---------------------------------------------------------------- display

std::string GameTimeManager::GetTimeWithHours(float seconds) {
  // A countdown past its end shows zero rather than a negative time.
  const std::int64_t t = std::max<std::int64_t>(0, static_cast<std::int64_t>(seconds));
  // 3725 s gives 01:02:05. Hours do not wrap into days, so 90000 s gives 25:00:00.
  return TwoDigits(t / 3600, t / 60 % 60, t % 60);
}

std::string GameTimeManager::GetTimeWithHours_Language(float seconds) {
  const std::int64_t t = std::max<std::int64_t>(0, static_cast<std::int64_t>(seconds));
  const std::string m = LinkText("Text_Minu"), s = LinkText("Text_Seconds");
  // Below an hour the hour part is left out, and numbers are not padded: 125 s shows 2 and 5 with
  // their unit texts.
  if (t < 3600) return std::to_string(t / 60) + m + std::to_string(t % 60) + s;
  return std::to_string(t / 3600) + LinkText("Text_Hour") + std::to_string(t / 60 % 60) + m + std::to_string(t % 60) + s;
}

std::string GameTimeManager::GetTimeStampDistanceTime(std::int64_t stamp) {
  return GetTimeWithHours(static_cast<float>(stamp - GetNowTimeStamp()));
}

int GameTimeManager::GetToNextDayDistanceTime() {
  return static_cast<int>(LocalDateTime::SecondsBetween(Clock::Now(), Clock::NextMidnight()));
}

std::string GameTimeManager::GetToNextDayDistanceTimeWithHours() {
  const std::int64_t t = GetToNextDayDistanceTime();
  return TwoDigits(t / 3600, t / 60 % 60, t % 60);
}

// Goes negative once the stored week is over and JudgeWeek has not yet moved the stamp;
// GetToNextWeekWithDay clamps that to zero.
double GameTimeManager::GetToNextWeekTimeSpan() {
  const std::int64_t week = ReadStamp(kWeekKey, weekTimeStamp ? weekTimeStamp : GetWeekenTimeStamp());
  return LocalDateTime::SecondsBetween(Clock::Now(), LocalDateTime::FromStamp(week + 7 * kDay));
}

std::string GameTimeManager::GetToNextWeekWithDay() {
  const std::int64_t t = std::max<std::int64_t>(0, static_cast<std::int64_t>(GetToNextWeekTimeSpan()));
  // From a full day up the three fields are days, hours and minutes, below that hours, minutes and
  // seconds: 93784 s gives 01:02:03 and drops the last 4 s.
  if (t >= kDay) return TwoDigits(t / kDay, t / 3600 % 24, t / 60 % 60);
  return TwoDigits(t / 3600, t / 60 % 60, t % 60);
}

}  // namespace driftholm
