#pragma once
// The job-state adornment's data on a page item: whether its icon shows, and
// the icon path last set for it (kept with the item; drawing computes the
// icon afresh from the job's state).
#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"
#include "QZUIID.h"

class IQZAdornments : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZADORNMENTS.Get() };
  virtual void SetVisible(bool16 visible) = 0;
  virtual bool16 IsVisible() const = 0;
  virtual void SetIconPath(const PMString& path) = 0;
  virtual PMString GetIconPath() const = 0;
};

// A real number on the session's workspace: the adornment icon's offsets
// from a frame's top-left corner, in points.
class IQZUIRealData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZADORNMENTOFFSETX.Get() };
  virtual void Set(PMReal value) = 0;
  virtual PMReal Get() const = 0;
};
