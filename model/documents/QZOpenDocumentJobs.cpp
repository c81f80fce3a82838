#include "QZOpenDocumentJobs.h"

#include <memory>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZVersionInfoTO.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "ModelLog.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace QZOpenDocumentJobs {

namespace {

const char kClassName[] = "7QZUtils";
constexpr int16 kReadOnlyCopy = 1;

using QZServices::DocumentUtils;
InterfacePtr<IQZJobsModel> WorkspaceJobsModel() { return QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL); }

bool IsOpen(const UIDRef& doc) { return doc.GetDataBase() != nullptr; }

void AddOnce(IQZUtils& utils, K2Vector<PMString>& list, const PMString& jobID) {
  if (!jobID.IsEmpty() && !utils.IsStringInList(list, jobID)) list.push_back(jobID);
}

K2Vector<PMString> OneID(const PMString& jobID) {
  K2Vector<PMString> ids;
  ids.push_back(jobID);
  return ids;
}

}  // namespace

void UpdateLinkedJobs(IQZUtils& utils, const K2Vector<PMString>& jobIDs, IQZJobsController* controller) {
  InterfacePtr<IQZMDocumentUtils> documents(DocumentUtils());
  if (!controller || !documents) return;
  K2Vector<PMString> collected;
  for (const PMString& jobID : jobIDs) {
    const std::unique_ptr<CQZJobTO> job(controller->FindJob(jobID));
    if (!job || !CJobFileManager::IsInCopyFile(job->GetWorkFile())) continue;
    for (const UIDRef& layout : job->GetJobsLinkedToThis().GetAllOpenJobRef()) {
      const PMString layoutJobID = documents->GetItemJobID(layout);
      if (layoutJobID.IsEmpty()) continue;
      AddOnce(utils, collected, layoutJobID);
      for (const PMString& placed : documents->GetPlacedQZJobs(layout)) AddOnce(utils, collected, placed);
    }
  }
  if (collected.empty()) return;
  const K2Vector<CQZJobTO> before = utils.BuildJobTOArray(collected);
  utils.FetchJobsAndUpdate(collected, kTrue);
  if (utils.IsInCopy()) utils.ResetTimestampOfJobs(before);
}

void UpdateDeletedLinksJobs(IQZUtils& utils, const CQZJobTO& layoutJob, IQZJobsModel* jobsModel) {
  ModelLogInfo(kClassName, "UpdateDeletedLinksJobs", PMString());
  InterfacePtr<IQZJobsModel> model;
  if (jobsModel) {
    jobsModel->AddRef();
    model.reset(jobsModel);
  } else {
    model.reset(utils.GetJobsModel(-1));
  }
  InterfacePtr<IQZJobsController> controller(model.get(), IID_IQZJOBSCONTROLLER);
  if (!controller) return;
  const K2Vector<PMString> deleted = layoutJob.GetDeletedLinksJobsList();
  if (deleted.empty()) return;
  const K2Vector<CQZJobTO> fresh = controller->GetJobDetails(deleted);
  if (!fresh.empty()) utils.Broadcast(IQZJobsController::kJobsUpdatedMsg, fresh);
}

void ClearQuzaraLinks(const K2Vector<PMString>& jobIDs) {
  ModelLogInfo(kClassName, "ClearQuzaraLinks", PMString());
  InterfacePtr<IDocumentList> documentList = QueryDocumentList();
  InterfacePtr<IQZMDocumentUtils> documents(DocumentUtils());
  if (!documentList || !documents) return;
  for (int32 i = 0; i < documentList->GetDocCount(); ++i) {
    const UIDRef doc = documentList->GetNthDoc(i);
    for (const PMString& jobID : jobIDs) {
      const UIDList links = documents->GetLinksOfJob(doc, jobID);
      for (int32 l = 0; l < links.Length(); ++l) documents->ClearQuzaraLinkReferences(links.GetRef(l), PMString());
    }
  }
}

void RefreshLocalFiles(IQZUtils& utils, const K2Vector<PMString>& jobIDs) {
  const K2Vector<CQZJobTO> fresh = utils.GetJobDetails(jobIDs);
  utils.Broadcast(IQZJobsController::kJobsUpdatedMsg, fresh);
  for (const CQZJobTO& job : fresh)
    if (job.CanDownload(job.GetLocalFile())) CJobFileManager::Download(job, -1, kTrue);
}

void CheckOpenDocumentJobs() {
  InterfacePtr<IQZMDocumentUtils> documents(DocumentUtils());
  InterfacePtr<IQZJobsModel> jobsModel(WorkspaceJobsModel());
  if (!documents || !jobsModel) return;
  K2Vector<CQZJobTO> jobs = jobsModel->BuildJobTOArray(documents->GetOpenQuzaraDocJobs());
  jobsModel->CheckForNotCheckedOutJobs(jobs, kTrue);
}

bool16 VerifyDocumentJob(IQZUtils& utils, const PMString& jobID) {
  if (utils.IsInCopy()) return kTrue;
  if (jobID.IsEmpty()) return kFalse;
  InterfacePtr<IQZJobsModel> jobsModel(WorkspaceJobsModel());
  if (!jobsModel) return kFalse;
  const K2Vector<CQZJobTO> fresh = utils.GetJobDetails(OneID(jobID));
  if (fresh.empty()) return kFalse;
  if (fresh[0].CanCheckIn()) return kTrue;
  K2Vector<CQZJobTO> lost;
  lost.push_back(fresh[0]);
  utils.Broadcast(IQZJobsController::kJobsUpdatedMsg, lost);
  jobsModel->CheckForNotCheckedOutJobs(lost, kTrue);
  return kFalse;
}

// A queued check-in leaves the queue only once it ran: a job whose check-in
// is running, or which the user no longer holds, has nothing left to wait
// for; a job still held with no check-in running (the check-in could not
// start) stays queued for the next chance, after any job queued meanwhile.
// The queue is taken out before the hand-over, so that a check-in which
// processes the pending check-ins when it ends does not hand them again.
// Without the workspace's controller and model nothing is handed over and
// the queue stays as it is.
void ProcessPendingCheckIns(IQZUtils& utils) {
  const K2Vector<PMString> queued = utils.GetArticleCheckInQueue();
  if (queued.empty()) return;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  InterfacePtr<IQZJobsController> controller(workspace.get(), IID_IQZJOBSCONTROLLER);
  InterfacePtr<IQZJobsModel> jobsModel(workspace.get(), IID_IQZJOBSMODEL);
  if (!controller || !jobsModel) return;
  utils.ClearArticleCheckInQueue();
  // A background process would not finish before the application goes.
  if (utils.IsQuitting()) {
    // The model hands back the IDs that went in; every queued job is
    // looked at again below.
    K2Vector<PMString> going(queued);
    jobsModel->CheckInForeground(going, -1);
  } else
    controller->CheckIn(queued);
  constexpr int32 kCheckedOutByCurrentUser = 0;
  for (const PMString& id : queued)
    if (!utils.IsCheckinInProcess(id) &&
        jobsModel->GetJobCheckedoutState(id, kFalse, kInvalidUIDRef) == kCheckedOutByCurrentUser)
      utils.AddArticleJobToCheckIn(id);
}

void VerifyVersionJob(IQZUtils& utils, const CQZVersionInfoTO& version) {
  CQZJobTO job = version.GetJob();
  if (utils.IsJobDeleted(job.GetJobID())) {
    utils.ShowAlert("0x1aa100kQZUIDeleteJobDialogTitleKey", "0x1a4f00kQZMDeletedJobMsgKey", kQZUIMessageDialogRsrcID);
    return;
  }
  job.SetVersionNumber(version.GetUID());
  if (InterfacePtr<IQZJobsModel> jobsModel = WorkspaceJobsModel()) jobsModel->ViewVersion(CQZJobTO(job));
}

// Only layouts, and in the text editor stories too, need a look inside: a
// read-only copy cannot become a job's working file.
bool16 IsValidWorkFile(IQZUtils& utils, const PMString& path, int16* reason) {
  const bool isLayout = CJobFileManager::IsInDesignFile(path);
  const bool isStory = CJobFileManager::IsInCopyFile(path);
  if (!isLayout && !isStory) return kTrue;
  if (isStory && !utils.IsInCopy()) return kTrue;
  InterfacePtr<IQZMDocumentUtils> documents(DocumentUtils());
  if (!documents) return kFalse;
  const UIDRef open = utils.GetDocumentByPath(path);
  if (IsOpen(open)) {
    if (!documents->HasReadOnlyTag(open)) return kTrue;
    if (reason) *reason = kReadOnlyCopy;
    return kFalse;
  }
  InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
  if (!commands) return kFalse;
  UIDRef opened = kInvalidUIDRef;
  if (commands->Open(&opened, IDFile(path), 0, 2, 1, 0, 0) > 0 || !IsOpen(opened)) return kFalse;
  bool16 valid = kTrue;
  if (documents->HasReadOnlyTag(opened)) {
    if (reason) *reason = kReadOnlyCopy;
    valid = kFalse;
  }
  commands->Close(opened, 0);
  return valid;
}

}  // namespace QZOpenDocumentJobs
