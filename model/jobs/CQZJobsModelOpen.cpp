// The jobs model's opening and downloading of working files.
#include "CQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"

using QZServices::Utils;

namespace {

constexpr int32 kCQZJobsModelOpenMessageDialog = kQZUIMessageDialogRsrcID;
// The download process downloads the working files and has them opened.
constexpr int32 kDownloadAndOpenMode = 5;

void Alert(IQZUtils& utils, const char* title, const char* message) {
  utils.ShowAlert(PMString(title), PMString(message), kCQZJobsModelOpenMessageDialog);
}

bool RunningIn(const char* application) {
  return CJobFileManager::GetApplicationName().Contains(application);
}

K2Vector<CQZJobTO> One(const CQZJobTO& job) {
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(job);
  return jobs;
}

}  // namespace

bool16 CQZJobsModel::IsDownloadNeeded(const CQZJobTO& job, const PMString& localPath) {
  // A copy older than the revision the server holds for the user is never
  // opened: the held revision comes first (the old copy is kept aside).
  if (CJobFileManager::IsStaleWorkingCopy(job, localPath)) return kTrue;
  if (!job.CanDownload(localPath)) return kFalse;
  // The story editor always takes a fresh copy of a layout.
  if (RunningIn("incopy") && CJobFileManager::IsInDesignFile(localPath)) return kTrue;
  if (job.GetJobCheckedoutState(0, kInvalidUIDRef) != 0) return kTrue;
  return CJobFileManager::DoesFileExist(localPath) ? kFalse : kTrue;
}

bool16 CQZJobsModel::OpenFile(const PMString& requestedID, int16 openMode, int32 uiFlags, int16 toolboxCall) {
  ModelLogInfo(ClassName(), "OpenFile", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return kFalse;
  const PMString jobID = WithoutAtSuffix(requestedID);
  std::unique_ptr<CQZJobTO> fetched;
  try {
    fetched.reset(FetchJobDetails(jobID));
  } catch (const std::exception& failure) {
    // The server could not be asked: the user hears why, and a caller
    // opening several jobs goes on with the next.
    utils->HandleException(failure);
    return kFalse;
  }
  if (!fetched) {
    if (toolboxCall) Alert(*utils, "0x1a4f00kQZMToolBoxErrorMsgKey", "0x1aa100kQZUIDeniedJobPermissionErrorKey");
    return kFalse;
  }
  const CQZJobTO& job = *fetched;
  const bool16 isLayout = CJobFileManager::IsInDesignFile(job.GetWorkFile());
  if (toolboxCall && !isLayout) {
    Alert(*utils, "0x1a4f00kQZMToolBoxErrorMsgKey", "0x1a4f00kQZMNonIDJobErrorMsgKey");
    utils->Broadcast(IQZJobsController::kJobsCheckedOutMsg, One(job));
    return kFalse;
  }
  if (RunningIn("indesign") && !job.IsJobCheckedOutBycurrentUser() && isLayout) {
    Alert(*utils, "0x1a4f00kQZMQuzaraWarningKey", "0x1a4f00kQZMCancelledCheckoutMsgKey");
    utils->Broadcast(IQZJobsController::kJobsUpdatedMsg, One(job));
    return kFalse;
  }
  const PMString localPath = job.GetLocalFile();
  if (localPath.IsEmpty()) return kFalse;
  QZJobDownloads::RegisterDownloads(One(job));
  utils->Broadcast(-1, One(job));
  if (IsDownloadNeeded(job, localPath)) {
    ModelLogDebug(ClassName(), "OpenFile", PMString("Downloading..."));
    // The process takes the job off the transfer list when it ends; one that
    // did not start never will.
    if (QZJobDownloads::DownloadBackground(*this, K2Vector<PMString>{job.GetJobID()}, -1, kDownloadAndOpenMode))
      return kTrue;
    QZJobDownloads::UnregisterDownloads(One(job));
    return kFalse;
  }
  CQZJobTO opened(job);
  const int32 result = opened.OpenFile(openMode, static_cast<K2::UIFlags>(uiFlags), toolboxCall);
  QZJobDownloads::UnregisterDownloads(One(job));
  return result == 0 ? kTrue : kFalse;
}

void CQZJobsModel::OpenCheckedoutJob(const PMString& jobID, int16 openMode, int32 uiFlags) {
  ModelLogInfo(ClassName(), "OpenCheckedoutJob", PMString());
  CQZJobTO* found = LookUpJob(jobID, kTrue);
  if (!found) return;
  CQZJobTO(*found).OpenCheckedoutJob(openMode, static_cast<K2::UIFlags>(uiFlags));
  // Opening may have changed the lists: the record is looked up again.
  CQZJobTO* job = LookUpJob(jobID, kTrue);
  if (!job || !job->IsTextJob()) return;
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (!documents) return;
  // The frames of every open document that show the story: a layout behind
  // the front one that places it must show the downloaded file too.
  const K2Vector<UIDRef> frames = documents->GetFrameUIDList(job->GetJobID());
  CQZJobTO story(*job);
  for (const UIDRef& frame : frames) story.RelinkLink(documents->GetLinkFromItemRef(frame), 0);
  story.UpdatePlacedICMLState();
}

PMString CQZJobsModel::DownloadJob(const PMString& jobID, int16 force, const PMString& location) {
  ModelLogInfo(ClassName(), "DownloadJob", PMString());
  ModelLogDebug(ClassName(), "DownloadJob", PMString(" - strJobID : ") + jobID);
  CQZJobTO* job = LookUpJob(jobID, kTrue);
  if (!job) return PMString();
  if (!location.IsEmpty()) job->SetLocation(location);
  return CJobFileManager::Download(CQZJobTO(*job), QZJobDownloads::GetPanelID(*this), force);
}
