#pragma once
// Replaces every occurrence of a placeholder, scanning on past each inserted
// text, so that a name that itself holds the placeholder is not replaced
// again.
#include "PMString.h"

inline PMString QZUIReplaceEvery(PMString text, const PMString& find, const PMString& replacement) {
  if (find.IsEmpty()) return text;
  for (int32 at = text.IndexOfString(find); at >= 0; at = text.IndexOfString(find, at + replacement.CharCount())) {
    text.Remove(at, find.CharCount());
    text.Insert(replacement, at);
  }
  return text;
}
