// Dates and times as the job dialogs edit them: separate fields and an AM/PM
// period. An empty field is one below 1 (minute and second: below 0).
#include <ctime>

#include "QZServices.h"
#include "HostClock.h"
#include "IDTime.h"
#include "IQZUtils.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {
// Both ends count, and the range is applied after EffectiveYear has replaced a missing year.
constexpr int32 kFirstYear = 1600;
constexpr int32 kLastYear = 2500;
// A year of 0 or below stands for the earliest year the editors know.
constexpr int32 kYearForNone = 1601;
const char* const kPeriodAMKey = "0x1aa100kQZUIPeriodAM_Key";
const char* const kPeriodPMKey = "0x1aa100kQZUIPeriodPM_Key";

// 1601 is no leap year, so February has 28 days when the year is missing: day 29 with year 0 fails
// IsValidDate, and GetValidDay cuts it to 28.
int32 EffectiveYear(int32 year) { return year <= 0 ? kYearForNone : year; }

bool IsAcceptedYear(int32 year) {
  year = EffectiveYear(year);
  return year >= kFirstYear && year <= kLastYear;
}

// Callers check the month first, because the default case answers 31 for any number not listed,
// even 0 or 13.
int32 MonthLength(int32 year, int32 month) {
  switch (month) {
    case 2:
      return QZUIUtils::IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

// The host clock's now in local time, so that a test's virtual clock holds.
std::tm LocalNow() {
  const std::time_t seconds = static_cast<std::time_t>(HostClock::NowMs() / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

void ReadLocalNow(int32& year, int32& month, int32& day, int32& hour, int32& minute, int32& second) {
  const std::tm now = LocalNow();
  // std::tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
  year = now.tm_year + 1900;
  month = now.tm_mon + 1;
  day = now.tm_mday;
  hour = now.tm_hour;
  minute = now.tm_min;
  second = now.tm_sec;
}
}  // namespace

bool16 QZUIUtils::IsLeapYear(int32 year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool16 QZUIUtils::IsValidDate(int32 year, int32 month, int32 day) {
  if (day < 1 || month < 1 || month > 12) return kFalse;
  if (!IsAcceptedYear(year)) return kFalse;
  return day <= MonthLength(EffectiveYear(year), month);
}

bool16 QZUIUtils::IsValidTime(int32 hour, int32 minute, int32 second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// An empty day comes back unchanged, a month or year out of range gives 0, and a day past the
// month's end becomes its last day.
int32 QZUIUtils::GetValidDay(int32 year, int32 month, int32 day) {
  if (day <= 0) return day;
  if (month < 1 || month > 12 || !IsAcceptedYear(year)) return 0;
  const int32 length = MonthLength(EffectiveYear(year), month);
  return day > length ? length : day;
}

void QZUIUtils::GetDateValues(int64 timeInMilliseconds, int32& year, int32& month, int32& day, int32& hour,
                              int32& minute, int32& second) {
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (utils) {
    const IDTime time = utils->ConvertUnixTimeToIDTime(static_cast<uint64>(timeInMilliseconds));
    time.GetTime(&year, &month, &day, &hour, &minute, &second);
    // Only the date is checked; if it fails, the local now replaces all six values, the time
    // included.
    if (IsValidDate(year, month, day)) return;
  }
  ReadLocalNow(year, month, day, hour, minute, second);
}

void QZUIUtils::SetDefaultDateTimeValuesIfEmpty(int32& day, int32& month, int32& year, int32& hour,
                                                int32& minute, int32& second, PMString& period) {
  // When all seven fields are empty they stay so; a single filled one is enough to have the others
  // taken from the clock.
  if (day < 1 && month < 1 && year < 1 && hour < 1 && minute < 0 && second < 0 && period.IsEmpty()) return;
  int32 nowYear, nowMonth, nowDay, nowHour, nowMinute, nowSecond;
  ReadLocalNow(nowYear, nowMonth, nowDay, nowHour, nowMinute, nowSecond);
  if (month < 1) month = nowMonth;
  if (year < 1) year = nowYear;
  if (day < 1) day = nowDay;
  // The limit depends on month and year, so both must be settled first: day 31 with April filled
  // in becomes 30.
  day = GetValidDay(year, month, day);
  // The 24-hour clock becomes a 12-hour one: 0 gives 12, 12 stays, 15 gives 3. The period below
  // tells the halves apart, with noon as PM.
  if (hour < 1) hour = nowHour == 0 ? 12 : (nowHour > 12 ? nowHour - 12 : nowHour);
  if (minute < 0) minute = nowMinute;
  if (second < 0) second = nowSecond;
  if (period.IsEmpty()) period = PMString(nowHour >= 12 ? kPeriodPMKey : kPeriodAMKey, PMString::kDontTranslateDuringCall);
}
