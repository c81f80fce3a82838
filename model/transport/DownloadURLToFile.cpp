#include "DownloadURLToFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "ModelLog.h"
#include "QZCurlHandles.h"
#include "QZDownloadResume.h"
#include "QZDownloadTemporaries.h"
#include "QZProcessBudget.h"
#include "QZRemoveUnlessKept.h"
#include "QZTransportSettings.h"
#include "QZVerboseSwitch.h"
#include "TransferInfo.h"
#include "TransferWorker.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* stream) const noexcept { std::fclose(stream); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// How long one look at the connection waits at most: an abort is heard
// within it.
constexpr int kLookMs = 100;

// A new, empty temporary file beside `target` (the model's download
// temporary pattern, so a crash's leftovers get swept), created with the
// permissions a file made in its place would get; null when none can be made.
FileHandle CreateTemporaryBeside(const std::string& target, std::string* temporaryPath) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string candidate = QZDownloadTemporaries::TemporaryPathBeside(target);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return FileHandle();
    }
    FileHandle stream(::fdopen(fd, "wb"));
    if (!stream) {
      ::close(fd);
      ::unlink(candidate.c_str());
      return FileHandle();
    }
    *temporaryPath = candidate;
    return stream;
  }
  return FileHandle();
}

// One attempt: the record's transfer on a multi handle of its own, driven
// here until it ends (the downloads' worker writes the body, continuing the
// file when the record says so); `abort` cancels it. The record is final
// afterwards.
void RunAttempt(const std::shared_ptr<TransferInfo>& record, const std::atomic<bool>* abort) {
  QZCurl::MultiHandle multi = QZCurl::CreateMultiHandle();
  if (!multi) {
    record->setFailed(CURLE_FAILED_INIT, 0);
    return;
  }
  std::unique_ptr<TransferWorker> worker;
  try {
    worker = std::make_unique<TransferWorker>(multi.get(), nullptr, record, nullptr);
  } catch (const std::exception& e) {
    // The worker has failed the record with the cause.
    NativeLogError("DownloadURLToFile", "DownloadURLToFile", e.what());
    return;
  }
  record->setRunning();
  int running = 1;
  while (!worker->isFinished()) {
    if (abort && abort->load(std::memory_order_relaxed)) record->cancel();
    CURLMcode code = curl_multi_perform(multi.get(), &running);
    if (code == CURLM_OK) {
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        const CURLcode result = message->data.result;
        if (result != CURLE_OK) worker->fail(result);
        else worker->finish();
      }
      if (worker->isFinished()) break;
      // Nothing runs and nothing ended: the transfer is lost to libcurl.
      if (running == 0) {
        worker->fail(CURLE_FAILED_INIT);
        break;
      }
      code = curl_multi_poll(multi.get(), nullptr, 0, kLookMs, nullptr);
    }
    if (code != CURLM_OK) worker->fail(CURLE_FAILED_INIT);
  }
}

// A body cut short is asked for again (its rest, where the server serves
// ranges), as is one whose range did not continue the file (whole).
bool WorthAnotherAttempt(int32 result) {
  return result == CURLE_PARTIAL_FILE || result == CURLE_RECV_ERROR || result == CURLE_RANGE_ERROR;
}

}  // namespace

int32 DownloadURLToFile(const PMString& url, const PMString& localPath, const std::atomic<bool>* abort) {
  // A job process out of time fetches nothing more; what it fetches counts.
  if (QZProcessBudget::CurrentSpent()) return CURLE_OPERATION_TIMEDOUT;
  QZProcessBudget::Work work;
  const std::string target = localPath.GetUTF8String();
  QZDownloadTemporaries::SweepStaleTemporaries(QZDownloadTemporaries::FolderOf(target));
  std::string temporaryPath;
  // The name is taken (and the file made with its permissions) here; each
  // attempt writes it by name.
  if (!CreateTemporaryBeside(target, &temporaryPath)) return CURLE_WRITE_ERROR;
  QZRemoveUnlessKept temporary(temporaryPath);

  // An icon or a region list is small: a body past the reply limit is a
  // server that does not stop, and is not written on.
  const long long limit = QZTransport::GetReplyLimitBytes();
  const std::string address = url.GetUTF8String();
  int32 result = CURLE_OK;
  bool done = false;
  QZDownloadResume resume;
  for (int attempt = 1;; ++attempt) {
    if (abort && abort->load(std::memory_order_relaxed)) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    auto record = std::make_shared<TransferInfo>(address, temporaryPath, IsVerboseCurlWanted());
    record->setByteLimit(static_cast<int64>(limit));
    resume.Prepare(*record);
    RunAttempt(record, abort);
    done = record->isDone();
    result = record->transferResult();
    resume.Learn(*record, temporaryPath);
    if (done || attempt >= kMaxTransferAttempts || !WorthAnotherAttempt(result)) break;
    if (QZProcessBudget::CurrentSpent()) break;
  }
  // An error page, or a redirect without a place to go (or beyond what is
  // followed) that ended with its own body: that is no icon.
  if (!done && result == CURLE_OK) result = CURLE_HTTP_RETURNED_ERROR;
  if (done) {
    if (std::rename(temporary.path().c_str(), target.c_str()) == 0) {
      temporary.Keep();
    } else {
      result = CURLE_WRITE_ERROR;
    }
  }
  return result;
}
