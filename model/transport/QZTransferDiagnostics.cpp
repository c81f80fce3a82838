/*
 * Formats in two passes, one to measure and one to write, so a long message is not cut short.
 */
#include "QZTransferDiagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "ModelLog.h"

void TransferDiagnostic(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring pass uses up its list, so the writing pass needs another.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line;
  // A formatting error gives a negative length and leaves the line empty.
  if (length > 0) {
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    line.assign(buffer.data(), static_cast<size_t>(length));
  }
  va_end(args);
  if (GetVerboseLoggingEnabled()) {
    std::fputs(line.c_str(), stderr);
    if (line.empty() || line.back() != '\n') std::fputc('\n', stderr);
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  NativeLogInfo("Transfer", "Diagnostic", line);
}
