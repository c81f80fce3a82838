#pragma once
// Bounds of a page (its own coordinates: from 0,0 to its size) or of a page
// item (in the coordinates of the page it lies on).
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMRect.h"

class IGeometry : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IGEOMETRY.Get() };
  virtual PMRect GetStrokeBoundingBox() const = 0;
  virtual void SetBounds(const PMRect& bounds) = 0;
  // Turns a pasteboard point (ISpread.h) into inner coordinates: a page's
  // own, or a page item's relative to the top-left of its bounds. kFailure,
  // the point left as it was, for an object on no page of an open document.
  virtual ErrorCode TransformPasteboardPointToInner(PMPoint& point) const = 0;
};
