#pragma once
// The transfer code's diagnostic lines (a transfer's bytes and speed, a
// queue taken, a libcurl call that failed): one line each, for whoever
// looks into a transfer. They go to the native log; only with verbose
// logging on are they also written to the standard error stream, where a
// developer watches them while a transfer runs. A script run by qzhost or a
// tool's own output is thus not interleaved with them.
// Safe from any thread, the transfer thread included.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void TransferDiagnostic(const char* format, ...);
