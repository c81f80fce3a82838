#pragma once
// Bounds of a page (its own coordinates: from 0,0 to its size) or of a page
// item (in the coordinates of the page it lies on).
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMRect.h"

class IGeometry : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x16C8 };
  virtual PMRect GetStrokeBoundingBox() const = 0;
  virtual void SetBounds(const PMRect& bounds) = 0;
};
