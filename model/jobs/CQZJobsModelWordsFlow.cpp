// The jobs model's Word-document jobs: text jobs placed in a layout through
// the Word-document plug-in's links, written back into their Word documents
// or replaced by a Word document exported from the layout, and committed as
// new revisions.
#include <cstdint>
#include <memory>

#include "CQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZMScriptFacade.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZWriteLooks.h"
#include "QZWriteRoad.h"
#include "QZWrites.h"

namespace {

// The controller hands the layout document on as its database's pointer
// bits and its UID.
UIDRef LayoutOf(int64 value, int32 option) {
  return UIDRef(reinterpret_cast<IDataBase*>(static_cast<std::intptr_t>(value)), UID(option));
}

// Whether every job of the list is known, passes the job's own test and has
// a link in the layout that passes the documents' test; an empty list does not.
template <class LookUp, class JobTest, class LinkTest>
bool16 EveryWordsFlowJob(const K2Vector<PMString>& jobIDs, const UIDRef& layout, LookUp lookUp, JobTest jobTest,
                         LinkTest linkTest) {
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (jobIDs.empty() || !documentUtils) return kFalse;
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = lookUp(id);
    if (!job || !jobTest(*job)) return kFalse;
    if (!linkTest(*documentUtils, layout, job->GetTrueFileName())) return kFalse;
  }
  return kTrue;
}

}  // namespace

bool16 CQZJobsModel::CanUpdateWFJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) {
  return EveryWordsFlowJob(
      jobIDs, LayoutOf(value, option), [&](const PMString& id) { return LookUpJob(id, kTrue); },
      [](const CQZJobTO& job) { return job.CanUpdateWFJob(); },
      [](IQZMDocumentUtils& documents, const UIDRef& layout, const PMString& file) {
        return documents.IsLinkModfied(layout, file);
      });
}

bool16 CQZJobsModel::CanReplaceWFJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) {
  return EveryWordsFlowJob(
      jobIDs, LayoutOf(value, option), [&](const PMString& id) { return LookUpJob(id, kTrue); },
      [](const CQZJobTO& job) { return job.CanReplaceWFJob(); },
      [](IQZMDocumentUtils& documents, const UIDRef& layout, const PMString& file) {
        return documents.IsLinkValid(layout, file);
      });
}

int16 CQZJobsModel::UpdateWordsFlowJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) {
  ModelLogInfo(ClassName(), "UpdateWordsFlowJob", PMString());
  if (jobIDs.empty()) return 1;
  InterfacePtr<IQZMScriptFacade> facade(QZServices::ScriptFacade());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!facade || !utils) return 0;
  const UIDRef layout = LayoutOf(value, option);
  size_t count = 0;
  for (const PMString& id : jobIDs) {
    const PMString name = GetTrueFileName(id);
    if (name.IsEmpty() || !facade->UpdateWordsFlowJob(name, layout.GetDataBase(), layout.GetUID())) continue;
    if (CommitWordsFlowRevision(id)) ++count;
  }
  if (count > 0) utils->Broadcast(kQZMWordsFlowJobUpdatedMsg, PMString());
  return count == jobIDs.size() ? 1 : 0;
}

int16 CQZJobsModel::ReplaceWordsFlowJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) {
  ModelLogInfo(ClassName(), "ReplaceWordsFlowJob", PMString());
  if (jobIDs.empty()) return 1;
  InterfacePtr<IQZMScriptFacade> facade(QZServices::ScriptFacade());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!facade || !utils) return 0;
  const UIDRef layout = LayoutOf(value, option);
  size_t count = 0;
  for (const PMString& id : jobIDs) {
    utils->SetReplacingJobID(id);
    const PMString name = GetTrueFileName(id);
    // The record takes the Word document's name only once the document is
    // there, and keeps it only when the server took it as the revision.
    if (!name.IsEmpty() && facade->ReplaceWordsFlowJob(name, layout.GetDataBase(), layout.GetUID(), id)) {
      SetTrueFileName(id, utils->GetDocxFileName(name));
      if (CommitWordsFlowRevision(id))
        ++count;
      else
        SetTrueFileName(id, name);
    }
    utils->ClearReplacingJobID();
  }
  if (count > 0) {
    utils->ListJobs();
    utils->Broadcast(kQZMWordsFlowJobReplacedMsg, PMString());
  }
  return count == jobIDs.size() ? 1 : 0;
}

bool CQZJobsModel::CommitWordsFlowRevision(const PMString& jobID) {
  std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(FindJob(jobID)));
  if (!job) {
    ModelLogError(ClassName(), "CommitWordsFlowRevision", PMString("No such job: ") + jobID);
    return false;
  }
  if (!FileUtils::DoesFileExist(IDFile(job->GetLocalFile()))) {
    ModelLogError(ClassName(), "CommitWordsFlowRevision", PMString("No working file to upload: ") + job->GetLocalFile());
    return false;
  }
  // A job nobody holds is checked out for the upload and checked in after
  // it; one the user holds stays held.
  const bool lockedHere = job->CanCheckout() ? true : false;
  if (lockedHere && !job->Lock()) {
    ModelLogError(ClassName(), "CommitWordsFlowRevision", PMString("The job could not be checked out: ") + jobID);
    return false;
  }
  // A lost reply, to the upload or to the version after it, is settled by
  // the job read back, as on every road that sends a working file: a step
  // the server was seen to take counts as taken.
  const qzjobs::RevisionUpload upload = UploadWorkingFile(*job);
  bool committed = upload.Stored();
  if (committed && job->CanCheckIn())
    committed = qzjobs::SaveVersion(qzjobs::UploadedJob(*job, upload), job->GetLocalFile(),
                                    [&] { return job->SaveRevisionReply(); })
                    .Stored();
  if (lockedHere) {
    if (committed) {
      // On the road of the writes: a lost reply is settled by who holds the
      // job on the server now.
      const QZWriteRoad::Outcome checkIn = QZWriteRoad::Take(
          QZWrites::Write::kCheckIn, [&] { return job->CheckInReply(); },
          qzjobs::LookAtJobs(K2Vector<PMString>{jobID},
                             [](const CQZJobTO& held) { return !held.IsJobCheckedOutBycurrentUser(); }));
      committed = checkIn.Made();
      if (!committed) ModelLogError(ClassName(), "CommitWordsFlowRevision", checkIn.words);
    } else if (!job->UnLock()) {
      ModelLogError(ClassName(), "CommitWordsFlowRevision", PMString("The check-out could not be undone: ") + jobID);
    }
  }
  if (!committed) ModelLogError(ClassName(), "CommitWordsFlowRevision", PMString("Not committed: ") + jobID);
  return committed;
}
