/*
 * Passes records from callers to the transfer thread and wakes pollers, under two separate locks:
 * one for the deque and its closed flag, one for the generation counter that pollers wait on.
 * Refused records are failed after the queue's lock is released, then announced.
 */
#include "TransferQueue.h"

#include <chrono>

#include "TransferInfo.h"

TransferQueue::TransferQueue() : fCondition(&fMutex) {}

TransferQueue::~TransferQueue() = default;

void TransferQueue::push(std::shared_ptr<TransferInfo> record) {
  bool refused = false;
  int32 result = 0;
  {
    XOS::XStMutex lock(&fMutex);
    if (fClosed) {
      refused = true;
      result = fClosingResult;
    } else {
      fQueue.push_front(std::move(record));
    }
  }
  if (refused) {
    // The record was not moved on this path, so it can still be failed here.
    if (record && record->isActive()) record->setFailed(result, 0);
    notifyChange();
    return;
  }
  fCondition.Signal();
}

std::shared_ptr<TransferInfo> TransferQueue::pop(int32 timeoutMs) {
  if (timeoutMs < 0) timeoutMs = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  fCondition.Lock();
  while (fQueue.empty()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    // The cast truncates: 0.4 ms left would become 0 and spin, so one is added.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    fCondition.TimedWait(static_cast<int32>(left));
  }
  std::shared_ptr<TransferInfo> record;
  if (!fQueue.empty()) {
    record = std::move(fQueue.back());
    fQueue.pop_back();
  }
  fCondition.Unlock();
  return record;
}

void TransferQueue::close(int32 transferResult) {
  std::deque<std::shared_ptr<TransferInfo>> refused;
  {
    XOS::XStMutex lock(&fMutex);
    fClosed = true;
    fClosingResult = transferResult;
    // Closing and emptying under one lock leaves no gap: a concurrent push lands in this batch or
    // is refused.
    refused.swap(fQueue);
  }
  for (const auto& record : refused) {
    if (record->isActive()) record->setFailed(transferResult, 0);
  }
  notifyChange();
}

bool TransferQueue::isClosed() {
  XOS::XStMutex lock(&fMutex);
  return fClosed;
}

void TransferQueue::notifyChange() {
  {
    std::lock_guard<std::mutex> lock(fSignalMutex);
    ++fGeneration;
  }
  fSignal.notify_all();
}

void TransferQueue::waitForChange(const TransferInfo& record, int32 timeoutMs) {
  std::unique_lock<std::mutex> lock(fSignalMutex);
  if (record.isFinished()) return;
  // A record ending after the check above raises the generation past this value. Other records'
  // changes do too, so the caller must check its own record again.
  const uint64_t seen = fGeneration;
  fSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                   [&] { return fGeneration != seen || record.isFinished(); });
}
