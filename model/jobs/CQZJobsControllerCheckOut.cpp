// The jobs controller's check-out, check-in, versions and locks.
#include "CQZJobsController.h"

using QZServices::Utils;

int32 CQZJobsController::Checkout(const K2Vector<PMString>& jobIDs, int32 option) {
  Log("Checkout");
  // Which panel asked, for the support log: the check-out itself is the same
  // whichever panel it came from.
  LogValue("Checkout", "panel : ", option);
  int32 count = 0;
  if (InterfacePtr<IQZJobsModel> model = Model()) {
    K2Vector<PMString> toCheckOut;
    K2Vector<PMString> toOpen;
    model->BuildJobsByCheckoutState(jobIDs, toCheckOut, toOpen);
    count = model->Checkout(toCheckOut, option);
    OpenFiles(toOpen, kTrue, 0);
  }
  LogValue("Checkout", "nCheckedOutJobsCount : ", count);
  return count;
}

PMString CQZJobsController::RevertToPrevious(const PMString& jobID) {
  Log("RevertToPrevious");
  const K2Vector<CQZVersionInfoTO> versions = GetAllVersions(jobID);
  if (versions.size() < 2) return PMString();
  return RestoreToVersion(jobID, versions[1].GetVersionName());
}

void CQZJobsController::CheckIn(const K2Vector<PMString>& jobIDs) {
  Log("CheckIn");
  K2Vector<PMString> ids(jobIDs);
  if (InterfacePtr<IQZJobsModel> model = Model()) model->CheckIn(ids, -1, PMString());
}

bool16 CQZJobsController::CheckIn(const CQZMCreateOrUpdateJobData& data) {
  Log("CheckIn");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->CheckIn(CQZMCreateOrUpdateJobData(data)) : kFalse;
}

int32 CQZJobsController::AbortCheckout(const K2Vector<PMString>& jobIDs) {
  return Count("AbortCheckout", "nAbortCheckoutCount : ",
               [&](IQZJobsModel& m) { return m.AbortCheckout(jobIDs, kTrue, kTrue); });
}

// The model's save-version answers nothing, so what was done is read from
// what it left: a save-version process it started (the running-process
// counter rose) takes every job that could save a version when handed over;
// a save run in the foreground leaves its jobs with nothing new to save; a
// save-version that did not start saved nothing.
int32 CQZJobsController::SaveVersion(const K2Vector<PMString>& jobIDs, int32 panelID, int16 notify) {
  return Count("SaveVersion", "nSaveVersionJobsCount : ", [&](IQZJobsModel& m) {
    InterfacePtr<IQZUtils> utils(Utils());
    const int32 savable = m.CanSaveVersion(jobIDs);
    const int32 processes = utils ? utils->GetRunningThreadCount() : 0;
    m.SaveVersion(jobIDs, panelID, notify);
    if (utils && utils->GetRunningThreadCount() > processes) return savable;
    return std::max(savable - m.CanSaveVersion(jobIDs), int32(0));
  });
}

void CQZJobsController::OpenFiles(const K2Vector<PMString>& jobIDs, int16 flag, int32 uiFlags) {
  Log("OpenFiles");
  InterfacePtr<IQZJobsModel> model = Model();
  if (!model) return;
  for (const PMString& id : jobIDs) model->OpenFile(id, flag, uiFlags, kFalse);
}

int32 CQZJobsController::Lock(const K2Vector<PMString>& jobIDs) {
  Log("Lock");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->Lock(jobIDs) : 0;
}

int32 CQZJobsController::UnLock(const K2Vector<PMString>& jobIDs) {
  Log("UnLock");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->UnLock(jobIDs) : 0;
}

void CQZJobsController::OpenCheckedoutJob(const PMString& jobID, int16 flag, int32 option) {
  Log("OpenCheckedoutJob");
  if (InterfacePtr<IQZJobsModel> model = Model()) model->OpenCheckedoutJob(jobID, flag, option);
}
