#include "TransferWorker.h"

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "ModelLog.h"
#include "QZCurlHandles.h"
#include "QZProcessTimer.h"
#include "QZShareHandle.h"
#include "TransferInfo.h"

namespace {

constexpr long kReceiveBufferSize = 0x80000;
const char kWorkerClassName[] = "TransferWorker";

}  // namespace

TransferWorker::TransferWorker(CURLM* multi, std::shared_ptr<QZShareHandle> share, TransferInfo* record,
                               const char* cookieFile)
    : fMulti(multi), fRecord(record), fShare(std::move(share)) {
  const bool verbose = GetVerboseLoggingEnabled();
  fEasy = CreateEasyHandle(fShare ? fShare->Get() : nullptr, verbose);
  if (!fEasy) failConstruction(CURLE_FAILED_INIT, "curl: " + std::to_string(CURLE_FAILED_INIT));

  auto check = [this](CURLcode code) {
    if (code != CURLE_OK) failConstruction(code, "curl: " + std::to_string(code));
  };
  if (cookieFile && *cookieFile) check(curl_easy_setopt(fEasy, CURLOPT_COOKIEFILE, cookieFile));

  if (!fRecord->localPath().empty()) {
    const std::string path = ToPosixPath(fRecord->localPath());
    if (path.empty()) {
      std::fprintf(stderr, "Worker: Unable to open %s for writing; apparent invalid path.\n",
                   fRecord->localPath().c_str());
      failConstruction(CURLE_WRITE_ERROR, "Unable to open local file for download: invalid path.");
    }
    fFile = std::fopen(path.c_str(), "wb");
    if (!fFile) {
      const int error = errno;
      std::fprintf(stderr, "Worker: Unable to open %s for writing due to errno %d\n", path.c_str(), error);
      failConstruction(CURLE_WRITE_ERROR, "Unable to open local file for download: " + std::to_string(error));
    }
  }

  // A plain GET: the file-stream servlet must never see another method for
  // a download (a DELETE there could remove the file on the server).
  check(curl_easy_setopt(fEasy, CURLOPT_HTTPGET, 1L));
  check(curl_easy_setopt(fEasy, CURLOPT_BUFFERSIZE, kReceiveBufferSize));
  check(curl_easy_setopt(fEasy, CURLOPT_WRITEFUNCTION, &TransferWorker::WriteCallback));
  check(curl_easy_setopt(fEasy, CURLOPT_WRITEDATA, this));
  check(curl_easy_setopt(fEasy, CURLOPT_HEADERFUNCTION, &TransferWorker::HeaderCallback));
  check(curl_easy_setopt(fEasy, CURLOPT_HEADERDATA, this));
  check(curl_easy_setopt(fEasy, CURLOPT_NOPROGRESS, 0L));
  check(curl_easy_setopt(fEasy, CURLOPT_XFERINFOFUNCTION, &TransferWorker::ProgressCallback));
  check(curl_easy_setopt(fEasy, CURLOPT_XFERINFODATA, this));
  check(curl_easy_setopt(fEasy, CURLOPT_HEADER, 0L));
  check(curl_easy_setopt(fEasy, CURLOPT_URL, fRecord->url().c_str()));
  check(curl_easy_setopt(fEasy, CURLOPT_PRIVATE, this));
  check(curl_easy_setopt(fEasy, CURLOPT_ACCEPT_ENCODING, ""));
  if (verbose) {
    curl_easy_setopt(fEasy, CURLOPT_DEBUGFUNCTION, &TransferWorker::VerboseLoggingCallback);
    curl_easy_setopt(fEasy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(fEasy, CURLOPT_VERBOSE, 1L);
  }
}

TransferWorker::~TransferWorker() {
  if (!fFinished) fail(CURLE_ABORTED_BY_CALLBACK);
  release();
}

bool TransferWorker::release() {
  if (fEasy) {
    if (fAdded && fMulti) curl_multi_remove_handle(fMulti, fEasy);
    fAdded = false;
    curl_easy_cleanup(fEasy);
    fEasy = nullptr;
  }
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

void TransferWorker::finish() {
  if (fFinished) return;
  long status = 0;
  curl_off_t size = 0;
  curl_off_t speed = 0;
  double seconds = 0;
  curl_easy_getinfo(fEasy, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(fEasy, CURLINFO_SIZE_DOWNLOAD_T, &size);
  curl_easy_getinfo(fEasy, CURLINFO_TOTAL_TIME, &seconds);
  curl_easy_getinfo(fEasy, CURLINFO_SPEED_DOWNLOAD_T, &speed);
  const std::string url = fRecord->url();
  const bool intact = release();
  fFinished = true;
  if (!intact || fWriteFailed) {
    std::fprintf(stderr, "Worker: Transfer to/from \"%s\" failed: %d.\n", url.c_str(), CURLE_WRITE_ERROR);
    fRecord->setFailed(CURLE_WRITE_ERROR, status);
    return;
  }
  if (status >= 200 && status <= 299) {
    std::fprintf(stderr, "Worker: %s: completed %.0lf bytes in %.3lf seconds, averaging %.0lf Bps\n", url.c_str(),
                 static_cast<double>(size), seconds, static_cast<double>(speed));
    fRecord->setDone(status);  // the record is its poller's from here on
    StopProcessTimer();
  } else {
    std::fprintf(stderr, "Worker: %s: failed with non-OK HTTP status: %ld\n", url.c_str(), status);
    fRecord->setFailed(0, status);
  }
}

void TransferWorker::fail(CURLcode code) {
  if (fFinished) return;
  std::fprintf(stderr, "Worker: Transfer to/from \"%s\" failed: %d.\n", fRecord->url().c_str(), code);
  release();
  fFinished = true;
  if (fRecord->isActive()) fRecord->setFailed(code, 0);
}

size_t TransferWorker::WriteCallback(char* data, size_t size, size_t count, void* self) {
  auto* worker = static_cast<TransferWorker*>(self);
  const size_t total = size * count;
  if (GetVerboseLoggingEnabled()) {
    std::fprintf(stderr, "Worker: %s: accepted content: %zu bytes.\n", worker->fRecord->url().c_str(), total);
  }
  if (worker->fFile) {
    const size_t written = std::fwrite(data, 1, total, worker->fFile);
    if (written != total) {
      std::fprintf(stderr, "Worker: ERROR: write length mismatch: %zu requested, %zu written.\n", total, written);
      // A short write loses bytes: end the transfer with libcurl's write error.
      worker->fWriteFailed = true;
      return 0;
    }
  } else {
    worker->fRecord->appendResponse(data, total);
  }
  worker->fRecord->addDownloaded(static_cast<int64>(total));
  return total;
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

int TransferWorker::VerboseLoggingCallback(CURL* handle, curl_infotype type, char* data, size_t size, void*) {
  return QZCurlNativeDebugCallback(handle, type, data, size, const_cast<char*>(kWorkerClassName));
}

std::string TransferWorker::ToPosixPath(const std::string& path) {
  if (path.empty()) return std::string();
  if (path[0] == '/') return path;
  std::vector<std::string> components;
  size_t begin = 0;
  while (true) {
    const size_t colon = path.find(':', begin);
    components.push_back(path.substr(begin, colon == std::string::npos ? std::string::npos : colon - begin));
    if (colon == std::string::npos) break;
    begin = colon + 1;
  }
  // The first component names the volume; the rest lie below the root.
  if (components.size() < 2) return std::string();
  std::string posix;
  for (size_t i = 1; i < components.size(); ++i) {
    std::string component = components[i];
    if (component.empty() || component == "." || component == "..") return std::string();
    for (char& c : component) {
      if (c == '/') c = ':';  // a slash inside a classic name is a colon on disk
    }
    posix += '/';
    posix += component;
  }
  return posix;
}
