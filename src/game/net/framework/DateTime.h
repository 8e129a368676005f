#pragma once
// A calendar reading with a tag saying whether it is local or UTC, in 100 ns ticks since
// 0001-01-01 00:00:00. Arithmetic works on the reading alone; the tag is carried along.
#include <cstdint>
#include <string>

namespace driftholm::Vext::Client {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

struct CivilTime {
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

struct DateTime {
  static constexpr std::int64_t TicksPerMillisecond = 10'000;
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  // 0001-01-01 .. 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
  static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

  std::int64_t Ticks = 0;
  DateTimeKind Kind = DateTimeKind::Unspecified;

  // Throws std::out_of_range outside years 1 to 9999 or for an impossible date.
  static DateTime FromCivil(const CivilTime& civil, DateTimeKind kind);
  CivilTime ToCivil() const;
  // "yyyy-MM-dd HH:mm:ss.fff", for logs and test messages.
  std::string ToString() const;

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

}  // namespace driftholm::Vext::Client
