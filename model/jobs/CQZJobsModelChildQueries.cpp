// The jobs model's questions asked before a check-out or an open: whether a
// child job or a job's children can be checked out, which InCopy children
// go with an article, whose working file can be opened, and the jobs of the
// other open layouts.
#include <memory>

#include "CQZJobsModel.h"
#include "IDocumentList.h"
#include "IQZMDocumentUtils.h"
#include "QZServices.h"

// The server's word, not the list's: a child another user took since the
// list was fetched cannot be checked out.
bool16 CQZJobsModel::CanCheckOutChildJob(const PMString& jobID) {
  InterfacePtr<IQZJobsController> controller(QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  if (!controller) return kFalse;
  const std::unique_ptr<CQZJobTO> fresh(controller->GetJobDetails(jobID, kFalse));
  return fresh && fresh->CanCheckout() ? kTrue : kFalse;
}

// The children are loaded into a copy: the model's record keeps the state
// its panel shows.
bool16 CQZJobsModel::CanCheckoutChildren(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  if (!job) return kFalse;
  CQZJobTO copy(*job);
  copy.ProcessSubJobs();
  return copy.CanCheckoutChildren();
}

K2Vector<PMString> CQZJobsModel::GetInCopyChildJobsToCheckOut(const PMString& jobID) {
  K2Vector<PMString> ids;
  for (const PMString& childID : GetChildrenJobIDs(jobID)) {
    const CQZJobTO* child = ReadJob(childID, kTrue);
    if (child && child->CanCheckout() && CJobFileManager::IsInCopyFile(child->GetWorkFile())) ids.push_back(childID);
  }
  return ids;
}

int32 CQZJobsModel::CanOpenWorkingFile(const K2Vector<PMString>& jobIDs) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  int32 count = 0;
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = ReadJob(id, kTrue);
    if (job && job->CanOpenWorkingFile() && !(utils && utils->IsJobDownloading(id))) ++count;
  }
  return count;
}

K2Vector<CQZJobTO> CQZJobsModel::GetOpenLayoutJobs() {
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  return GetOpenLayoutJobs(documents ? documents->GetFrontDocJobID() : PMString());
}

// A read-only copy is no layout the user works on, and a document outside
// the job folders is no job's working file, whatever its label says.
K2Vector<CQZJobTO> CQZJobsModel::GetOpenLayoutJobs(const PMString& jobIDToLeaveOut) {
  ModelLogInfo(ClassName(), "GetOpenLayoutJobIDs", PMString());
  K2Vector<CQZJobTO> jobs;
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IDocumentList> open = QueryDocumentList();
  if (!documents || !open) return jobs;
  for (int32 i = 0; i < open->GetDocCount(); ++i) {
    const UIDRef doc = open->GetNthDoc(i);
    const IDFile file = documents->GetDocFile(doc);
    if (documents->HasReadOnlyTag(doc) || CJobFileManager::IsReadOnlyFile(file)) continue;
    if (!documents->HasJobIDTag(doc)) continue;
    const PMString id = documents->GetItemJobID(doc);
    if (id.IsEmpty() || CJobFileManager::GetJobIDFromFile(file).IsEmpty() || id == jobIDToLeaveOut) continue;
    if (const CQZJobTO* job = ReadJob(id, kTrue)) jobs.push_back(*job);
  }
  return jobs;
}
