#pragma once
// Small helpers every timed run beside a reference tool uses.
#include <algorithm>
#include <string>
#include <vector>

namespace qzbench {

// The middle value of the runs (the upper one of an even count).
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The text as one single-quoted word of a shell command line.
inline std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace qzbench
