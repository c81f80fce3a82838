// The utility service's story-job queries: the workspace's jobs model holds
// the job, its record answers.
#include <memory>

#include "CJobFileManager.h"
#include "IInCopyWorkflowUtils.h"
#include "IQZJobsModel.h"
#include "ModelLog.h"
#include "QZServices.h"
#include "UtilsBoss.h"
#include "QZStoryCheckouts.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"
#include "QZWorkspaceJobs.h"

bool16 QZUtils::IsICMLJob(const PMString& jobID) {
  const std::unique_ptr<CQZJobTO> job = qzutils::CopyOfWorkspaceJob(jobID);
  return job && CJobFileManager::IsInCopyFile(job->GetWorkFile()) ? kTrue : kFalse;
}

bool16 QZUtils::IsICMLJobCheckedOutByCurrentUser(const PMString& jobID) {
  const std::unique_ptr<CQZJobTO> job = qzutils::CopyOfWorkspaceJob(jobID);
  return job ? job->IsICMLJobCheckedOutByCurrentUser() : kFalse;
}

void QZUtils::AbortInCopyCheckout(const PMString& jobID) {
  ModelLogInfo(ClassName(), "AbortInCopyCheckout", PMString());
  if (const std::unique_ptr<CQZJobTO> job = qzutils::CopyOfWorkspaceJob(jobID)) {
    job->AbortInCopyCheckout();
    return;
  }
  // A job the workspace does not hold is found by its frames: the story of
  // its first frame in the open documents is the one checked out.
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (!documents) return;
  const K2Vector<UIDRef> frames = documents->GetFrameUIDList(jobID);
  if (frames.empty()) return;
  const UIDRef story = documents->GetStoryOfFrame(frames[0].GetDataBase(), frames[0].GetUID());
  if (!story.GetDataBase()) return;
  InterfacePtr<IInCopyWorkflowUtils> workflow(UtilsBoss::Query<IInCopyWorkflowUtils>(IID_IINCOPYWORKFLOWUTILS));
  UIDList stories(story.GetDataBase());
  stories.Append(story.GetUID());
  const ErrorCode result = workflow ? workflow->DoRelease(stories, 1, 1, 0, 2) : ErrorCode(kFailure);
  if (result != kSuccess) LogError(result, ClassName(), PMString("AbortInCopyCheckout"));
  ClearUndoStack(story);
}

// --- stories placed in layouts: the check-out guards and the upkeep of their
// check-out state, in the documents area ---

int16 QZUtils::HandleInCopyCheckout(const K2Vector<PMString>& jobIDs, int16 promptOnly) {
  return QZStoryCheckouts::HandleInCopyCheckout(*this, jobIDs, promptOnly);
}
int16 QZUtils::VerifyInCopyCheckout(const K2Vector<PMString>& jobIDs, IQZJobsController* controller) {
  return QZStoryCheckouts::VerifyInCopyCheckout(*this, jobIDs, controller);
}
PMString QZUtils::GetLinkedJobForCheckoutContext(const PMString& jobID, IPMUnknown* jobsBoss) {
  return QZStoryCheckouts::GetLinkedJobForCheckoutContext(jobID, jobsBoss);
}
void QZUtils::UpdatePlacedICMLJobs() { QZStoryCheckouts::UpdatePlacedICMLJobs(*this); }
void QZUtils::CheckICMLCheckoutConflict(const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs,
                                        const K2Vector<CQZJobTO>& otherJobs) {
  QZStoryCheckouts::CheckICMLCheckoutConflict(*this, layoutJobID, jobs, otherJobs);
}
void QZUtils::ResetCheckOutBy(const PMString& jobID, const CQZCheckOutBy& checkOutBy) {
  QZStoryCheckouts::ResetCheckOutBy(*this, jobID, checkOutBy);
}
