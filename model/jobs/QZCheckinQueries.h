#pragma once
// Questions about jobs outside any jobs panel: a job's latest state on the
// server before it is checked in, and the jobs newly assigned to the user.
// Transport failures pass to the caller as QuzaraException.
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"

namespace QZCheckinQueries {

// A new record of the job as the server holds it (the caller owns it), or
// none when the server does not say success or lists no job.
K2Vector<CQZJobTO*> GetLatestJobTOFromServer(const PMString& jobID);
// The same as a value: an empty record (empty job ID) when there is none.
CQZJobTO ValidateCanCheckin(const PMString& jobID);
// The jobs assigned to the user after `afterTimeMs` (ms since 1970); none,
// and the reply logged, when the server does not say success.
K2Vector<CQZJobTO> GetNewJobAssignments(int64 afterTimeMs);

}  // namespace QZCheckinQueries
