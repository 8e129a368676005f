/*
 * Converts between calendar fields and ticks by splitting them into whole days and time of day;
 * std::chrono does the calendar part, counting from 1970.
 */
#include "game/net/framework/DateTime.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace driftholm::Vext::Client {
namespace {

// 86,400 seconds of 10,000,000 ticks. UnixEpochTicks is an exact multiple, which gives 719,162
// days.
constexpr std::int64_t kTicksPerDay = 864'000'000'000;
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDays = DateTime::UnixEpochTicks / kTicksPerDay;

}  // namespace

DateTime DateTime::FromCivil(const CivilTime& c, DateTimeKind kind) {
  using namespace std::chrono;
  const year_month_day ymd{year{c.year}, month{static_cast<unsigned>(c.month)},
                           day{static_cast<unsigned>(c.day)}};
  // ok() refuses dates such as 30 February, and a leap second of 60 is refused too.
  if (c.year < 1 || c.year > 9999 || !ymd.ok() || c.hour < 0 || c.hour > 23 || c.minute < 0 ||
      c.minute > 59 || c.second < 0 || c.second > 59 || c.millisecond < 0 || c.millisecond > 999) {
    throw std::out_of_range("date-time out of range");
  }
  const std::int64_t dayCount = sys_days{ymd}.time_since_epoch().count() + kEpochDays;
  const std::int64_t ms =
      ((static_cast<std::int64_t>(c.hour) * 60 + c.minute) * 60 + c.second) * 1000 + c.millisecond;
  // 1970-01-02 00:00:01.500 has day count 719,163 and 1,500 ms, so it lies 864,015,000,000 ticks
  // after UnixEpochTicks.
  return DateTime{dayCount * kTicksPerDay + ms * TicksPerMillisecond, kind};
}

CivilTime DateTime::ToCivil() const {
  using namespace std::chrono;
  // Expects Ticks between 0 and MaxTicks.
  const std::int64_t dayCount = Ticks / kTicksPerDay;
  const std::int64_t rest = Ticks % kTicksPerDay;
  const year_month_day ymd{sys_days{days{dayCount - kEpochDays}}};
  // Drops what is below a millisecond, so a round trip through CivilTime can lose up to 9,999
  // ticks.
  const std::int64_t ms = rest / TicksPerMillisecond;
  return CivilTime{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                   static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(ms / 3'600'000),
                   static_cast<int>(ms / 60'000 % 60), static_cast<int>(ms / 1000 % 60),
                   static_cast<int>(ms % 1000)};
}

std::string DateTime::ToString() const {
  const CivilTime c = ToCivil();
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", c.year, c.month, c.day,
                c.hour, c.minute, c.second, c.millisecond);
  return text;
}

}  // namespace driftholm::Vext::Client
