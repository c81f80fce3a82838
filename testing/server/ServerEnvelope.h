#pragma once
// The server's reply envelope ("ServerResponse") and XML text escaping.
#include <string>

namespace qzserver {

struct Envelope {
  bool success = true;
  std::string message;
  std::string details;
  std::string queryContext;
  std::string resultList;  // raw XML, inserted as it is
  int errCode = 0;
};

// The envelope as a complete XML document with its declaration.
std::string EnvelopeXml(const Envelope& envelope);

// A failed reply: success false, the message, empty details and result list.
std::string ErrorEnvelopeXml(int errCode, const std::string& message);

// Escapes the five XML special characters and drops the control characters
// that XML 1.0 cannot hold, so any text yields a well-formed element.
std::string XmlEscape(const std::string& text);

}  // namespace qzserver
