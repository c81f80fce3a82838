#pragma once
// Keeps cookies, passwords, session values and one-time tokens out of the
// logs: what libcurl's verbose output and the transport's own lines would
// otherwise copy verbatim (request headers, login forms, reply bodies).
#include <string>
#include <string_view>

namespace QZLogRedaction {

constexpr const char* kMask = "***";

// Names whose values are secrets: any name holding "password", "passwd",
// "token" or "secret", the session identifiers ("session", "...sessionid"),
// and "shot" (the one-time value of a single-sign-on login and of the web
// pages opened signed in).
bool IsSecretName(std::string_view name);

// "a=1&j_password=x" -> "a=1&j_password=***" (query strings and urlencoded forms).
std::string RedactFormText(std::string_view text);

// The one masking of request parameters for every log: an address
// ("https://h/p?a=1&shot=x") keeps all before its "?" and has its query
// masked; any other text (no "=" before its first "?") is read as a form.
std::string RedactParameters(std::string_view text);

// Header lines, one or many ("\r\n" kept): Cookie, Set-Cookie, Authorization
// and Proxy-Authorization values are masked, and so are secret query items
// of a request line.
std::string RedactHeaders(std::string_view text);

// libcurl's informational text: the values of cookies it reports adding or
// replacing are masked.
std::string RedactCurlText(std::string_view text);

// A request or reply body: secret items of a form, the content of XML
// elements and the string values of JSON members with secret names.
std::string RedactBody(std::string_view text);

}  // namespace QZLogRedaction
