/*
 * Implements the name lookups on a request and the setters that fill a response. The lookups share
 * one linear search and turn a missing name into "", and each setter writes status, content type
 * and body together, so a handler can finish a reply with one call.
 */
#include "ServerTypes.h"

#include <strings.h>

#include "ServerEnvelope.h"

namespace qzserver {

namespace {

// The first match wins. The pointer refers into the list, and null tells a missing name from one
// present with an empty value, which HasHeader and Param depend on.
const std::string* Find(const NameValueList& list, const std::string& name, bool ignoreCase) {
  for (const auto& item : list) {
    const bool same = ignoreCase ? strcasecmp(item.first.c_str(), name.c_str()) == 0 : item.first == name;
    if (same) return &item.second;
  }
  return nullptr;
}

std::string ValueOrEmpty(const std::string* value) { return value ? *value : std::string(); }

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
  return ValueOrEmpty(Find(headers, name, true));
}

bool RecordedRequest::HasHeader(const std::string& name) const { return Find(headers, name, true) != nullptr; }

std::string RecordedRequest::QueryValue(const std::string& name) const {
  return ValueOrEmpty(Find(queryItems, name, false));
}

std::string RecordedRequest::FormValue(const std::string& name) const {
  return ValueOrEmpty(Find(formItems, name, false));
}

std::string Request::Cookie(const std::string& name) const { return ValueOrEmpty(Find(cookies, name, false)); }

std::string Request::Param(const std::string& name) const {
  // A form item that is present but empty still hides a query item of the same name.
  if (const std::string* value = Find(formItems, name, false)) return *value;
  return QueryValue(name);
}

void Response::SetEnvelope(const Envelope& envelope, int httpStatus) {
  // The HTTP status is separate from the envelope's own success flag: a failed envelope goes out
  // with 200 unless the caller passes another status.
  status = httpStatus;
  contentType = "application/xml; charset=UTF-8";
  body = EnvelopeXml(envelope);
}

void Response::SetStream(uint64_t length, StreamFunction function, const std::string& type, int httpStatus) {
  status = httpStatus;
  contentType = type;
  // With the body empty, Succeeded() is false for a streamed reply, even one with status 200.
  body.clear();
  streamLength = length;
  stream = std::move(function);
}

void Response::SetText(const std::string& text, int httpStatus) {
  status = httpStatus;
  contentType = "text/plain; charset=UTF-8";
  body = text;
}

}  // namespace qzserver
