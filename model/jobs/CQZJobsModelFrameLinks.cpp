// The jobs model's job links in frames: a link taken out of a layout job,
// the frames a job may be placed into, a job's links by link-to ID.
#include "CQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "QZJobLinkRemoval.h"
#include "QZMID.h"
#include "QZServices.h"

namespace {

// Kept for scripts: the frame given to a job link holds no link.

}  // namespace

void CQZJobsModel::RemoveJobLink(const PMString& layoutJobID, const PMString& linkToID) {
  ModelLogInfo(ClassName(), "RemoveJobLink", PMString());
  CQZJobTO* layout = LookUpJob(layoutJobID, kTrue);
  if (!layout) return;
  const qzjobs::LinkRemoval removal = qzjobs::RemoveLayoutLink(*this, *layout, linkToID);
  if (!removal.saved) return;
  CQZJobTO* placed = LookUpJob(removal.placedJobID, kTrue);
  if (!placed) return;
  qzjobs::DetachPlacedJob(*placed, layoutJobID, linkToID);
}

int16 CQZJobsModel::CanPlaceInFrames(const UIDList& frames) {
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!documentUtils) return 1;
  return QZJobPlacement::CanPlaceInFrames(Lookup(), *documentUtils, frames) ? 1 : 0;
}

int16 CQZJobsModel::IsLinkedToJob(const PMString& linkToID, const PMString& jobID) {
  if (linkToID.IsEmpty()) return 0;
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  if (!job) return 0;
  for (const CQZLinkTO& link : job->GetLinkListTO().GetLinkTOs())
    if (link.GetServerLinkToID() == linkToID) return 1;
  return 0;
}

// A script's job link: the frame's existing link becomes the placement of the
// job in the frame's managed layout. A layout whose job nobody knows could
// not record the link, so nothing is placed then.
int16 CQZJobsModel::CreateLinkForFrame(const PMString& jobID, IDataBase* db, UID frame) {
  ModelLogInfo(ClassName(), "CreateLinkForFrame", PMString());
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!documents || !utils || !db || frame == kInvalidUID) return 0;
  const UIDRef item(db, frame);
  if (!documents->GetLinkFromItemRef(item).GetDataBase()) {
    utils->SetErrorCode(kQZMCreateJobLinkError);
    return 0;
  }
  if (!ReadJob(jobID, kTrue)) return 0;
  const UIDRef document = documents->GetDocRefOfItem(item);
  if (!document.GetDataBase()) return 0;
  const PMString layoutJobID = documents->GetItemJobID(document);
  if (layoutJobID.IsEmpty() || !ReadJob(layoutJobID, kTrue)) return 0;
  K2Vector<PMString> jobIDs;
  jobIDs.push_back(jobID);
  UIDList frames(item);
  // The script learns whether the placement was made, not only asked for.
  return Place(jobIDs, frames, 0, kTrue, 0) == kSuccess ? 1 : 0;
}
