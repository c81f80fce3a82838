#include "QZNotBuilt.h"

#include <mutex>
#include <set>
#include <string>

#include "ModelLog.h"

namespace qzmodel {

void LogNotBuilt(const char* operation) {
  static std::mutex mutex;
  static std::set<std::string> logged;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!logged.insert(operation).second) return;
  }
  ModelLogWarn("QZUtils", operation, "not built");
}

}  // namespace qzmodel
