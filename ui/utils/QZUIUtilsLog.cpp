// The UI keeps no log file: its entries go into the model's log.
#include "IQZUtils.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {
// Passes each UI log entry, tagged with its level as text, through one helper to the model's
// IQZUtils, which is looked up afresh for every entry.
void WriteEntry(const char* level, const PMString& className, const PMString& methodName,
                const PMString& message) {
  InterfacePtr<IQZUtils> utils = UtilsBoss::Query<IQZUtils>(IID_IQZUTILS);
  // When the query yields no interface the entry is dropped without a word, so callers need no
  // check before logging.
  if (utils) utils->Log(PMString(level), className, methodName, message);
}
}  // namespace

void QZUIUtils::LogInfo(PMString className, PMString methodName, PMString message) {
  WriteEntry("INFO", className, methodName, message);
}

void QZUIUtils::Log(PMString className, PMString methodName, PMString message) {
  // This level is lower-case, unlike INFO, DEBUG and ERROR, which matters to a case-sensitive
  // search of the log.
  WriteEntry("log", className, methodName, message);
}

void QZUIUtils::LogDebug(PMString className, PMString methodName, PMString message) {
  WriteEntry("DEBUG", className, methodName, message);
}

void QZUIUtils::LogError(PMString className, PMString methodName, PMString message) {
  WriteEntry("ERROR", className, methodName, message);
}
