#include "QZUploadReply.h"

#include "CQZMXmlUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZServerCodes.h"
#include "QZServices.h"

namespace QZUploadReply {

bool IsFileRefusal(const std::string& reply) {
  // A reply that says it succeeded is not read whole: it may carry a job's
  // long note.
  if (reply.empty() || reply[0] == '{' || CQZMXmlUtils::IsSuccessAsFarAsItsField(reply)) return false;
  return CQZMXmlUtils::GetErrorCode(PMString(reply)) == QZServerCode::kFileRefused;
}

std::string Settle(std::string reply, const PMString& jobID) {
  if (!IsFileRefusal(reply)) return reply;
  if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->HandleFileUploadFailure(PMString(reply), jobID);
  return std::string();
}

std::string Answer(QZServerReply reply, const PMString& jobID) { return Settle(std::move(reply).Answer(), jobID); }

}  // namespace QZUploadReply
