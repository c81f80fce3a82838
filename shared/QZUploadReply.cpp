#include "QZUploadReply.h"

#include <utility>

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

std::string Answer(QZServerReply reply, const PMString& jobID) {
  if (TellFileRefusal(reply, jobID)) return std::string();
  return std::move(reply).Answer();
}

bool TellFileRefusal(const QZServerReply& reply, const PMString& jobID) {
  if (!reply.Refused() || reply.thrown || !IsFileRefusal(reply.text)) return false;
  if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->HandleFileUploadFailure(PMString(reply.text), jobID);
  return true;
}

}  // namespace QZUploadReply
