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

}  // namespace qzjson
