#include "QZPlacedICMLJobs.h"

#include <functional>
#include <memory>
#include <set>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZMDocumentLinks.h"
#include "ComponentModel.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUIFacade.h"
#include "IQZUtils.h"
#include "IDataBase.h"
#include "IStory.h"
#include "ModelLog.h"
#include "QZLabelKeys.h"
#include "QZLabels.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"

namespace QZPlacedICMLJobs {

namespace {

const PMString kClassName("17CQZMDocumentUtils");

using Keep = std::function<bool(const CQZJobTO& placed, const PMString& layoutJobID)>;

// The placed jobs are the distinct job IDs of the layout's links that carry
// a link-to ID; the set keeps them in ascending order.
std::set<PMString> PlacedJobIDs(const UIDRef& layout) {
  std::set<PMString> placed;
  const UIDList links = QZDocumentLinks::AllLinks(layout);
  for (int32 i = 0; i < links.Length(); ++i) {
    const PMString jobID = QZLabels::Read(links.GetRef(i), QZLabelKeys::kJobID);
    if (!jobID.IsEmpty() && !QZLabels::Read(links.GetRef(i), QZLabelKeys::kLinkToID).IsEmpty()) placed.insert(jobID);
  }
  return placed;
}

K2Vector<PMString> Select(const char* method, const UIDRef& layout, const Keep& keep) {
  ModelLogInfo(kClassName, method, PMString());
  K2Vector<PMString> jobs;
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!model) return jobs;
  const PMString layoutJobID = QZLabels::Read(layout, QZLabelKeys::kJobID);
  if (layoutJobID.IsEmpty()) return jobs;
  const std::unique_ptr<CQZJobTO> layoutJob(IQZJobsModel::Known(model->FindJob(layoutJobID)));
  if (!layoutJob) return jobs;
  for (const PMString& jobID : PlacedJobIDs(layout)) {
    const std::unique_ptr<CQZJobTO> placed(IQZJobsModel::Known(model->FindJob(jobID)));
    // Only the exact extension "icml" makes a story job.
    if (!placed || !CJobFileManager::IsInCopyFile(placed->GetTrueFileName())) continue;
    if (keep(*placed, layoutJobID)) jobs.push_back(jobID);
  }
  return jobs;
}

}  // namespace

// Only stories checked out through this layout go in with it: a story the
// user checked out on its own is checked in on its own.
K2Vector<PMString> ForCheckIn(const UIDRef& layout) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return Select("GetPlacedICMLJobsForCheckIn", layout, [&](const CQZJobTO& placed, const PMString& layoutJobID) {
    const PMString context = placed.GetCheckoutContext();
    return utils && placed.CanCheckIn() && !context.IsEmpty() && utils->HasContext(layoutJobID, context);
  });
}

K2Vector<PMString> ForCheckOut(const UIDRef& layout) {
  return Select("GetPlacedICMLJobsForCheckOut", layout,
                [](const CQZJobTO& placed, const PMString&) { return placed.CanCheckout() != kFalse; });
}

K2Vector<PMString> ForSaveVersion(const UIDRef& layout) {
  return Select("GetPlacedICMLJobsForSaveVersion", layout,
                [](const CQZJobTO& placed, const PMString&) { return placed.CanSaveVersion() != kFalse; });
}

void AddPlacedICMLJobs(K2Vector<PMString>& jobIDs) {
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  if (!docs) return;
  // Only the layouts given are searched, not the stories appended.
  const K2Vector<PMString> given = jobIDs;
  for (const PMString& jobID : given) {
    const UIDRef layout = docs->GetJobDocRef(jobID, kTrue);
    if (!layout.GetDataBase()) continue;
    for (const PMString& placed : ForSaveVersion(layout)) jobIDs.push_back(placed);
  }
}

void PrepareForCheckInAllICMLJobs(const UIDRef& layout) {
  ModelLogInfo(kClassName, "PrepareForCheckInAllICMLJobs", PMString());
  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(layout);
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  if (!stories || !ui) return;
  // From the end, so that dropping a story leaves the ones still to ask
  // where they were.
  for (int32 i = stories->GetUIDListLength() - 1; i >= 0; --i) {
    const UIDRef story = stories->GetNthUIDRef(i);
    if (!ui->CanCheckinStory(story)) stories->RemoveUID(story.GetUID());
  }
}

}  // namespace QZPlacedICMLJobs
