/*
 * Splits a TAB-separated cookie line into typed fields and joins them again. The constructor gives
 * each item to a field by its position, and ComposeLine writes the fields back in the same order,
 * so the two must change together.
 */
#include "CQZCookie.h"

#include <cstdlib>
#include <string>

namespace {

bool FlagItem(const std::string& item) { return item.find("FALSE") == std::string::npos; }

}  // namespace

CQZCookie::CQZCookie(const PMString& line) {
  const std::string bytes = line.GetUTF8String();
  size_t begin = 0;
  // The bound includes size() itself, so a TAB at the very end still yields an empty last item. A
  // short line leaves the later fields at their defaults.
  for (int item = 1; item <= 7 && begin <= bytes.size(); ++item) {
    size_t end = bytes.find('\t', begin);
    if (end == std::string::npos) end = bytes.size();
    const std::string text = bytes.substr(begin, end - begin);
    switch (item) {
      case 1: fDomain = PMString(text); break;
      case 2: fIncludeSubdomains = FlagItem(text); break;
      case 3: fPath = PMString(text); break;
      case 4: fSecure = FlagItem(text); break;
      case 5: fExpiry = text.empty() ? 0 : std::strtoll(text.c_str(), nullptr, 10); break;
      case 6: fName = PMString(text); break;
      case 7: fValue = PMString(text); break;
      default: break;
    }
    if (end == bytes.size()) break;
    begin = end + 1;
  }
}

PMString CQZCookie::ComposeLine() const {
  std::string line = fDomain.GetUTF8String();
  line += fIncludeSubdomains ? "\tTRUE\t" : "\tFALSE\t";
  line += fPath.GetUTF8String();
  line += fSecure ? "\tTRUE\t" : "\tFALSE\t";
  line += std::to_string(fExpiry);
  line += '\t';
  line += fName.GetUTF8String();
  line += "\t\"";
  line += fValue.GetUTF8String();
  line += '"';
  return PMString(line);
}
