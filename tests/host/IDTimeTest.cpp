/*
 * Checks how IDTime splits a tick count into UTC calendar fields and how it reads the system
 * clock. Ticks are 100 nanoseconds long and count from the start of 1601. The calendar dates are
 * rows of one table run through a single parameterised test; the remaining tests cover omitted
 * outputs and the current time.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <chrono>

#include "IDTime.h"

namespace {

// One row: the raw ticks and the fields expected from them. Days of the week are numbered so that
// Monday is 1 and Thursday is 4.
struct CalendarCase {
  const char* name;
  uint64 ticks;
  int32 year, month, day, hour, minute, second, dayOfWeek;
  const char* timeText;
};

// Turns seconds relative to 1970 into ticks since 1601. The sum is signed so that earlier dates
// work: (-1, 9999999) gives one tick before 1970. The sum must not fall below zero, or the cast to
// unsigned would wrap.
constexpr uint64 FromUnix(int64 seconds, int64 extraTicks = 0) {
  return static_cast<uint64>(static_cast<int64>(kTicksFrom1601To1970) + seconds * 10000000LL + extraTicks);
}

// Names the case in test listings (instead of a dump of its bytes).
void PrintTo(const CalendarCase& c, std::ostream* out) { *out << c.name; }

class IDTimeCalendar : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(IDTimeCalendar, SplitsInUtc) {
  const CalendarCase& c = GetParam();
  // Starting at -1, which no row expects, makes an output that was never written show up.
  int32 year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1, dayOfWeek = -1;
  IDTime(c.ticks).GetTime(&year, &month, &day, &hour, &minute, &second, &dayOfWeek);
  EXPECT_EQ(year, c.year);
  EXPECT_EQ(month, c.month);
  EXPECT_EQ(day, c.day);
  EXPECT_EQ(hour, c.hour);
  EXPECT_EQ(minute, c.minute);
  EXPECT_EQ(second, c.second);
  EXPECT_EQ(dayOfWeek, c.dayOfWeek);
  EXPECT_EQ(IDTime(c.ticks).TimeToString(), c.timeText);
}

// The rows sit at edges: tick 0, the last tick before 1970, 29 February 2000, 1 March in 1900,
// which had no leap day, and the largest signed 64-bit count. The lambda turns each row's name
// into the test name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Dates, IDTimeCalendar,
    ::testing::Values(
        CalendarCase{"UnixEpochThursday", FromUnix(0), 1970, 1, 1, 0, 0, 0, 4, "00:00:00"},
        CalendarCase{"LeapDay2000", FromUnix(951825600), 2000, 2, 29, 12, 0, 0, 2, "12:00:00"},
        // Just before 1970, with a fraction: the fraction must not round into the next second.
        CalendarCase{"LastSecondOf1969", FromUnix(-1, 9999999), 1969, 12, 31, 23, 59, 59, 3, "23:59:59"},
        CalendarCase{"CenturyNonLeap1900", FromUnix(-2203891200), 1900, 3, 1, 0, 0, 0, 4, "00:00:00"},
        CalendarCase{"FirstTick1601Monday", 0, 1601, 1, 1, 0, 0, 0, 1, "00:00:00"},
        CalendarCase{"Year9999", FromUnix(253402300799), 9999, 12, 31, 23, 59, 59, 5, "23:59:59"},
        CalendarCase{"FarFuture30828", 9223372036854775807ULL, 30828, 9, 14, 2, 48, 5, 4, "02:48:05"},
        CalendarCase{"Afternoon2026", FromUnix(1772719629), 2026, 3, 5, 14, 7, 9, 4, "14:07:09"}),
    [](const ::testing::TestParamInfo<CalendarCase>& info) { return std::string(info.param.name); });

TEST(IDTime, OutputsMayBeLeftOut) {
  int32 day = 0;
  IDTime(FromUnix(951825600)).GetTime(nullptr, nullptr, &day, nullptr, nullptr, nullptr);
  EXPECT_EQ(day, 29);
}

TEST(IDTime, NowFollowsTheSystemClock) {
  const auto before = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  const IDTime now = IDTime::Now();
  IDTime current;
  current.CurrentTime();
  const auto after = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();

  // The bounds are in whole microseconds of 10 ticks each. Both were rounded down, which suits the
  // lower bound, but the upper one needs one more: with a true time of 5.7 microseconds, after is
  // 5 and the reading may be 57 ticks, above 50 but within 60.
  EXPECT_GE(now.GetRawTime(), FromUnix(0, before * 10));
  EXPECT_LE(now.GetRawTime(), FromUnix(0, (after + 1) * 10));
  // current was read after now, so it may equal it but not precede it, provided the system clock
  // is not set back meanwhile.
  EXPECT_FALSE(current < now);
  EXPECT_LE(current.GetRawTime(), FromUnix(0, (after + 1) * 10));
}

}  // namespace
