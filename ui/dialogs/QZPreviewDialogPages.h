#pragma once
// The pages the job preview dialog steps through: first (always 0), current
// and last (count - 1), which buttons may move, and the local name of a
// page preview.
#include "PMString.h"
#include "PMTypes.h"

struct QZPreviewDialogPages {
  int32 first = 0;
  int32 current = 0;
  int32 last = 0;

  void Reset(int32 count) {
    first = current = 0;
    last = count - 1;
  }
  bool16 CanGoBack() const { return first < current; }
  bool16 CanGoOn() const { return current < last; }
  // The buttons are enabled by these, so a move never leaves the list; a
  // move the buttons would not allow is ignored all the same.
  void GoToFirst() { current = first; }
  void GoToPrevious() {
    if (CanGoBack()) --current;
  }
  void GoToNext() {
    if (CanGoOn()) ++current;
  }
  void GoToLast() { current = last < first ? first : last; }
  bool16 IsInList(int32 count) const { return current >= 0 && current < count; }

  // The job ID, "_", the base name of the server's file name, "_", the page
  // number and the server name's extension. A preview the server sent
  // without a page number takes its position in the list (1 for the first),
  // so that two pages never share one local file.
  static PMString LocalName(const PMString& jobID, const PMString& serverName, int32 pageNumber, int32 index);
};
