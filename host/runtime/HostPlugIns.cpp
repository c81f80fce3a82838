/*
 * Maps plug-in IDs to file paths under one mutex, with an empty path standing for no entry both
 * when set and when read.
 */
#include "HostPlugIns.h"

#include <map>
#include <mutex>

namespace {
std::mutex gGuard;
std::map<uint32, std::string>& Files() {
  static std::map<uint32, std::string> files;
  return files;
}
}  // namespace

namespace HostPlugIns {

void SetPlugInFile(uint32 plugInID, const std::string& path) {
  std::lock_guard<std::mutex> lock(gGuard);
  if (path.empty())
    Files().erase(plugInID);
  else
    Files()[plugInID] = path;
}

std::string GetPlugInFile(uint32 plugInID) {
  std::lock_guard<std::mutex> lock(gGuard);
  const auto found = Files().find(plugInID);
  // Returned as a copy, so the caller can use it after the lock is released.
  return found == Files().end() ? std::string() : found->second;
}

void Reset() {
  std::lock_guard<std::mutex> lock(gGuard);
  Files().clear();
}

}  // namespace HostPlugIns
