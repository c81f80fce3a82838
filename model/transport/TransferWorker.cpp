#include "TransferWorker.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
// The local file's stream buffer. libcurl hands the body over in pieces of
// at most 16 KiB, which the C library's default buffer of a few kilobytes
// turns into two writes each: some thirty system calls for a file of
// 256 KiB. 64 KiB makes that four, stays below the size from which the C
// library maps each allocation afresh (so a transfer's buffer reuses the
// last one's memory).
constexpr size_t kFileBufferBytes = 0x10000;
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

// A header value without the spaces around it.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool SameNameNoCase(const std::string& name, const char* wanted) {
  const size_t length = std::strlen(wanted);
  if (name.size() != length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (std::tolower(static_cast<unsigned char>(name[i])) != wanted[i]) return false;
  }
  return true;
}

// Parses an unsigned decimal that fills `text`; false otherwise.
bool ParseOffset(const std::string& text, int64* value) {
  if (text.empty() || text.size() > 18) return false;
  int64 result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + (c - '0');
  }
  *value = result;
  return true;
}

// "bytes FIRST-LAST/TOTAL" (TOTAL may be "*").
bool ParseContentRange(const std::string& value, int64* first, int64* total) {
  if (value.compare(0, 6, "bytes ") != 0) return false;
  const size_t dash = value.find('-', 6);
  const size_t slash = value.find('/', 6);
  if (dash == std::string::npos || slash == std::string::npos || slash < dash) return false;
  int64 last = 0;
  if (!ParseOffset(value.substr(6, dash - 6), first) || !ParseOffset(value.substr(dash + 1, slash - dash - 1), &last))
    return false;
  const std::string whole = value.substr(slash + 1);
  if (whole == "*") {
    *total = -1;
    return last >= *first;
  }
  return ParseOffset(whole, total) && last >= *first && last < *total;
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
    // A download is a read: it goes where a redirect points.
    options.followRedirects = true;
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
    // The rest of a file cut short, asked for by range: libcurl only sends
    // the header, beginBody decides what the reply's bytes are.
    if (fRecord->resumeFrom() > 0 && !fRecord->localPath().empty()) {
      SetOption(fEasy.get(), CURLOPT_RANGE, (std::to_string(fRecord->resumeFrom()) + "-").c_str());
      if (!fRecord->resumeValidator().empty()) {
        fRequestHeaders.Append(("If-Range: " + fRecord->resumeValidator()).c_str());
        SetOption(fEasy.get(), CURLOPT_HTTPHEADER, fRequestHeaders.get());
      }
    }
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
    // A resumed download adds to the bytes its file holds; whether they are
    // kept is decided when the reply's body begins.
    fFile = std::fopen(path.c_str(), fRecord->resumeFrom() > 0 ? "ab" : "wb");
    if (!fFile) {
      const int error = errno;
      TransferDiagnostic("Worker: Unable to open %s for writing due to errno %d\n", path.c_str(), error);
      failConstruction(CURLE_WRITE_ERROR, "Unable to open local file for download: " + std::to_string(error));
    }
    // The stream's buffer is the worker's own: given none, the C library
    // keeps its default size whatever size is asked for.
    fFileBuffer.reset(new char[kFileBufferBytes]);
    std::setvbuf(fFile, fFileBuffer.get(), _IOFBF, kFileBufferBytes);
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
  // A resumed download whose reply had no body at all (an empty file sent
  // whole) still must not keep the earlier bytes.
  if (!fBodyStarted && fFile && fRecord->resumeFrom() > 0) {
    fBodyStarted = true;
    if (!beginBody()) {
      fail(fResumeRefused ? CURLE_RANGE_ERROR : CURLE_WRITE_ERROR);
      return;
    }
  }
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
  // A range that did not continue the file: the server's doing, not the disk's.
  if (fResumeRefused) code = CURLE_RANGE_ERROR;
  if (failOnCaughtException(code)) return;
  TransferDiagnostic("Worker: Transfer to/from \"%s\" failed: %d.\n", fRecord->url().c_str(), code);
  long redirects = 0;
  if (fEasy) curl_easy_getinfo(fEasy.get(), CURLINFO_REDIRECT_COUNT, &redirects);
  fRecord->setRedirects(redirects);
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
  if (!fBodyStarted) {
    fBodyStarted = true;
    if (!beginBody()) return 0;
  }
  const int64 limit = byteLimit();
  if (fBodyOffset + fRecord->downloaded() + static_cast<int64>(total) > limit) {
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

bool TransferWorker::beginBody() {
  long status = 0;
  curl_easy_getinfo(fEasy.get(), CURLINFO_RESPONSE_CODE, &status);
  // A weak ETag may not stand for the bytes: only a strong one, else the
  // modification date, makes If-Range safe.
  const bool strongTag = !fReplyETag.empty() && fReplyETag.compare(0, 2, "W/") != 0;
  const std::string validator = strongTag ? fReplyETag : fReplyLastModified;
  int64 rangeFirst = -1;
  int64 rangeTotal = -1;
  const bool ranged = status == 206 && ParseContentRange(fReplyContentRange, &rangeFirst, &rangeTotal);
  if (status == 200) {
    curl_off_t length = -1;
    curl_easy_getinfo(fEasy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    fRecord->setFileIdentity(validator, static_cast<int64>(length));
  } else if (ranged) {
    fRecord->setFileIdentity(validator, rangeTotal);
  }
  const int64 resumeFrom = fRecord->resumeFrom();
  if (resumeFrom == 0 || !fFile) return true;
  if (status == 416) {
    // The file no longer reaches the bytes held (it shrank or was replaced
    // since): they are dropped and the next attempt asks for the file whole;
    // the refusal's page does not go into the file.
    TransferDiagnostic("Worker: %s: the range from %lld is past the file's end; dropped.\n", fRecord->url().c_str(),
                       static_cast<long long>(resumeFrom));
    fResumeRefused = true;
    fRecord->setResumeRefused();
    restartFile();
    return false;
  }
  if (status != 206) return restartFile();
  const bool continues = ranged && rangeFirst == resumeFrom &&
                         (fRecord->resumeFileLength() < 0 || rangeTotal < 0 ||
                          rangeTotal == fRecord->resumeFileLength()) &&
                         (fRecord->resumeValidator().empty() || validator.empty() ||
                          validator == fRecord->resumeValidator());
  if (!continues) {
    TransferDiagnostic("Worker: %s: the range \"%s\" does not continue the file at %lld; dropped.\n",
                       fRecord->url().c_str(), fReplyContentRange.c_str(), static_cast<long long>(resumeFrom));
    fResumeRefused = true;
    fRecord->setResumeRefused();
    restartFile();
    return false;
  }
  fBodyOffset = resumeFrom;
  fRecord->setBodyOffset(resumeFrom);
  return true;
}

bool TransferWorker::restartFile() {
  fBodyOffset = 0;
  fRecord->setBodyOffset(0);
  const std::string path = QZPathConvert::ToAbsolutePosixPath(fRecord->localPath());
  std::fclose(fFile);
  fFile = std::fopen(path.c_str(), "wb");
  if (!fFile) {
    fWriteFailed = true;
    return false;
  }
  std::setvbuf(fFile, fFileBuffer.get(), _IOFBF, kFileBufferBytes);
  return true;
}

void TransferWorker::onHeader(const std::string& line) {
  if (line.compare(0, 5, "HTTP/") == 0) {
    fReplyETag.clear();
    fReplyLastModified.clear();
    fReplyContentRange.clear();
    return;
  }
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return;
  const std::string name = Trimmed(line.substr(0, colon));
  const std::string value = Trimmed(line.substr(colon + 1));
  if (SameNameNoCase(name, "etag")) fReplyETag = value;
  else if (SameNameNoCase(name, "last-modified")) fReplyLastModified = value;
  else if (SameNameNoCase(name, "content-range")) fReplyContentRange = value;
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

size_t TransferWorker::HeaderCallback(char* data, size_t size, size_t count, void* self) {
  auto* worker = static_cast<TransferWorker*>(self);
  const size_t total = size * count;
  try {
    worker->onHeader(std::string(data, total));
  } catch (...) {
    worker->fCallbackGuard.Capture();
    return 0;  // libcurl ends the transfer
  }
  return total;
}

int TransferWorker::ProgressCallback(void* self, curl_off_t downloadTotal, curl_off_t, curl_off_t uploadTotal,
                                     curl_off_t uploadNow) {
  auto* worker = static_cast<TransferWorker*>(self);
  // The downloaded count is the write callback's: bytes that reached the file.
  worker->fRecord->setDownloadTotal(static_cast<int64>(downloadTotal));
  worker->fRecord->setUploadTotal(static_cast<int64>(uploadTotal));
  worker->fRecord->setUploaded(static_cast<int64>(uploadNow));
  return worker->fRecord->isCancelled() ? 1 : 0;
}
