// The rename working file dialog: the working file of the panel's first
// selected job gets the name the user types. The file keeps its extension
// and a name of more than 256 characters is cut before it; a name with a
// character no file system takes is refused with a message.
#include <exception>

#include "CQZMXmlUtils.h"
#include "CGenericJobDialogController.h"
#include "ComponentModel.h"
#include "IQZUtils.h"
#include "ITextControlData.h"
#include "QZJobDialogRules.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "WidgetIDs.h"

namespace {

PMString Stripped(PMString text) {
  text.StripWhiteSpace();
  return text;
}

class CQZUIRenameWorkingFileDialogController : public CGenericJobDialogController {
 public:
  using CGenericJobDialogController::CGenericJobDialogController;

  void InitializeDialogFields(IActiveContext*) override {
    InterfacePtr<IJobsPanelController> panel(QueryJobPanelController());
    InterfacePtr<IQZJobsModel> model(QueryJobModel());
    if (!panel) return;
    const K2Vector<PMString> selected = panel->GetSelectedJobs(0, 1);
    const PMString current = selected.empty() || !model ? PMString() : model->GetUITrueFileName(selected[0]);
    PMString base = QZJobDialogRules::GetBaseName(current);
    base.SetTranslatable(kFalse);
    SetTextControlData(kQZUIRenameWorkingFileNameWidgetID, base, kTrue);
  }

  WidgetID ValidateDialogFields(IActiveContext*) override {
    const PMString name = Stripped(GetTextControlData(kQZUIRenameWorkingFileNameWidgetID));
    if (name.IsEmpty()) return kQZUIRenameWorkingFileNameWidgetID;
    if (!QZJobDialogRules::HasInvalidFileNameChars(name)) return kInvalidWidgetID;
    if (InterfacePtr<IQZUtils> utils = QZServices::Utils())
      // Titled as the dialog it answers, not with the product's bare name.
      utils->ShowAlert(PMString("0x1aa100kQZUIRenameWorkingFileDialogTitleKey"),
                       PMString("0x1aa100kQZUIRenameWFErrorMessageKey"), kQZUIMessageDialogRsrcID);
    return kQZUIRenameWorkingFileNameWidgetID;
  }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    // A failure that renewed the session runs the rename once more.
    QZUIUtils::RunWriteWithRetry("0x1aa100kQZUIRenameNotSentMsgKey", [this] {
      InterfacePtr<IJobsPanelController> panel(QueryJobPanelController());
      InterfacePtr<IQZJobsController> controller(QueryJobController());
      InterfacePtr<IQZJobsModel> model(QueryJobModel());
      if (!panel || !controller || !model) return;
      const K2Vector<PMString> selected = panel->GetSelectedJobs(0, 1);
      if (selected.empty()) return;
      const PMString current = model->GetUITrueFileName(selected[0]);
      const PMString name = QZJobDialogRules::RenamedFileName(
          current, GetTextControlData(kQZUIRenameWorkingFileNameWidgetID));
      // A refusal is the server's reply: its message is shown as it is.
      const PMString reply = controller->RenameWorkingFile(selected[0], name);
      if (!CQZMXmlUtils::IsSuccess(reply)) QZUIUtils::ShowErrorMessage(reply.GetUTF8String());
    });
  }
};

}  // namespace

CREATE_PMINTERFACE(CQZUIRenameWorkingFileDialogController, kQZUIRenameWorkingFileDialogControllerImpl)
