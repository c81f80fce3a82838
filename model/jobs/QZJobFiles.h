#pragma once
// The utility service's share of the job files: the jobs the user holds, a
// refresh of jobs from the server, the lists of jobs to be opened as
// read-only copies.
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"

namespace QZJobFiles {

// The jobs the server says the user holds; empty when it could not say.
K2Vector<CQZJobTO> GetCheckedOutJobs();
// Fetches the jobs' details and puts them into the workspace jobs model.
void FetchJobsAndUpdate(const K2Vector<PMString>& jobIDs, int16 flag);

// The read-only lists on the session workspace; each logs its answer.
void AddToOpenReadOnlyJobs(const PMString& jobID);
void AddToOpenReadOnlyVersionJobs(const PMString& jobID);
bool16 IsOpenReadOnly(const PMString& jobID);
bool16 IsOpenReadOnlyPrevVersion(const PMString& jobID);
void RemoveFromOpenReadOnlyJobs(const PMString& jobID);
void RemoveFromOpenReadOnlyPrevVersionJobs(const PMString& jobID);
void ClearOpenReadOnlyJobs();

}  // namespace QZJobFiles
