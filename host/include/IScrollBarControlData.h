#pragma once
// A scroll bar's value within its range, and the page it shows. Observers
// hear kScrollBarChangedMessage under IID_ISCROLLBARCONTROLDATA when the
// value changes with notification.
#include "IPMUnknown.h"
#include "WidgetIDs.h"

class IScrollBarControlData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISCROLLBARCONTROLDATA.Get() };
  virtual int32 GetValue() const = 0;
  // Kept within the range.
  virtual void SetValue(int32 value, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
  virtual int32 GetMinimum() const = 0;
  virtual int32 GetMaximum() const = 0;
  virtual int32 GetPageSize() const = 0;
  // The value is moved into the new range without notification.
  virtual void SetRange(int32 minimum, int32 maximum, int32 pageSize, bool16 invalidate = kTrue) = 0;
};
