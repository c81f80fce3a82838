#include "QZReadBack.h"

#include "CQZMXmlUtils.h"

namespace qzjobs {

bool MayStillComeAbout(const PMString& failure) {
  const int32 code = CQZMXmlUtils::GetErrorCode(failure);
  if (code == 502 || code == 503 || code == 504) return true;
  // The transport's message is its key, translated where it was made.
  const char* const kTimedOut = "0x1a4f00kQZMServerTimedOutErrorKey";
  const PMString message = CQZMXmlUtils::GetMessage(failure);
  return message == PMString(kTimedOut) || message == HostStrings::Translate(PMString(kTimedOut));
}

bool IsServerRefusal(const PMString& reply) {
  return CQZMXmlUtils::IsValidXML(reply) && CQZMXmlUtils::GetErrorCode(reply) >= 1;
}

}  // namespace qzjobs
