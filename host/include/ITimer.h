#pragma once
#include "HostIDs.h"
#include "IPMUnknown.h"

// A host timer (boss kTimerBoss): CreateObject(kTimerBoss, IID_ITIMER), then
// Start. It runs on the main loop, so its callback runs on the main thread and
// follows the host clock (HostClock.h), virtual clock included.
class ITimer : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ITIMER.Get() };
  using Callback = void (*)(void* data);

  // Calls `callback(data)` every `intervalMs` until Stop, the first time one
  // interval from now; a callback that wants one call stops its timer. A
  // second Start replaces the first. kFalse for a null callback.
  virtual bool16 Start(Callback callback, int32 intervalMs, void* data) = 0;
  // No further calls, including one already due in the same turn of the loop.
  // Releasing the timer's last reference stops it too.
  virtual void Stop() = 0;
  virtual bool16 IsRunning() const = 0;
};
