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
  std::string text = std::move(reply).Answer();
  if (!IsFileRefusal(text)) return text;
  if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->HandleFileUploadFailure(PMString(text), jobID);
  return std::string();
}

}  // namespace QZUploadReply
