#pragma once
// The arithmetic of the detail pane's notes list, apart from the widgets so
// that it can be measured alone: where the next note goes, how high a
// note's text becomes, and how far the pane scrolls to show a note.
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
// The scroll position (the top of the part shown, `shownHeight` high) that
// brings the span from `top` to `bottom` into view by the least move: the
// position itself when the span shows whole already; a span taller than
// the part shown shows from its top.
inline PMReal ScrollToShow(PMReal position, PMReal shownHeight, PMReal top, PMReal bottom) {
  if (top >= position && bottom <= position + shownHeight) return position;
  if (top < position || bottom - top > shownHeight) return top;
  return bottom - shownHeight;
}
}  // namespace QZDetailPaneNotes
