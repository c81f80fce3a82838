#pragma once
// How the shared code writes the model's log: through the utility service,
// under the writing class's name. Without the service (the model plug-in not
// loaded) the line is dropped; the shared code has no log of its own.
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZServices.h"

// The log writer of one class, called as `Log("INFO", "Method", text)`.
class QZClassLog {
 public:
  constexpr explicit QZClassLog(const char* className) : fClassName(className) {}

  void operator()(const char* level, const char* method, const PMString& text) const {
    if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->Log(level, fClassName, method, text);
  }

 private:
  const char* fClassName;
};
