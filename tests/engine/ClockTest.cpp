/*
 * Checks calendar arithmetic on LocalDateTime, its conversion to second stamps, the week and
 * midnight helpers, and the two clocks that can be set by hand. Stamps count seconds of local wall
 * time from 1970-01-01 00:00:00, with no zone applied. Most date checks pass explicit values and
 * so do not depend on the current time. Clock and RealTime hold static state, which the fixture
 * hands back to the system after a test, while the log is cleared beforehand because some tests
 * look for warnings or for their absence.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <limits>

#include "engine/Clock.h"
#include "engine/Log.h"

using namespace driftholm::engine;

namespace {

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::Clear(); }
  // Without this, a time set by one test would still be in force for the next, even when an
  // assertion ended the first one early.
  void TearDown() override {
    Clock::UseSystem();
    RealTime::UseSystem();
  }
};

// Stamps and weekdays worked out independently of this code.
struct KnownDate {
  LocalDateTime when;
  std::int64_t stamp;
  DayOfWeek weekday;
  const char* text;
};

// The rows cover both sides of stamp 0, the leap day of 2000, the missing ones of 1900 and 2100,
// the first second past a signed 32-bit stamp (2147483648), and the two ends of the supported
// range.
const KnownDate kKnownDates[] = {
    {{2024, 2, 29, 12, 0, 0}, 1709208000, DayOfWeek::Thursday, "2024-02-29 12:00:00"},
    {{1970, 1, 1, 0, 0, 0}, 0, DayOfWeek::Thursday, "1970-01-01 00:00:00"},
    {{1969, 12, 31, 23, 59, 59}, -1, DayOfWeek::Wednesday, "1969-12-31 23:59:59"},
    {{2000, 2, 29, 0, 0, 0}, 951782400, DayOfWeek::Tuesday, "2000-02-29 00:00:00"},
    {{1900, 3, 1, 0, 0, 0}, -2203891200, DayOfWeek::Thursday, "1900-03-01 00:00:00"},
    {{2100, 2, 28, 23, 59, 59}, 4107542399, DayOfWeek::Sunday, "2100-02-28 23:59:59"},
    {{2023, 12, 31, 23, 59, 59}, 1704067199, DayOfWeek::Sunday, "2023-12-31 23:59:59"},
    {{2038, 1, 19, 3, 14, 8}, 2147483648, DayOfWeek::Tuesday, "2038-01-19 03:14:08"},
    {{1, 1, 1, 0, 0, 0}, -62135596800, DayOfWeek::Monday, "0001-01-01 00:00:00"},
    {{9999, 12, 31, 23, 59, 59}, 253402300799, DayOfWeek::Friday, "9999-12-31 23:59:59"},
};

}  // namespace

TEST_F(ClockTest, KnownDatesGiveKnownStampsWeekdaysAndTexts) {
  for (const auto& k : kKnownDates) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(k.when.ToStamp(), k.stamp);
    EXPECT_EQ(LocalDateTime::FromStamp(k.stamp), k.when);
    EXPECT_EQ(k.when.dayOfWeek(), k.weekday);
    EXPECT_EQ(k.when.ToString(), k.text);
  }
  // Years 1 and 9999 are still inside the range, so converting their end points must not count as
  // clamping.
  EXPECT_FALSE(Log::Contains("out of range"));
}

TEST_F(ClockTest, StampsRoundTripAcrossCenturies) {
  // An odd step so every second of the day and both signs are visited.
  for (std::int64_t s = -40'000'000'000; s <= 40'000'000'000; s += 7'777'777'777 / 1000 + 13) {
    // Samples lie 7,777,790 s apart, which is 90 days and 1790 s, so the time of day shifts
    // between them. The span of about 1267 years either side of 1970 stays inside years 1..9999,
    // where nothing clamps.
    const LocalDateTime t = LocalDateTime::FromStamp(s);
    ASSERT_EQ(t.ToStamp(), s) << t.ToString();
    ASSERT_EQ(t.AddSeconds(1).ToStamp(), s + 1);
  }
}

TEST_F(ClockTest, CivilDaysRoundTripAndFollowEachOther) {
  std::int64_t y0 = 0;
  int m0 = 0, d0 = 0;
  // Day -800,000 falls before year 1, so these free functions have to work beyond the range
  // LocalDateTime accepts. This first call supplies the day that the loop compares its first step
  // with.
  CivilFromDays(-800'000, y0, m0, d0);
  for (std::int64_t days = -800'000 + 1; days <= 800'000; ++days) {
    std::int64_t y = 0;
    int m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    ASSERT_EQ(DaysFromCivil(y, m, d), days);
    // The next day is the next day of the month, or the 1st of the next month.
    const bool sameMonth = y == y0 && m == m0 && d == d0 + 1;
    // The round trip alone would pass if both functions shared the same mistake. Requiring each
    // day to follow the last one catches a skipped or repeated date, and the year may change only
    // from month 12 to month 1.
    const bool nextMonth = d == 1 && d0 == DaysInMonth(y0, m0) &&
                           ((y == y0 && m == m0 + 1) || (y == y0 + 1 && m == 1 && m0 == 12));
    ASSERT_TRUE(sameMonth || nextMonth) << y << "-" << m << "-" << d;
    y0 = y, m0 = m, d0 = d;
  }
}

TEST_F(ClockTest, LeapYears) {
  struct Case {
    int year;
    bool leap;
  };
  for (Case c : {Case{2024, true}, Case{2023, false}, Case{2000, true}, Case{1900, false},
                 Case{2100, false}, Case{2400, true}, Case{4, true}}) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(IsLeapYear(c.year), c.leap);
    EXPECT_EQ(DaysInMonth(c.year, 2), c.leap ? 29 : 28);
    const LocalDateTime after = LocalDateTime(c.year, 2, 28).AddDays(1);
    EXPECT_EQ(after, c.leap ? LocalDateTime(c.year, 2, 29) : LocalDateTime(c.year, 3, 1));
    // A common year lands on 1 March of the year before. A leap year lands one day later, as
    // 2024-03-01 less 365 days is 2023-03-02, but still in that year.
    EXPECT_EQ(LocalDateTime(c.year, 3, 1).AddDays(-365).year, c.year - 1);
  }
}

TEST_F(ClockTest, ConstructorCarriesOverflowingFields) {
  EXPECT_EQ(LocalDateTime(2023, 13, 1), LocalDateTime(2024, 1, 1));
  EXPECT_EQ(LocalDateTime(2024, 0, 15), LocalDateTime(2023, 12, 15));
  // Day 0 means the day before the 1st, so March 0 is the last of February, the 29th in 2024.
  // Month 0 is December of the previous year in the same way.
  EXPECT_EQ(LocalDateTime(2024, 3, 0), LocalDateTime(2024, 2, 29));
  EXPECT_EQ(LocalDateTime(2024, 1, 1, 0, 0, -1), LocalDateTime(2023, 12, 31, 23, 59, 59));
  EXPECT_EQ(LocalDateTime(2024, 6, 30, 23, 59, 60), LocalDateTime(2024, 7, 1));
  EXPECT_EQ(LocalDateTime(2024, 1, 1, 0, 0, 0, 1500), LocalDateTime(2024, 1, 1, 0, 0, 1, 500));
}

TEST_F(ClockTest, OutOfRangeClampsWithAWarningInsteadOfOverflowing) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(LocalDateTime::FromStamp(kMax).ToString(), "9999-12-31 23:59:59");
  EXPECT_EQ(LocalDateTime::FromStamp(kMin).ToString(), "0001-01-01 00:00:00");
  EXPECT_TRUE(Log::Contains("out of range", LogLevel::Warning));
  // The number of days times 86400 does not fit in 64 bits, so the limit has to be applied before
  // that product is formed.
  EXPECT_EQ(LocalDateTime(2024, 1, 1).AddDays(kMax).ToString(), "9999-12-31 23:59:59");
  EXPECT_EQ(LocalDateTime(2024, 1, 1).AddSeconds(kMin).ToString(), "0001-01-01 00:00:00");
  EXPECT_EQ(LocalDateTime(std::numeric_limits<int>::max(), 1, 1).year, 9999);
}

TEST_F(ClockTest, FractionsRoundToTheNearestSecondHalvesToEven) {
  struct Case {
    std::int64_t ms;
    std::int64_t stamp;
  };
  // Exact halves go to the even second: 10.5 gives 10 but 11.5 gives 12, and -0.5 gives 0 but -1.5
  // gives -2. The milliseconds themselves are kept, so rounding happens only when the stamp is
  // taken.
  for (Case c : {Case{10'499, 10}, Case{10'500, 10}, Case{10'501, 11}, Case{11'500, 12},
                 Case{-500, 0}, Case{-1'500, -2}, Case{-1'501, -2}, Case{-1'499, -1}}) {
    SCOPED_TRACE(c.ms);
    const LocalDateTime t = LocalDateTime::FromMilliseconds(c.ms);
    EXPECT_EQ(t.ToMilliseconds(), c.ms);
    EXPECT_EQ(t.ToStamp(), c.stamp);
  }
}

TEST_F(ClockTest, DateIsMidnightAndComparisonsFollowTime) {
  const LocalDateTime t(2024, 5, 17, 13, 45, 10, 250);
  EXPECT_EQ(t.Date(), LocalDateTime(2024, 5, 17));
  EXPECT_LT(t.Date(), t);
  EXPECT_LT(LocalDateTime(2024, 5, 17, 23, 59, 59), LocalDateTime(2024, 5, 18));
  EXPECT_LT(LocalDateTime(2023, 12, 31), LocalDateTime(2024, 1, 1));
  EXPECT_GT(t.AddMilliseconds(1), t);
  EXPECT_DOUBLE_EQ(LocalDateTime::SecondsBetween(t, t.AddDays(1)), 86400.0);
  // The result is the second time minus the first, so an earlier second time gives a negative
  // number, and fractions are kept.
  EXPECT_DOUBLE_EQ(LocalDateTime::SecondsBetween(t, t.AddMilliseconds(-1500)), -1.5);
}

TEST_F(ClockTest, WeeksStartOnMonday) {
  struct Case {
    LocalDateTime from;
    LocalDateTime weekStart;
    LocalDateTime nextMonday;
  };
  // nextMonday is weekStart plus seven days in each row, whatever the time of day in from.
  const Case cases[] = {
      // Monday in the morning, and exactly at its start: the next Monday is a week on.
      {{2024, 3, 4, 10, 0, 0}, {2024, 3, 4}, {2024, 3, 11}},
      {{2024, 3, 4, 0, 0, 0}, {2024, 3, 4}, {2024, 3, 11}},
      // Sunday belongs to the week that began six days before.
      {{2024, 3, 10, 23, 59, 59}, {2024, 3, 4}, {2024, 3, 11}},
      {{2024, 3, 9, 12, 0, 0}, {2024, 3, 4}, {2024, 3, 11}},
      // Across a year end and a leap day.
      {{2025, 1, 1, 8, 0, 0}, {2024, 12, 30}, {2025, 1, 6}},
      {{2024, 3, 1, 0, 0, 1}, {2024, 2, 26}, {2024, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from.ToString());
    EXPECT_EQ(Clock::WeekStart(c.from), c.weekStart);
    EXPECT_EQ(Clock::WeekStart(c.from).dayOfWeek(), DayOfWeek::Monday);
    EXPECT_EQ(Clock::NextMonday(c.from), c.nextMonday);
  }
  // The week's Monday of a Sunday is 518400 s before its midnight.
  const LocalDateTime sunday(2024, 3, 10, 15, 0, 0);
  EXPECT_EQ(sunday.Date().ToStamp() - Clock::WeekStart(sunday).ToStamp(), 518400);
}

TEST_F(ClockTest, NextMidnight) {
  EXPECT_EQ(Clock::NextMidnight({2024, 2, 28, 23, 59, 59}), LocalDateTime(2024, 2, 29));
  // The result is strictly later than the input, so a time already at midnight moves on a whole
  // day.
  EXPECT_EQ(Clock::NextMidnight({2024, 2, 29, 0, 0, 0}), LocalDateTime(2024, 3, 1));
  EXPECT_EQ(Clock::NextMidnight({2024, 12, 31, 12, 0, 0}), LocalDateTime(2025, 1, 1));
}

TEST_F(ClockTest, SetTimeStandsStillAndAdvanceCrossesMidnight) {
  Clock::SetNow({2024, 12, 31, 23, 59, 30});
  EXPECT_TRUE(Clock::IsSet());
  EXPECT_EQ(Clock::Now(), Clock::Now());
  EXPECT_EQ(Clock::Today(), LocalDateTime(2024, 12, 31));
  EXPECT_EQ(Clock::NextMidnight(), LocalDateTime(2025, 1, 1));

  // 23:59:30 plus 45 s is 00:00:15 on the next day. The calls without an argument work from the
  // set time, so Today moves to the new year, while WeekStart goes back to Monday 30 December.
  Clock::Advance(45);
  EXPECT_EQ(Clock::Now(), LocalDateTime(2025, 1, 1, 0, 0, 15));
  EXPECT_EQ(Clock::Today(), LocalDateTime(2025, 1, 1));
  EXPECT_EQ(Clock::NowStamp(), LocalDateTime(2025, 1, 1, 0, 0, 15).ToStamp());
  EXPECT_EQ(Clock::WeekStart(), LocalDateTime(2024, 12, 30));

  // Set back, as a player might.
  Clock::Advance(-86400.5);
  EXPECT_EQ(Clock::Now(), LocalDateTime(2024, 12, 31, 0, 0, 14, 500));
  // A NaN step is logged and dropped, leaving the set time as it was.
  Clock::Advance(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(Clock::Now(), LocalDateTime(2024, 12, 31, 0, 0, 14, 500));
  EXPECT_TRUE(Log::Contains("non-finite", LogLevel::Error));
}

TEST_F(ClockTest, AdvanceWithoutASetTimeFreezesTheSystemTime) {
  ASSERT_FALSE(Clock::IsSet());
  const LocalDateTime before = Clock::SystemNow();
  // With no time set, Advance starts from the system time, adds the step and holds the result
  // still.
  Clock::Advance(3600);
  EXPECT_TRUE(Clock::IsSet());
  const double ahead = LocalDateTime::SecondsBetween(before, Clock::Now());
  EXPECT_GE(ahead, 3600.0);
  // The system clock runs on between the two readings, so the bound leaves 60 s of slack instead
  // of asking for exactly 3600.
  EXPECT_LT(ahead, 3660.0);
  Clock::UseSystem();
  EXPECT_FALSE(Clock::IsSet());
  EXPECT_LT(LocalDateTime::SecondsBetween(before, Clock::Now()), 60.0);
}

TEST_F(ClockTest, SystemStampCountsLocalTimeWithoutZoneConversion) {
  const std::time_t utc = std::time(nullptr);
  std::tm local{};
  ASSERT_NE(localtime_r(&utc, &local), nullptr);
  const std::int64_t stamp = Clock::SystemNow().ToStamp();
  // The stamp is ahead of the true epoch seconds by exactly the zone's offset.
  EXPECT_NEAR(static_cast<double>(stamp - utc), static_cast<double>(local.tm_gmtoff), 2.0);
}

TEST_F(ClockTest, RealTimeIsMonotonicAndSettable) {
  const double a = RealTime::Seconds();
  const double b = RealTime::Seconds();
  EXPECT_GE(a, 0.0);
  EXPECT_GE(b, a);

  RealTime::Set(100.0);
  EXPECT_TRUE(RealTime::IsSet());
  EXPECT_DOUBLE_EQ(RealTime::Seconds(), 100.0);
  RealTime::Advance(0.25);
  EXPECT_DOUBLE_EQ(RealTime::Seconds(), 100.25);
  RealTime::UseSystem();
  EXPECT_FALSE(RealTime::IsSet());
  // Time set by hand does not turn the system reading back: it is still at or past the value read
  // before Set.
  EXPECT_GE(RealTime::Seconds(), b);
}
