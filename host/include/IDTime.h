#pragma once
#include "PMString.h"
#include "PMTypes.h"

// Host time: 100-nanosecond ticks since 1601-01-01 UTC.
constexpr uint64 kTicksFrom1601To1970 = 116444736000000000ULL;

class IDTime {
 public:
  IDTime() = default;
  explicit IDTime(uint64 ticks) : ticks_(ticks) {}
  uint64 GetRawTime() const { return ticks_; }
  void SetRawTime(uint64 ticks) { ticks_ = ticks; }
  // The current time of the host clock.
  void CurrentTime();
  static IDTime Now();
  // Calendar fields in UTC: month 1-12, dayOfWeek 0 (Sunday) to 6.
  void GetTime(int32* year, int32* month, int32* day, int32* hour, int32* minute, int32* second,
               int32* dayOfWeek = nullptr) const;
  // "HH:MM:SS" of the time of day (UTC).
  PMString TimeToString() const;
  friend bool operator==(IDTime a, IDTime b) { return a.ticks_ == b.ticks_; }
  friend bool operator!=(IDTime a, IDTime b) { return !(a == b); }
  friend bool operator<(IDTime a, IDTime b) { return a.ticks_ < b.ticks_; }

 private:
  uint64 ticks_ = 0;
};
