#pragma once
// One download on the transfer thread: a libcurl easy handle in the
// thread's multi handle, writing the body into the record's local file.
#include <cstdio>
#include <memory>
#include <string>

#include "PMTypes.h"
#include "QZCurlHandles.h"

class QZShareHandle;
class TransferInfo;

class TransferWorker {
 public:
  // Makes and configures the easy handle, opens the local file and joins
  // the multi handle. Every failure marks the record failed (23 for a local
  // file that cannot be opened, libcurl's code for a refused option) before
  // it throws std::runtime_error, so the record's poller always sees a
  // final state.
  TransferWorker(CURLM* multi, std::shared_ptr<QZShareHandle> share, std::shared_ptr<TransferInfo> record,
                 const char* cookieFile);
  virtual ~TransferWorker();
  TransferWorker(const TransferWorker&) = delete;
  TransferWorker& operator=(const TransferWorker&) = delete;

  // The transfer ended without a libcurl error: done on a 2xx status,
  // failed with the status otherwise.
  void finish();
  // The transfer ended with libcurl's `code` (or was never started).
  void fail(CURLcode code);
  bool isFinished() const { return fFinished; }

  CURL* easyHandle() const { return fEasy.get(); }
  TransferInfo* record() const { return fRecord.get(); }

 private:
  static size_t WriteCallback(char* data, size_t size, size_t count, void* worker);
  static size_t HeaderCallback(char* data, size_t size, size_t count, void* worker);
  static int ProgressCallback(void* worker, curl_off_t downloadTotal, curl_off_t downloadNow,
                              curl_off_t uploadTotal, curl_off_t uploadNow);

  size_t onWrite(const char* data, size_t total);
  void onHeader(const std::string& line);
  // The first bytes of a body are here: tells the record what the reply
  // said of the whole file, and places the body in the file. A resumed
  // download keeps its file only under a 206 that continues it; any other
  // reply starts the file over, and a 416 (the file no longer reaches the
  // bytes held) empties it and ends the transfer as a refused range. False
  // ends the transfer.
  bool beginBody();
  // Empties the file for a body that starts at its first byte.
  bool restartFile();
  // The record's byte limit, else the transport's for this kind of body.
  int64 byteLimit() const;
  // Releases the easy handle and closes the file; false when closing the
  // file lost data.
  bool release();
  // Publishes a failure and throws std::runtime_error(message).
  [[noreturn]] void failConstruction(int32 result, const std::string& message);
  // A callback's exception has no caller on this thread to go to: it is
  // logged and the record fails with `code`. True when there was one.
  bool failOnCaughtException(CURLcode code);

  std::shared_ptr<TransferInfo> fRecord;
  std::shared_ptr<QZShareHandle> fShare;
  QZCurl::EasyHandle fEasy;
  // After the easy handle: leaves the multi handle before the handle goes.
  QZCurl::MultiMembership fMembership;
  // The local file's stream buffer, given to the stream: without one the C
  // library keeps its default few kilobytes whatever size is asked for.
  std::unique_ptr<char[]> fFileBuffer;
  std::FILE* fFile = nullptr;
  QZCurl::CallbackGuard fCallbackGuard;
  bool fFinished = false;
  bool fWriteFailed = false;
  // Whether the body went past its most bytes.
  bool fLimitPassed = false;
  // The count of bytes written at which the free space of the file's disk
  // is looked at next.
  int64 fNextSpaceCheck = 0;
  // A resumed download's If-Range; libcurl reads it while the transfer runs.
  QZCurl::HeaderList fRequestHeaders;
  // Of the last reply's headers (a redirect's or an interim reply's are
  // dropped when the next status line comes).
  std::string fReplyETag;
  std::string fReplyLastModified;
  std::string fReplyContentRange;
  bool fBodyStarted = false;
  // Where in the file the body's first byte goes.
  int64 fBodyOffset = 0;
  bool fResumeRefused = false;
};
