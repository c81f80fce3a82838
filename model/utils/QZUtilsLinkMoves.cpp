// The utility service's moves of a placed link between jobs: a link the
// document already shows becomes the placement of a job, and a placement
// leaving its layout is told to the jobs model.
#include <memory>

#include "CQZJobTO.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "QZServices.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

// Only a link nobody manages yet is taken over: one that already places a
// job stays that job's.
void QZUtils::MoveLinkToJob(const PMString& jobID, const PMString& linkName, IDataBase* db, UID document) {
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (!documents) return;
  const UIDRef given(db, document);
  const UIDRef doc = db && document != kInvalidUID ? given : documents->GetFrontDocRef();
  const PMString layoutJobID = documents->GetItemJobID(doc);
  const UIDRef link = documents->GetMatchingLink(doc, linkName, 1);
  if (!link.GetDataBase()) return;
  InterfacePtr<IQZJobsModel> model(GetJobsModel(-1));
  if (!model) return;
  const std::unique_ptr<CQZJobTO> layout(IQZJobsModel::Known(model->FindJob(layoutJobID)));
  const std::unique_ptr<CQZJobTO> target(IQZJobsModel::Known(model->FindJob(jobID)));
  if (!layout || !target) return;
  layout->AddLinkAndScriptTags(*target, link);
  // The lookup gave a copy: the model's record takes the new link record.
  model->UpdateJobLinkList(layoutJobID, layout->GetLinkListTO().GetLinkTOs());
  Broadcast(-1, K2Vector<CQZJobTO>{*layout, *target});
}

void QZUtils::RemoveJobLink(IDataBase* db, UID item) {
  if (InterfacePtr<IQZJobsModel> model = QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL))
    model->ProcessRemoveJobLink(db, item);
}
