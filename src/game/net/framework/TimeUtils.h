#pragma once
// Millisecond conversions against 1970-01-01 00:00:00, read either on the local clock or in UTC.
#include <cstdint>
#include <functional>

#include "game/net/framework/DateTime.h"

namespace driftholm::Vext::Client {

class TimeUtils {
 public:
  // 1970-01-01 00:00:00 as a local reading, and the same calendar reading in UTC (the Unix epoch).
  static const DateTime epochLocal;
  static const DateTime epochUtc;

  // The chosen epoch is taken from `time` by calendar reading; neither tag is looked at.
  static std::int64_t TimeMillis(const DateTime& time, bool utc = false);
  // Local clock: milliseconds of the local reading since 1970. UTC: Unix milliseconds.
  static std::int64_t CurrentTimeMillis(bool utc = false);
  // Throws std::out_of_range when the result leaves years 1 to 9999.
  static DateTime MillisToDateTime(std::int64_t time, bool utc = false);

  // The wall clock. Given a kind (Local or Utc) it returns the current reading of that kind.
  // Tests and the engine's injected clock replace it; an empty function restores the system clock.
  using Clock = std::function<DateTime(DateTimeKind)>;
  static void SetClock(Clock clock);
  static DateTime Now();
  static DateTime UtcNow();
};

}  // namespace driftholm::Vext::Client
