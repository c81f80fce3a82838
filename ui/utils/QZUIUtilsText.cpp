// Comma lists, replacement, validity and file sizes: the answers the job
// dialogs of several areas rely on alike.
#include "QZUIUtils.h"

#include <cstring>

bool16 QZUIUtils::IsFound(PMString value, PMString commaList) {
  value.StripWhiteSpace(PMString::kStripBoth);
  commaList.SetTranslatable(kFalse);
  for (int32 n = 1;; ++n) {
    std::unique_ptr<PMString> item = commaList.GetItem(",", n);
    if (!item) return kFalse;
    item->StripWhiteSpace(PMString::kStripBoth);
    if (*item == value) return kTrue;
  }
}

bool16 QZUIUtils::IsStringFound(PMString value, K2Vector<PMString> list) {
  for (const PMString& item : list)
    if (item == value) return kTrue;
  return kFalse;
}

PMString QZUIUtils::BuildStringFromArray(K2Vector<PMString> list, PMString separator) {
  PMString joined;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) joined.Append(separator);
    joined.Append(list[i]);
  }
  return joined;
}

K2Vector<PMString> QZUIUtils::BuildArrayFromString(PMString text, PMString separator) {
  K2Vector<PMString> items;
  for (int32 n = 1;; ++n) {
    std::unique_ptr<PMString> item = text.GetItem(separator, n);
    if (!item) break;
    if (item->IsEmpty()) continue;
    item->StripWhiteSpace(PMString::kStripLeading);
    items.push_back(*item);
  }
  return items;
}

PMString QZUIUtils::TextReplace(PMString text, PMString find, PMString replacement) {
  find.SetTranslatable(kFalse);
  replacement.SetTranslatable(kFalse);
  if (find.IsEmpty()) return text;
  const int32 at = text.IndexOfString(find);
  if (at < 0) return text;
  text.Remove(at, find.CharCount());
  text.Insert(replacement, at);
  return text;
}

bool16 QZUIUtils::IsValidString(PMString text) {
  std::string platform = text.GetPlatformString();
  for (char& c : platform)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  PMString stripped(platform);
  stripped.StripWhiteSpace(PMString::kStripBoth);
  return !stripped.IsEmpty();
}

int16 QZUIUtils::CountChars(PMString text, PMString pattern) {
  if (pattern.IsEmpty()) return 0;
  int16 count = 0;
  for (int32 at = text.IndexOfString(pattern, 0); at >= 0; at = text.IndexOfString(pattern, at + 1)) ++count;
  return count;
}

namespace {
// The size in hundredths of its unit (1 << shift bytes), rounded as the
// two-decimal text of the double size / unit would be: that quotient is exact
// in binary, so a tie is a true tie and goes to the even hundredth. The text
// is then made from integers: every row of a jobs panel shows a size, and the
// general number formatting costs several times as much.
void AppendHundredths(PMString& text, int64 sizeInBytes, int shift, const char* unit) {
  const uint64 scaled = static_cast<uint64>(sizeInBytes) * 25;  // * 100 / 4
  const int rest = shift - 2;
  uint64 hundredths = scaled >> rest;
  const uint64 remainder = scaled & ((uint64{1} << rest) - 1);
  const uint64 half = uint64{1} << (rest - 1);
  if (remainder > half || (remainder == half && (hundredths & 1) != 0)) ++hundredths;
  // Written from the right: unit, two decimals, point, whole part.
  char buffer[40];
  char* at = buffer + sizeof buffer;
  *--at = '\0';
  for (const char* end = unit + std::strlen(unit); end != unit;) *--at = *--end;
  for (int digit = 0; digit < 2; ++digit, hundredths /= 10) *--at = static_cast<char>('0' + hundredths % 10);
  *--at = '.';
  do {
    *--at = static_cast<char>('0' + hundredths % 10);
    hundredths /= 10;
  } while (hundredths != 0);
  text.Append(at);
}
}  // namespace

PMString QZUIUtils::GetDisplayfileSize(int64 sizeInBytes) {
  constexpr int64 kKilo = 1024;
  constexpr int64 kMega = 1024 * 1024;
  // Up to here the size is a double without loss and 25 times it fits.
  constexpr int64 kExact = int64{1} << 53;
  PMString text;
  text.SetTranslatable(kFalse);
  if (sizeInBytes < 0) return text;
  if (sizeInBytes == 0) {
    text.Append("--");
  } else if (sizeInBytes > kMega && sizeInBytes < kExact) {
    AppendHundredths(text, sizeInBytes, 20, " MB");
  } else if (sizeInBytes > kMega) {
    text.AppendNumber(PMReal(static_cast<double>(sizeInBytes) / kMega), 2, kTrue, kFalse);
    text.Append(" MB");
  } else if (sizeInBytes > kKilo) {
    AppendHundredths(text, sizeInBytes, 10, " KB");
  } else {
    // Written as the rest of the UI writes sizes: a blank before the unit,
    // and one byte is not "bytes".
    text.AppendNumber(sizeInBytes);
    text.Append(sizeInBytes == 1 ? " byte" : " bytes");
  }
  return text;
}
