#include "QZTransportSettings.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace QZTransport {

namespace {

constexpr long kDefaultConnectTimeoutMs = 300L * 1000L;

std::mutex& PathMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

std::string& PathSetting() {
  static std::string* path = new std::string;
  return *path;
}

std::atomic<long> gConnectTimeoutMs{kDefaultConnectTimeoutMs};
std::atomic<long> gTransferTimeoutMs{0};

}  // namespace

void SetCABundlePath(const std::string& path) {
  std::lock_guard<std::mutex> lock(PathMutex());
  PathSetting() = path;
}

std::string GetCABundlePath() {
  {
    std::lock_guard<std::mutex> lock(PathMutex());
    if (!PathSetting().empty()) return PathSetting();
  }
  const char* fromEnvironment = std::getenv("QZ_CA_BUNDLE");
  return fromEnvironment ? std::string(fromEnvironment) : std::string();
}

void SetConnectTimeoutMs(long milliseconds) {
  gConnectTimeoutMs = milliseconds > 0 ? milliseconds : kDefaultConnectTimeoutMs;
}

long GetConnectTimeoutMs() { return gConnectTimeoutMs; }

void SetTransferTimeoutMs(long milliseconds) { gTransferTimeoutMs = milliseconds > 0 ? milliseconds : 0; }

long GetTransferTimeoutMs() { return gTransferTimeoutMs; }

void ResetSettings() {
  SetCABundlePath(std::string());
  gConnectTimeoutMs = kDefaultConnectTimeoutMs;
  gTransferTimeoutMs = 0;
}

}  // namespace QZTransport
