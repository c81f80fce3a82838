/*
 * Warns once per class and operation in a process, using a locked set of names; the lock is
 * released before the log is written.
 */
#include "QZNotBuilt.h"

#include <mutex>
#include <set>
#include <string>

#include "ModelLog.h"

namespace qzmodel {

void LogNotBuilt(const char* operation, const char* className) {
  static std::mutex mutex;
  static std::set<std::string> logged;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!logged.insert(std::string(className) + "::" + operation).second) return;
  }
  ModelLogWarn(className, operation, "not built");
}

}  // namespace qzmodel
