#pragma once
// Replace-all on any string type, shared by the XML escapers (bytes) and the
// utility service (host strings).
#include <string>

namespace qz {

// Replaces every occurrence of `find`, searching on after each inserted
// replacement so a replacement is never searched again. An empty `find`
// changes nothing (it would match everywhere and never end).
template <class Str>
void ReplaceAllIn(Str& text, const Str& find, const Str& replacement) {
  if (find.empty()) return;
  typename Str::size_type pos = 0;
  while ((pos = text.find(find, pos)) != Str::npos) {
    text.replace(pos, find.size(), replacement);
    pos += replacement.size();
  }
}

// Replaces the first occurrence only; returns whether there was one.
template <class Str>
bool ReplaceFirstIn(Str& text, const Str& find, const Str& replacement) {
  if (find.empty()) return false;
  typename Str::size_type pos = text.find(find);
  if (pos == Str::npos) return false;
  text.replace(pos, find.size(), replacement);
  return true;
}

}  // namespace qz
