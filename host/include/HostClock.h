#pragma once
// The host's clock: "now" for timers, for the current time in ms and for
// IDTime. It is the system clock unless a test or driver switches on the
// virtual clock, which only moves when told to, so that anything timed can be
// tested without waiting.
#include "PMTypes.h"

namespace HostClock {
// Where the virtual clock starts unless told otherwise: 2024-01-01 00:00:00 UTC.
constexpr int64 kVirtualStartMs = 1704067200000LL;

// The current time in ms since 1970-01-01 UTC; safe from any thread.
int64 NowMs();

// Switches to the virtual clock, reading `startMs`. Timers already armed keep
// the delay they had left. Call it on the main thread; HostMainLoop::Reset
// switches back to the real clock.
void UseVirtualClock(int64 startMs = kVirtualStartMs);
// Back to the system clock; armed timers again keep the delay they had left.
void UseRealClock();
bool IsVirtual();

// Moves the virtual clock forward by `ms`, stopping at each instant a timer
// falls due to run the main loop once there (due timers in due order, then
// posted tasks), on the calling thread, which must be the main thread. NowMs()
// reads the due time inside each callback. Returns the number of callbacks and
// tasks run; does nothing on the real clock.
int Advance(int64 ms);
// Moves the virtual clock forward by `ms` without running anything, as when
// the main thread was busy: the timers that fell due meanwhile run at the
// loop's next turn, in due order.
void Jump(int64 ms);
// Blocks the calling thread for `ms`: on the system clock it sleeps; on the
// virtual clock it only moves the clock as Jump does, so nothing waits.
void Sleep(int64 ms);
}  // namespace HostClock
