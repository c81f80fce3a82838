#pragma once
// The one way the plug-ins parse a server's JSON reply. A reply nested deeper
// than kMaxJsonDepth arrays and objects is refused before it is parsed:
// nothing that walks the document afterwards (a job's children are read
// recursively) can run out of stack on it, and RapidJSON's own parse is the
// iterative one, which never recurses.
#include <rapidjson/document.h>

#include <cstddef>
#include <string>

namespace qzjson {

constexpr int kMaxJsonDepth = 256;

// The deepest nesting of arrays and objects in `data` (strings skipped), or
// kMaxJsonDepth + 1 as soon as it goes beyond the limit.
int NestingDepth(const char* data, size_t size);

// Parses `data` into `document`. False when the text is no JSON or nests too
// deeply; `error` (when given) then says which, in words for the log.
bool Parse(rapidjson::Document& document, const char* data, size_t size, std::string* error = nullptr);
inline bool Parse(rapidjson::Document& document, const std::string& text, std::string* error = nullptr) {
  return Parse(document, text.data(), text.size(), error);
}

// The server's envelope in a parsed reply: the object the root wraps as
// "serverResponse", or else the root itself. Chosen by the reply's
// structure, so a root-level reply whose message mentions the word is not
// misread. Null when the envelope is no object.
const rapidjson::Value* Envelope(const rapidjson::Value& root);

// A member of `object` as text: strings as they are, booleans as "true" or
// "false"; "" for anything else or a missing member.
std::string MemberText(const rapidjson::Value& object, const char* name);

// A code member of `object` as text (servers send "errCode" either way): a
// string as it is, an integer in decimal; "" for anything else.
std::string MemberCodeText(const rapidjson::Value& object, const char* name);

}  // namespace qzjson
