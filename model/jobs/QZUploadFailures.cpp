#include "QZUploadFailures.h"

#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "UtilsBoss.h"

namespace QZUploadFailures {

namespace {
// The background message dialog of the UI plug-in.
constexpr int32 kBackgroundMessageDialog = 40400;
}  // namespace

bool16 HandleFileUploadFailure(const PMString& reply, const PMString& jobID) {
  InterfacePtr<IQZUtils> utils(UtilsBoss::Query<IQZUtils>(IID_IQZUTILS));
  if (!utils) return kFalse;
  utils->CreateServerResponseData(reply, IID_IQZSERVERERRORRESPONSEDATA);
  if (utils->GetServerErrorCode(IID_IQZSERVERERRORRESPONSEDATA) != kFileRefusedErrorCode) return kFalse;
  PMString message("0x1a4f00kQZMFileUploadFailedMsgKey", PMString::kTranslateDuringCall);
  message = utils->ReplaceFirst(message, "%jobname%", utils->GetJobName(jobID));
  utils->ShowBackgroundMessage(message, PMString(), kBackgroundMessageDialog);
  return kTrue;
}

}  // namespace QZUploadFailures
