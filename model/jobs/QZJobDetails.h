#pragma once
// Fresh details of jobs from the server, asked in batches.
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"

namespace qzjobs {

constexpr int32 kJobDetailsBatchSize = 75;

// Batch `batch` of the IDs as the request's value: each ID cut at "@",
// non-numeric IDs logged under `className` and skipped, each URL-encoded,
// joined by ",".
PMString GetJobIDsInBatch(const K2Vector<PMString>& jobIDs, int32 batch, const PMString& className);

// The jobs of every batch, in reply order. A batch whose reply is no
// success adds nothing; a failed request throws QuzaraException and drops
// what was gathered.
K2Vector<CQZJobTO> GetJobDetails(const K2Vector<PMString>& jobIDs, const PMString& className);

// How many batches of job details went unanswered since the program started
// (a reply that is no success, a request that failed). An empty answer read
// between two equal counts is the server's word that the jobs do not exist.
uint64 FailedJobDetailBatches();

}  // namespace qzjobs
