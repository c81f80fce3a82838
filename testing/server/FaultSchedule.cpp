/*
 * Parses one textual fault entry into a path and a Fault, and builds the HTML page that a gateway
 * error shows. ParseFaultEntry cuts the entry at its first equals sign, splits the rest at commas
 * and lets each item set fields of one Fault in turn. Items therefore combine, and where two set
 * the same field the later one wins. The result reaches the caller only when the whole entry has
 * been accepted.
 */
#include "FaultSchedule.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "ServerEnvelope.h"

namespace qzserver {
namespace {

// Accepts a decimal number that fills the whole text and lies in low to high, both included;
// `*value` is untouched on failure.
bool ParseNumber(const std::string& text, long low, long high, long* value) {
  if (text.empty()) return false;
  // strtol sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would reject a good number.
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// Empty items are kept: "a,,b" gives three items, and a trailing separator gives an empty last
// one, which ParseFaultEntry then refuses as unknown.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> items;
  size_t begin = 0;
  for (;;) {
    const size_t end = text.find(separator, begin);
    items.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) return items;
    begin = end + 1;
  }
}

const char* StatusText(int status) {
  switch (status) {
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Time-out";
    default: return "Error";
  }
}

}  // namespace

std::string HtmlErrorPage(int status) {
  const std::string title = std::to_string(status) + " " + StatusText(status);
  return "<html>\r\n<head><title>" + title + "</title></head>\r\n<body>\r\n<center><h1>" + title +
         "</h1></center>\r\n<hr><center>proxy</center>\r\n</body>\r\n</html>\r\n";
}

// Sets the same three fields as the "html" item; the others keep the defaults of Fault.
Fault HtmlErrorFault(int status) {
  Fault fault;
  fault.status = status;
  fault.body = HtmlErrorPage(status);
  fault.contentType = "text/html";
  return fault;
}

// For "/a=status=503,times=2" the first equals sign ends the path "/a", and the items are
// "status=503" and "times=2".
bool ParseFaultEntry(const std::string& entry, ScheduledFault* out, std::string* error) {
  const size_t equals = entry.find('=');
  if (equals == std::string::npos || equals == 0 || entry[0] != '/') {
    *error = "expected PATH=ITEM[,ITEM...], PATH beginning with /: " + entry;
    return false;
  }
  // Filled locally, so a refused entry leaves `*out` as it was.
  ScheduledFault scheduled;
  scheduled.path = entry.substr(0, equals);
  Fault& fault = scheduled.fault;
  const std::string items = entry.substr(equals + 1);
  if (items.empty()) {
    *error = "no fault given for " + scheduled.path;
    return false;
  }
  // The split comes before any item is read, so a redirect URL, an envelope message or a rewrite
  // text cannot contain a comma.
  for (const std::string& item : Split(items, ',')) {
    const size_t sign = item.find('=');
    // Without an equals sign, `sign` is npos and substr yields the whole item as the name.
    const std::string name = item.substr(0, sign);
    const std::string value = sign == std::string::npos ? std::string() : item.substr(sign + 1);
    // Tells "close" from "close=": flag items are taken only without a sign, and with one they end
    // as unknown items.
    const bool hasValue = sign != std::string::npos;
    long number = 0;
    // Checks the value of the current item, leaving the number in `number` or the message in
    // `*error`. The upper limits given by the callers keep the later casts to int from losing
    // digits.
    auto needNumber = [&](long low, long high) {
      if (hasValue && ParseNumber(value, low, high, &number)) return true;
      *error = "bad value for " + name + ": '" + value + "'";
      return false;
    };
    if (name == "status") {
      if (!needNumber(100, 599)) return false;
      fault.status = static_cast<int>(number);
      // Drops the page or envelope an earlier item may have set, as this reply has no body.
      fault.body.clear();
    } else if (name == "html") {
      if (!needNumber(100, 599)) return false;
      fault.status = static_cast<int>(number);
      fault.body = HtmlErrorPage(fault.status);
      fault.contentType = "text/html";
    } else if (name == "redirect") {
      const size_t colon = value.find(':');
      if (!hasValue || colon == std::string::npos || colon + 1 == value.size() ||
          !ParseNumber(value.substr(0, colon), 300, 399, &number)) {
        *error = "bad value for redirect: '" + value + "'";
        return false;
      }
      fault.status = static_cast<int>(number);
      fault.location = value.substr(colon + 1);
      fault.body.clear();
    } else if (name == "acted" && !hasValue) {
      fault.acted = true;
    } else if (name == "envelope") {
      // The message is optional: "5:Busy: wait" gives code 5 and "Busy: wait", while "5" alone
      // takes the default text.
      const size_t colon = value.find(':');
      const std::string code = value.substr(0, colon);
      if (!hasValue || !ParseNumber(code, INT_MIN, INT_MAX, &number)) {
        *error = "bad value for envelope: '" + value + "'";
        return false;
      }
      fault.status = 200;
      fault.body = ErrorEnvelopeXml(static_cast<int>(number),
                                    colon == std::string::npos ? "Server error" : value.substr(colon + 1));
    } else if (name == "notxml" && !hasValue) {
      fault.status = 200;
      fault.body = "Service temporarily unavailable. Please try again later.";
      fault.contentType = "text/plain";
    } else if (name == "delay") {
      if (!needNumber(0, INT_MAX)) return false;
      fault.delayMs = static_cast<int>(number);
    } else if (name == "cut" && value == "half") {
      fault.truncateAtHalf = true;
    } else if (name == "rewrite" && value.find('>') != std::string::npos && value.find('>') > 0) {
      fault.rewrites.emplace_back(value.substr(0, value.find('>')), value.substr(value.find('>') + 1));
    } else if (name == "cut") {
      if (!needNumber(0, LONG_MAX)) return false;
      fault.truncateAfter = number;
    } else if (name == "stall") {
      if (!needNumber(0, LONG_MAX)) return false;
      fault.stallAfter = number;
    } else if (name == "bodystall") {
      if (!needNumber(0, LONG_MAX)) return false;
      fault.stallBodyAfter = number;
    } else if (name == "close" && !hasValue) {
      fault.closeConnection = true;
    } else if (name == "shorten") {
      if (!needNumber(0, LONG_MAX)) return false;
      fault.shortenTo = number;
    } else if (name == "inflate") {
      if (!needNumber(0, LONG_MAX)) return false;
      fault.inflateTo = number;
    } else if (name == "endless" && !hasValue) {
      fault.endless = true;
    } else if (name == "unannounced" && !hasValue) {
      fault.unannounced = true;
    } else if (name == "late") {
      // Starts at 1, as the count names a following request; "after" may be 0, which lets none
      // through.
      if (!needNumber(1, INT_MAX)) return false;
      fault.applyLate = static_cast<int>(number);
    } else if (name == "after") {
      if (!needNumber(0, INT_MAX)) return false;
      fault.after = static_cast<int>(number);
    } else if (name == "times") {
      if (!needNumber(1, INT_MAX)) return false;
      fault.times = static_cast<int>(number);
    } else {
      *error = "unknown fault item '" + item + "'";
      return false;
    }
  }
  // Checked after the loop so that "acted" may stand before or after the item that gives the
  // status.
  if (fault.acted && fault.status == 0) {
    *error = "acted needs a status to answer in the route's place (status=, html=, redirect=, envelope=)";
    return false;
  }
  *out = std::move(scheduled);
  return true;
}

}  // namespace qzserver
