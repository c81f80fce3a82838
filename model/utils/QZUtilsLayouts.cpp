// The utility service's layout documents of jobs and page geometry: the
// documents area answers, this service logs.
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZLayoutDocuments.h"
#include "QZServices.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

// The answer is fetched once and kept, so the log and the caller get the same value. CanEditJobs
// asks this job by job up to the first layout, and each question writes a log entry.
bool16 QZUtils::IsLayoutJob(const PMString& jobID) {
  const bool16 result = QZLayoutDocuments::IsLayoutJob(jobID);
  ModelLogInfo(ClassName(), "IsLayoutJob", GetBoolAsString(result));
  return result;
}

bool16 QZUtils::IsLayoutOpen(const PMString& jobID) {
  const bool16 result = QZLayoutDocuments::IsLayoutOpen(jobID);
  ModelLogInfo(ClassName(), "IsLayoutOpen", GetBoolAsString(result));
  return result;
}

// Logged before and after the call: a first entry with no second one shows that opening did not
// return normally.
bool16 QZUtils::OpenLayout(const PMString& jobID, int16 reportErrors) {
  ModelLogInfo(ClassName(), "OpenLayout", PMString());
  const bool16 result = QZLayoutDocuments::OpenLayout(jobID, reportErrors);
  ModelLogInfo(ClassName(), "OpenLayout", GetBoolAsString(result));
  return result;
}

void QZUtils::BringLayoutToFront(const PMString& jobID) {
  ModelLogInfo(ClassName(), "BringLayoutToFront", PMString());
  QZLayoutDocuments::BringLayoutToFront(jobID);
}

void QZUtils::CloseDocument(const PMString& jobID) {
  ModelLogInfo(ClassName(), "CloseDocument", PMString());
  QZLayoutDocuments::CloseJobDocument(jobID, kFalse);
}

// Hands the whole list over in one call instead of looping over CloseDocument, so this service
// writes no log entry per job.
void QZUtils::CloseDocuments(const K2Vector<PMString>& jobIDs) { QZLayoutDocuments::CloseLayoutDocuments(jobIDs); }

void QZUtils::SaveLayoutJobs(const K2Vector<PMString>& jobIDs) { QZLayoutDocuments::SaveLayoutJobs(jobIDs); }

K2Vector<CQZReferenceTO> QZUtils::GetValidLayouts(const PMString& jobID) {
  return QZLayoutDocuments::GetValidLayouts(jobID);
}

bool16 QZUtils::IsStoryJobWithoutValidLayouts(const PMString& jobID) {
  return QZLayoutDocuments::IsStoryJobWithoutValidLayouts(jobID);
}

bool16 QZUtils::IsJobWithValidLayouts(const PMString& jobID) { return QZLayoutDocuments::IsJobWithValidLayouts(jobID); }

// Answers no when the front document yields no job ID or the workspace has no jobs model;
// otherwise one modified job in the fetched list is enough for a yes.
bool16 QZUtils::IsFrontDocumentJobModified() {
  const PMString jobID = QZLayoutDocuments::GetWritableFrontDocJobID();
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (jobID.IsEmpty() || !model) return kFalse;
  return model->FetchModfiedJobs(jobID).empty() ? kFalse : kTrue;
}

// Sends the same message twice, first with an empty text and then with the front document's job
// ID. Without the document utilities that ID is empty, yet both broadcasts still go out.
void QZUtils::HandleUndoRedo() {
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  // Read before the first broadcast, so a listener that brings another document to the front
  // cannot change the ID the second one carries.
  const PMString frontJobID = documents ? documents->GetItemJobID(documents->GetFrontDocRef()) : PMString();
  Broadcast(kQZMDocumentJobsChangedMsg, PMString());
  BroadcastWithData(frontJobID, kQZMDocumentJobsChangedMsg);
}

int32 QZUtils::GetDocumentPageIndex(IDataBase* db, UID page) { return QZLayoutDocuments::GetDocumentPageIndex(db, page); }

// Takes no database, unlike GetDocumentPageIndex, so the caller cannot choose the document here.
UIDRef QZUtils::GetDocumentPageRef(int32 index) { return QZLayoutDocuments::GetDocumentPageRef(index); }

int32 QZUtils::GetPageIndexOfItem(IDataBase* db, UID spread, const PMPoint& pasteboardPoint) {
  return QZLayoutDocuments::GetPageIndexOfItem(db, spread, pasteboardPoint);
}

// Expects the document's UID, where GetPageIndexOfItem and GetPageItemPosition expect the
// spread's. Both are plain UIDs, so the compiler does not notice a mix-up.
PMPoint QZUtils::GetPagePoint(IDataBase* db, UID document, const PMPoint& pasteboardPoint, int32 pageIndex) {
  return QZLayoutDocuments::GetPagePoint(db, document, pasteboardPoint, pageIndex);
}

PMPoint QZUtils::GetPageItemPosition(IDataBase* db, UID spread, const PMPoint& pasteboardPoint) {
  return QZLayoutDocuments::GetPageItemPosition(db, spread, pasteboardPoint);
}
