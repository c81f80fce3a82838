#pragma once
// The transfer thread: takes download records from the queue one at a time,
// drives them with a libcurl multi handle and publishes their results. It
// owns the share handle that every request handle of the model uses.
#include <atomic>
#include <list>
#include <memory>
#include <string>
#include <thread>

#include "QZCurlHandles.h"

class QZShareHandle;
class TransferQueue;
class TransferWorker;

class TransferThread {
 public:
  // Starts the background thread at once. `cookieFile`: a cookie file for
  // the downloads, or "" for none.
  TransferThread(TransferQueue* queue, std::string cookieFile);
  virtual ~TransferThread();
  TransferThread(const TransferThread&) = delete;
  TransferThread& operator=(const TransferThread&) = delete;

  // The current share handle (read under the queue's mutex).
  std::shared_ptr<QZShareHandle> GetShareHandle();
  // Replaces the share handle by a new, empty one: cookies, DNS entries and
  // TLS sessions are dropped. A running download keeps the old one until it
  // ends.
  void ResetShare();

  // The thread takes no more records and ends once no transfer runs.
  void requestStop();
  // Waits for the thread to end (std::system_error on the thread itself).
  void join();

 private:
  void run();
  void acceptMoreTransfers();
  void finishEndedWorkers();
  // Ends every running worker and every queued record with `result`.
  void shutDown(int32_t result);

  std::thread fThread;
  QZCurl::MultiHandle fMulti;
  std::shared_ptr<QZShareHandle> fShare;
  bool fBusy = false;
  const size_t fMaxWorkers = 1;
  TransferQueue* fQueue;
  std::string fCookieFile;
  std::list<std::unique_ptr<TransferWorker>> fWorkers;
  std::atomic<bool> fStop{false};
};
