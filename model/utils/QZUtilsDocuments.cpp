// The utility service's document operations: finding the open document of a
// file, the workspace's display setting, and the ICML export of a job.
#include "CQZJobTO.h"
#include "IDocumentList.h"
#include "IHostSettings.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

UIDRef QZUtils::GetDocumentByPath(const PMString& path) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  if (!documents || path.IsEmpty()) return kInvalidUIDRef;
  return documents->FindDoc(IDFile(path));
}

int32 QZUtils::GetAppPreferenceValue() {
  InterfacePtr<IDisplaySetting> display(QueryWorkspaceData<IDisplaySetting>(IID_IDISPLAYSETTING));
  return display ? display->GetActiveDisplaySetID() : 0;
}

void QZUtils::SetActiveDisplaySetID(int32 id) {
  InterfacePtr<IDisplaySetting> display(QueryWorkspaceData<IDisplaySetting>(IID_IDISPLAYSETTING));
  if (display) display->SetActiveDisplaySetID(id);
}

bool16 QZUtils::ConvertToICML(CQZJobTO& job, PMString& icmlPath) {
  // The mark stays for the caller to clear once the new story is in.
  fReplacingJobID = job.GetJobID();
  return job.ExportToICML(icmlPath) ? kTrue : kFalse;
}
