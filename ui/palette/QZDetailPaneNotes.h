#pragma once
// The arithmetic of the detail pane's notes list, apart from the widgets so
// that it can be measured alone: where the next note goes and how high a
// note's text becomes.
#include "PMRect.h"
#include "PMTypes.h"

namespace QZDetailPaneNotes {
// The gap between two notes.
constexpr int32 kNoteGap = 10;
// A text of one short line still gets room for its descenders and a margin.
constexpr int32 kMinTextHeight = 20;

// The top-left corner of a note after `notesAbove` notes; `previous` is the
// frame of the last of them (ignored for the first note).
inline PMPoint NoteLeftTop(int32 notesAbove, const PMRect& previous) {
  if (notesAbove <= 0) return PMPoint(0, 0);
  return PMPoint(previous.Left(), previous.Bottom() + kNoteGap);
}

// The height of a text of `lines` lines in a font `lineHeight` high.
inline int32 TextHeight(int32 lineHeight, int32 lines) {
  const int32 height = lineHeight * lines;
  return height <= kMinTextHeight - 1 ? kMinTextHeight : height;
}
}  // namespace QZDetailPaneNotes
