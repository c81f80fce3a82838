#pragma once
// The DEBUG lines with which the utility service records a request before it
// sends it: base URL, servlet path and parameter text. Passwords, session
// values, one-time tokens and the single-sign-on value never reach the log.
#include "PMString.h"

namespace QZRequestLog {

// The parameter text with the value of every secret item masked
// ("username=u&oldPassword=***"). A whole address has its query masked.
PMString MaskParameters(const PMString& parameters);

// " - strBaseUrl :", " - strServletpath :" and " - strParams :", each followed
// by its value, under the class and the operation's name.
void LogRequest(const PMString& className, const PMString& method, const PMString& baseURL,
                const PMString& servletPath, const PMString& parameters);

}  // namespace QZRequestLog
