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

std::string Reply(QZServerReply reply) {
  if (reply.thrown && reply.NotSent()) throw QZNotSentException(std::move(reply.text));
  if (reply.thrown) throw QuzaraException(std::move(reply.text));
  return std::move(reply.text);
}

std::string Answer(QZServerReply reply, const PMString& jobID) { return Settle(Reply(std::move(reply)), jobID); }

}  // namespace QZUploadReply
