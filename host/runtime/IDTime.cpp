#include "IDTime.h"

#include <chrono>
#include <cstdio>

#include "HostClock.h"

namespace {

constexpr uint64 kIDTimeTicksPerSecond = 10000000ULL;
constexpr uint64 kSecondsPerDay = 86400;
// 1601-01-01 lies this many days before 1970-01-01.
constexpr int64 kDaysFrom1601To1970 = 134774;

struct Civil {
  int64 year;
  int32 month;  // 1-12
  int32 day;    // 1-31
};

// Proleptic Gregorian date of a day count relative to 1970-01-01, valid on
// both sides of it (the C library's gmtime is not relied on for old dates).
Civil CivilFromDays(int64 z) {
  z += 719468;  // days from 0000-03-01
  const int64 era = (z >= 0 ? z : z - 146096) / 146097;
  const int64 doe = z - era * 146097;                                    // [0, 146096]
  const int64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
  const int64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);             // [0, 365]
  const int64 mp = (5 * doy + 2) / 153;                                  // [0, 11], March first
  const int32 day = static_cast<int32>(doy - (153 * mp + 2) / 5 + 1);
  const int32 month = static_cast<int32>(mp < 10 ? mp + 3 : mp - 9);
  return Civil{yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

}  // namespace

void IDTime::CurrentTime() { *this = Now(); }

IDTime IDTime::Now() {
  // The virtual clock has ms only; what reads IDTime must agree with it.
  if (HostClock::IsVirtual()) {
    const int64 ms = HostClock::NowMs();
    return IDTime(kTicksFrom1601To1970 + static_cast<uint64>(ms < 0 ? 0 : ms) * 10000ULL);
  }
  const auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  // A clock set before 1970 is still after 1601; the tick count stays positive.
  const int64 ticks = static_cast<int64>(kTicksFrom1601To1970) + since1970 / 100;
  return IDTime(static_cast<uint64>(ticks < 0 ? 0 : ticks));
}

void IDTime::GetTime(int32* year, int32* month, int32* day, int32* hour, int32* minute, int32* second,
                     int32* dayOfWeek) const {
  const uint64 seconds = ticks_ / kIDTimeTicksPerSecond;
  const int64 days1601 = static_cast<int64>(seconds / kSecondsPerDay);
  const uint64 secondOfDay = seconds % kSecondsPerDay;
  const int64 days1970 = days1601 - kDaysFrom1601To1970;
  const Civil date = CivilFromDays(days1970);
  if (year) *year = static_cast<int32>(date.year);
  if (month) *month = date.month;
  if (day) *day = date.day;
  if (hour) *hour = static_cast<int32>(secondOfDay / 3600);
  if (minute) *minute = static_cast<int32>(secondOfDay / 60 % 60);
  if (second) *second = static_cast<int32>(secondOfDay % 60);
  // 1601-01-01 was a Monday.
  if (dayOfWeek) *dayOfWeek = static_cast<int32>((days1601 + 1) % 7);
}

PMString IDTime::TimeToString() const {
  int32 hour = 0, minute = 0, second = 0;
  GetTime(nullptr, nullptr, nullptr, &hour, &minute, &second);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(hour), static_cast<int>(minute),
                static_cast<int>(second));
  return PMString(text);
}
