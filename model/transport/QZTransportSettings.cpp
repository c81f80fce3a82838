#include "QZTransportSettings.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace QZTransport {

namespace {

constexpr long kDefaultConnectTimeoutMs = 15L * 1000L;
constexpr long kDefaultLowSpeedBytesPerSecond = 1;
constexpr long kDefaultLowSpeedSeconds = 30;
constexpr long kDefaultStallBudgetMs = 120L * 1000L;
// A fifth of what fifty stalled files would wait out one after another at the
// default windows, and room for a large check-out on a fair line.
constexpr long kDefaultProcessBudgetMs = 900L * 1000L;
constexpr int kDefaultDownloadPollsPerTurn = 20;
// The largest reply taken whole into memory. The largest lists are the
// largest replies: 1,000,000 lean jobs are about 111 MB, 100,000 jobs with
// notes, links and previews about 260 MB. This takes either with room to
// spare, while a reply that never ends is stopped before it holds much more
// memory than such a list would (at 1 GiB an endless list held a gigabyte
// for more than a minute).
constexpr long long kDefaultReplyLimitBytes = 384LL << 20;
constexpr long long kDefaultMaxDownloadBytes = 64LL << 30;
// A record that gives no usable size says nothing of the file: larger than
// the largest layouts with their images, far below the maximum.
constexpr long long kDefaultUnknownSizeDownloadBytes = 4LL << 30;
// What a download leaves free on the disk of its folder for everything else.
constexpr long long kDefaultFreeSpaceReserveBytes = 256LL << 20;
constexpr long long kDownloadMarginBytes = 1LL << 20;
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
std::atomic<long> gStallBudgetMs{kDefaultStallBudgetMs};
std::atomic<long> gProcessBudgetMs{kDefaultProcessBudgetMs};
std::atomic<int> gDownloadPollsPerTurn{kDefaultDownloadPollsPerTurn};
std::atomic<long long> gReplyLimitBytes{kDefaultReplyLimitBytes};
std::atomic<long long> gMaxDownloadBytes{kDefaultMaxDownloadBytes};
std::atomic<long long> gUnknownSizeDownloadBytes{kDefaultUnknownSizeDownloadBytes};
std::atomic<long long> gFreeSpaceReserveBytes{kDefaultFreeSpaceReserveBytes};

// A positive whole number from the environment, or 0.
long FromEnvironment(const char* name) {
  const char* text = std::getenv(name);
  if (!text || !*text) return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end && *end == '\0' && value > 0 && value <= 24L * 3600L ? value : 0;
}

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

long GetConnectTimeoutMs() {
  const long seconds = FromEnvironment("QZ_CONNECT_TIMEOUT_SECONDS");
  return seconds > 0 ? seconds * 1000L : gConnectTimeoutMs.load();
}

void SetTransferTimeoutMs(long milliseconds) { gTransferTimeoutMs = milliseconds > 0 ? milliseconds : 0; }

long GetTransferTimeoutMs() { return gTransferTimeoutMs; }

void SetLowSpeedLimit(long bytesPerSecond, long seconds) {
  gLowSpeedBytesPerSecond = bytesPerSecond > 0 ? bytesPerSecond : kDefaultLowSpeedBytesPerSecond;
  gLowSpeedSeconds = seconds > 0 ? seconds : kDefaultLowSpeedSeconds;
}

long GetLowSpeedBytesPerSecond() { return gLowSpeedBytesPerSecond; }
long GetLowSpeedSeconds() {
  const long seconds = FromEnvironment("QZ_STALL_SECONDS");
  return seconds > 0 ? seconds : gLowSpeedSeconds.load();
}

void SetStallBudgetMs(long milliseconds) { gStallBudgetMs = milliseconds > 0 ? milliseconds : kDefaultStallBudgetMs; }
long GetStallBudgetMs() { return gStallBudgetMs; }

void SetProcessBudgetMs(long milliseconds) {
  gProcessBudgetMs = milliseconds > 0 ? milliseconds : kDefaultProcessBudgetMs;
}
long GetProcessBudgetMs() { return gProcessBudgetMs; }

void SetDownloadPollsPerTurn(int polls) { gDownloadPollsPerTurn = polls > 0 ? polls : kDefaultDownloadPollsPerTurn; }
int GetDownloadPollsPerTurn() { return gDownloadPollsPerTurn; }

void SetReplyLimitBytes(long long bytes) { gReplyLimitBytes = bytes > 0 ? bytes : kDefaultReplyLimitBytes; }
long long GetReplyLimitBytes() { return gReplyLimitBytes; }

void SetMaxDownloadBytes(long long bytes) { gMaxDownloadBytes = bytes > 0 ? bytes : kDefaultMaxDownloadBytes; }
long long GetMaxDownloadBytes() { return gMaxDownloadBytes; }

void SetUnknownSizeDownloadBytes(long long bytes) {
  gUnknownSizeDownloadBytes = bytes > 0 ? bytes : kDefaultUnknownSizeDownloadBytes;
}
long long GetUnknownSizeDownloadBytes() { return std::min(gUnknownSizeDownloadBytes.load(), GetMaxDownloadBytes()); }

void SetFreeSpaceReserveBytes(long long bytes) {
  gFreeSpaceReserveBytes = bytes > 0 ? bytes : kDefaultFreeSpaceReserveBytes;
}
long long GetFreeSpaceReserveBytes() { return gFreeSpaceReserveBytes; }

bool IsUsableSize(long long expectedBytes) { return expectedBytes > 0 && expectedBytes < GetMaxDownloadBytes(); }

long long DownloadByteLimit(long long expectedBytes) {
  if (!IsUsableSize(expectedBytes)) return GetUnknownSizeDownloadBytes();
  return std::min(GetMaxDownloadBytes(), expectedBytes + expectedBytes / 4 + kDownloadMarginBytes);
}

bool MayRetryTimeOut(long long stalledMs, long long lastStallMs) {
  const long long next =
      std::max<long long>({GetLowSpeedSeconds() * 1000LL, static_cast<long long>(GetConnectTimeoutMs()), lastStallMs});
  return stalledMs + next < GetStallBudgetMs();
}

void SetTlsVersionOption(long value) { gTlsVersionOption = value; }
long GetTlsVersionOption() { return gTlsVersionOption; }

void ResetSettings() {
  SetCABundlePath(std::string());
  gConnectTimeoutMs = kDefaultConnectTimeoutMs;
  gTransferTimeoutMs = 0;
  gLowSpeedBytesPerSecond = kDefaultLowSpeedBytesPerSecond;
  gLowSpeedSeconds = kDefaultLowSpeedSeconds;
  gTlsVersionOption = kDefaultTlsVersionOption;
  gStallBudgetMs = kDefaultStallBudgetMs;
  gProcessBudgetMs = kDefaultProcessBudgetMs;
  gDownloadPollsPerTurn = kDefaultDownloadPollsPerTurn;
  gReplyLimitBytes = kDefaultReplyLimitBytes;
  gMaxDownloadBytes = kDefaultMaxDownloadBytes;
  gUnknownSizeDownloadBytes = kDefaultUnknownSizeDownloadBytes;
  gFreeSpaceReserveBytes = kDefaultFreeSpaceReserveBytes;
}

}  // namespace QZTransport
