/*
 * Logs an operation as not built the first time it is asked for, and stays silent on repeats.
 */
#include "QZUIActionsNotBuilt.h"

#include <mutex>
#include <set>
#include <string>

#include "QZUIUtils.h"

namespace qzui {
void LogActionNotBuilt(const char* className, const char* operation) {
  static std::mutex guard;
  static std::set<std::string> logged;
  {
    std::lock_guard<std::mutex> lock(guard);
    if (!logged.insert(std::string(className) + "::" + operation).second) return;
  }
  // The lock is released before the logging.
  QZUIUtils::LogInfo(PMString(className), PMString(operation), PMString("not built"));
}
}  // namespace qzui
