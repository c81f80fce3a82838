#include "TransferWorker.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "ModelLog.h"
#include "QZPathConvert.h"
#include "QZProcessTimer.h"
#include "QZShareHandle.h"
#include "TransferInfo.h"
#include "QZTransferDiagnostics.h"
#include "QZTransportSettings.h"

namespace {

const char kWorkerClassName[] = "TransferWorker";
// The local file's stream buffer: libcurl's receive buffer (0x80000).
constexpr size_t kFileBufferBytes = 0x80000;
// How often a download looks at the free space of its disk: cheap against
// the bytes between two looks, soon enough for the reserve to hold.
constexpr int64 kFreeSpaceCheckBytes = 32LL << 20;

// Whether the disk holding `path` has less than the reserve left; a disk
// that cannot be asked is taken to have room.
bool DiskNearlyFull(const std::string& path) {
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(std::filesystem::path(path).parent_path(), error);
  if (error) return false;
  return static_cast<long long>(space.available) < QZTransport::GetFreeSpaceReserveBytes();
}

}  // namespace

TransferWorker::TransferWorker(CURLM* multi, std::shared_ptr<QZShareHandle> share,
                               std::shared_ptr<TransferInfo> record, const char* cookieFile)
    : fRecord(std::move(record)), fShare(std::move(share)) {
  const bool verbose = fRecord->verbose();
  try {
    QZCurl::EasyOptions options;
    options.share = fShare ? fShare->Get() : nullptr;
    options.verbose = verbose;
    options.logClassName = kWorkerClassName;
    fEasy = QZCurl::CreateEasyHandle(options);
  } catch (const QZCurl::OptionError& e) {
    failConstruction(e.code(), e.what());
  }

  try {
    using QZCurl::SetOption;
    if (cookieFile && *cookieFile) SetOption(fEasy.get(), CURLOPT_COOKIEFILE, cookieFile);
    // A plain GET: the file-stream servlet must never see another method for
    // a download (a DELETE there could remove the file on the server).
    SetOption(fEasy.get(), CURLOPT_HTTPGET, 1L);
    SetOption(fEasy.get(), CURLOPT_WRITEFUNCTION, &TransferWorker::WriteCallback);
    SetOption(fEasy.get(), CURLOPT_WRITEDATA, this);
    SetOption(fEasy.get(), CURLOPT_HEADERFUNCTION, &TransferWorker::HeaderCallback);
    SetOption(fEasy.get(), CURLOPT_HEADERDATA, this);
    SetOption(fEasy.get(), CURLOPT_NOPROGRESS, 0L);
    SetOption(fEasy.get(), CURLOPT_XFERINFOFUNCTION, &TransferWorker::ProgressCallback);
    SetOption(fEasy.get(), CURLOPT_XFERINFODATA, this);
    SetOption(fEasy.get(), CURLOPT_HEADER, 0L);
    SetOption(fEasy.get(), CURLOPT_URL, fRecord->url().c_str());
    SetOption(fEasy.get(), CURLOPT_PRIVATE, this);
    // A body bigger than the limit is refused as soon as its length is
    // announced; one that goes past it unannounced stops in onWrite.
    SetOption(fEasy.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(byteLimit()));
  } catch (const QZCurl::OptionError& e) {
    failConstruction(e.code(), e.what());
  }

  if (!fRecord->localPath().empty()) {
    const std::string path = QZPathConvert::ToAbsolutePosixPath(fRecord->localPath());
    if (path.empty()) {
      TransferDiagnostic("Worker: Unable to open %s for writing; apparent invalid path.\n",
                   fRecord->localPath().c_str());
      failConstruction(CURLE_WRITE_ERROR, "Unable to open local file for download: invalid path.");
    }
    fFile = std::fopen(path.c_str(), "wb");
    if (!fFile) {
      const int error = errno;
      TransferDiagnostic("Worker: Unable to open %s for writing due to errno %d\n", path.c_str(), error);
      failConstruction(CURLE_WRITE_ERROR, "Unable to open local file for download: " + std::to_string(error));
    }
    // The file goes to disk in pieces as large as libcurl's receive buffer
    // rather than in the stream's default few kilobytes: a few writes per
    // file instead of dozens.
    std::setvbuf(fFile, nullptr, _IOFBF, kFileBufferBytes);
  }

  try {
    fMembership = QZCurl::MultiMembership(multi, fEasy.get());
  } catch (const std::exception& e) {
    failConstruction(CURLE_FAILED_INIT, e.what());
  }
}

TransferWorker::~TransferWorker() {
  if (!fFinished) fail(CURLE_ABORTED_BY_CALLBACK);
  release();
}

bool TransferWorker::release() {
  fMembership.Reset();
  fEasy.reset();
  fShare.reset();
  bool intact = true;
  if (fFile) {
    // A full disk may show only here, when the last buffered bytes go out.
    intact = std::fflush(fFile) == 0;
    intact = std::fclose(fFile) == 0 && intact;
    fFile = nullptr;
  }
  return intact;
}

void TransferWorker::failConstruction(int32 result, const std::string& message) {
  release();
  fFinished = true;
  if (fRecord->isActive()) fRecord->setFailed(result, 0);
  throw std::runtime_error(message);
}

bool TransferWorker::failOnCaughtException(CURLcode code) {
  if (!fCallbackGuard.HasCaught()) return false;
  std::string what = "unknown exception";
  try {
    fCallbackGuard.RethrowIfAny();
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  NativeLogError(kWorkerClassName, "callback", fRecord->url() + ": " + what);
  release();
  fFinished = true;
  if (fRecord->isActive()) fRecord->setFailed(code, 0);
  return true;
}

void TransferWorker::finish() {
  if (fFinished) return;
  if (failOnCaughtException(CURLE_ABORTED_BY_CALLBACK)) return;
  long status = 0;
  curl_off_t size = 0;
  curl_off_t speed = 0;
  double seconds = 0;
  curl_easy_getinfo(fEasy.get(), CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(fEasy.get(), CURLINFO_SIZE_DOWNLOAD_T, &size);
  curl_easy_getinfo(fEasy.get(), CURLINFO_TOTAL_TIME, &seconds);
  curl_easy_getinfo(fEasy.get(), CURLINFO_SPEED_DOWNLOAD_T, &speed);
  const std::string url = fRecord->url();
  const bool intact = release();
  fFinished = true;
  if (!intact || fWriteFailed) {
    TransferDiagnostic("Worker: Transfer to/from \"%s\" failed: %d.\n", url.c_str(), CURLE_WRITE_ERROR);
    fRecord->setFailed(CURLE_WRITE_ERROR, status);
    return;
  }
  if (status >= 200 && status <= 299) {
    TransferDiagnostic("Worker: %s: completed %.0lf bytes in %.3lf seconds, averaging %.0lf Bps\n", url.c_str(),
                 static_cast<double>(size), seconds, static_cast<double>(speed));
    fRecord->setDone(status);
    StopProcessTimer();
  } else {
    TransferDiagnostic("Worker: %s: failed with non-OK HTTP status: %ld\n", url.c_str(), status);
    fRecord->setFailed(0, status);
  }
}

void TransferWorker::fail(CURLcode code) {
  if (fFinished) return;
  // The write callback's refusal of a body past its limit reaches libcurl as
  // a write error; the cause is the size.
  if (fLimitPassed) code = CURLE_FILESIZE_EXCEEDED;
  if (failOnCaughtException(code)) return;
  TransferDiagnostic("Worker: Transfer to/from \"%s\" failed: %d.\n", fRecord->url().c_str(), code);
  const bool opened = fFile != nullptr;
  release();
  fFinished = true;
  // Whoever cancelled the transfer wants none of it: the partial file goes
  // before the record says it ended, so that no poller sees it after.
  if (opened && fRecord->isCancelled())
    std::remove(QZPathConvert::ToAbsolutePosixPath(fRecord->localPath()).c_str());
  if (fRecord->isActive()) fRecord->setFailed(code, 0);
}

size_t TransferWorker::onWrite(const char* data, size_t total) {
  if (fRecord->verbose()) {
    TransferDiagnostic("Worker: %s: accepted content: %zu bytes.\n", fRecord->url().c_str(), total);
  }
  const int64 limit = byteLimit();
  if (fRecord->downloaded() + static_cast<int64>(total) > limit) {
    TransferDiagnostic("Worker: %s: the body passes its limit of %lld bytes; stopped.\n", fRecord->url().c_str(),
                       static_cast<long long>(limit));
    fLimitPassed = true;
    return 0;
  }
  if (fFile && fRecord->downloaded() >= fNextSpaceCheck) {
    fNextSpaceCheck = fRecord->downloaded() + kFreeSpaceCheckBytes;
    if (DiskNearlyFull(QZPathConvert::ToAbsolutePosixPath(fRecord->localPath()))) {
      TransferDiagnostic("Worker: %s: the disk of the download is nearly full; stopped.\n", fRecord->url().c_str());
      fRecord->setDiskFull();
      fWriteFailed = true;
      return 0;
    }
  }
  if (fFile) {
    const size_t written = std::fwrite(data, 1, total, fFile);
    if (written != total) {
      TransferDiagnostic("Worker: ERROR: write length mismatch: %zu requested, %zu written.\n", total, written);
      // A short write loses bytes: end the transfer with libcurl's write error.
      fWriteFailed = true;
      return 0;
    }
  } else {
    fRecord->appendResponse(data, total);
  }
  fRecord->addDownloaded(static_cast<int64>(total));
  return total;
}

int64 TransferWorker::byteLimit() const {
  if (fRecord->byteLimit() > 0) return fRecord->byteLimit();
  return fRecord->localPath().empty() ? static_cast<int64>(QZTransport::GetReplyLimitBytes())
                                      : static_cast<int64>(QZTransport::GetUnknownSizeDownloadBytes());
}

size_t TransferWorker::WriteCallback(char* data, size_t size, size_t count, void* self) {
  auto* worker = static_cast<TransferWorker*>(self);
  try {
    return worker->onWrite(data, size * count);
  } catch (...) {
    worker->fCallbackGuard.Capture();
    return 0;  // not the size asked for: libcurl ends the transfer
  }
}

size_t TransferWorker::HeaderCallback(char*, size_t size, size_t count, void*) { return size * count; }

int TransferWorker::ProgressCallback(void* self, curl_off_t downloadTotal, curl_off_t, curl_off_t uploadTotal,
                                     curl_off_t uploadNow) {
  auto* worker = static_cast<TransferWorker*>(self);
  // The downloaded count is the write callback's: bytes that reached the file.
  worker->fRecord->setDownloadTotal(static_cast<int64>(downloadTotal));
  worker->fRecord->setUploadTotal(static_cast<int64>(uploadTotal));
  worker->fRecord->setUploaded(static_cast<int64>(uploadNow));
  return worker->fRecord->isCancelled() ? 1 : 0;
}
