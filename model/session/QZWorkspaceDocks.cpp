#include "QZWorkspaceDocks.h"

#include <string.h>

namespace {

constexpr std::string_view kDockStart = "<dock";
constexpr std::string_view kDockEnd = "</dock>";
constexpr std::string_view kFilterKey = "kFilterMenuKey";
constexpr std::string_view kActivePalette = "active-palette=\"";
constexpr std::string_view kPaletteID = "<palette id=\"";

// glibc's memmem scans far faster than a first-character loop on XML, where
// "<" and "k" are everywhere.
size_t Find(std::string_view text, std::string_view pattern, size_t from) {
  if (from >= text.size()) return std::string_view::npos;
  const void* hit = memmem(text.data() + from, text.size() - from, pattern.data(), pattern.size());
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

// The dock with its two palette references renumbered; a reference whose
// marker or closing quote is missing stays as it is.
void AppendRenumbered(std::string& out, std::string_view dock, int number) {
  const std::string value = std::to_string(number);
  size_t valueStart[2];
  size_t valueEnd[2];
  int found = 0;
  for (std::string_view marker : {kActivePalette, kPaletteID}) {
    const size_t at = Find(dock, marker, 0);
    if (at == std::string_view::npos) continue;
    const size_t start = at + marker.size();
    const size_t end = dock.find('"', start);
    if (end == std::string_view::npos) continue;
    valueStart[found] = start;
    valueEnd[found] = end;
    ++found;
  }
  // Replace from the front: the two values never overlap, but either may
  // come first in the dock.
  if (found == 2 && valueStart[1] < valueStart[0]) {
    std::swap(valueStart[0], valueStart[1]);
    std::swap(valueEnd[0], valueEnd[1]);
  }
  size_t copied = 0;
  for (int i = 0; i < found; ++i) {
    if (valueStart[i] < copied) continue;  // overlapping markers: keep the first replacement
    out.append(dock.substr(copied, valueStart[i] - copied));
    out.append(value);
    copied = valueEnd[i];
  }
  out.append(dock.substr(copied));
}

}  // namespace

namespace QZWorkspaceDocks {

std::string ExtractFilterPanelDocks(std::string_view text) {
  std::string result;
  int number = kFirstDockNumber;
  size_t key = Find(text, kFilterKey, 0);
  size_t from = 0;
  while (key != std::string_view::npos) {
    const size_t begin = Find(text, kDockStart, from);
    if (begin == std::string_view::npos) break;
    const size_t close = Find(text, kDockEnd, begin + kDockStart.size());
    if (close == std::string_view::npos) break;
    const size_t end = close + kDockEnd.size();
    // The next key at or after this dock's start tells whether the dock
    // holds one; a key before the dock lies outside every dock.
    if (key < begin) key = Find(text, kFilterKey, begin);
    if (key != std::string_view::npos && key < close) {
      AppendRenumbered(result, text.substr(begin, end - begin), number++);
      key = Find(text, kFilterKey, end);
    }
    from = end;
  }
  return result;
}

}  // namespace QZWorkspaceDocks
