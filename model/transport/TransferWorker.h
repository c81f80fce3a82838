#pragma once
// One download on the transfer thread: a libcurl easy handle in the
// thread's multi handle, writing the body into the record's local file.
#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "PMTypes.h"

class QZShareHandle;
class TransferInfo;

class TransferWorker {
 public:
  // Makes and configures the easy handle and opens the local file. Every
  // failure marks the record failed (23 for a local file that cannot be
  // opened, the option's code otherwise) before it throws
  // std::runtime_error, so the record's poller always sees a final state.
  TransferWorker(CURLM* multi, std::shared_ptr<QZShareHandle> share, TransferInfo* record, const char* cookieFile);
  virtual ~TransferWorker();
  TransferWorker(const TransferWorker&) = delete;
  TransferWorker& operator=(const TransferWorker&) = delete;

  // The transfer ended without a libcurl error: done on a 2xx status,
  // failed with the status otherwise.
  void finish();
  // The transfer ended with libcurl's `code` (or was never started).
  void fail(CURLcode code);
  bool isFinished() const { return fFinished; }

  CURL* easyHandle() const { return fEasy; }
  TransferInfo* record() const { return fRecord; }
  // Whether the easy handle has joined the multi handle.
  void setAdded(bool added) { fAdded = added; }

  // The POSIX path of a download destination: a path beginning with "/" is
  // kept; any other is read as a colon-separated path of the classic Mac OS
  // form ("Volume:folder:file" -> "/folder/file"). "" when it cannot be
  // converted (empty components, "." or ".." components).
  static std::string ToPosixPath(const std::string& path);

 private:
  static size_t WriteCallback(char* data, size_t size, size_t count, void* worker);
  static size_t HeaderCallback(char* data, size_t size, size_t count, void* worker);
  static int ProgressCallback(void* worker, curl_off_t downloadTotal, curl_off_t downloadNow,
                              curl_off_t uploadTotal, curl_off_t uploadNow);
  static int VerboseLoggingCallback(CURL* handle, curl_infotype type, char* data, size_t size, void* worker);

  // Releases the easy handle and closes the file; false when closing the
  // file lost data.
  bool release();
  // Publishes a failure and throws std::runtime_error(message).
  [[noreturn]] void failConstruction(int32 result, const std::string& message);

  CURLM* fMulti;
  TransferInfo* fRecord;
  CURL* fEasy = nullptr;
  std::FILE* fFile = nullptr;
  std::shared_ptr<QZShareHandle> fShare;
  bool fAdded = false;
  bool fFinished = false;
  bool fWriteFailed = false;
};
