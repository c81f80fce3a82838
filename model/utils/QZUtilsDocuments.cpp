// The utility service's document operations: finding the open document of a
// file, and the ICML export of a job.
#include "CQZJobTO.h"
#include "IDocumentList.h"
#include "QZUtils.h"

UIDRef QZUtils::GetDocumentByPath(const PMString& path) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  if (!documents || path.IsEmpty()) return kInvalidUIDRef;
  return documents->FindDoc(IDFile(path));
}

bool16 QZUtils::ConvertToICML(CQZJobTO& job, PMString& icmlPath) {
  // The mark stays for the caller to clear once the new story is in.
  fReplacingJobID = job.GetJobID();
  return job.ExportToICML(icmlPath) ? kTrue : kFalse;
}
