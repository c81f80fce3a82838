// The selection of a list box: an index into its rows, checked against the
// rows it has whenever it is read.
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IControlView.h"
#include "IListBoxController.h"
#include "ISubject.h"
#include "IViewListBoxControlData.h"
#include "InterfacePtr.h"
#include "UIInternal.h"
#include "WidgetIDs.h"

namespace {

class ListBoxController : public CPMUnknown<IListBoxController> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetSelected() const override {
    InterfacePtr<IViewListBoxControlData> rows(this, IID_IVIEWLISTBOXCONTROLDATA);
    const IControlView* row = rows && selected_ >= 0 ? rows->Get(selected_) : nullptr;
    // A row removed and another put in its place is not the one selected.
    return row && row == selectedRow_.get() ? selected_ : -1;
  }
  void Select(int32 index, bool16 invalidate, bool16 notify) override {
    InterfacePtr<IViewListBoxControlData> rows(this, IID_IVIEWLISTBOXCONTROLDATA);
    IControlView* row = rows && index >= 0 ? rows->Get(index) : nullptr;
    selected_ = row ? index : -1;
    if (row) row->AddRef();
    selectedRow_ = InterfacePtr<IControlView>(row);
    if (invalidate) HostUIInternal::Changed(this, WidgetAspect::kValue);
    if (!notify) return;
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (subject) subject->Change(kListBoxSelectionChangedMessage, IID_IVIEWLISTBOXCONTROLDATA, nullptr);
  }

 private:
  int32 selected_ = -1;
  // Held, so that a row made after the selected one was removed cannot
  // take its address and pass for it.
  InterfacePtr<IControlView> selectedRow_;
};
CREATE_PMINTERFACE(ListBoxController, kListBoxControllerImpl)

const bool gListBoxSelectionRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "Host", {{kListBoxWidgetBoss, "kListBoxWidgetBoss", {{IID_ILISTBOXCONTROLLER, kListBoxControllerImpl}}}});
  return true;
}();

}  // namespace
