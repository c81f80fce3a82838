#pragma once
// A spread: pages laid out on the pasteboard. This host lays all pages of a
// document on one spread, its root object (the spread's UID is the
// database's root UID): page by page from the top, kPageGap points apart,
// each with its left edge at 0. Pasteboard coordinates are in points, y
// growing downwards.
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMRect.h"
#include "UIDRef.h"

class ISpread : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0502 };
  static constexpr double kPageGap = 36.0;

  virtual int32 GetNumPages() const = 0;
  // The n-th page (0-based); kInvalidUID out of range.
  virtual UID GetNthPageUID(int32 n) const = 0;
  // Where the page lies on the pasteboard; false for a UID that is no page
  // of the spread.
  virtual bool16 GetPagePasteboardBounds(UID page, PMRect& bounds) const = 0;
  // The index of the page nearest to the point: the page that holds it,
  // else the page whose edge lies closest (the first of equals); -1 for a
  // spread without pages.
  virtual int32 GetNearestPageIndex(const PMPoint& pasteboardPoint) const = 0;
};
