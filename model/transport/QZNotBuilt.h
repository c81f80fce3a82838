#pragma once
// Operations whose topics are not built yet, in the utility service and in the
// model areas behind it, answer through here: a "not built" line in the model
// log, once per operation, and the neutral value the caller passes (empty, 0,
// false, failure) — never a success, so a caller cannot mistake a missing
// topic for a done job.
#include <utility>

namespace qzmodel {

// Logs "not built" for the operation the first time it is called.
void LogNotBuilt(const char* operation);

inline void NotBuilt(const char* operation) { LogNotBuilt(operation); }

template <class T>
T NotBuilt(const char* operation, T neutral) {
  LogNotBuilt(operation);
  return neutral;
}

}  // namespace qzmodel
