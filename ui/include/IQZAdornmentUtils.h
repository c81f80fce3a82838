#pragma once
// The job-state adornment's utilities, on the utilities boss: giving a frame
// the adornment, where its icon sits, whether it shows and which it is.
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMString.h"
#include "QZUIID.h"
#include "UIDRef.h"

class IQZAdornmentUtils : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZADORNMENTUTILS.Get() };
  // Adds the adornment to a frame that lacks it, at once.
  virtual void AddFrameAdornment(const UIDRef& item) = 0;
  // The icon's top-left corner in the item's inner coordinates: the
  // workspace offsets added to the item's top-left; (0, 0) without them.
  virtual PMPoint GetAdornmentOffset(const UIDRef& item) = 0;
  virtual bool16 GetAdornmentVisibility(const UIDRef& item) = 0;
  virtual PMString GetIconPath(const UIDRef& item) = 0;
  // Processes the set-offset command (workspace data).
  virtual ErrorCode SetAdornmentOffset(PMReal x, PMReal y) = 0;
  // Schedules the set-visible command for the item.
  virtual ErrorCode SetAdornmentVisibility(const UIDRef& item, bool16 visible) = 0;
  virtual ErrorCode SetIconFilePath(const UIDRef& item, const PMString& path) = 0;
};
