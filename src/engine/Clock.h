#pragma once
// The device's local wall clock and a monotonic real-time source, both settable by tests.
//
// Time stamps are whole seconds from 1970-01-01 00:00:00 to a local date-time read as it stands:
// the broken-down local time is counted as if it were UTC, with no zone conversion. Days begin at
// local midnight, weeks on Monday 00:00. The calendar is the proleptic Gregorian one, limited to
// years 1 to 9999; anything outside is clamped to the nearest end.
#include <compare>
#include <cstdint>
#include <string>

namespace driftholm::engine {

enum class DayOfWeek : int {
  Sunday = 0,
  Monday = 1,
  Tuesday = 2,
  Wednesday = 3,
  Thursday = 4,
  Friday = 5,
  Saturday = 6,
};

struct LocalDateTime {
  // Keep the fields in range when writing them directly; the constructor and every operation
  // below return normalised values, which is what the comparisons rely on.
  int year = 1970;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
  int millisecond = 0;  // 0..999

  constexpr LocalDateTime() = default;
  // Out-of-range fields carry over (month 13 is January of the next year, second 60 the next
  // minute, day 0 the last day of the month before).
  LocalDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                int millisecond = 0);

  DayOfWeek dayOfWeek() const;
  // Local midnight of the same day.
  LocalDateTime Date() const;

  LocalDateTime AddMilliseconds(std::int64_t ms) const;
  LocalDateTime AddSeconds(std::int64_t seconds) const;
  LocalDateTime AddDays(std::int64_t days) const;

  // Whole seconds from the epoch; a fraction of a second goes to the nearest second, a half to
  // the even neighbour.
  std::int64_t ToStamp() const;
  // Milliseconds from the epoch, exact.
  std::int64_t ToMilliseconds() const;
  static LocalDateTime FromStamp(std::int64_t stamp);
  static LocalDateTime FromMilliseconds(std::int64_t ms);
  // Signed seconds from `from` to `to`, fractions included.
  static double SecondsBetween(const LocalDateTime& from, const LocalDateTime& to);

  // "yyyy-MM-dd HH:mm:ss"
  std::string ToString() const;

  auto operator<=>(const LocalDateTime&) const = default;
  bool operator==(const LocalDateTime&) const = default;
};

// Days from 1970-01-01 to a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);
bool IsLeapYear(std::int64_t year);
int DaysInMonth(std::int64_t year, int month);

class Clock {
 public:
  // The system's local time, or the test time while one is set.
  static LocalDateTime Now();
  static std::int64_t NowStamp();
  // Local midnight of today.
  static LocalDateTime Today();

  // The first local midnight after `from`.
  static LocalDateTime NextMidnight();
  static LocalDateTime NextMidnight(const LocalDateTime& from);
  // Monday 00:00 of the week holding `from` (a Sunday belongs to the week that began six days
  // before).
  static LocalDateTime WeekStart();
  static LocalDateTime WeekStart(const LocalDateTime& from);
  // The first Monday 00:00 after `from`; from a Monday that is the one a week later.
  static LocalDateTime NextMonday();
  static LocalDateTime NextMonday(const LocalDateTime& from);

  // Test control. While a time is set the clock stands still except through Advance, so a test
  // can move it a day ahead or set it back.
  static void SetNow(const LocalDateTime& now);
  // Moves the set time; when the system time is in use, it is first frozen where it stands.
  static void Advance(double seconds);
  static void UseSystem();
  static bool IsSet();

  // The system's local time, ignoring any test time.
  static LocalDateTime SystemNow();
};

// Unscaled real seconds since the process started, never going back (unless a test sets it).
class RealTime {
 public:
  static double Seconds();

  // Test control, in the manner of Clock: a set value stands still except through Advance.
  static void Set(double seconds);
  static void Advance(double seconds);
  static void UseSystem();
  static bool IsSet();
};

}  // namespace driftholm::engine
