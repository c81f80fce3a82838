// The jobs model's job links in frames: a link taken out of a layout job,
// the frames a job may be placed into, a job's links by link-to ID.
#include "CQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "QZJobLinkRemoval.h"
#include "QZServices.h"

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
  const CQZJobTO* job = LookUpJob(jobID, kTrue);
  if (!job) return 0;
  for (const CQZLinkTO& link : job->GetLinkListTO().GetLinkTOs())
    if (link.GetServerLinkToID() == linkToID) return 1;
  return 0;
}
