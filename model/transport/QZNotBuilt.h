#pragma once
// Operations whose topics are not built yet, in the utility service and in the
// model areas behind it, answer through here: a "not built" line in the model
// log, once per operation, and the neutral value the caller passes (empty, 0,
// false, failure) — never a success, so a caller cannot mistake a missing
// topic for a done job.
#include <utility>

namespace qzmodel {

// Logs "not built" for the operation the first time it is called, under the
// class that owns it (the utility service unless told otherwise).
void LogNotBuilt(const char* operation, const char* className = "QZUtils");

inline void NotBuilt(const char* operation) { LogNotBuilt(operation); }

template <class T>
T NotBuilt(const char* operation, T neutral) {
  LogNotBuilt(operation);
  return neutral;
}

// The same for an operation of another class of the model.
template <class T>
T NotBuiltIn(const char* className, const char* operation, T neutral) {
  LogNotBuilt(operation, className);
  return neutral;
}
inline void NotBuiltIn(const char* className, const char* operation) { LogNotBuilt(operation, className); }

}  // namespace qzmodel
