// The confirmation shown when a layout document is closed. Its remember box
// stores the answer as the layout-closing preference: 1 when the user
// confirmed, 2 when the user declined, so the model asks no more.
#include "CDialogController.h"
#include "ComponentModel.h"
#include "IBoolData.h"
#include "IQZUtils.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {
constexpr const char* kClassName = "CQZUIDocumentCloseConfirmDialogController";

class CQZUIDocumentCloseConfirmDialogController : public CDialogController {
 public:
  explicit CQZUIDocumentCloseConfirmDialogController(IPMUnknown* boss) : CDialogController(boss) {}

  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::LogInfo(kClassName, "InitializeDialogFields", "");
    SetAnswer(kFalse);
  }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    QZUIUtils::LogInfo(kClassName, "ApplyDialogFields", "");
    SetAnswer(kTrue);
    if (IsCheckBoxSelected()) StorePreference(1);
  }

  // Every close, after OK or Cancel alike.
  void ClosingDialog() override {
    InterfacePtr<IBoolData> answer(this, IID_IQZUIDIALOGRESULT);
    if (answer && !answer->Get() && IsCheckBoxSelected()) StorePreference(2);
  }

 private:
  bool16 IsCheckBoxSelected() const { return GetTriStateControlData(kQZUICloseConfirmRememberWidgetID); }

  void SetAnswer(bool16 value) {
    InterfacePtr<IBoolData> answer(this, IID_IQZUIDIALOGRESULT);
    if (answer) answer->Set(value);
  }

  static void StorePreference(int32 value) {
    if (InterfacePtr<IQZUtils> utils = UtilsBoss::Query<IQZUtils>(IID_IQZUTILS))
      utils->SetHandleLayoutClosingPreference(value);
  }
};
}  // namespace

CREATE_PMINTERFACE(CQZUIDocumentCloseConfirmDialogController, kQZUIDocumentCloseConfirmDlgControllerImpl)
