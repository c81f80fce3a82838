// Check-in questions and upload replies of the utility service: the jobs
// area answers them.
#include "QZCheckinQueries.h"
#include "QZUploadFailures.h"
#include "QZUtils.h"

// Passes each call with its arguments and result unchanged to the static functions of
// QZUploadFailures (failed replies, empty files, the text for an aborted check-in) or
// QZCheckinQueries (job look-ups). No state is kept here, so the calls need no order among
// themselves.
bool16 QZUtils::HandleFileUploadFailure(const PMString& reply, const PMString& jobID) {
  return QZUploadFailures::HandleFileUploadFailure(reply, jobID);
}
void QZUtils::ShowZeroFileSizeMessage(const PMString& jobID) { QZUploadFailures::ShowZeroFileSizeMessage(jobID); }
PMString QZUtils::BuildCheckinAbortedMessage(int32 failedIndex, const K2Vector<PMString>& jobIDs,
                                             const std::exception& error) {
  return QZUploadFailures::BuildCheckinAbortedMessage(failedIndex, jobIDs, error);
}
// The pointers reach the caller just as the query returns them: nothing is copied or freed here,
// unlike the by-value results below.
K2Vector<CQZJobTO*> QZUtils::GetLatestJobTOFromServer(const PMString& jobID) {
  return QZCheckinQueries::GetLatestJobTOFromServer(jobID);
}
CQZJobTO QZUtils::ValidateCanCheckin(const PMString& jobID) { return QZCheckinQueries::ValidateCanCheckin(jobID); }
K2Vector<CQZJobTO> QZUtils::GetNewJobAssignments(int64 afterTimeMs) {
  return QZCheckinQueries::GetNewJobAssignments(afterTimeMs);
}
