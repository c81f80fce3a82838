#pragma once
// Small helpers every timed run beside a reference tool uses.
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qzbench {

// The middle value of the runs (the upper one of an even count).
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The processor time the calling thread has run, in seconds (user and
// system, page faults included), not the wall clock: on a machine busy with
// other work a run is taken off the processor for slices of its own, and
// whichever side of a comparison lost more of them would decide the ratio.
// Work done for the thread by other threads (a server answering it) is not
// counted, on either side.
inline double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The text as one single-quoted word of a shell command line.
inline std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace qzbench
