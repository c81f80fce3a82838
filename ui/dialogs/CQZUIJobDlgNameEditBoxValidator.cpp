// The job name box's validation: a name the dialog data refuses (one a
// sibling already has) is not legal and disables the dialog's OK button as
// the user types. A cancelled dialog is never held up by its name.
#include "CTextDataValidation.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IBoolData.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IQZUIJobDetailsDlgData.h"
#include "ITextControlData.h"
#include "IWidgetParent.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "WidgetIDs.h"

namespace {

class CQZUIJobDlgNameEditBoxValidator : public CTextDataValidation {
 public:
  using CTextDataValidation::CTextDataValidation;

  bool16 IsEntryLegal() override {
    InterfacePtr<IBoolData> cancelled(HostWidgets::QueryParentFor<IBoolData>(this, IID_IQZUIDIALOGCANCELLEDDATA));
    if (cancelled && cancelled->Get()) return kTrue;
    InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
    InterfacePtr<IQZUIJobDetailsDlgData> data(
        HostWidgets::QueryParentFor<IQZUIJobDetailsDlgData>(this, IID_IQZUIJOBDETAILSDLGDATA));
    if (!text || !data) return kFalse;
    // Stripped as where the name is applied: the name judged is the name kept.
    PMString name = text->GetString();
    name.SetTranslatable(kFalse);
    name.StripWhiteSpace();
    if (data->IsValidJobName(name)) return kTrue;
    // A refused name disables OK. A legal one leaves OK to the metadata
    // panel's rule, which heard the same edit and weighs the name with the
    // profile, the working file and the custom fields: enabling it here
    // would let OK through with no profile chosen.
    InterfacePtr<IPanelControlData> dialog(data, IID_IPANELCONTROLDATA);
    if (IControlView* ok = dialog ? dialog->FindWidget(kOKButtonWidgetID) : nullptr) ok->Disable(kTrue);
    return kFalse;
  }
  PMString GetErrorString() override { return PMString("0x1aa100kQZUIJobNameExistMessageKey"); }
  // The user corrects the name they typed; it is not taken away.
  bool16 GetRestoreLastValueOnError() override { return kFalse; }
};
CREATE_PMINTERFACE(CQZUIJobDlgNameEditBoxValidator, kQZUIJobDlgNameEditBoxValidatorImpl)

}  // namespace
