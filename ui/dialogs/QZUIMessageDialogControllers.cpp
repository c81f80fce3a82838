// The controllers of the plug-in's message dialogs: each shows what the
// showing operation stored in the dialog's data and keeps the user's answer
// there. Messages arrive translated or as the server's own text, so they are
// shown as not translatable: never looked up again, never taken as markup.
#include "CDialogController.h"
#include "ComponentModel.h"
#include "IBoolData.h"
#include "IStringData.h"
#include "QZUIID.h"
#include "QZUIMessageDialogController.h"
#include "QZUIUtils.h"

namespace {
PMString StoredText(const IPMUnknown* panel, PMIID iid) {
  InterfacePtr<IStringData> data(panel, iid);
  PMString text = data ? data->Get() : PMString();
  text.SetTranslatable(kFalse);
  return text;
}

void StoreFlag(const IPMUnknown* panel, PMIID iid, bool16 value) {
  InterfacePtr<IBoolData> data(panel, iid);
  if (data) data->Set(value);
}

// The alert with a do-not-show-again box: the box's state is kept only when
// the alert is confirmed, so a cancelled alert shows again next time.
class CQZUIAlertWithDoNotShowAgainOptionDlgController : public CDialogController {
 public:
  explicit CQZUIAlertWithDoNotShowAgainOptionDlgController(IPMUnknown* boss) : CDialogController(boss) {}

  void InitializeDialogFields(IActiveContext*) override {
    const PMString message = StoredText(this, IID_IQZUIMESSAGETEXT);
    if (!message.IsEmpty()) SetTextControlData(kQZUIMessageTextWidgetID, message, kTrue);
  }

  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    if (!FindWidget(kQZUIDoNotShowAgainCheckBoxWidgetID)) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    StoreFlag(this, IID_IQZUIDONOTSHOWAGAIN,
              QZUIUtils::GetCheckBoxValue(panel, kQZUIDoNotShowAgainCheckBoxWidgetID) ? kTrue : kFalse);
  }
};

// The upgrade dialogs (required and recommended): the two versions.
class CQZUIUpgradePluginDialogController : public CDialogController {
 public:
  explicit CQZUIUpgradePluginDialogController(IPMUnknown* boss) : CDialogController(boss) {}

  void InitializeDialogFields(IActiveContext*) override {
    SetTextControlData(kQZUIPluginVersionWidgetID, StoredText(this, IID_IQZUIPLUGINVERSIONTEXT));
    SetTextControlData(kQZUIRequiredVersionWidgetID, StoredText(this, IID_IQZUIREQUIREDVERSIONTEXT));
    StoreFlag(this, IID_IQZUIDIALOGRESULT, kFalse);
  }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override { StoreFlag(this, IID_IQZUIDIALOGRESULT, kTrue); }
};

// Custom message dialogs: the message; their observer keeps the button.
class CQZUICustomMessageDialogController : public CDialogController {
 public:
  explicit CQZUICustomMessageDialogController(IPMUnknown* boss) : CDialogController(boss) {}

  void InitializeDialogFields(IActiveContext*) override {
    const PMString message = StoredText(this, IID_IQZUICUSTOMMESSAGETEXT);
    if (!message.IsEmpty()) SetTextControlData(kQZUIMessageTextWidgetID, message, kTrue);
  }
};
}  // namespace

// Message dialogs (40400 and the dialogs of its kind): the message, and
// whether the user confirmed. An empty message keeps the resource's own text
// (the output-placement warning carries its words in its resource).
void QZUIMessageDialogController::InitializeDialogFields(IActiveContext*) {
  InterfacePtr<IStringData> data(this, IID_IQZUIMESSAGETEXT);
  if (data) {
    const PMString message = StoredText(this, IID_IQZUIMESSAGETEXT);
    if (!message.IsEmpty()) SetTextControlData(kQZUIMessageTextWidgetID, message, kTrue);
  }
  StoreFlag(this, IID_IQZUIDIALOGRESULT, kFalse);
}

void QZUIMessageDialogController::ApplyDialogFields(IActiveContext*, const WidgetID&) {
  ProcessOutputPlacementPromptOption();
  StoreFlag(this, IID_IQZUIDIALOGRESULT, kTrue);
}

void QZUIMessageDialogController::ProcessOutputPlacementPromptOption() {
  if (!FindWidget(kQZUIOutputPlacementCheckBoxWidgetID)) return;
  QZUIUtils::SetShowOutputPlacementWarningFlag(GetTriStateControlData(kQZUIOutputPlacementCheckBoxWidgetID) ? kFalse
                                                                                                           : kTrue);
}

CREATE_PMINTERFACE(QZUIMessageDialogController, kQZUIMessageDialogControllerImpl)
CREATE_PMINTERFACE(CQZUIAlertWithDoNotShowAgainOptionDlgController, kQZUIAlertWithDoNotShowAgainOptionDlgControllerImpl)
CREATE_PMINTERFACE(CQZUIUpgradePluginDialogController, kQZUIUpgradePluginDialogControllerImpl)
CREATE_PMINTERFACE(CQZUICustomMessageDialogController, kQZUICustomMessageDialogControllerImpl)
