#pragma once
// A script argument as `qzhost --script FILE name=value ...` takes it from
// the command line: the name is the text before the first "=", the value
// everything after it (further "=" included, possibly empty). A text without
// "=", or one that begins with it (no name), is not a script argument.
#include <string>

namespace HostScriptArgs {

inline bool Parse(const std::string& text, std::string* name, std::string* value) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return false;
  *name = text.substr(0, equals);
  *value = text.substr(equals + 1);
  return true;
}

}  // namespace HostScriptArgs
