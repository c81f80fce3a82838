#pragma once
// Plain texts of numbers and flags, and file-name kinds: the one
// implementation behind the utility service's operations of the same names,
// for records that need them without the service.
#include <cstddef>
#include <string>

#include "PMReal.h"
#include "PMString.h"
#include "PMTypes.h"

namespace qz {

PMString GetAsString(int32 value);
PMString ConvertInt64ToString(int64 value);
// A decimal, "0x" hexadecimal or "0" octal number; 0 for an empty text.
int64 ConvertStringToInt64(const PMString& text);
uint64 ConvertStringToUInt64(const PMString& text);
// "True" or "False".
PMString GetBoolAsString(bool16 value);
// The shortest decimal, with ".0" when it has no fraction.
PMString GetRealAsString(const PMReal& value);
// The same text appended to UTF-8 bytes.
void AppendRealAsString(std::string& utf8, const PMReal& value);
// Room the text of any real takes: the smallest double has 324 places after
// the point, the largest 309 digits before it.
constexpr size_t kRealTextRoom = 400;
// The same text written into `digits`, which has kRealTextRoom bytes; its end.
char* WriteRealAsString(char* digits, const PMReal& value);
// Only the digits 0 to 9 (an empty text is numeric).
bool16 IsNumeric(const PMString& text);
// Judged on the name, case-blind: .docx, .doc, .rtf or .xlsx anywhere in it.
bool16 IsWordFile(const PMString& fileName);
bool16 IsDocxFile(const PMString& fileName);

}  // namespace qz
