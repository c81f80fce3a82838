#pragma once
// The rows of a list box. Each row is a widget tree of its own, made from a
// plug-in's view resource (a check box and a text, say) and appended here;
// rows are the list box's children, so the widgets inside a row find the
// list, the dialog and its controller through IWidgetParent. A list box
// carries IPanelControlData too: FindWidget reaches into its rows.
#include "IControlView.h"
#include "IPMUnknown.h"
#include "WidgetIDs.h"

class IViewListBoxControlData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IVIEWLISTBOXCONTROLDATA.Get() };
  enum { kEnd = -1 };
  // Removes every row. notify tells the list's observers
  // (kListBoxRowsChangedMessage under IID_IVIEWLISTBOXCONTROLDATA).
  virtual void Clear(bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
  // Inserts a row before `index` (kEnd appends); the list holds it with one
  // reference of its own.
  virtual void Add(IControlView* row, int32 index = kEnd, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
  virtual void Remove(int32 index, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
  virtual int32 Length() const = 0;
  // The n-th row, borrowed; nullptr outside 0..Length()-1.
  virtual IControlView* Get(int32 index) const = 0;
  virtual int32 GetIndex(const IControlView* row) const = 0;
};
