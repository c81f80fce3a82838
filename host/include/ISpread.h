#pragma once
// A spread: pages laid out on the pasteboard. A document starts with one
// spread, its root object (the spread's UID is the database's root UID);
// more spreads split its pages into runs (ISpreadList, IHierarchy.h). This
// host lays all pages of a document on one pasteboard whatever their
// spread: page by page from the top, kPageGap points apart, each with its
// left edge at 0. Pasteboard coordinates are in points, y growing downwards.
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMRect.h"
#include "UIDRef.h"

class ISpread : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISPREAD.Get() };
  static constexpr double kPageGap = 36.0;

  // The spread's own pages.
  virtual int32 GetNumPages() const = 0;
  // The n-th page of the spread (0-based); kInvalidUID out of range.
  virtual UID GetNthPageUID(int32 n) const = 0;
  // Where the page lies on the pasteboard; false for a UID that is no page
  // of the document.
  virtual bool16 GetPagePasteboardBounds(UID page, PMRect& bounds) const = 0;
  // The index of the page nearest to the point: the page that holds it,
  // else the page whose edge lies closest (the first of equals); -1 for a
  // spread without pages.
  virtual int32 GetNearestPageIndex(const PMPoint& pasteboardPoint) const = 0;
  // The page items that lie directly on the spread's n-th page (groups, not
  // their members), in the order they were made; empty out of range.
  virtual UIDList GetItemsOnPage(int32 n) const = 0;
};
