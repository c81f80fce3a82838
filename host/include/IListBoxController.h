#pragma once
// The selected row of a list box (one at most). A change of the selection
// is told to the list box's observers as kListBoxSelectionChangedMessage
// under IID_IVIEWLISTBOXCONTROLDATA, the protocol they watch its rows on.
// Rows removed or cleared below the selected one leave nothing selected.
#include "IPMUnknown.h"
#include "PMTypes.h"

constexpr PMIID IID_ILISTBOXCONTROLLER{0x0630};
constexpr ClassID kListBoxSelectionChangedMessage{0x0773};
constexpr ImplementationID kListBoxControllerImpl{0x02E0};

class IListBoxController : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ILISTBOXCONTROLLER.Get() };
  // The selected row's index, -1 when none is.
  virtual int32 GetSelected() const = 0;
  // -1 deselects; an index outside the rows selects nothing.
  virtual void Select(int32 index, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
};
