#pragma once
// The jobs of open documents, and the jobs linked to them, kept consistent
// with the server after something changed: layouts placing a story about to
// be checked out, jobs whose links left a layout, links of deleted jobs,
// out-of-date local copies, documents whose check-out the user lost,
// check-ins that waited in the article queue, a version to view, and a file
// picked as a job's working file. The utility service forwards here with
// itself.
#include "K2Vector.h"
#include "PMString.h"

class CQZJobTO;
class CQZVersionInfoTO;
class IQZJobsController;
class IQZJobsModel;
class IQZUtils;

namespace QZOpenDocumentJobs {

void UpdateLinkedJobs(IQZUtils& utils, const K2Vector<PMString>& jobIDs, IQZJobsController* controller);
void UpdateDeletedLinksJobs(IQZUtils& utils, const CQZJobTO& layoutJob, IQZJobsModel* jobsModel);
void ClearQuzaraLinks(const K2Vector<PMString>& jobIDs);
void RefreshLocalFiles(IQZUtils& utils, const K2Vector<PMString>& jobIDs);
void CheckOpenDocumentJobs();
bool16 VerifyDocumentJob(IQZUtils& utils, const PMString& jobID);
void ProcessPendingCheckIns(IQZUtils& utils);
void VerifyVersionJob(IQZUtils& utils, const CQZVersionInfoTO& version);
bool16 IsValidWorkFile(IQZUtils& utils, const PMString& path, int16* reason);

}  // namespace QZOpenDocumentJobs
