/*
 * Converts between calendar fields and a signed count of milliseconds from 1970, and serves a wall
 * clock and a monotonic timer that can both be frozen. Date arithmetic goes through that count:
 * the fields become milliseconds, the sum is clamped to years 1 to 9999, and the fields are
 * rebuilt from it, so results come back normalised. Each time source keeps an optional override
 * behind its own mutex; while it holds a value, readings return that value instead of the
 * system's. A callback registered during static initialisation clears both overrides.
 */
#include "engine/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>

#include "engine/Log.h"
#include "engine/StaticState.h"

namespace driftholm::engine {
namespace {

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerDay = 86400 * kMsPerSecond;

// Rounds toward minus infinity, where plain division truncates toward zero. For a = -1 and b =
// 1000 it gives -1, not 0, so the remainder a - q * b is 999 and stays non-negative for a positive
// b. Instants before 1970 depend on this.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The supported span, 0001-01-01 00:00:00.000 to 9999-12-31 23:59:59.999. Constants rather than
// computed, so date-times built during static initialisation elsewhere see them.
constexpr std::int64_t kMinMs = -62135596800000;
constexpr std::int64_t kMaxMs = 253402300799999;

std::int64_t ClampMs(std::int64_t ms) {
  if (ms < kMinMs || ms > kMaxMs) {
    Log::Warning("date-time out of range (" + std::to_string(ms) + " ms from 1970), clamped");
    return std::clamp(ms, kMinMs, kMaxMs);
  }
  return ms;
}

// Adds without overflow; any sum beyond the supported span is clamped by ClampMs afterwards.
std::int64_t AddSpan(std::int64_t baseMs, std::int64_t count, std::int64_t unitMs) {
  // One unit more than the whole span holds, so the clamp cannot pull an out-of-range sum back
  // inside, yet the product stays small. For days the limit is 3652059.
  const std::int64_t limit = (kMaxMs - kMinMs) / unitMs + 1;
  return baseMs + std::clamp(count, -limit, limit) * unitMs;
}

}  // namespace

bool IsLeapYear(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Checked before the table is read, since month - 1 is its index.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Counting in 400-year eras that start on 1 March, so the leap day is the last day of a year.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  // Subtracting 399 first makes the truncating division round down for negative years: -1 gives
  // -400 / 400 = -1.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Months count from March as 0, and (153 * m + 2) / 5 is the number of days before month m:
  // April gives 155 / 5 = 31, May 308 / 5 = 61.
  const std::int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days, and 719468 days separate 0000-03-01 from 1970-01-01.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days passed so far, so that 365 divides evenly into years. The last term
  // matters only on day 146096, the era's closing 29 February, which would otherwise count as year
  // 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Inverts the month formula of DaysFromCivil: day 31 gives 157 / 153 = 1, April, and the next
  // line makes it the 1st.
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Values 10 and 11 are January and February, which belong to the following civil year; the year
  // line adds it.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

LocalDateTime::LocalDateTime(int y, int mo, int d, int h, int mi, int s, int ms) {
  // Fold the month into the year first, then bound the year so the sums below cannot overflow.
  const std::int64_t monthIndex = static_cast<std::int64_t>(mo) - 1;
  // Month 0 has index -1, which gives carry -1 and month 12 of the year before.
  const std::int64_t carry = FloorDiv(monthIndex, 12);
  const int m = static_cast<int>(monthIndex - carry * 12) + 1;
  // The bounds lie one year outside the span on each side, so day 0 of January 10000 still
  // resolves to 9999-12-31, while farther years are left for FromMilliseconds to clamp.
  const std::int64_t fullYear = std::clamp<std::int64_t>(y + carry, 0, 10000);
  const std::int64_t days = DaysFromCivil(fullYear, m, 1) + (static_cast<std::int64_t>(d) - 1);
  const std::int64_t total = days * kMsPerDay + static_cast<std::int64_t>(h) * 3600000 +
                             static_cast<std::int64_t>(mi) * 60000 +
                             static_cast<std::int64_t>(s) * kMsPerSecond + ms;
  *this = FromMilliseconds(total);
}

DayOfWeek LocalDateTime::dayOfWeek() const {
  // 1970-01-01 was a Thursday.
  const std::int64_t days = DaysFromCivil(year, month, day);
  // Day 0 gives 4, Thursday. The second modulo handles dates before 1970: day -5 gives -1, then 6,
  // Saturday.
  const std::int64_t w = ((days + 4) % 7 + 7) % 7;
  return static_cast<DayOfWeek>(w);
}

LocalDateTime LocalDateTime::Date() const {
  LocalDateTime d = *this;
  d.hour = d.minute = d.second = d.millisecond = 0;
  return d;
}

LocalDateTime LocalDateTime::AddMilliseconds(std::int64_t ms) const {
  return FromMilliseconds(AddSpan(ToMilliseconds(), ms, 1));
}

LocalDateTime LocalDateTime::AddSeconds(std::int64_t seconds) const {
  return FromMilliseconds(AddSpan(ToMilliseconds(), seconds, kMsPerSecond));
}

LocalDateTime LocalDateTime::AddDays(std::int64_t days) const {
  // A day is a fixed 86400 seconds with no daylight-saving shift, so the time of day is kept
  // unless the result is clamped.
  return FromMilliseconds(AddSpan(ToMilliseconds(), days, kMsPerDay));
}

std::int64_t LocalDateTime::ToMilliseconds() const {
  return DaysFromCivil(year, month, day) * kMsPerDay + static_cast<std::int64_t>(hour) * 3600000 +
         static_cast<std::int64_t>(minute) * 60000 +
         static_cast<std::int64_t>(second) * kMsPerSecond + millisecond;
}

std::int64_t LocalDateTime::ToStamp() const {
  const std::int64_t ms = ToMilliseconds();
  const std::int64_t q = FloorDiv(ms, kMsPerSecond);
  const std::int64_t r = ms - q * kMsPerSecond;
  // 1500 ms goes up to 2 and 2500 ms stays at 2. Before 1970 the remainder is still positive: -500
  // ms has q = -1 and r = 500, and goes to 0.
  if (r > 500 || (r == 500 && (q & 1) != 0)) return q + 1;
  return q;
}

LocalDateTime LocalDateTime::FromStamp(std::int64_t stamp) {
  // Bound before scaling so a garbage stamp from a save cannot overflow.
  const std::int64_t lo = kMinMs / kMsPerSecond - 1, hi = kMaxMs / kMsPerSecond + 1;
  // The bounds lie one second outside the span, so a stamp beyond it still reaches ClampMs, is
  // logged there and lands on the exact first or last millisecond.
  return FromMilliseconds(std::clamp(stamp, lo, hi) * kMsPerSecond);
}

LocalDateTime LocalDateTime::FromMilliseconds(std::int64_t ms) {
  ms = ClampMs(ms);
  // Rounding down leaves `rest` between 0 and 86399999, so the time fields come out non-negative
  // before 1970 too.
  const std::int64_t days = FloorDiv(ms, kMsPerDay);
  std::int64_t rest = ms - days * kMsPerDay;
  LocalDateTime t;
  std::int64_t y = 0;
  CivilFromDays(days, y, t.month, t.day);
  t.year = static_cast<int>(y);
  t.hour = static_cast<int>(rest / 3600000);
  rest %= 3600000;
  t.minute = static_cast<int>(rest / 60000);
  rest %= 60000;
  t.second = static_cast<int>(rest / kMsPerSecond);
  t.millisecond = static_cast<int>(rest % kMsPerSecond);
  return t;
}

double LocalDateTime::SecondsBetween(const LocalDateTime& from, const LocalDateTime& to) {
  // Subtracts as whole milliseconds and turns to floating point only for the division.
  return static_cast<double>(to.ToMilliseconds() - from.ToMilliseconds()) / 1000.0;
}

std::string LocalDateTime::ToString() const {
  char buf[32];
  // Milliseconds are cut off, not rounded, so 12:00:00.999 prints as 12:00:00.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return buf;
}

// ---------------------------------------------------------------------------------------------

namespace {

// An empty `now` means that the system clock is in use.
struct ClockState {
  std::mutex mutex;
  std::optional<LocalDateTime> now;
};

ClockState& State() {
  // Built on first use, so static initialisers in other files can reach it in whatever order they
  // run.
  static ClockState state;
  return state;
}

std::int64_t SecondsToMs(double seconds) {
  if (!std::isfinite(seconds)) {
    Log::Error("clock moved by a non-finite amount; ignored");
    return 0;
  }
  const double limit = 4.0e17;  // beyond the whole calendar span in ms
  // The clamp keeps the product within what llround can return; halves of a millisecond go away
  // from zero.
  return static_cast<std::int64_t>(std::llround(std::clamp(seconds * 1000.0, -limit, limit)));
}

}  // namespace

LocalDateTime Clock::SystemNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto sinceEpoch = duration_cast<milliseconds>(now.time_since_epoch()).count();
  const std::time_t secs = static_cast<std::time_t>(FloorDiv(sinceEpoch, kMsPerSecond));
  const int ms = static_cast<int>(sinceEpoch - FloorDiv(sinceEpoch, kMsPerSecond) * kMsPerSecond);
  std::tm local{};
  if (localtime_r(&secs, &local) == nullptr) {
    // Without a zone, the UTC reading is the best local guess there is.
    Log::Error("local time unavailable; using UTC");
    return LocalDateTime::FromMilliseconds(sinceEpoch);
  }
  // A leap second (tm_sec 60) carries into the next minute like any other overflow.
  return LocalDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec, ms);
}

LocalDateTime Clock::Now() {
  {
    // The inner block releases the mutex before the system clock is read.
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.now) return *s.now;
  }
  return SystemNow();
}

std::int64_t Clock::NowStamp() { return Now().ToStamp(); }

LocalDateTime Clock::Today() { return Now().Date(); }

LocalDateTime Clock::NextMidnight() { return NextMidnight(Now()); }

// The time is dropped first, so an exact midnight gives the one a day later.
LocalDateTime Clock::NextMidnight(const LocalDateTime& from) { return from.Date().AddDays(1); }

LocalDateTime Clock::WeekStart() { return WeekStart(Now()); }

LocalDateTime Clock::WeekStart(const LocalDateTime& from) {
  int weekday = static_cast<int>(from.dayOfWeek());
  if (weekday == 0) weekday = 7;  // Sunday closes the week
  // Wednesday (3) goes back two days, Sunday (7) six.
  return from.Date().AddDays(-(weekday - 1));
}

LocalDateTime Clock::NextMonday() { return NextMonday(Now()); }

LocalDateTime Clock::NextMonday(const LocalDateTime& from) { return WeekStart(from).AddDays(7); }

void Clock::SetNow(const LocalDateTime& now) {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  s.now = now;
}

void Clock::Advance(double seconds) {
  const std::int64_t ms = SecondsToMs(seconds);
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  // Reads through SystemNow because Now would lock this non-recursive mutex again.
  const LocalDateTime base = s.now ? *s.now : SystemNow();
  s.now = base.AddMilliseconds(ms);
}

void Clock::UseSystem() {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  s.now.reset();
}

bool Clock::IsSet() {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  return s.now.has_value();
}

// ---------------------------------------------------------------------------------------------

namespace {

struct RealTimeState {
  std::mutex mutex;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::optional<double> set;
};

RealTimeState& RealState() {
  static RealTimeState state;
  return state;
}

// Take the start mark while the process starts, not at the first reading.
[[maybe_unused]] const bool kRealTimeStarted = (RealState(), true);

}  // namespace

double RealTime::Seconds() {
  RealTimeState& s = RealState();
  std::lock_guard lock(s.mutex);
  if (s.set) return *s.set;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
}

void RealTime::Set(double seconds) {
  RealTimeState& s = RealState();
  std::lock_guard lock(s.mutex);
  if (!std::isfinite(seconds)) {
    Log::Error("real time set to a non-finite value; using 0");
    seconds = 0.0;
  }
  s.set = seconds;
}

void RealTime::Advance(double seconds) {
  // Returns before the state is touched, so a running source is not frozen by a bad amount.
  if (!std::isfinite(seconds)) {
    Log::Error("real time moved by a non-finite amount; ignored");
    return;
  }
  RealTimeState& s = RealState();
  std::lock_guard lock(s.mutex);
  // Worked out here rather than through Seconds, which would lock the same mutex again.
  const double base =
      s.set ? *s.set
            : std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
  s.set = base + seconds;
}

void RealTime::UseSystem() {
  RealTimeState& s = RealState();
  std::lock_guard lock(s.mutex);
  // Readings return to the time since `start`, which kept running while a value was set.
  s.set.reset();
}

bool RealTime::IsSet() {
  RealTimeState& s = RealState();
  std::lock_guard lock(s.mutex);
  return s.set.has_value();
}

namespace {
[[maybe_unused]] const bool kClockReset = StaticState::Register("Clock", [] {
  Clock::UseSystem();
  RealTime::UseSystem();
});
}  // namespace

}  // namespace driftholm::engine
