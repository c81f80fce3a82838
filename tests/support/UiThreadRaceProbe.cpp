// A plain data race between a thread of ours and a callback the UI toolkit's
// event loop calls: the check of the thread sanitizer's suppression lists
// runs it and expects the race reported, so that a list broad enough to hide
// every race that has the toolkit anywhere on a stack fails that check.
//
// The race is certain on every run: the worker writes, then raises a relaxed
// flag the reader spins on. A relaxed atomic orders nothing for the sanitizer,
// so the read never happens-after the write in its eyes, whatever the timing.
#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

int gSharedValue = 0;
std::atomic<bool> gWritten{false};

__attribute__((noinline)) void WriteOnWorkerThread() {
  gSharedValue = 42;
  gWritten.store(true, std::memory_order_relaxed);
}

__attribute__((noinline)) int ReadOnUiThread() {
  while (!gWritten.load(std::memory_order_relaxed)) std::this_thread::yield();
  return gSharedValue;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::thread worker(WriteOnWorkerThread);
  int seen = 0;
  QTimer::singleShot(0, &app, [&] {
    seen = ReadOnUiThread();
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  worker.join();
  return seen == 42 ? 0 : 1;
}
