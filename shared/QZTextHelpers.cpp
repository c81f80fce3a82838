#include "QZTextHelpers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

PMString LowerCased(const PMString& text) {
  PMString lower(text);
  lower.ToLower();
  return lower;
}

}  // namespace

namespace qz {

PMString GetAsString(int32 value) {
  PMString text;
  text.AppendNumber(value);
  return text;
}

PMString ConvertInt64ToString(int64 value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
  return PMString(buffer);
}

int64 ConvertStringToInt64(const PMString& text) {
  if (text.IsEmpty()) return 0;
  const std::string bytes = text.GetPlatformString();
  return static_cast<int64>(std::strtoll(bytes.c_str(), nullptr, 0));
}

uint64 ConvertStringToUInt64(const PMString& text) {
  if (text.IsEmpty()) return 0;
  const std::string bytes = text.GetPlatformString();
  return static_cast<uint64>(std::strtoull(bytes.c_str(), nullptr, 0));
}

PMString GetBoolAsString(bool16 value) { return PMString(value ? "True" : "False"); }

PMString GetRealAsString(const PMReal& value) {
  std::string text;
  AppendRealAsString(text, value);
  return PMString(text);
}

void AppendRealAsString(std::string& utf8, const PMReal& value) {
  // The shortest text that reads back as the value, as the host's strings
  // write it; they also name the values that are no number.
  const double v = value.GetValue();
  const size_t start = utf8.size();
  if (std::isfinite(v)) {
    char digits[400];  // the largest double needs 309 digits
    utf8.append(digits, std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed).ptr);
  } else {
    PMString text;
    text.AppendNumber(value, -1, kFalse, kFalse);
    utf8 += text.GetUTF8String();
  }
  // A point in the bytes before the number is not its own.
  if (utf8.find('.', start + 1) == std::string::npos) utf8 += ".0";
}

bool16 IsNumeric(const PMString& text) {
  for (char16_t unit : text.GetUTF16())
    if (unit < u'0' || unit > u'9') return kFalse;
  return kTrue;
}

bool16 IsWordFile(const PMString& fileName) {
  const PMString name = LowerCased(fileName);
  return name.Contains(".docx") || name.Contains(".doc") || name.Contains(".rtf") || name.Contains(".xlsx")
             ? kTrue
             : kFalse;
}

bool16 IsDocxFile(const PMString& fileName) { return LowerCased(fileName).Contains(".docx"); }

}  // namespace qz
