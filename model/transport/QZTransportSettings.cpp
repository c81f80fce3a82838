#include "QZTransportSettings.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace QZTransport {

namespace {

constexpr long kDefaultConnectTimeoutMs = 300L * 1000L;
constexpr long kDefaultLowSpeedBytesPerSecond = 1;
constexpr long kDefaultLowSpeedSeconds = 300;
// libcurl's CURL_SSLVERSION_TLSv1_2 (kept out of this header-light file).
constexpr long kDefaultTlsVersionOption = 6;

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
std::atomic<long> gLowSpeedBytesPerSecond{kDefaultLowSpeedBytesPerSecond};
std::atomic<long> gLowSpeedSeconds{kDefaultLowSpeedSeconds};
std::atomic<long> gTlsVersionOption{kDefaultTlsVersionOption};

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

void SetLowSpeedLimit(long bytesPerSecond, long seconds) {
  gLowSpeedBytesPerSecond = bytesPerSecond > 0 ? bytesPerSecond : kDefaultLowSpeedBytesPerSecond;
  gLowSpeedSeconds = seconds > 0 ? seconds : kDefaultLowSpeedSeconds;
}

long GetLowSpeedBytesPerSecond() { return gLowSpeedBytesPerSecond; }
long GetLowSpeedSeconds() { return gLowSpeedSeconds; }

void SetTlsVersionOption(long value) { gTlsVersionOption = value; }
long GetTlsVersionOption() { return gTlsVersionOption; }

void ResetSettings() {
  SetCABundlePath(std::string());
  gConnectTimeoutMs = kDefaultConnectTimeoutMs;
  gTransferTimeoutMs = 0;
  gLowSpeedBytesPerSecond = kDefaultLowSpeedBytesPerSecond;
  gLowSpeedSeconds = kDefaultLowSpeedSeconds;
  gTlsVersionOption = kDefaultTlsVersionOption;
}

}  // namespace QZTransport
