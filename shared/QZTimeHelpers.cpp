#include "QZTimeHelpers.h"

#include <cstdio>

namespace {

constexpr uint64 kTicksPerMillisecond = 10000;

// "MM/DD/YYYY hh:mm AM" (with ":ss" before the AM or PM when asked), on the
// twelve-hour clock, in UTC.
PMString FormatDateTime(int64 milliseconds, bool withSeconds) {
  int32 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  qz::ConvertUnixTimeToIDTime(static_cast<uint64>(milliseconds)).GetTime(&year, &month, &day, &hour, &minute, &second);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d/%02d", month, day);
  PMString text(buffer);
  text.Append("/");
  text.AppendNumber(year);
  text.Append(" ");
  const int32 hour12 = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
  if (withSeconds)
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hour12, minute, second);
  else
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", hour12, minute);
  text.Append(buffer);
  text.Append(hour >= 12 ? " PM" : " AM");
  return text;
}

}  // namespace

namespace qz {

int64 GetCurrentTimeInMilliseconds() {
  return static_cast<int64>((IDTime::Now().GetRawTime() - kTicksFrom1601To1970) / kTicksPerMillisecond);
}

int64 GetCurrentTimeInSeconds() {
  return static_cast<int64>((IDTime::Now().GetRawTime() - kTicksFrom1601To1970) / 10000000);
}

int64 ConvertIDTimeToUnixTime(const IDTime& time) {
  const uint64 ticks = time.GetRawTime();
  // Each side is divided as an unsigned distance from 1970, which fits and
  // rounds toward zero whatever the sign.
  if (ticks >= kTicksFrom1601To1970) return static_cast<int64>((ticks - kTicksFrom1601To1970) / kTicksPerMillisecond);
  return -static_cast<int64>((kTicksFrom1601To1970 - ticks) / kTicksPerMillisecond);
}

// Negative milliseconds wrap to the ticks before 1970, as the unsigned
// arithmetic of the host time intends.
IDTime ConvertUnixTimeToIDTime(uint64 milliseconds) {
  return IDTime(milliseconds * kTicksPerMillisecond + kTicksFrom1601To1970);
}

PMString BuildDateTimeString(int64 milliseconds) { return FormatDateTime(milliseconds, false); }

PMString BuildDateTimeStringWithSeconds(int64 milliseconds) { return FormatDateTime(milliseconds, true); }

}  // namespace qz
