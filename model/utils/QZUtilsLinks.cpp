// The utility service's link operations, forwarded to the workspace's jobs
// model.
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IQZJobsModel.h"
#include "ModelLog.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

// Passes link work to the jobs model of the session workspace, queried anew in each call and
// released by its InterfacePtr; without a model no link work is done. The open-documents pass goes
// through the single-document call, once for each document in the list.
void QZUtils::UpdateJobLinks(const PMString& jobID, const K2Vector<CQZLinkTO>& links) {
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (model) model->UpdateJobLinkList(jobID, K2Vector<CQZLinkTO>(links));
}

void QZUtils::InterrogateLinks(IDataBase* db, UID document) {
  ModelLogInfo(ClassName(), "InterrogateLinks", PMString());
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (model) model->InterrogateLinks(db, document);
}

void QZUtils::InterrogateOpenDocsLinks() {
  ModelLogInfo(ClassName(), "InterrogateOpenDocsLinks", PMString());
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  if (!documents) return;
  // The count is read again on each pass, so the bound follows the list if its length changes.
  for (int32 i = 0; i < documents->GetDocCount(); ++i) {
    const UIDRef doc = documents->GetNthDoc(i);
    InterrogateLinks(doc.GetDataBase(), doc.GetUID());
  }
}
