#pragma once
// The utility service's share of the job files: the jobs the user holds and
// a refresh of jobs from the server.
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"

namespace QZJobFiles {

// The jobs the server says the user holds; empty when it could not say.
K2Vector<CQZJobTO> GetCheckedOutJobs();
// Fetches the jobs' details and puts them into the workspace jobs model.
void FetchJobsAndUpdate(const K2Vector<PMString>& jobIDs, int16 flag);

}  // namespace QZJobFiles
