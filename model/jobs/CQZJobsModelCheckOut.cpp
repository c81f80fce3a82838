// The jobs model's check-out, locking and withdrawing.
#include "CQZJobsModel.h"

#include <string>

#include "IQZMProcessData.h"
#include "QZProcessTimer.h"
#include "QZReadBack.h"
#include "QZServerCodes.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"

void CQZJobsModel::BuildJobsByCheckoutState(const K2Vector<PMString>& jobIDs, K2Vector<PMString>& toCheckOut,
                              K2Vector<PMString>& toOpen) {
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = ReadJob(id, kTrue);
    if (!job) continue;
    (job->CanCheckout() ? toCheckOut : toOpen).push_back(id);
  }
}

// The count is what the download process was handed: jobs dropped on the way
// (a Vornith job the user may not take, a job already being checked out)
// are not counted as checked out, nor is anything when no process started.
int32 CQZJobsModel::Checkout(const K2Vector<PMString>& jobIDs, int32) {
  ModelLogInfo(ClassName(), "Checkout", PMString());
  StartProcessTimer();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const K2Vector<CQZJobTO> jobs = BuildJobTOArray(jobIDs);
  int32 count = 0;
  if (jobIDs.empty()) {
    if (utils) utils->Broadcast(IQZJobsController::kJobsCheckedOutMsg, PMString());
  } else {
    K2Vector<CQZJobTO> selected;
    for (const CQZJobTO& job : jobs)
      if (job.CanCheckout() || job.CanCheckIn()) selected.push_back(job);
    if (!selected.empty()) {
      count = AddToDownloadProcess(selected);
    } else if (utils) {
      utils->Broadcast(IQZJobsController::kJobsCheckedOutMsg, jobs);
      for (CQZJobTO job : jobs) {
        if (job.CanDownload(job.GetLocalFile())) DownloadJob(job.GetJobID(), kTrue, PMString());
        job.UpdatePlacedICMLState();
      }
    }
  }
  ModelLogDebug(ClassName(), "Checkout", PMString(" - nCheckedOutJobsCount : ") + PMString(std::to_string(count)));
  StopProcessTimer();
  return count;
}

int32 CQZJobsModel::AddToDownloadProcess(K2Vector<CQZJobTO> jobs) {
  ModelLogInfo(ClassName(), "AddToDownloadProcess", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return 0;
  // Registered as they are chosen, so a job listed twice goes once.
  K2Vector<CQZJobTO> handed;
  for (CQZJobTO& job : jobs) {
    if (!job.CanCheckoutVornithJob() || utils->IsCheckoutInProcess(job.GetJobID())) continue;
    FixCheckoutContext(job);
    utils->AddJobToCheckoutProcess(job.GetJobID());
    handed.push_back(job);
  }
  if (QZJobDownloads::InstallDownloadProcess(handed, QZJobDownloads::GetPanelID(*this),
                                             IQZMProcessData::kCheckOutMode, kTrue))
    return static_cast<int32>(handed.size());
  // No process runs: nothing may stay "busy" on the running list.
  for (const CQZJobTO& job : handed) utils->RemoveFromCheckoutProcess(job.GetJobID());
  return 0;
}



int16 CQZJobsModel::CheckOutAtOnce(const CQZJobTO& job, K2Vector<CQZJobTO>& checkedOut, PMString& refusal) {
  ModelLogInfo(ClassName(), "CheckOutAtOnce", PMString());
  // A list's second entry of a job ("7001~0") goes as the job the server knows.
  K2Vector<PMString> ids;
  ids.push_back(job.GetTrueJobID());
  CQZJobTO request(job);
  request.SetJobID(job.GetTrueJobID());
  const qzjobs::CheckOutSettlement settled =
      qzjobs::SettleCheckOut(ids, QZWrites::Write::kCheckOut, [&] { return request.CheckOutReply(); });
  for (const CQZJobTO& held : settled.held) checkedOut.push_back(held);
  if (settled.granted) return 1;
  refusal = settled.reply;
  if (settled.undecided.empty()) return 0;
  return settled.gatewayAnswered ? -2 : -1;
}

int16 CQZJobsModel::CheckOutJobForScriptCall(const PMString& jobID, int16 layoutOnly) {
  ModelLogInfo(ClassName(), "CheckOutJobForScriptCall", PMString());
  CQZJobTO* found = LookUpJob(jobID, kTrue);
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!found || !utils) return kFalse;
  const CQZJobTO job(*found);
  K2Vector<CQZJobTO> jobs;
  PMString refusal;
  // A check-out whose outcome is not known yet is no check-out the script
  // may build on: it fails, and the log says why.
  if (CheckOutAtOnce(job, jobs, refusal) != 1) {
    if (CQZMXmlUtils::GetErrorCode(refusal) == QZServerCode::kJobAlreadyDeleted)
      utils->ShowAlert("0x1a4f00kQZMToolBoxErrorMsgKey", "0x1aa100kQZUIDeniedJobPermissionErrorKey", kQZUIMessageDialogRsrcID);
    return kFalse;
  }
  utils->Broadcast(IQZJobsController::kJobsCheckedOutMsg, jobs);
  if (!layoutOnly) return kTrue;
  // A success without a record names no file to test: the job asked for is
  // taken as the one checked out.
  const CQZJobTO& checkedOut = jobs.empty() ? job : jobs[0];
  if (CJobFileManager::IsInDesignFile(checkedOut.GetWorkFile())) return kTrue;
  K2Vector<PMString> ids;
  ids.push_back(checkedOut.GetJobID());
  AbortCheckout(ids, kTrue, kTrue);
  utils->ShowAlert("0x1a4f00kQZMToolBoxErrorMsgKey", "0x1a4f00kQZMNonIDJobErrorMsgKey", kQZUIMessageDialogRsrcID);
  return kFalse;
}
