#include "DownloadURLToFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "ModelLog.h"
#include "QZCurlHandles.h"
#include "QZDownloadTemporaries.h"
#include "QZProcessBudget.h"
#include "QZRemoveUnlessKept.h"
#include "QZTransportSettings.h"
#include "QZVerboseSwitch.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* stream) const noexcept { std::fclose(stream); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The file being written and how much of it the body may fill.
struct DownloadURLToFileSink {
  std::FILE* stream;
  long long left;
  bool passed = false;
};

size_t WriteToStream(char* data, size_t size, size_t count, void* target) {
  auto* sink = static_cast<DownloadURLToFileSink*>(target);
  const size_t total = size * count;
  if (static_cast<long long>(total) > sink->left) {
    sink->passed = true;
    return 0;  // libcurl ends the transfer; the caller names the cause
  }
  sink->left -= static_cast<long long>(total);
  return std::fwrite(data, 1, total, sink->stream);
}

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

}  // namespace

int32 DownloadURLToFile(const PMString& url, const PMString& localPath, const std::atomic<bool>* abort) {
  // A job process out of time fetches nothing more; what it fetches counts.
  if (QZProcessBudget::CurrentSpent()) return CURLE_OPERATION_TIMEDOUT;
  QZProcessBudget::Work work;
  const std::string target = localPath.GetUTF8String();
  QZDownloadTemporaries::SweepStaleTemporaries(QZDownloadTemporaries::FolderOf(target));
  std::string temporaryPath;
  FileHandle stream = CreateTemporaryBeside(target, &temporaryPath);
  if (!stream) return CURLE_WRITE_ERROR;
  QZRemoveUnlessKept temporary(temporaryPath);

  CURLcode result = CURLE_OK;
  long status = 0;
  // An icon or a region list is small: a body past the reply limit is a
  // server that does not stop, and is not written on.
  const long long limit = QZTransport::GetReplyLimitBytes();
  DownloadURLToFileSink sink{stream.get(), limit};
  const std::string address = url.GetUTF8String();
  try {
    QZCurl::EasyOptions options;
    options.verbose = IsVerboseCurlWanted();
    options.logClassName = "DownloadURLToFile";
    options.abort = abort;
    QZCurl::EasyHandle handle = QZCurl::CreateEasyHandle(options);
    QZCurl::SetOption(handle.get(), CURLOPT_URL, address.c_str());
    QZCurl::SetOption(handle.get(), CURLOPT_HTTPGET, 1L);
    QZCurl::SetOption(handle.get(), CURLOPT_WRITEFUNCTION, &WriteToStream);
    QZCurl::SetOption(handle.get(), CURLOPT_WRITEDATA, &sink);
    QZCurl::SetOption(handle.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
    // An error page is no file: refuse it before any of it is written.
    QZCurl::SetOption(handle.get(), CURLOPT_FAILONERROR, 1L);
    result = curl_easy_perform(handle.get());
    if (sink.passed) result = CURLE_FILESIZE_EXCEEDED;
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
  } catch (const QZCurl::OptionError& e) {
    NativeLogError("DownloadURLToFile", "DownloadURLToFile", e.what());
    return e.code();
  }
  // A redirect without a place to go (or beyond what is followed) ends here
  // with its own body: that is no icon either.
  if (result == CURLE_OK && (status < 200 || status > 299)) result = CURLE_HTTP_RETURNED_ERROR;
  if (std::fclose(stream.release()) != 0 && result == CURLE_OK) result = CURLE_WRITE_ERROR;
  if (result == CURLE_OK) {
    if (std::rename(temporary.path().c_str(), target.c_str()) == 0) {
      temporary.Keep();
    } else {
      result = CURLE_WRITE_ERROR;
    }
  }
  return static_cast<int32>(result);
}
