// The remarks of job revisions and the job log, forwarded to the documents
// area; the remarks palette's own XML comes from the UI plug-in.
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
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  return ui ? ui->GetRemarksXML(jobID) : PMString();
}
bool16 QZUtils::ProcessJobLog(const PMString& jobID, const PMString& action, const K2Vector<PMString>& params) {
  return QZRemarksRequests::ProcessJobLog(GetUserID(), jobID, action, params);
}
