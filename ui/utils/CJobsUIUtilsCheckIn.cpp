// Check-in from the UI: the record handed to the jobs controller, layouts
// kept out of InCopy's check-in, the checks a check-in asks, and the
// save-document prompt opened before documents close or the host quits.
#include <memory>

#include "CJobFileManager.h"
#include "CJobsUIUtils.h"
#include "IBoolData.h"
#include "IQZUIJobListData.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

using QZUIWorkspaceObjects::Query;

PMString CJobsUIUtils::CheckIn(CQZMCreateOrUpdateJobData data, IQZJobsController* controller) {
  InterfacePtr<IQZJobsController> chosen = QZUIWorkspaceObjects::Controller(controller);
  // A check-in that never started must not read as one that did: the caller
  // keeps its dialog and the job stays checked out with its file.
  PMString notStarted("0x1aa100kQZUICheckInNotStartedMsgKey");
  notStarted.Translate();
  notStarted.SetTranslatable(kFalse);
  if (!chosen) return notStarted;
  return chosen->CheckIn(data) ? PMString() : notStarted;
}

void CJobsUIUtils::HandleIDJobCheckInThroughInCopy(K2Vector<PMString>& jobIDs,
                                                   InterfacePtr<IQZJobsController> controller) {
  if (!QZUIUtils::IsIncopyApplication()) return;
  int32 removed = 0;
  for (int32 i = static_cast<int32>(jobIDs.size()) - 1; i >= 0; --i) {
    std::unique_ptr<CQZJobTO> job(FetchJobDetails(jobIDs[i], controller.get()));
    if (!job) continue;
    if (CJobFileManager::IsInDesignFile(job->GetWorkFile()) && job->CanCheckIn()) {
      jobIDs.erase(jobIDs.begin() + i);
      ++removed;
    }
  }
  if (removed > 0)
    QZUIUtils::ShowMessageDialog("0x1aa100kQZUIWarningStringKey", "0x1aa100kQZUICannotCheckInThroughInCopyMessageKey",
                                 kQZUIMessageDialogRsrcID);
}

bool16 CJobsUIUtils::CanCheckIn(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model = Query<IQZJobsModel>();
  if (!model) return kFalse;
  K2Vector<PMString> one;
  one.push_back(jobID);
  return model->CanCheckIn(one) == 1 ? kTrue : kFalse;
}

K2Vector<PMString> CJobsUIUtils::GetAllCheckedOutComponentJobs(const PMString& articleJobID, int16 onlyCheckable,
                                                               int16 addSameHolder) {
  InterfacePtr<IQZJobsModel> model = Query<IQZJobsModel>();
  if (!model) return K2Vector<PMString>();
  return model->GetAllCheckedOutComponentJobs(articleJobID, onlyCheckable, addSameHolder);
}

bool16 CJobsUIUtils::ShowSaveDocPrompt(K2Vector<PMString> jobIDs, int16 saveOnExit) {
  InterfacePtr<IDialog> dialog(CreateNewDialog(kQZUISaveOnExitDialogRsrcID, 0));
  if (!dialog) return kTrue;
  IControlView* panel = dialog->GetDialogPanel();
  if (!panel) return kTrue;
  if (InterfacePtr<IQZUIJobIDListData> list(panel, IID_IQZUIJOBIDLIST); list) list->Set(jobIDs);
  if (InterfacePtr<IBoolData> flag(panel, IID_IQZUISAVEONEXIT); flag) flag->Set(saveOnExit ? kTrue : kFalse);
  dialog->Open(nullptr, kTrue);
  return dialog->GetResult() == IDialog::kClosedCancelled ? kFalse : kTrue;
}

PMString CJobsUIUtils::GetCurrentStatusName(K2Vector<CQZTransitionTO> transitions) {
  for (const CQZTransitionTO& transition : transitions)
    if (transition.GetID().IsEmpty()) return transition.GetName();
  return PMString();
}
