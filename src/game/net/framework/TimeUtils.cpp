/*
 * Converts between tick-based date-times and milliseconds since 1970, and reads the current time
 * through a replaceable clock. Now and UtcNow both go through Read, which asks the injected clock
 * if one is set and the system clock otherwise. That clock is shared by the whole process and
 * guarded by a mutex, so SetClock may be called while other threads read the time.
 */
#include "game/net/framework/TimeUtils.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <stdexcept>

namespace driftholm::Vext::Client {
namespace {

struct ClockState {
  std::mutex mutex;
  TimeUtils::Clock clock;
};

ClockState& State() {
  static ClockState state;
  return state;
}

DateTime SystemNow(DateTimeKind kind) {
  using namespace std::chrono;
  const auto now = time_point_cast<microseconds>(system_clock::now());
  std::int64_t micros = now.time_since_epoch().count();
  // Adds the zone's offset at this instant, daylight saving included: two hours east of UTC,
  // tm_gmtoff is 7200 and 7,200,000,000 microseconds are added.
  if (kind == DateTimeKind::Local) {
    const std::time_t seconds = system_clock::to_time_t(time_point_cast<system_clock::duration>(now));
    std::tm local{};
    localtime_r(&seconds, &local);
    micros += static_cast<std::int64_t>(local.tm_gmtoff) * 1'000'000;
  }
  return DateTime{DateTime::UnixEpochTicks + micros * 10, kind};
}

DateTime Read(DateTimeKind kind) {
  TimeUtils::Clock clock;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Copied out so that the clock runs without the lock held; a clock that itself called SetClock
    // would otherwise deadlock on this mutex.
    clock = s.clock;
  }
  return clock ? clock(kind) : SystemNow(kind);
}

}  // namespace

const DateTime TimeUtils::epochLocal{DateTime::UnixEpochTicks, DateTimeKind::Local};
const DateTime TimeUtils::epochUtc{DateTime::UnixEpochTicks, DateTimeKind::Utc};

std::int64_t TimeUtils::TimeMillis(const DateTime& time, bool utc) {
  const DateTime& epoch = utc ? epochUtc : epochLocal;
  // Integer division truncates toward zero, as the millisecond count must.
  return (time.Ticks - epoch.Ticks) / DateTime::TicksPerMillisecond;
}

std::int64_t TimeUtils::CurrentTimeMillis(bool utc) {
  return TimeMillis(utc ? UtcNow() : Now(), utc);
}

DateTime TimeUtils::MillisToDateTime(std::int64_t time, bool utc) {
  const DateTime& epoch = utc ? epochUtc : epochLocal;
  constexpr std::int64_t maxMillis = DateTime::MaxTicks / DateTime::TicksPerMillisecond;
  const std::int64_t epochMillis = epoch.Ticks / DateTime::TicksPerMillisecond;
  // Checked before the multiplication below, which could overflow for a large count.
  if (time < -epochMillis || time > maxMillis - epochMillis) {
    throw std::out_of_range("millisecond time out of date-time range");
  }
  return DateTime{epoch.Ticks + time * DateTime::TicksPerMillisecond, epoch.Kind};
}

void TimeUtils::SetClock(Clock clock) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.clock = std::move(clock);
}

DateTime TimeUtils::Now() { return Read(DateTimeKind::Local); }

DateTime TimeUtils::UtcNow() { return Read(DateTimeKind::Utc); }

}  // namespace driftholm::Vext::Client
