#pragma once
// The arithmetic of the detail pane's notes list, apart from the widgets so
// that it can be measured alone: where the next note goes, how high a
// note's text becomes, and how far the pane scrolls to show a note.
#include <vector>

#include "PMRect.h"
#include "PMString.h"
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

// A person the pane knows: their ID, user name (either may be unknown) and
// the name every other place shows for them (the display name).
struct KnownPerson {
  PMString id;
  PMString userName;
  PMString displayName;
};
// The name a note's author is shown by: the display name of the person of
// the author's ID among those known (the user, the job's assignee, who
// holds the job), as the panel's columns show them; an author of no ID is
// matched by user name. Else the user name the note carries.
inline PMString AuthorShown(const PMString& authorID, const PMString& authorUserName,
                            const std::vector<KnownPerson>& known) {
  for (const KnownPerson& person : known) {
    if (person.displayName.IsEmpty()) continue;
    const bool same = !authorID.IsEmpty() ? person.id == authorID
                                          : !person.userName.IsEmpty() && person.userName == authorUserName;
    if (same) return person.displayName;
  }
  return authorUserName;
}
}  // namespace QZDetailPaneNotes
