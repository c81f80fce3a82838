// The remarks of job revisions and the job log, forwarded to the documents
// area; the updated-remarks XML comes through the UI plug-in, or straight
// from the remarks utility when no UI is loaded.
#include "IDocumentList.h"
#include "IQZRemarksUtil.h"
#include "IQZUIFacade.h"
#include "QZRemarksRequests.h"
#include "QZServices.h"
#include "QZUtils.h"

PMString QZUtils::SaveRemarks(const PMString& jobID, const CQZRemarkListTO& remarks) {
  return QZRemarksRequests::SaveRemarks(jobID, remarks);
}
CQZRemarkListTO QZUtils::GetRemarks(const PMString& jobID, const PMString& revisionID) {
  return QZRemarksRequests::GetRemarks(jobID, revisionID);
}
CQZRemarkListTO QZUtils::BuildRemarkList(const PMString& xml) { return QZRemarksRequests::BuildRemarkList(xml); }
PMString QZUtils::GetRemarksXML(const PMString& jobID) {
  if (InterfacePtr<IQZUIFacade> ui = QZServices::UIFacade()) return ui->GetRemarksXML(jobID);
  InterfacePtr<IQZRemarksUtil> remarks = UtilsBoss::Query<IQZRemarksUtil>();
  return remarks ? remarks->GetRemarksXML(jobID) : PMString();
}
void QZUtils::RefreshOpenDocs() {
  InterfacePtr<IQZRemarksUtil> remarks = UtilsBoss::Query<IQZRemarksUtil>();
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  if (remarks && documents) {
    for (int32 i = 0; i < documents->GetDocCount(); ++i) {
      const UIDRef doc = documents->GetNthDoc(i);
      remarks->RefreshRemarks(doc.GetDataBase(), doc.GetUID());
    }
  }
  InvalidateOpenDocs();
}
bool16 QZUtils::ProcessJobLog(const PMString& jobID, const PMString& action, const K2Vector<PMString>& params) {
  return QZRemarksRequests::ProcessJobLog(GetUserID(), jobID, action, params);
}
