#pragma once
// Cancelling the check-out of jobs a model knows.
#include "K2Vector.h"
#include "PMString.h"

class IQZJobsModel;

namespace qzjobs {
// For every listed job the model knows and whose check-out may be
// cancelled: with `onServer` the server gives the job up; with
// `closeDocuments` its open document closes without saving. The number of
// jobs aborted. A failed request goes to the exception handler and that job
// does not count.
int32 AbortCheckout(IQZJobsModel& model, const K2Vector<PMString>& jobIDs, int16 onServer, int16 closeDocuments);
}  // namespace qzjobs
