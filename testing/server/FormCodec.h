#pragma once
// Decoding of query strings, urlencoded form bodies and Cookie headers, and
// the masking of secrets before a request is kept in the log.
#include <string>
#include <vector>

#include "ServerTypes.h"

namespace qzserver {

// "%XX" becomes the byte; with plusIsSpace, "+" becomes a space. A "%" not
// followed by two hex digits stays as it is.
std::string PercentDecode(const std::string& text, bool plusIsSpace);

// The text without leading and trailing white space.
std::string Trim(const std::string& text);

// "a=1&b=x%20y" -> {("a","1"), ("b","x y")}, in order; empty items skipped,
// an item without "=" gives an empty value.
NameValueList ParseFormItems(const std::string& text);

// "a,b,,c" -> {"a", "b", "", "c"}: a request value that lists IDs.
std::vector<std::string> SplitAtCommas(const std::string& text);

// "A=1; B=2" -> {("A","1"), ("B","2")}.
NameValueList ParseCookieHeader(const std::string& header);

// True for names that carry a password ("j_password", "newPassword", ...).
bool IsSecretName(const std::string& name);

// The form text with the value of every secret item replaced by "***".
std::string RedactFormText(const std::string& text);

// The list with the value of every secret item replaced by "***".
NameValueList RedactItems(NameValueList items);

}  // namespace qzserver
