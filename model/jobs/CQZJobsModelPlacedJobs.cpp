// The jobs model's placed jobs: reloading and relinking them in the layouts
// that show them, downloading them again, and the layout's design update.
#include <algorithm>

#include "CQZJobsModel.h"
#include "IDocumentList.h"
#include "IQZMDocumentUtils.h"
#include "IQZMProcessData.h"
#include "QZServices.h"

using QZServices::Utils;

namespace {

bool IsInActiveLayout(const CQZJobTO& job) {
  const PMString state = job.GetPlacementState();
  return state == "0x1a4f00kQZMPlacedJobInActiveLayoutKey" ||
         state == "0x1a4f00kQZMPlacedJobInActiveAndOtherLayoutsKey";
}

void RefreshPlacedICMLState() {
  if (InterfacePtr<IQZUIFacade> ui = QZServices::UIFacade()) ui->UpdatePlacedICMLState();
}

// The user's own edits of a placed job wait to be checked in: a copy from
// the server must not replace them.
bool HoldsLocalChanges(const CQZJobTO& job) {
  return job.IsJobCheckedOutBycurrentUser() && job.IsWorkFileModified();
}

// The open documents that show the job: the layouts the server lists as
// placing it, then any other open document with a link of the job that
// points at the job's relink target already. An update relinks the front
// layout's links there at once, before the new file has come; a layout the
// job was placed in since its last check-in is not listed by the server yet,
// and without this its links would keep the time of the file the download
// replaced. Links that point elsewhere are left as they are.
K2Vector<UIDRef> DocumentsShowing(const CQZJobTO& job, IQZMDocumentUtils& documents) {
  K2Vector<UIDRef> shown = job.GetJobsLinkedToThis().GetAllOpenJobRef();
  InterfacePtr<IDocumentList> open = QueryDocumentList();
  const PMString target = job.GetRelinkTarget(0);
  for (int32 i = 0; open && !target.IsEmpty() && i < open->GetDocCount(); ++i) {
    const UIDRef doc = open->GetNthDoc(i);
    if (std::find(shown.begin(), shown.end(), doc) != shown.end()) continue;
    const UIDList links = documents.GetLinksOfJob(doc, job.GetJobID());
    for (int32 k = 0; k < links.Length(); ++k) {
      if (documents.GetLinkPath(doc, links[k]) != target) continue;
      shown.push_back(doc);
      break;
    }
  }
  return shown;
}

}  // namespace

void CQZJobsModel::ReloadPlacedJob(const CQZJobTO& job) {
  if (!IsInActiveLayout(job)) return;
  const K2Vector<CQZJobTO> transfer{job};
  QZJobDownloads::RegisterDownloads(transfer);
  try {
    CJobFileManager::Download(job, GetPanelID(), kTrue);
    ReLinkPlacedJob(CQZJobTO(job));
  } catch (const std::exception& failure) {
    // The layout keeps the link to the file it had; the next update tries again.
    ModelLogError(ClassName(), "ReloadPlacedJob", PMString(failure.what()));
  }
  QZJobDownloads::UnregisterDownloads(transfer);
}

void CQZJobsModel::ReLinkPlacedJob(const CQZJobTO& source) {
  ModelLogInfo(ClassName(), "ReLinkPlacedJob", PMString());
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!documents || !utils) return;
  CQZJobTO job(source);
  for (const UIDRef& document : DocumentsShowing(job, *documents)) {
    documents->ReLink(document, CQZJobTO(job));
    if (utils->IsWordFile(job.GetTrueFileName()) || job.IsTextJob())
      utils->MoveLinkToJob(job.GetJobID(), job.GetTrueFileName(), document.GetDataBase(), document.GetUID());
    job.UpdatePlacedICMLState();
  }
}

void CQZJobsModel::DownloadAndUpdateLinks(const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "DownloadAndUpdateLinks", PMString());
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!documents || !utils) return;
  UIDRef target = documents->GetJobDocRef(layoutJobID, kTrue);
  if (utils->IsInCopy()) {
    const bool layoutChanged = std::any_of(jobs.begin(), jobs.end(), [&](const CQZJobTO& job) {
      return job.GetJobID() == layoutJobID;
    });
    if (layoutChanged) DownloadForeground(K2Vector<PMString>{layoutJobID}, -1);
    utils->SetApplicationState(1);
    RefreshPlacedICMLState();
    utils->UpdateDesign(layoutJobID);
    target = documents->GetFrontDocRef();
    CmdUtils::ProcessScheduledCmds();
    utils->SetApplicationState(0);
  }
  if (!target.GetDataBase()) return;

  // The files stay where they are while the new ones come: each arrives
  // under a name of its own and replaces the old one only once it is whole,
  // so a failed download leaves the layout linked to the file it had.
  K2Vector<PMString> toDownload;
  for (const CQZJobTO& job : jobs) {
    if (job.GetJobID() == layoutJobID || job.IsJobDeleted() || HoldsLocalChanges(job)) continue;
    toDownload.push_back(job.GetJobID());
  }
  if (!toDownload.empty()) DownloadBackground(toDownload, -1, IQZMProcessData::kPlacedAssetsMode);

  K2Vector<PMString> deleted;
  for (const CQZJobTO& job : jobs) {
    if (job.IsJobDeleted()) {
      deleted.push_back(job.GetJobID());
      continue;
    }
    if (HoldsLocalChanges(job)) continue;
    documents->ReLink(target, CQZJobTO(job));
    if (utils->IsWordFile(job.GetTrueFileName()))
      utils->MoveLinkToJob(job.GetJobID(), job.GetTrueFileName(), nullptr, kInvalidUID);
  }
  if (!deleted.empty()) utils->ClearQuzaraLinks(deleted);
  RefreshPlacedICMLState();
}

void CQZJobsModel::UpdateDesign(const PMString& jobID) {
  ModelLogInfo(ClassName(), "UpdateDesign", PMString());
  if (CQZJobTO* job = LookUpJob(jobID, kTrue)) job->SetUpdateDesignFlag(1);
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  const UIDRef document = documents ? documents->GetJobDocRef(jobID, kTrue) : kInvalidUIDRef;
  // The host layer has no design update of its own: the saved document is
  // what the views show again.
  if (document.GetDataBase()) CJobFileManager::SaveDocument(document);
  if (InterfacePtr<IQZUIFacade> ui = QZServices::UIFacade()) {
    ui->UpdatePlacedICMLState();
    ui->InvalidateOpenDocs();
  }
}

bool16 CQZJobsModel::DownloadPlacedJobs(const PMString& jobID) {
  ModelLogInfo(ClassName(), "DownloadPlacedJobs", PMString());
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  if (!job) return kFalse;
  const PMString ownFile = job->GetLocalFile();
  const K2Vector<PMString> placedIDs = job->GetPlacedJobsList();
  K2Vector<PMString> missing;
  int64 totalBytes = 0;
  for (const PMString& placedID : placedIDs) {
    // The lookup may fetch and so move the records: nothing of `job` is read
    // after this loop begins.
    const CQZJobTO* placed = ReadJob(placedID, kTrue);
    if (!placed || placed->IsTextJob() || CJobFileManager::DoesFileExist(placed->GetLocalFile())) continue;
    missing.push_back(placed->GetTrueJobID());
    totalBytes += placed->GetTrueFileSize();
  }
  if (missing.empty()) return kTrue;
  // A volume that cannot be asked refuses nothing: the download itself
  // fails cleanly when the room runs out.
  const int64 freeKiB = FileUtils::SpaceAvail(IDFile(ownFile.GetUTF8String()));
  if (freeKiB >= 0 && totalBytes / 1024 > freeKiB) {
    if (InterfacePtr<IQZUtils> utils = Utils()) utils->SetErrorCode(kOutOfDiskError);
    return kFalse;
  }
  DownloadBackground(missing, -1, IQZMProcessData::kPlacedAssetsMode);
  return kTrue;
}
