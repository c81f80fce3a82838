/*
 * Masks secret values in log text while keeping the text around them readable. RedactHeaders,
 * RedactCurlText, RedactBody and RedactParameters each take one shape of text, cut it into named
 * values and put kMask where a value stood. Form items, XML elements and JSON members are judged
 * by IsSecretName, and header lines by a fixed list. The functions hold no state and return new
 * strings.
 */
#include "QZLogRedaction.h"

#include <cctype>

namespace QZLogRedaction {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char matters: tolower is undefined for negative values, which bytes above
  // 127 become where char is signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Returns -1 for a character that is no hex digit, which PercentDecoded takes as a sign to leave
// the "%" alone.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Names arrive percent-encoded in forms and queries ("j%5Fpassword").
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Two characters must follow the "%". In "j%5Fpassword" they are 5 and 15, and 5 * 16 + 15 =
    // 95 is "_". A malformed escape falls through and is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    decoded.push_back(text[i] == '+' ? ' ' : text[i]);
  }
  return decoded;
}

// Compares the whole name without regard to case, so "COOKIE" matches but "X-Cookie" does not.
bool IsSecretHeader(std::string_view name) {
  const std::string lower = Lower(name);
  return lower == "cookie" || lower == "set-cookie" || lower == "authorization" ||
         lower == "proxy-authorization";
}

// A request line ("GET /path?query HTTP/1.1") with its query's secrets masked.
std::string RedactRequestLine(std::string_view line) {
  const size_t question = line.find('?');
  if (question == std::string_view::npos) return std::string(line);
  size_t end = line.find(' ', question);
  // A line with no space after its query has the query run to the end.
  if (end == std::string_view::npos) end = line.size();
  std::string result(line.substr(0, question + 1));
  // Only the part between "?" and the next space is read as a form: "GET /p?a=1&shot=x HTTP/1.1"
  // passes on "a=1&shot=x", so the HTTP version is not swallowed by the last value.
  result += RedactFormText(line.substr(question + 1, end - question - 1));
  result += line.substr(end);
  return result;
}

std::string RedactHeaderLine(std::string_view line) {
  const size_t colon = line.find(':');
  const size_t space = line.find(' ');
  if (colon != std::string_view::npos && (space == std::string_view::npos || colon < space)) {
    if (IsSecretHeader(line.substr(0, colon))) return std::string(line.substr(0, colon)) + ": " + kMask;
    return std::string(line);
  }
  return RedactRequestLine(line);
}

// Copies text through the end of a tag, then decides whether what follows is secret. For
// "<password>x</password>" the opening tag is copied, the mask stands in for "x", and the next
// round copies the end tag.
std::string RedactXmlElements(std::string_view text) {
  std::string result;
  size_t position = 0;
  while (position < text.size()) {
    const size_t open = text.find('<', position);
    if (open == std::string_view::npos) break;
    const size_t close = text.find('>', open);
    if (close == std::string_view::npos) break;
    std::string_view tag = text.substr(open + 1, close - open - 1);
    const size_t nameEnd = tag.find_first_of(" \t\r\n/");
    const std::string_view name = tag.substr(0, nameEnd);
    result.append(text.substr(position, close + 1 - position));
    position = close + 1;
    // The empty-name test must come first: it guards name[0] and tag.back(). End tags,
    // declarations, comments and self-closing elements have no content to mask.
    if (name.empty() || name[0] == '/' || name[0] == '?' || name[0] == '!' || tag.back() == '/' ||
        !IsSecretName(name)) {
      continue;
    }
    const std::string endTag = "</" + std::string(name);
    const size_t end = text.find(endTag, position);
    if (end == std::string_view::npos) continue;
    result += kMask;
    // Stops at the end tag rather than past it, so that it is copied like any other tag. Child
    // elements in between vanish under the one mask.
    position = end;
  }
  result.append(text.substr(position));
  return result;
}

// Reads a quoted string and treats it as a member name only if a colon follows, with white space
// allowed between. {"token": "abc"} becomes {"token": "***"}.
std::string RedactJsonMembers(std::string_view text) {
  std::string result;
  size_t position = 0;
  while (position < text.size()) {
    const size_t open = text.find('"', position);
    if (open == std::string_view::npos) break;
    const size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) break;
    const std::string_view name = text.substr(open + 1, close - open - 1);
    result.append(text.substr(position, close + 1 - position));
    position = close + 1;
    size_t cursor = position;
    while (cursor < text.size() && std::isspace(static_cast<unsigned char>(text[cursor]))) ++cursor;
    if (cursor >= text.size() || text[cursor] != ':' || !IsSecretName(name)) continue;
    ++cursor;
    while (cursor < text.size() && std::isspace(static_cast<unsigned char>(text[cursor]))) ++cursor;
    // Numbers, true, null, objects and arrays are left as they are.
    if (cursor >= text.size() || text[cursor] != '"') continue;
    size_t valueEnd = cursor + 1;
    while (valueEnd < text.size() && text[valueEnd] != '"') valueEnd += text[valueEnd] == '\\' ? 2 : 1;
    // An escape steps two characters, so valueEnd can land beyond the end of a cut-off text; hence
    // ">=" and not "==".
    if (valueEnd >= text.size()) continue;
    result.append(text.substr(position, cursor + 1 - position));
    result += kMask;
    position = valueEnd;
  }
  result.append(text.substr(position));
  return result;
}

}  // namespace

bool IsSecretName(std::string_view name) {
  // Decoding comes before lowering, so letters hidden in escapes are compared in lower case too.
  const std::string lower = Lower(PercentDecoded(name));
  if (lower.find("password") != std::string::npos || lower.find("passwd") != std::string::npos ||
      lower.find("token") != std::string::npos || lower.find("secret") != std::string::npos) {
    return true;
  }
  // "shot" and "session" must match whole, so "snapshot" and "sessions" stay readable; the
  // suffixes catch prefixed names such as "QUZARA_SESSION".
  return lower == "session" || lower == "shot" || EndsWith(lower, "sessionid") || EndsWith(lower, "session_id") ||
         EndsWith(lower, "_session");
}

std::string RedactFormText(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  size_t begin = 0;
  // begin may equal the size: "a=1&" ends with an empty item, which is copied as nothing, and the
  // "&" survives.
  while (begin <= text.size()) {
    size_t end = text.find('&', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view item = text.substr(begin, end - begin);
    // The first "=" ends the name, so "token=a=b" becomes "token=***" with no part of the value
    // left.
    const size_t equals = item.find('=');
    if (equals != std::string_view::npos && IsSecretName(item.substr(0, equals))) {
      result.append(item.substr(0, equals + 1));
      result += kMask;
    } else {
      result.append(item);
    }
    if (end == text.size()) break;
    result.push_back('&');
    begin = end + 1;
  }
  return result;
}

std::string RedactParameters(std::string_view text) {
  const size_t question = text.find('?');
  // "j_password=a?b" is a form whose value holds a "?", not an address.
  if (question == std::string_view::npos || text.substr(0, question).find('=') != std::string_view::npos) {
    return RedactFormText(text);
  }
  return std::string(text.substr(0, question + 1)) + RedactFormText(text.substr(question + 1));
}

std::string RedactHeaders(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    const bool hasNewline = end != std::string_view::npos;
    if (!hasNewline) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    const bool hasReturn = !line.empty() && line.back() == '\r';
    // Set aside so that a masked value does not take the carriage return with it; it is put back
    // below.
    if (hasReturn) line.remove_suffix(1);
    result += RedactHeaderLine(line);
    if (hasReturn) result.push_back('\r');
    if (hasNewline) result.push_back('\n');
    // After a last line without a newline this is size + 1, which ends the loop.
    begin = end + 1;
  }
  return result;
}

std::string RedactCurlText(std::string_view text) {
  // Text that does not mention cookies comes back whole, quoted values included.
  if (Lower(text).find("cookie") == std::string::npos) return std::string(text);
  // "Added cookie QUZARA_SESSION="abc" for domain ..." -> QUZARA_SESSION="***"
  std::string result;
  size_t position = 0;
  while (position < text.size()) {
    const size_t quote = text.find("=\"", position);
    if (quote == std::string_view::npos) break;
    const size_t close = text.find('"', quote + 2);
    if (close == std::string_view::npos) break;
    result.append(text.substr(position, quote + 2 - position));
    result += kMask;
    // The closing quote is copied with the next piece or the tail.
    position = close;
  }
  result.append(text.substr(position));
  return result;
}

std::string RedactBody(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  // The first character that is not white space picks the reader; the reader still gets the full
  // text, so leading space is kept. Empty or blank text goes to the form reader and comes back
  // unchanged.
  if (first < text.size() && text[first] == '<') return RedactXmlElements(text);
  if (first < text.size() && (text[first] == '{' || text[first] == '[')) return RedactJsonMembers(text);
  return RedactFormText(text);
}

}  // namespace QZLogRedaction
