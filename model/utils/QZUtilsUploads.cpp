// Upload replies of the utility service: the jobs area answers them.
#include "QZUploadFailures.h"
#include "QZUtils.h"

bool16 QZUtils::HandleFileUploadFailure(const PMString& reply, const PMString& jobID) {
  return QZUploadFailures::HandleFileUploadFailure(reply, jobID);
}
