// Dates as the job dialogs edit them: which are accepted, and how empty
// fields are filled from the current local time (the host's virtual clock,
// read in UTC here).
#include <gtest/gtest.h>

#include <ctime>

#include "HostClock.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"

namespace {

// Checks the date and time helpers of QZUIUtils, mostly through tables of inputs and expected
// results. The first tests pass plain numbers and need no clock. The fixture's tests cover values
// taken from the current time, so they pin both the time zone and the host's clock to one known
// moment. A test that needs another hour moves the clock itself before it calls the helper.
TEST(DateHelpersTest, IsValidDateKeepsToTheCalendarAndTheAcceptedYears) {
  // The bounds 1600 and 2500 are accepted themselves, 1599 and 2501 are not, yet year 0 passes. 29
  // February fits 2000 but not 1900, because a century year is a leap year only when 400 divides
  // it.
  struct Case {
    int32 year, month, day;
    bool valid;
  } cases[] = {
      {2000, 2, 29, true},  {1900, 2, 29, false}, {2024, 2, 29, true},  {2023, 2, 29, false},
      {2501, 1, 1, false},  {2500, 12, 31, true}, {1600, 1, 1, true},   {1599, 12, 31, false},
      {0, 1, 1, true},      {-5, 2, 29, false},   {2024, 11, 31, false}, {2024, 12, 31, true},
      {2024, 0, 1, false},  {2024, 13, 1, false}, {2024, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(bool(QZUIUtils::IsValidDate(c.year, c.month, c.day)), c.valid);
  }
}

TEST(DateHelpersTest, LeapYearsAndTimesOfDay) {
  EXPECT_TRUE(QZUIUtils::IsLeapYear(2000));
  EXPECT_TRUE(QZUIUtils::IsLeapYear(2024));
  EXPECT_FALSE(QZUIUtils::IsLeapYear(1900));
  EXPECT_FALSE(QZUIUtils::IsLeapYear(2023));
  EXPECT_TRUE(QZUIUtils::IsValidTime(0, 0, 0));
  EXPECT_TRUE(QZUIUtils::IsValidTime(23, 59, 59));
  EXPECT_FALSE(QZUIUtils::IsValidTime(24, 0, 0));
  EXPECT_FALSE(QZUIUtils::IsValidTime(12, 60, 0));
  // As a time, a second of -1 is refused; the defaulting helper tested further down takes -1 as
  // the mark of an empty minute or second.
  EXPECT_FALSE(QZUIUtils::IsValidTime(12, 0, -1));
}

// A day beyond the month's end is lowered to it, and a month or year that is not accepted gives 0.
// Days below 1 come back unchanged (-3 stays -3), so a nonzero result alone does not prove a valid
// day.
TEST(DateHelpersTest, GetValidDayLowersTheDayToTheMonthsLength) {
  struct Case {
    int32 year, month, day, valid;
  } cases[] = {
      {2023, 2, 31, 28}, {2024, 2, 31, 29}, {2023, 4, 31, 30}, {2023, 13, 5, 0},
      {2023, 4, 0, 0},   {2023, 4, -3, -3}, {2600, 1, 5, 0},   {0, 2, 30, 28},  // 1601: no leap year
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(QZUIUtils::GetValidDay(c.year, c.month, c.day), c.valid);
  }
}

class DateDefaultsTest : public qzuitest::UISessionTest {
 protected:
  // The member initializer sets TZ before the body runs, so tzset picks up UTC and local times
  // equal the fields given to UtcMillis.
  DateDefaultsTest() : tz_("TZ", "UTC") {
    tzset();
    HostClock::UseVirtualClock(qztest::UtcMillis(2024, 3, 31, 14, 5, 9));
  }
  ~DateDefaultsTest() override { tzset(); }

  qztest::ScopedEnv tz_;
};

TEST_F(DateDefaultsTest, GetDateValuesReadsTheTimeOrTheCurrentTimeWhenItsYearIsNotAccepted) {
  int32 year, month, day, hour, minute, second;
  QZUIUtils::GetDateValues(qztest::UtcMillis(2001, 7, 4, 23, 59, 58), year, month, day, hour, minute, second);
  EXPECT_EQ((std::vector<int32>{year, month, day, hour, minute, second}),
            (std::vector<int32>{2001, 7, 4, 23, 59, 58}));

  // Year 2600 lies above the accepted 2500, so all six fields come from the clock, not just the
  // year.
  QZUIUtils::GetDateValues(qztest::UtcMillis(2600, 1, 2, 3, 4, 5), year, month, day, hour, minute, second);
  EXPECT_EQ((std::vector<int32>{year, month, day, hour, minute, second}),
            (std::vector<int32>{2024, 3, 31, 14, 5, 9}));
}

TEST_F(DateDefaultsTest, EmptyFieldsTakeTheCurrentTimeOnATwelveHourClock) {
  struct Case {
    const char* name;
    // Zero marks an empty day, month, year or hour, as a twelve-hour clock has no hour 0. Minute
    // and second use -1, since 0 is a real value there.
    int32 in[6];  // day, month, year, hour, minute, second
    const char* period;
    int32 out[6];
    const char* outPeriod;
  } cases[] = {
      {"a wholly empty date stays empty", {0, 0, 0, 0, -1, -1}, "", {0, 0, 0, 0, -1, -1}, ""},
      {"only the minute set", {0, 0, 0, 0, 0, -1}, "", {31, 3, 2024, 2, 0, 9}, "0x1aa100kQZUIPeriodPM_Key"},
      // The current month's day 31 does not fit February: lowered.
      {"a month without the current day", {0, 2, 2023, 0, -1, -1}, "", {28, 2, 2023, 2, 5, 9},
       "0x1aa100kQZUIPeriodPM_Key"},
      {"an invalid month empties the day", {0, 14, 2023, 0, -1, -1}, "", {0, 14, 2023, 2, 5, 9},
       "0x1aa100kQZUIPeriodPM_Key"},
      // The period follows the current hour, whatever hour the caller gave.
      {"a given hour keeps the current period", {5, 5, 2020, 9, 30, 0}, "", {5, 5, 2020, 9, 30, 0},
       "0x1aa100kQZUIPeriodPM_Key"},
      {"a chosen period stays", {0, 0, 0, 0, -1, -1}, "0x1aa100kQZUIPeriodAM_Key", {31, 3, 2024, 2, 5, 9},
       "0x1aa100kQZUIPeriodAM_Key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The helper fills its arguments in place, so it works on a copy of the const row.
    int32 v[6] = {c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5]};
    PMString period(c.period);
    QZUIUtils::SetDefaultDateTimeValuesIfEmpty(v[0], v[1], v[2], v[3], v[4], v[5], period);
    EXPECT_EQ((std::vector<int32>(v, v + 6)), (std::vector<int32>(c.out, c.out + 6)));
    EXPECT_EQ(period.GetUTF8String(), c.outPeriod);
  }
}

TEST_F(DateDefaultsTest, TheEmptyHourReadsMidnightAsTwelveAndMorningsAsAM) {
  struct Case {
    int hour;
    int32 twelveHour;
    const char* period;
  } cases[] = {{0, 12, "0x1aa100kQZUIPeriodAM_Key"},
               {11, 11, "0x1aa100kQZUIPeriodAM_Key"},
               {12, 12, "0x1aa100kQZUIPeriodPM_Key"},
               {23, 11, "0x1aa100kQZUIPeriodPM_Key"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    HostClock::UseVirtualClock(qztest::UtcMillis(2024, 3, 31, c.hour, 0, 0));
    // Only the hour and the period are empty here: minute 0 and second 0 count as set. At 23
    // o'clock the hour becomes 23 - 12 = 11 with PM, at 0 it becomes 12 with AM.
    int32 day = 1, month = 1, year = 2024, hour = 0, minute = 0, second = 0;
    PMString period;
    QZUIUtils::SetDefaultDateTimeValuesIfEmpty(day, month, year, hour, minute, second, period);
    EXPECT_EQ(hour, c.twelveHour);
    EXPECT_EQ(period.GetUTF8String(), c.period);
  }
}

}  // namespace
