// A custom message dialog answers with the button the user pressed: its
// widget ID is kept in the dialog's data and the dialog closes. Cancel keeps
// nothing, so the caller hears 0.
#include "CDialogObserver.h"
#include "ComponentModel.h"
#include "IControlView.h"
#include "IQZMIntData.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

namespace {
class CQZUICustomMessageDialogObserver : public CDialogObserver {
 public:
  explicit CQZUICustomMessageDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    IPanelControlData* panel = GetPanelControlData();
    ForEachMessageButton(panel, [&](WidgetID id) { AttachToWidget(id, IID_IBOOLEANCONTROLDATA); });
  }

  void AutoDetach() override {
    IPanelControlData* panel = GetPanelControlData();
    ForEachMessageButton(panel, [&](WidgetID id) { DetachFromWidget(id, IID_IBOOLEANCONTROLDATA); });
    CDialogObserver::AutoDetach();
  }

  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    if (theChange != kTrueStateMessage) return;
    const WidgetID pressed = WidgetOf(theSubject);
    if (pressed == kInvalidWidgetID || pressed == kCancelButtonWidgetID) return;
    InterfacePtr<IQZMIntData> result(this, IID_IQZUICUSTOMDIALOGRESULT);
    if (result) result->Set(pressed);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (panel && panel->FindWidget(kQZUILinkWarningCheckBoxWidgetID))
      QZUIUtils::SetLinkWarningFlag(QZUIUtils::GetCheckBoxValue(panel, kQZUILinkWarningCheckBoxWidgetID) ? kFalse
                                                                                                        : kTrue);
    // OK closes the dialog itself once its observers have heard the press.
    if (pressed != kOKButtonWidgetID) CloseDialog(kTrue);
  }

 private:
  // The dialog's buttons other than OK and Cancel, which the base watches.
  template <class F>
  static void ForEachMessageButton(IPanelControlData* panel, F f) {
    if (!panel) return;
    for (int32 i = 0; i < panel->Length(); ++i) {
      IControlView* child = panel->GetWidget(i);
      if (!child) continue;
      if (child->GetWidgetKind() == WidgetKind::kButton && child->GetWidgetID() != kOKButtonWidgetID &&
          child->GetWidgetID() != kCancelButtonWidgetID)
        f(child->GetWidgetID());
      InterfacePtr<IPanelControlData> inner(child, IID_IPANELCONTROLDATA);
      ForEachMessageButton(inner.get(), f);
    }
  }
};
}  // namespace

CREATE_PMINTERFACE(CQZUICustomMessageDialogObserver, kQZUICustomMessageDialogObserverImpl)
