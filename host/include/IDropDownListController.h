#pragma once
// The choice of a drop-down (its strings are its IStringListControlData).
#include "IPMUnknown.h"
#include "WidgetIDs.h"

class IDropDownListController : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDROPDOWNLISTCONTROLLER.Get() };
  enum { kNoSelection = -1 };
  // Chooses the n-th string (kNoSelection: none). An index outside the list
  // is ignored. notify tells the widget's observers
  // (kPopupChangeStateMessage under IID_IDROPDOWNLISTCONTROLLER) when the
  // choice differs from before.
  virtual void Select(int32 index, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
  // The chosen index; kNoSelection when none.
  virtual int32 GetSelected() const = 0;
};
