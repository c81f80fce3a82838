/*
 * Moves a download record from queued through running to one final state by compare-and-swap, so
 * of two threads ending it only one succeeds. The result and status are stored relaxed and
 * published by the state change after them. Polling compares against plain members that hold the
 * previous poll.
 */
#include "TransferInfo.h"

#include <stdexcept>

TransferInfo::TransferInfo(std::string url, std::string localPath, bool verbose)
    : fURL(std::move(url)), fLocalPath(std::move(localPath)), fVerbose(verbose) {}

TransferInfo::~TransferInfo() = default;

bool TransferInfo::isActive() const {
  const int32 current = state();
  return current == kQueued || current == kRunning;
}

bool TransferInfo::isFinished() const {
  const int32 current = state();
  return current == kDone || current == kFailed;
}

void TransferInfo::setRunning() {
  int32 expected = kQueued;
  // The strong form matters: there is no loop here, so a spurious failure would throw on a legal
  // start.
  if (!fState.compare_exchange_strong(expected, kRunning, std::memory_order_acq_rel)) {
    throw std::logic_error("illegal state");
  }
}

void TransferInfo::finishFromActive(int32 to) {
  int32 current = fState.load(std::memory_order_acquire);
  // A failed exchange reloads current, so a record that turns running meanwhile is tried again.
  // Queued may go straight to final, as when a closed queue refuses it.
  while (current == kQueued || current == kRunning) {
    // Release: the response text, result and status written before become
    // visible to the poller that sees this state.
    if (fState.compare_exchange_weak(current, to, std::memory_order_acq_rel)) return;
  }
  throw std::logic_error("illegal state");
}

void TransferInfo::setDone(int64 httpStatus) {
  // Checked before the stores, so a late call cannot overwrite the results of a finished record.
  if (isFinished()) throw std::logic_error("illegal state");
  fTransferResult.store(0, std::memory_order_relaxed);
  fHTTPStatus.store(httpStatus, std::memory_order_relaxed);
  finishFromActive(kDone);
}

void TransferInfo::setFailed(int32 transferResult, int64 httpStatus) {
  if (isFinished()) throw std::logic_error("illegal state");
  fTransferResult.store(transferResult, std::memory_order_relaxed);
  fHTTPStatus.store(httpStatus, std::memory_order_relaxed);
  finishFromActive(kFailed);
}

void TransferInfo::addDownloaded(int64 bytes) {
  if (isFinished()) throw std::logic_error("illegal state");
  fDownloaded.fetch_add(bytes, std::memory_order_relaxed);
}

bool TransferInfo::pollProgress(Progress* progress) {
  Progress now;
  now.state = state();
  now.downloaded = downloaded();
  now.uploaded = uploaded();
  now.stateChanged = now.state != fLastPolledState;
  // With 100 bytes at the last poll and 250 now, the delta is 150; a counter set back gives a
  // negative delta, which still counts as a change.
  now.downloadedDelta = now.downloaded - fLastPolledDownloaded;
  now.uploadedDelta = now.uploaded - fLastPolledUploaded;
  now.bytesChanged = now.downloadedDelta != 0 || now.uploadedDelta != 0;
  fLastPolledState = now.state;
  fLastPolledDownloaded = now.downloaded;
  fLastPolledUploaded = now.uploaded;
  if (progress) *progress = now;
  return now.stateChanged || now.bytesChanged;
}
