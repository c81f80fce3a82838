/*
 * Turns an Envelope into reply XML by joining strings in a fixed element order. Failed replies
 * take the same path as successful ones, so both have the same elements.
 */
#include "ServerEnvelope.h"

namespace qzserver {

std::string XmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Each input character is looked at once, so the ampersands written here are not escaped
    // again: a<b becomes a&lt;b.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: {
        // Where char is signed, UTF-8 bytes such as 0xC3 are negative and would be dropped as
        // control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
        out += c;
      }
    }
  }
  return out;
}

std::string EnvelopeXml(const Envelope& envelope) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  xml += "<ServerResponse><success>";
  xml += envelope.success ? "true" : "false";
  xml += "</success><message>" + XmlEscape(envelope.message) + "</message>";
  xml += "<details>" + XmlEscape(envelope.details) + "</details>";
  xml += "<queryContext>" + XmlEscape(envelope.queryContext) + "</queryContext>";
  // Whoever fills the result list must have escaped the text inside it.
  xml += "<resultList>" + envelope.resultList + "</resultList>";
  xml += "<errCode>" + std::to_string(envelope.errCode) + "</errCode></ServerResponse>";
  return xml;
}

std::string ErrorEnvelopeXml(int errCode, const std::string& message) {
  Envelope envelope;
  envelope.success = false;
  envelope.message = message;
  envelope.errCode = errCode;
  return EnvelopeXml(envelope);
}

}  // namespace qzserver
