// The custom-metadata controls' value rules (see the header).
#include "QZCMDValueRules.h"

#include <cstdlib>
#include <string>

#include "CJobsUIUtils.h"
#include "QZUIUtils.h"

namespace QZCMDValueRules {

bool16 IsListedValueSelected(const PMString& listedValue, const PMString& storedText) {
  return QZUIUtils::IsFound(listedValue, storedText);
}

// The separator goes only between values, so an empty list gives an empty text, while an empty
// value keeps its place: "a", "", "b" joined with "," becomes "a,,b".
PMString Join(const K2Vector<PMString>& values, const char* separator) {
  std::string joined;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) joined += separator;
    joined += values[i].GetUTF8String();
  }
  PMString text(joined.c_str(), PMString::kDontTranslateDuringCall);
  text.SetTranslatable(kFalse);
  return text;
}

bool16 IsValid(bool16 nullable, const PMString& valueText) {
  if (nullable) return kTrue;
  // A text of nothing but blanks counts as unfilled.
  PMString stripped = valueText;
  stripped.StripWhiteSpace();
  return stripped.IsEmpty() ? kFalse : kTrue;
}

int32 ReadNumber(const PMString& text) {
  PMString stripped = text;
  stripped.StripWhiteSpace();
  const std::string digits = stripped.GetUTF8String();
  if (digits.empty()) return -1;
  char* end = nullptr;
  // Base 10 is fixed so that "08" reads as 8, not as octal. Trailing text is ignored ("12x" gives
  // 12); with no leading number the result is -1, the mark DateFields uses for an empty field.
  const long value = std::strtol(digits.c_str(), &end, 10);
  if (end == digits.c_str()) return -1;
  return static_cast<int32>(value);
}

int32 To24Hour(int32 hour, const PMString& period) {
  // One conversion for every date editor: the detail pane and the dialogs
  // must read the same hour from the same entries.
  return CJobsUIUtils::ConvertTo24Hour(hour, period);
}

int32 To12Hour(int32 hour24) {
  if (hour24 == 0) return 12;
  return hour24 > 12 ? hour24 - 12 : hour24;
}

int64 ToMilliseconds(int32 year, int32 month, int32 day, int32 hour, int32 minute, int32 second) {
  // Days from the civil date (proleptic Gregorian), counted from 1970-01-01.
  const int64 y = static_cast<int64>(year) - (month <= 2 ? 1 : 0);
  // Division truncates toward zero, so a negative year is shifted first to round down: -1 belongs
  // to era -1, not 0.
  const int64 era = (y >= 0 ? y : y - 399) / 400;
  const int64 yoe = y - era * 400;
  // Months count from March, which puts the leap day at the year's end. 1970-01-01 has y 1969, era
  // 4, yoe 369, mp 10, doy 306 and doe 135080, which gives day 0.
  const int64 mp = (month + 9) % 12;
  const int64 doy = (153 * mp + 2) / 5 + day - 1;
  const int64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64 days = era * 146097 + doe - 719468;
  return ((days * 24 + hour) * 60 + minute) * 60000LL + static_cast<int64>(second) * 1000LL;
}

PMString BuildValueText(DateFields& f, bool16 fillEmpty, bool16* dayCorrected) {
  if (dayCorrected) *dayCorrected = kFalse;
  if (fillEmpty) {
    const int32 dayBefore = f.day;
    QZUIUtils::SetDefaultDateTimeValuesIfEmpty(f.day, f.month, f.year, f.hour, f.minute, f.second, f.period);
    if (dayCorrected && f.day != dayBefore) *dayCorrected = kTrue;
  }
  // The hour is converted after the filling, which may have supplied the hour and the period.
  const int32 hour24 = To24Hour(f.hour, f.period);
  // A year left empty is judged as 1601: the rest of the date still counts.
  const int32 judgedYear = f.year > 0 ? f.year : 1601;
  int32 day = f.day;
  while (day > 1 && !QZUIUtils::IsValidDate(judgedYear, f.month, day)) --day;
  if (!QZUIUtils::IsValidDate(judgedYear, f.month, day)) return PMString();
  // Reached only with a valid date, so an invalid month leaves f.day alone. The lowered day stays
  // written even if the time check below then returns an empty text.
  if (day != f.day) {
    f.day = day;
    if (dayCorrected) *dayCorrected = kTrue;
  }
  if (!QZUIUtils::IsValidTime(hour24, f.minute, f.second) || f.period.IsEmpty()) return PMString();
  // A missing year goes into the text as 1601, giving negative milliseconds, while f.year stays
  // empty.
  const int64 ms = ToMilliseconds(f.year > 0 ? f.year : 1601, f.month, f.day, hour24, f.minute, f.second);
  PMString text(std::to_string(ms).c_str(), PMString::kDontTranslateDuringCall);
  text.SetTranslatable(kFalse);
  return text;
}

DateFields FieldsOf(int64 milliseconds) {
  int32 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  QZUIUtils::GetDateValues(milliseconds, year, month, day, hour, minute, second);
  DateFields f;
  f.year = year;
  f.month = month;
  f.day = day;
  f.hour = To12Hour(hour);
  f.minute = minute;
  f.second = second;
  // The period comes from the 24-hour value, since f.hour has lost it: 0 shows as 12 AM, 12 as 12
  // PM, 15 as 3 PM.
  f.period = PMString(hour > 11 ? kPeriodPMKey : kPeriodAMKey, PMString::kDontTranslateDuringCall);
  return f;
}

}  // namespace QZCMDValueRules
