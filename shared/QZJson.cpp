/*
 * Scans a reply's raw bytes for depth before RapidJSON builds a document from them, then picks
 * single values out of the result. Parse has to succeed first; Envelope takes the parsed root, and
 * its result, once checked for null, is what the member readers search. The pointers handed out
 * lead into the document, so they last only while it lives unchanged.
 */
#include "QZJson.h"

#include <rapidjson/error/en.h>

namespace qzjson {

int NestingDepth(const char* data, size_t size) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (inString) {
      // Skips the escaped byte, so the quote in \" does not end the string.
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > deepest) deepest = depth;
        if (deepest > kMaxJsonDepth) return kMaxJsonDepth + 1;
        break;
      case ']':
      case '}':
        // A stray closer cannot push the depth below zero and hide later nesting: "]][" still
        // counts as 1. Refusing such text is left to the parser.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

bool Parse(rapidjson::Document& document, const char* data, size_t size, std::string* error) {
  if (NestingDepth(data, size) > kMaxJsonDepth) {
    document.SetNull();
    if (error) *error = "The reply is nested more than " + std::to_string(kMaxJsonDepth) + " levels deep.";
    return false;
  }
  document.Parse<rapidjson::kParseIterativeFlag>(data, size);
  if (document.HasParseError()) {
    if (error)
      *error = std::string("The reply is no JSON: ") + rapidjson::GetParseError_En(document.GetParseError()) +
               " (offset " + std::to_string(document.GetErrorOffset()) + ").";
    return false;
  }
  return true;
}

const rapidjson::Value* Envelope(const rapidjson::Value& root) {
  if (!root.IsObject()) return nullptr;
  // A "serverResponse" that is present but no object gives null; the root is not used in its
  // place.
  const auto wrapped = root.FindMember("serverResponse");
  const rapidjson::Value* envelope = wrapped != root.MemberEnd() ? &wrapped->value : &root;
  return envelope->IsObject() ? envelope : nullptr;
}

namespace {
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  const auto member = object.FindMember(name);
  return member == object.MemberEnd() ? nullptr : &member->value;
}
}  // namespace

std::string MemberText(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* value = Member(object, name);
  if (!value) return std::string();
  if (value->IsString()) return std::string(value->GetString(), value->GetStringLength());
  if (value->IsBool()) return value->GetBool() ? "true" : "false";
  return std::string();
}

std::string MemberCodeText(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* value = Member(object, name);
  if (!value) return std::string();
  if (value->IsString()) return std::string(value->GetString(), value->GetStringLength());
  // 12 gives "12", but 12.0 is held as a double and gives "".
  if (value->IsInt64()) return std::to_string(value->GetInt64());
  return std::string();
}

}  // namespace qzjson
