#pragma once
// One queued download, held by shared pointer: by its poller (the thread
// that asked for the download), by the queue while it waits and by the
// transfer thread's worker while it runs. A poller that leaves early (an
// exception, say) cannot free it under the transfer thread.
//
// State, byte counters, transfer result and HTTP status are atomic: the
// transfer thread writes them while the poller reads them without a lock.
// The thread stores the response text, the result and the status before the
// final state (release), and never touches the record after it; the poller
// reads the results only once it has seen a final state (acquire).
#include <atomic>
#include <string>
#include <utility>

#include "PMTypes.h"

class TransferInfo {
 public:
  enum State : int32 { kQueued = 0, kRunning = 1, kDone = 2, kFailed = 3 };

  // What pollProgress reports.
  struct Progress {
    int32 state = kQueued;
    bool stateChanged = false;
    int64 downloaded = 0;
    int64 downloadedDelta = 0;
    int64 uploaded = 0;
    int64 uploadedDelta = 0;
    bool bytesChanged = false;
  };

  // `verbose`: libcurl's verbose output for this transfer (decided by the
  // poller, which may read the user's preference; the transfer thread may not).
  TransferInfo(std::string url, std::string localPath, bool verbose = false);
  virtual ~TransferInfo();
  TransferInfo(const TransferInfo&) = delete;
  TransferInfo& operator=(const TransferInfo&) = delete;

  virtual bool isPoisonPill() const { return false; }

  const std::string& url() const { return fURL; }
  // Empty: the body goes to the response text.
  const std::string& localPath() const { return fLocalPath; }
  bool verbose() const { return fVerbose; }
  // The most bytes the body may have before the transfer stops with
  // CURLE_FILESIZE_EXCEEDED; 0 (the default) takes the transport's maximum
  // for a download, its reply limit for a body held in memory. A limit set
  // after the transfer began holds for the bytes still to come (a download
  // queued ahead learns its record's size only when it is taken over).
  void setByteLimit(int64 bytes) { fByteLimit.store(bytes > 0 ? bytes : 0, std::memory_order_relaxed); }
  int64 byteLimit() const { return fByteLimit.load(std::memory_order_relaxed); }

  // A download that continues a file holding the body's first `offset`
  // bytes: the request asks for the rest (Range), under the validator the
  // earlier reply named (If-Range; empty: none). `fileLength`: the whole
  // body's length that reply announced, -1 when unknown. Set before the
  // record is queued.
  void setResumeFrom(int64 offset, std::string validator, int64 fileLength) {
    fResumeFrom = offset > 0 ? offset : 0;
    fResumeValidator = std::move(validator);
    fResumeFileLength = fileLength;
  }
  int64 resumeFrom() const { return fResumeFrom; }
  const std::string& resumeValidator() const { return fResumeValidator; }
  int64 resumeFileLength() const { return fResumeFileLength; }
  // Where in the file this reply's body begins: resumeFrom() when the server
  // sent the rest, 0 when it sent the whole file again. Set by the transfer
  // thread before it counts the body's first byte.
  void setBodyOffset(int64 offset) { fBodyOffset.store(offset, std::memory_order_release); }
  int64 bodyOffset() const { return fBodyOffset.load(std::memory_order_acquire); }
  // The server answered a resumed request with bytes that do not continue
  // the file (another range, another validator): nothing of them was kept,
  // and the file is empty again.
  void setResumeRefused() { fResumeRefused.store(true, std::memory_order_relaxed); }
  bool resumeRefused() const { return fResumeRefused.load(std::memory_order_relaxed); }
  // What the reply said of the whole file, for a later resume: its strong
  // validator (ETag, else Last-Modified; empty: none) and its length (-1:
  // unknown). Transfer thread while active; poller after a final state.
  void setFileIdentity(std::string validator, int64 fileLength) {
    fValidator = std::move(validator);
    fFileLength = fileLength;
    fHasFileIdentity = true;
  }
  // Whether the body was the file's (a 200 or a 206), not an error page.
  bool hasFileIdentity() const { return fHasFileIdentity; }
  const std::string& validator() const { return fValidator; }
  int64 fileLength() const { return fFileLength; }

  int32 state() const { return fState.load(std::memory_order_acquire); }
  bool isActive() const;
  bool isDone() const { return state() == kDone; }
  bool isFinished() const;

  // Transitions; a forbidden one throws std::logic_error("illegal state").
  void setRunning();
  void setDone(int64 httpStatus);
  void setFailed(int32 transferResult, int64 httpStatus);

  // Throws "illegal state" once the record is final.
  void addDownloaded(int64 bytes);
  void setDownloadTotal(int64 bytes) { fDownloadTotal.store(bytes, std::memory_order_relaxed); }
  void setDownloaded(int64 bytes) { fDownloaded.store(bytes, std::memory_order_relaxed); }
  void setUploadTotal(int64 bytes) { fUploadTotal.store(bytes, std::memory_order_relaxed); }
  void setUploaded(int64 bytes) { fUploaded.store(bytes, std::memory_order_relaxed); }
  int64 downloadTotal() const { return fDownloadTotal.load(std::memory_order_relaxed); }
  int64 downloaded() const { return fDownloaded.load(std::memory_order_relaxed); }
  int64 uploadTotal() const { return fUploadTotal.load(std::memory_order_relaxed); }
  int64 uploaded() const { return fUploaded.load(std::memory_order_relaxed); }

  // Transfer thread only, while the record is active.
  void appendResponse(const char* bytes, size_t length) { fResponse.append(bytes, length); }
  // Poller only, after a final state has been seen.
  const std::string& responseText() const { return fResponse; }
  int32 transferResult() const { return fTransferResult.load(std::memory_order_relaxed); }
  // The download stopped because the disk of its folder was nearly full
  // (the transfer fails with CURLE_WRITE_ERROR).
  void setDiskFull() { fDiskFull.store(true, std::memory_order_relaxed); }
  bool diskFull() const { return fDiskFull.load(std::memory_order_relaxed); }
  // The failed transfer had followed a redirect: its failure is the place
  // pointed to's, not the server's (set before the final state).
  void setRedirects(long count) { fRedirects.store(count, std::memory_order_relaxed); }
  long redirects() const { return fRedirects.load(std::memory_order_relaxed); }
  bool redirected() const { return redirects() > 0; }
  int64 httpStatus() const { return fHTTPStatus.load(std::memory_order_relaxed); }

  // Poller only: compares state and byte counts with the last poll, reports
  // the changes and remembers the current values. True when anything changed.
  bool pollProgress(Progress* progress);

  // Asks the transfer thread to end the running transfer (it then fails with
  // libcurl's "aborted" result). Safe from any thread.
  void cancel() { fCancelled.store(true, std::memory_order_relaxed); }
  bool isCancelled() const { return fCancelled.load(std::memory_order_relaxed); }

 private:
  // Moves from one of the two active states to `to`, or throws.
  void finishFromActive(int32 to);

  const std::string fURL;
  const std::string fLocalPath;
  const bool fVerbose;
  std::atomic<int64> fByteLimit{0};
  int32 fLastPolledState = kQueued;
  std::atomic<int32> fState{kQueued};
  std::atomic<int64> fDownloadTotal{0};
  std::atomic<int64> fUploadTotal{0};
  int64 fLastPolledDownloaded = 0;
  std::atomic<int64> fDownloaded{0};
  int64 fLastPolledUploaded = 0;
  std::atomic<int64> fUploaded{0};
  std::string fResponse;
  std::atomic<int32> fTransferResult{0};
  std::atomic<int64> fHTTPStatus{0};
  std::atomic<bool> fCancelled{false};
  std::atomic<long> fRedirects{0};
  std::atomic<bool> fDiskFull{false};
  int64 fResumeFrom = 0;
  std::string fResumeValidator;
  int64 fResumeFileLength = -1;
  std::atomic<int64> fBodyOffset{0};
  std::atomic<bool> fResumeRefused{false};
  std::string fValidator;
  int64 fFileLength = -1;
  bool fHasFileIdentity = false;
};

// Tells the transfer thread to stop: records queued before it are still
// started, records queued after it never are.
class PoisonPill : public TransferInfo {
 public:
  PoisonPill() : TransferInfo(std::string(), std::string()) {}
  bool isPoisonPill() const override { return true; }
};
