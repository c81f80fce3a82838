#pragma once
// The problem report's mail: the "mailto:" address the send-log dialog hands
// to the mail program. Kept apart from the dialog so its pieces can be read
// on their own.
#include <cstdint>
#include <string>

#include "PMString.h"

namespace QZUISendLogMail {
// The support address the report goes to.
extern const char* const kSupportAddress;
// The most of the log's end that a report carries, in bytes.
constexpr int64_t kLogTailBytes = 512000;

// "<translated key><user> on <local date and time>", on one line.
PMString BuildSubject(const PMString& userName, int64_t nowMs);
// The environment lines, the problem description and the log's tail.
PMString BuildMailBody(const PMString& userName, const PMString& description);
// The log's tail as a report carries it: cut at a line's start when it was
// cut at all, and with the values of secrets masked.
std::string PrepareLogTail(const std::string& tail, bool cut);
// Masks what follows the names of secrets (passwords, session values,
// cookies, one-time values) on every line.
std::string RemoveSecrets(const std::string& text);
// "mailto:" with the subject and the body each encoded as a header value:
// nothing in them can end the value or add a header of its own.
std::string ComposeAddress(const std::string& supportAddress, const PMString& subject, const PMString& body);
}  // namespace QZUISendLogMail
