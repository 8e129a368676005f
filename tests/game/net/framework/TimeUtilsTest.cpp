#include "game/net/framework/TimeUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace driftholm::Vext::Client {
namespace {

constexpr std::int64_t kHour = 3'600'000;

DateTime At(int y, int mo, int d, int h, int mi, int s, int ms, DateTimeKind kind) {
  return DateTime::FromCivil(CivilTime{y, mo, d, h, mi, s, ms}, kind);
}

class TimeUtilsTest : public ::testing::Test {
 protected:
  void TearDown() override { TimeUtils::SetClock(nullptr); }

  // A device at UTC+8 whose local clock reads 1970-01-02 08:00:00.
  static void SetUtcPlus8Clock() {
    TimeUtils::SetClock([](DateTimeKind kind) {
      return kind == DateTimeKind::Utc ? At(1970, 1, 2, 0, 0, 0, 0, DateTimeKind::Utc)
                                       : At(1970, 1, 2, 8, 0, 0, 0, DateTimeKind::Local);
    });
  }
};

TEST_F(TimeUtilsTest, EpochsAreTheUnixEpochReadLocallyAndInUtc) {
  EXPECT_EQ(TimeUtils::epochLocal.ToString(), "1970-01-01 00:00:00.000");
  EXPECT_EQ(TimeUtils::epochLocal.Kind, DateTimeKind::Local);
  EXPECT_EQ(TimeUtils::epochUtc.ToString(), "1970-01-01 00:00:00.000");
  EXPECT_EQ(TimeUtils::epochUtc.Kind, DateTimeKind::Utc);
}

// The local reading counts from local midnight 1970; the UTC reading is Unix time (24 h here,
// where subtracting the local epoch moved to UTC would give the 40 h of neither clock).
TEST_F(TimeUtilsTest, CurrentTimeMillisAtUtcPlus8) {
  SetUtcPlus8Clock();
  EXPECT_EQ(TimeUtils::CurrentTimeMillis(false), 32 * kHour);
  EXPECT_EQ(TimeUtils::CurrentTimeMillis(true), 24 * kHour);
}

TEST_F(TimeUtilsTest, TimeMillisReadsTheCalendarOnly) {
  // The tag of the value is not looked at: the same reading gives the same count.
  const auto local = At(2024, 2, 29, 12, 30, 15, 250, DateTimeKind::Local);
  const auto utc = At(2024, 2, 29, 12, 30, 15, 250, DateTimeKind::Utc);
  EXPECT_EQ(TimeUtils::TimeMillis(local), 1'709'209'815'250);
  EXPECT_EQ(TimeUtils::TimeMillis(utc), 1'709'209'815'250);
  EXPECT_EQ(TimeUtils::TimeMillis(local, true), 1'709'209'815'250);
}

TEST_F(TimeUtilsTest, PartialMillisecondsTruncateTowardZero) {
  const DateTime after{TimeUtils::epochLocal.Ticks + 15'000, DateTimeKind::Local};   // +1.5 ms
  const DateTime before{TimeUtils::epochLocal.Ticks - 15'000, DateTimeKind::Local};  // -1.5 ms
  EXPECT_EQ(TimeUtils::TimeMillis(after), 1);
  EXPECT_EQ(TimeUtils::TimeMillis(before), -1);
}

TEST_F(TimeUtilsTest, MillisToDateTimeRoundTrips) {
  const auto local = TimeUtils::MillisToDateTime(32 * kHour);
  EXPECT_EQ(local.ToString(), "1970-01-02 08:00:00.000");
  EXPECT_EQ(local.Kind, DateTimeKind::Local);
  const auto utc = TimeUtils::MillisToDateTime(-1, true);
  EXPECT_EQ(utc.ToString(), "1969-12-31 23:59:59.999");
  EXPECT_EQ(utc.Kind, DateTimeKind::Utc);
  EXPECT_EQ(TimeUtils::TimeMillis(TimeUtils::MillisToDateTime(1'709'209'815'250, true), true), 1'709'209'815'250);
}

TEST_F(TimeUtilsTest, MillisOutsideTheCalendarAreRefused) {
  EXPECT_THROW(TimeUtils::MillisToDateTime(std::numeric_limits<std::int64_t>::max()), std::out_of_range);
  EXPECT_THROW(TimeUtils::MillisToDateTime(std::numeric_limits<std::int64_t>::min(), true), std::out_of_range);
}

TEST_F(TimeUtilsTest, SystemClockAgreesWithItself) {
  // Without a test clock both readings come from the system; they differ by the zone offset.
  const auto utc = TimeUtils::CurrentTimeMillis(true);
  const auto local = TimeUtils::CurrentTimeMillis(false);
  const auto offset = local - utc;
  EXPECT_LT(std::abs(offset), 15 * kHour);
  EXPECT_GT(utc, 1'600'000'000'000);
}

}  // namespace
}  // namespace driftholm::Vext::Client
