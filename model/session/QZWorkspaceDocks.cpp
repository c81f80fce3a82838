#include "QZWorkspaceDocks.h"

#include <string.h>

#include <utility>
#include <vector>


namespace {

constexpr std::string_view kDockStart = "<dock";
constexpr std::string_view kDockEnd = "</dock>";
constexpr std::string_view kFilterKey = "kFilterMenuKey";
constexpr std::string_view kActivePalette = "active-palette=\"";
constexpr std::string_view kPaletteID = "<palette id=\"";
// Room for a dock number in place of a palette reference.
constexpr size_t kNumberRoom = 12;

size_t Find(std::string_view text, std::string_view pattern, size_t from) { return text.find(pattern, from); }

// The last `pattern` that starts at or after `floor` and ends at or before
// `before`; npos when none. Steps back from "<" to "<" (the patterns here
// begin with it), so only that stretch of the text is read.
size_t FindLastBetween(std::string_view text, std::string_view pattern, size_t floor, size_t before) {
  size_t end = before;
  while (end > floor) {
    const void* hit = memrchr(text.data() + floor, pattern[0], end - floor);
    if (!hit) return std::string_view::npos;
    const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
    if (at + pattern.size() <= before && text.compare(at, pattern.size(), pattern) == 0) return at;
    end = at;
  }
  return std::string_view::npos;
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
  // Docks are paired as one walk from the front would pair them: each dock
  // begins at the first "<dock" after the previous dock's "</dock>" and ends
  // at the first "</dock>" after its start. Only the docks around a key are
  // looked at: the one holding a key begins at the first "<dock" after the
  // last "</dock>" before the key.
  std::vector<std::pair<size_t, size_t>> docks;
  size_t from = 0;
  size_t key = Find(text, kFilterKey, 0);
  while (key != std::string_view::npos) {
    const size_t previousClose = FindLastBetween(text, kDockEnd, from, key);
    const size_t searchFrom = previousClose == std::string_view::npos ? from : previousClose + kDockEnd.size();
    const size_t begin = Find(text, kDockStart, searchFrom);
    if (begin == std::string_view::npos) break;
    if (begin > key) {
      // This key lies outside every dock; the next one may be inside.
      key = Find(text, kFilterKey, begin);
      from = searchFrom;
      continue;
    }
    const size_t close = Find(text, kDockEnd, key);
    if (close == std::string_view::npos) break;
    const size_t end = close + kDockEnd.size();
    docks.emplace_back(begin, end);
    from = end;
    key = Find(text, kFilterKey, end);
  }

  size_t size = 0;
  for (const auto& dock : docks) size += dock.second - dock.first + 2 * kNumberRoom;
  std::string result;
  result.reserve(size);
  int number = kFirstDockNumber;
  for (const auto& dock : docks) AppendRenumbered(result, text.substr(dock.first, dock.second - dock.first), number++);
  return result;
}

}  // namespace QZWorkspaceDocks
