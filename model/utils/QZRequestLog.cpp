/*
 * Logs a request as three debug lines, base URL, servlet path and parameters, with the parameter
 * text going through redaction before it is appended.
 */
#include "QZRequestLog.h"

#include "ModelLog.h"
#include "QZLogRedaction.h"

namespace QZRequestLog {

PMString MaskParameters(const PMString& parameters) {
  PMString result(QZLogRedaction::RedactParameters(parameters.GetUTF8String()));
  // Marks the text as data, so it is not looked up as a string-table key.
  result.SetTranslatable(kFalse);
  return result;
}

void LogRequest(const PMString& className, const PMString& method, const PMString& baseURL,
                const PMString& servletPath, const PMString& parameters) {
  PMString base(" - strBaseUrl :");
  base.Append(baseURL);
  ModelLogDebug(className, method, base);
  PMString servlet(" - strServletpath :");
  servlet.Append(servletPath);
  ModelLogDebug(className, method, servlet);
  PMString params(" - strParams :");
  params.Append(MaskParameters(parameters));
  ModelLogDebug(className, method, params);
}

}  // namespace QZRequestLog
