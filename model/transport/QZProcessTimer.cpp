#include "QZProcessTimer.h"

#include <atomic>
#include <cstdio>

#include "IDTime.h"
#include "QZTransferDiagnostics.h"

namespace {

// Written from the transfer thread and from the callers' threads.
std::atomic<int64> gProcessStart{0};
std::atomic<int64> gProcessEnd{0};

int64 QZProcessTimerNowInSeconds() {
  return static_cast<int64>((IDTime::Now().GetRawTime() - kTicksFrom1601To1970) / 10000000);
}

}  // namespace

void StartProcessTimer() { gProcessStart = QZProcessTimerNowInSeconds(); }

int64 StopProcessTimer() {
  const int64 end = QZProcessTimerNowInSeconds();
  gProcessEnd = end;
  // A transfer that no process started (a single upload) has no duration to
  // report: the distance to the epoch is no time taken. The start stays:
  // every download of a check-out stops the timer, and the check-out's own
  // closing call still measures from the same start.
  const int64 start = gProcessStart.load();
  if (start == 0) return 0;
  const int64 elapsed = end - start;
  TransferDiagnostic("Process complete TOTAL TIME: %lld seconds\n", static_cast<long long>(elapsed));
  return elapsed;
}
