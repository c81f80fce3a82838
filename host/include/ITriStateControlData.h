#pragma once
// A check box's state. The UI writes only kUnselected and kSelected; kMixed
// comes from a selection of several items.
#include "IPMUnknown.h"
#include "WidgetIDs.h"

class ITriStateControlData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ITRISTATECONTROLDATA.Get() };
  enum TriState : int16 { kUnselected = 0, kMixed = 1, kSelected = 2 };
  // notifyOfChange tells the widget's observers (kTriStateChangeMessage under
  // IID_ITRISTATECONTROLDATA) when the state differs from before.
  virtual void SetState(int16 state, bool16 invalidate = kTrue, bool16 notifyOfChange = kTrue) = 0;
  virtual int16 GetState() const = 0;
  void Select(bool16 invalidate = kTrue, bool16 notify = kTrue) { SetState(kSelected, invalidate, notify); }
  void Deselect(bool16 invalidate = kTrue, bool16 notify = kTrue) { SetState(kUnselected, invalidate, notify); }
  bool16 IsSelected() const { return GetState() == kSelected; }
};
