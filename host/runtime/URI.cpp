#include "URI.h"

#include <cctype>
#include <string_view>

#include "FileUtils.h"
#include "IDFile.h"

namespace {
// The length of "scheme" before "://"; 0 when the text has no valid scheme.
size_t SchemeLength(const std::string& text) {
  const size_t colon = text.find("://");
  if (colon == std::string::npos || colon == 0) return 0;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
  for (size_t i = 1; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
  }
  return colon;
}
}  // namespace

URI URI::FromFile(const IDFile& file) {
  const std::string& path = file.GetPath();
  if (path.empty() || path[0] != '/') return URI();
  std::string text = "file://";
  // Each component is encoded; the separators stay.
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    text += FileUtils::PMStringToURL(PMString(part)).GetUTF8String();
    if (slash == std::string::npos) break;
    text += '/';
    start = slash + 1;
  }
  return URI(text);
}

bool URI::IsValid() const { return SchemeLength(text_) != 0; }

std::string URI::GetScheme() const {
  std::string scheme = text_.substr(0, SchemeLength(text_));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

std::string URI::GetAuthority() const {
  const size_t n = SchemeLength(text_);
  if (n == 0) return std::string();
  const size_t from = n + 3;
  const size_t slash = text_.find('/', from);
  return text_.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
}

std::string URI::GetPath() const {
  const size_t n = SchemeLength(text_);
  if (n == 0) return std::string();
  const size_t slash = text_.find('/', n + 3);
  if (slash == std::string::npos) return std::string();
  const std::string_view encoded(text_.data() + slash, text_.size() - slash);
  // A path of plain ASCII with nothing escaped reads as it is written: the
  // decoding's round trips through the host's strings are skipped. A link
  // check asks for its file's path per link, for every link of a layout.
  bool plain = true;
  for (char c : encoded) plain = plain && c != '%' && static_cast<unsigned char>(c) < 0x80;
  if (plain) return std::string(encoded);
  return FileUtils::URLToPMString(PMString(std::string(encoded))).GetUTF8String();
}
