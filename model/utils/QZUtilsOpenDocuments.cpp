// The jobs of open documents and the jobs linked to them, kept consistent
// with the server: forwarded to the documents area.
#include "CQZVersionInfoTO.h"
#include "QZOpenDocumentJobs.h"
#include "QZUtils.h"

// Hands each call straight to a function of QZOpenDocumentJobs, which does the work and gives the
// result; nothing is checked or logged on the way. Where a call passes *this, that function can
// call back into the utility service; ClearQuzaraLinks and CheckOpenDocumentJobs get no service to
// call.
void QZUtils::UpdateLinkedJobs(const K2Vector<PMString>& jobIDs, IQZJobsController* controller) {
  QZOpenDocumentJobs::UpdateLinkedJobs(*this, jobIDs, controller);
}
void QZUtils::UpdateDeletedLinksJobs(const CQZJobTO& layoutJob, IQZJobsModel* jobsModel) {
  QZOpenDocumentJobs::UpdateDeletedLinksJobs(*this, layoutJob, jobsModel);
}
void QZUtils::ClearQuzaraLinks(const K2Vector<PMString>& jobIDs) { QZOpenDocumentJobs::ClearQuzaraLinks(jobIDs); }
void QZUtils::RefreshLocalFiles(const K2Vector<PMString>& jobIDs) { QZOpenDocumentJobs::RefreshLocalFiles(*this, jobIDs); }
void QZUtils::CheckOpenDocumentJobs() { QZOpenDocumentJobs::CheckOpenDocumentJobs(); }
bool16 QZUtils::VerifyDocumentJob(const PMString& jobID) { return QZOpenDocumentJobs::VerifyDocumentJob(*this, jobID); }
void QZUtils::ProcessPendingCheckIns() { QZOpenDocumentJobs::ProcessPendingCheckIns(*this); }
void QZUtils::VerifyVersionJob(const CQZVersionInfoTO& version) { QZOpenDocumentJobs::VerifyVersionJob(*this, version); }
// The reason pointer is passed on unchecked, so the documents area alone decides whether it may be
// null.
bool16 QZUtils::IsValidWorkFile(const PMString& path, int16* reason) {
  return QZOpenDocumentJobs::IsValidWorkFile(*this, path, reason);
}
