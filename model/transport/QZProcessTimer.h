#pragma once
// The process timer: how long a check-out or a download took, in whole
// seconds, for the diagnostic line on the standard error stream.
#include "PMTypes.h"

// Stores the current time as the start (a check-out of jobs begins).
void StartProcessTimer();
// Stores the current time as the end, writes "Process complete TOTAL TIME: N
// seconds" to standard error and returns end minus start. Without a start
// (no process began) it writes nothing and returns 0. The start is kept, so
// every stop of one process measures from its start.
int64 StopProcessTimer();
