#pragma once
// The queue between the download callers and the transfer thread: records
// leave in the order they were pushed. It also carries the signal by which
// the transfer thread wakes pollers when a record reaches its final state,
// so a waiting caller needs no busy loop. The queue shares the ownership of
// the records it holds.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "PMTypes.h"
#include "XOS.h"

class TransferInfo;

class TransferQueue {
 public:
  TransferQueue();
  ~TransferQueue();
  TransferQueue(const TransferQueue&) = delete;
  TransferQueue& operator=(const TransferQueue&) = delete;

  // Queues a record. On a closed queue (the transfer thread has ended) the
  // record fails at once with the closing result, so its poller never waits
  // for a thread that is gone.
  void push(std::shared_ptr<TransferInfo> record);
  // The oldest record, waiting up to `timeoutMs` (negative counts as 0);
  // nullptr when the queue stayed empty.
  std::shared_ptr<TransferInfo> pop(int32 timeoutMs);

  // Fails every queued record with `transferResult` and refuses the records
  // pushed later (see push). Called by the transfer thread when it ends.
  void close(int32 transferResult);
  bool isClosed();

  // The queue's mutex: also guards the transfer thread's share handle.
  XOS::XMutex& mutex() { return fMutex; }

  // Wakes every thread in waitForChange.
  void notifyChange();
  // Blocks until notifyChange or `timeoutMs`, unless `record` is already
  // final (checked under the signal's lock, so no wake-up is lost).
  void waitForChange(const TransferInfo& record, int32 timeoutMs);

 private:
  XOS::XMutex fMutex;
  XOS::XConditionVariable fCondition;
  std::deque<std::shared_ptr<TransferInfo>> fQueue;
  bool fClosed = false;
  int32 fClosingResult = 0;

  std::mutex fSignalMutex;
  std::condition_variable fSignal;
  uint64_t fGeneration = 0;
};
