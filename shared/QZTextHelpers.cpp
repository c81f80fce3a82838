/*
 * Converts numbers and flags to text and back, and judges file names, without keeping state. The
 * real-number functions are layered: GetRealAsString calls AppendRealAsString, which has
 * WriteRealAsString fill a stack buffer, so all three give the same digits.
 */
#include "QZTextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

PMString QZTextHelpersLowerCased(const PMString& text) {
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
  // Base 0 lets the prefix choose: "0x1F" gives 31, "010" gives 8 and "10" gives 10. Text that
  // starts with no number gives 0, and one out of range gives the nearest int64 limit.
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
  char digits[kRealTextRoom];
  utf8.append(digits, WriteRealAsString(digits, value));
}

char* WriteRealAsString(char* digits, const PMReal& value) {
  // The shortest text that reads back as the value, as the host's strings
  // write it; they also name the values that are no number. Room is kept
  // for the ".0".
  const double v = value.GetValue();
  char* end = digits;
  if (std::isfinite(v)) {
    // Fixed format never writes an exponent, which is why the buffer must hold hundreds of digits.
    end = std::to_chars(digits, digits + kRealTextRoom - 2, v, std::chars_format::fixed).ptr;
  } else {
    PMString text;
    text.AppendNumber(value, -1, kFalse, kFalse);
    const std::string name = text.GetUTF8String();
    end = std::copy_n(name.data(), std::min(name.size(), kRealTextRoom - 2), digits);
  }
  // A whole number comes out without a point, so 3 becomes "3.0" while 0.5 stays as it is.
  if (std::find(digits, end, '.') == end) {
    *end++ = '.';
    *end++ = '0';
  }
  // No terminating null is written; the caller must use this end.
  return end;
}

bool16 IsNumeric(const PMString& text) {
  // Signs and points are refused too, so "-5" and "1.5" are not numeric.
  for (char16_t unit : text.GetUTF16())
    if (unit < u'0' || unit > u'9') return kFalse;
  return kTrue;
}

bool16 IsWordFile(const PMString& fileName) {
  const PMString name = QZTextHelpersLowerCased(fileName);
  // The search runs on a lowered copy, so "A.DOC" matches.
  return name.Contains(".docx") || name.Contains(".doc") || name.Contains(".rtf") || name.Contains(".xlsx")
             ? kTrue
             : kFalse;
}

bool16 IsDocxFile(const PMString& fileName) { return QZTextHelpersLowerCased(fileName).Contains(".docx"); }

}  // namespace qz
