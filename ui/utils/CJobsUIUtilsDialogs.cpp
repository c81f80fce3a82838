// Any plug-in dialog by resource ID: the one road by which every dialog of
// the plug-in opens, whichever area declares it.
#include <exception>

#include "CJobsUIUtils.h"
#include "IHostApplication.h"
#include "IQZUIJobListData.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

IDialog* CJobsUIUtils::CreateNewDialog(int32 dialogRsrcID, int16 flag) {
  try {
    InterfacePtr<IDialogMgr> dialogs = QueryHostApplication<IDialogMgr>();
    if (!dialogs) return nullptr;
    RsrcSpec spec;
    spec.plugInID = kQZUIPluginID;
    spec.rsrcID = dialogRsrcID;
    // The host's dialog manager takes no further creation options: the flag
    // (0 from every caller) has nothing to choose here.
    (void)flag;
    return dialogs->CreateNewDialog(spec, IDialog::kMovableModal);
  } catch (...) {
    return nullptr;
  }
}

void CJobsUIUtils::ShowDialog(int32 dialogRsrcID, IControlView* parentView, PMString title, int16 flag) {
  QZUIUtils::LogInfo("CJobsUIUtils", "ShowDialog", PMString("strDialogTitle : ") + title);
  InterfacePtr<IDialog> dialog(CreateNewDialog(dialogRsrcID, flag));
  if (!dialog) return;
  QZUIUtils::SetDialogTitle(dialog.get(), title);
  dialog->Open(parentView ? parentView : GetJobsPanelView(), kTrue);
}

void CJobsUIUtils::ShowDialog(int32 dialogRsrcID, K2Vector<PMString> jobIDs, PMString title, int16 flag,
                              IControlView* parentView) {
  InterfacePtr<IDialog> dialog(CreateNewDialog(dialogRsrcID, flag));
  if (!dialog) return;
  QZUIUtils::SetDialogTitle(dialog.get(), title);
  InterfacePtr<IQZUIJobIDListData> list(dialog->GetDialogPanel(), IID_IQZUIJOBIDLIST);
  if (!list) return;
  list->Set(jobIDs);
  dialog->Open(parentView, kTrue);
}

void CJobsUIUtils::ShowDialog(int32 dialogRsrcID, K2Vector<CQZJobTO> jobs, PMString title, int16 flag) {
  InterfacePtr<IDialog> dialog(CreateNewDialog(dialogRsrcID, flag));
  if (!dialog) return;
  QZUIUtils::SetDialogTitle(dialog.get(), title);
  InterfacePtr<IQZJobTOListData> list(dialog->GetDialogPanel(), IID_IQZUIJOBTOLISTDATA);
  if (!list) return;
  list->AddJobs(jobs);
  dialog->Open(nullptr, kTrue);
}
