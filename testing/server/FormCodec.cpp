/*
 * Splits and decodes the name and value texts of HTTP requests, and masks password values in them.
 * The parsers cut at separators first and decode afterwards, so an encoded separator stays part of
 * its name or value. Masking works both on raw form text and on parsed lists, with one shared test
 * of the name.
 */
#include "FormCodec.h"

#include <algorithm>
#include <cctype>

namespace qzserver {

namespace {

// Gives -1 for anything but a hex digit, which PercentDecode uses as its test.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}


// Calls visit(rawItem) for each non-empty "&"-separated item.
template <class Visit>
void ForEachItem(const std::string& text, Visit visit) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) visit(text.substr(start, end - start));
    // When the last item ends at text.size(), this goes one past it and ends the loop.
    start = end + 1;
  }
}

}  // namespace

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

std::string PercentDecode(const std::string& text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both digits must lie inside the text, so a trailing "%4" is copied unchanged. "%41" gives 4
    // * 16 + 1 = 65, "A".
    if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      // Skips the two digits. The decoded byte is not looked at again, so "%2541" becomes "%41".
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

NameValueList ParseFormItems(const std::string& text) {
  NameValueList items;
  ForEachItem(text, [&](const std::string& item) {
    // Only the first equals sign divides the item: "a=b=c" gives "a" and "b=c".
    const size_t eq = item.find('=');
    if (eq == std::string::npos) {
      items.emplace_back(PercentDecode(item, true), std::string());
    } else {
      items.emplace_back(PercentDecode(item.substr(0, eq), true), PercentDecode(item.substr(eq + 1), true));
    }
  });
  return items;
}

// Unlike form items, names and values are trimmed but not percent-decoded.
NameValueList ParseCookieHeader(const std::string& header) {
  NameValueList cookies;
  size_t start = 0;
  while (start < header.size()) {
    size_t end = header.find(';', start);
    if (end == std::string::npos) end = header.size();
    const std::string item = Trim(header.substr(start, end - start));
    if (!item.empty()) {
      const size_t eq = item.find('=');
      if (eq == std::string::npos) {
        cookies.emplace_back(item, std::string());
      } else {
        cookies.emplace_back(Trim(item.substr(0, eq)), Trim(item.substr(eq + 1)));
      }
    }
    start = end + 1;
  }
  return cookies;
}

// Compares in lower case and anywhere in the name, so "newPassword" matches.
bool IsSecretName(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("password") != std::string::npos;
}

// Everything but the masked values stays as sent, empty items and escapes included:
// "a=1&&j_password=x" becomes "a=1&&j_password=***".
std::string RedactFormText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    std::string item = text.substr(start, end - start);
    const size_t eq = item.find('=');
    // The name is decoded for the test only, so an escaped spelling such as "%70assword" is masked
    // too.
    if (eq != std::string::npos && IsSecretName(PercentDecode(item.substr(0, eq), true))) {
      item = item.substr(0, eq + 1) + "***";
    }
    out += item;
    if (last) break;
    out += '&';
    start = end + 1;
  }
  return out;
}

// Takes the list by value, so the caller's own list keeps its values.
NameValueList RedactItems(NameValueList items) {
  for (auto& item : items) {
    if (IsSecretName(item.first)) item.second = "***";
  }
  return items;
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> items;
  size_t begin = 0;
  for (size_t end; (end = text.find(',', begin)) != std::string::npos; begin = end + 1)
    items.push_back(text.substr(begin, end - begin));
  // The rest after the last comma is added even when empty, so an empty text gives one empty item.
  items.push_back(text.substr(begin));
  return items;
}

}  // namespace qzserver
