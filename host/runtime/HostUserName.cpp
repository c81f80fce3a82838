/*
 * Yields the process-wide user name: the one last set, else the USER environment variable.
 */
#include "HostUserName.h"

#include <cstdlib>
#include <mutex>

namespace {

std::mutex gMutex;
// Separate from gName so that even an empty name overrides USER.
bool gSet = false;
PMString gName;

}  // namespace

PMString HostUserName::Get() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gSet) return gName;
  const char* user = std::getenv("USER");
  return PMString(user ? user : "");
}

void HostUserName::Set(const PMString& name) {
  std::lock_guard<std::mutex> lock(gMutex);
  gName = name;
  gSet = true;
}
