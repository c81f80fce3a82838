// The rename-working-file dialog's observer: OK is enabled exactly while the
// name field holds something besides white space. The field's text itself is
// left as typed; the dialog's controller reads and applies it.
#include "CDialogObserver.h"
#include "CJobsUIUtils.h"
#include "ComponentModel.h"
#include "IControlView.h"
#include "ITextControlData.h"
#include "QZUIID.h"

namespace {
class CQZUIRenameWorkingFileDialogObserver : public CDialogObserver {
 public:
  explicit CQZUIRenameWorkingFileDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    AttachToWidget(kQZUIRenameWorkingFileNameWidgetID, IID_ITEXTCONTROLDATA);
    // The name the dialog opens with counts too: an empty one cannot be
    // confirmed before the user has typed anything.
    ShowOrHideButton();
  }

  void AutoDetach() override {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kQZUIRenameWorkingFileNameWidgetID, IID_ITEXTCONTROLDATA);
  }

  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    if (WidgetOf(theSubject) == kQZUIRenameWorkingFileNameWidgetID) ShowOrHideButton();
  }

 private:
  void ShowOrHideButton() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Read trimmed; the field keeps its blanks.
    const PMString name = CJobsUIUtils::GetTextControlData(panel, kQZUIRenameWorkingFileNameWidgetID);
    EnableWidget(name.IsEmpty() ? kFalse : kTrue, kOKButtonWidgetID);
  }

  void EnableWidget(int16 enable, WidgetID widgetID) {
    IControlView* view = GetPanelControlView(widgetID);
    if (!view) return;
    if (enable)
      view->Enable(kTrue, kTrue);
    else
      view->Disable();
  }

  IControlView* GetPanelControlView(WidgetID widgetID) {
    IPanelControlData* panel = GetPanelControlData();
    return panel ? panel->FindWidget(widgetID, IPanelControlData::kDefaultSearchDepth) : nullptr;
  }
};
}  // namespace

CREATE_PMINTERFACE(CQZUIRenameWorkingFileDialogObserver, kQZUIRenameWorkingFileDialogObserverImpl)
