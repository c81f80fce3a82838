#include "TransferThread.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "ModelLog.h"
#include "QZCurlHandles.h"
#include "QZShareHandle.h"
#include "TransferInfo.h"
#include "TransferQueue.h"
#include "TransferWorker.h"
#include "QZTransferDiagnostics.h"

namespace {

constexpr int32 kIdlePopMs = 1000;
constexpr int32 kBusyPopMs = 1;
constexpr int kDefaultWaitMs = 100;
constexpr int kTransferThreadMaxWaitMs = 1000;

}  // namespace

TransferThread::TransferThread(TransferQueue* queue, std::string cookieFile)
    : fQueue(queue), fCookieFile(std::move(cookieFile)) {
  fMulti = QZCurl::CreateMultiHandle();
  fShare = QZShareHandle::Create();
  fThread = std::thread([this] { run(); });
}

TransferThread::~TransferThread() {
  if (fThread.joinable()) {
    requestStop();
    join();
  }
  fWorkers.clear();
  fMulti.reset();
  // The share handle goes with the last holder (facade, workers, requests).
  fShare.reset();
}

std::shared_ptr<QZShareHandle> TransferThread::GetShareHandle() {
  XOS::XStMutex lock(&fQueue->mutex());
  return fShare;
}

void TransferThread::ResetShare() {
  std::shared_ptr<QZShareHandle> fresh = QZShareHandle::Create();
  XOS::XStMutex lock(&fQueue->mutex());
  fShare.swap(fresh);
}

void TransferThread::requestStop() {
  fStop = true;
}

void TransferThread::join() {
  if (std::this_thread::get_id() == fThread.get_id()) {
    throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur),
                            "trying joining itself");
  }
  if (fThread.joinable()) fThread.join();
}

void TransferThread::run() {
  bool multiFresh = false;
  int32_t endResult = CURLE_ABORTED_BY_CALLBACK;
  while (true) {
    if (fStop && fWorkers.empty()) break;
    acceptMoreTransfers();
    if (fWorkers.empty()) {
      // Idle: a whole wait for a record went by without one. A new multi
      // handle drops the connection cached for the last transfers, once
      // each time the thread becomes idle. Only now: a record that follows
      // its predecessor at once (the files of one check-out, one after the
      // other) goes out on the same connection, without a new connect and
      // the server's accept in between.
      if (!multiFresh && !fStop)
        if (CURLM* fresh = curl_multi_init()) fMulti.reset(fresh);
      multiFresh = true;
      continue;
    }
    multiFresh = false;

    long suggested = -1;
    curl_multi_timeout(fMulti.get(), &suggested);
    int waitMs = suggested < 0 ? kDefaultWaitMs : static_cast<int>(suggested > kTransferThreadMaxWaitMs ? kTransferThreadMaxWaitMs : suggested);
    CURLMcode code = curl_multi_wait(fMulti.get(), nullptr, 0, waitMs, nullptr);
    if (code != CURLM_OK) {
      TransferDiagnostic("Thread: curl_multi_wait() failed, code %d.\n", code);
      endResult = CURLE_FAILED_INIT;
      break;
    }
    int running = 0;
    code = curl_multi_perform(fMulti.get(), &running);
    if (code != CURLM_OK) {
      TransferDiagnostic("Thread: curl_multi_perform() failed, code %d.\n", code);
      endResult = CURLE_FAILED_INIT;
      break;
    }
    fBusy = running > 0;
    // Messages are read after every perform: a transfer that starts and ends
    // within one perform leaves the running count unchanged.
    finishEndedWorkers();
  }
  shutDown(endResult);
}

void TransferThread::finishEndedWorkers() {
  int left = 0;
  bool ended = false;
  while (CURLMsg* message = curl_multi_info_read(fMulti.get(), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    TransferWorker* worker = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&worker));
    if (!worker) continue;
    const CURLcode result = message->data.result;  // the message dies with the handle
    if (result != CURLE_OK) {
      worker->fail(result);
    } else {
      worker->finish();
    }
    ended = true;
  }
  for (auto it = fWorkers.begin(); it != fWorkers.end();) {
    if ((*it)->isFinished()) {
      it = fWorkers.erase(it);
    } else {
      ++it;
    }
  }
  if (ended) fQueue->notifyChange();
}

void TransferThread::acceptMoreTransfers() {
  if (fWorkers.size() >= fMaxWorkers || fStop) return;
  while (fWorkers.size() < fMaxWorkers) {
    std::shared_ptr<TransferInfo> record = fQueue->pop(fWorkers.empty() ? kIdlePopMs : kBusyPopMs);
    if (!record) return;
    if (record->isPoisonPill()) {
      fStop = true;
      return;
    }
    // Cancelled while it waited (a download queued ahead that nobody took
    // over): it ends without a request and without touching its file.
    if (record->isCancelled()) {
      if (record->isActive()) record->setFailed(CURLE_ABORTED_BY_CALLBACK, 0);
      fQueue->notifyChange();
      continue;
    }
    TransferDiagnostic("Thread: Fetched TransferInfo for \"%s\" from queue.\n", record->url().c_str());
    std::unique_ptr<TransferWorker> worker;
    try {
      worker = std::make_unique<TransferWorker>(fMulti.get(), GetShareHandle(), record,
                                                fCookieFile.empty() ? nullptr : fCookieFile.c_str());
    } catch (const std::exception& e) {
      // The worker has already failed the record.
      NativeLogError("TransferThread", "acceptMoreTransfers", e.what());
      fQueue->notifyChange();
      continue;
    }
    record->setRunning();
    fBusy = true;
    fWorkers.push_back(std::move(worker));
  }
}

void TransferThread::shutDown(int32_t result) {
  for (auto& worker : fWorkers) worker->fail(static_cast<CURLcode>(result));
  fWorkers.clear();
  fQueue->close(result);
}
