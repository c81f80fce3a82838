// The transfer queue, thread and records: order, lifetimes and final states,
// driven against the stand-in server.
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "ModelLog.h"
#include "TransferInfo.h"
#include "TransferQueue.h"
#include "TransferThread.h"
#include "QZPathConvert.h"
#include "QZProcessTimer.h"
#include "TransportTestSupport.h"

namespace qztest {
namespace {

using qzserver::GeneratedBytes;
using qzserver::GeneratedFileID;
using qzserver::kFileStreamPath;

// A queue and its thread, stopped the way the facade stops them.
struct Engine {
  // Declared before the thread, which keeps a pointer to it, so the queue is built first and
  // destroyed last.
  TransferQueue queue;
  std::unique_ptr<TransferThread> thread = std::make_unique<TransferThread>(&queue, std::string());

  // The pill gives a thread idling at an empty queue something to take, but by itself it would let
  // records queued ahead of it run first; requestStop prevents that. The join waits for a transfer
  // already running. A second call finds no thread and returns, so the destructor may follow an
  // explicit Stop.
  void Stop() {
    if (!thread) return;
    queue.push(std::make_shared<PoisonPill>());
    thread->requestStop();
    thread->join();
    thread.reset();
  }
  ~Engine() { Stop(); }

  // Waits (bounded) for the record's final state.
  bool WaitFinal(const TransferInfo& record, int seconds = 20) {
    return WaitUntil(record, [&] { return record.isFinished(); }, seconds);
  }

  // Waits (bounded) until `condition` holds or the record is finished; answers
  // the condition, so a transfer that never gets there fails the test instead
  // of hanging it.
  template <class Condition>
  bool WaitUntil(const TransferInfo& record, Condition condition, int seconds = 20) {
    // A steady clock keeps the limit right even if the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition() && !record.isFinished() && std::chrono::steady_clock::now() < deadline)
      queue.waitForChange(record, 10);
    // Asked once more after the loop, since the condition may have become true just as the record
    // finished or the time ran out.
    return condition();
  }
};

class EngineTest : public TransportTest {
 protected:
  std::string FileURL(const std::string& id, const std::string& query = std::string()) {
    return Server().BaseURL() + kFileStreamPath + id + (query.empty() ? "" : "?" + query);
  }
  std::string Local(const std::string& name) { return (documents_.path() / name).string(); }
};

TEST_F(EngineTest, QueuedRecordsRunOneAtATimeInQueueOrder) {
  // The sizes shrink, so if the records ran side by side the later ones would tend to finish first
  // and break the order checked below.
  const uint64_t sizes[] = {300000, 200000, 100000};
  std::vector<std::shared_ptr<TransferInfo>> records;
  for (int i = 0; i < 3; ++i) {
    // The second argument of GeneratedFileID picks the content. GeneratedBytes with the same
    // number gives the expected bytes, so every file is checked against its own data.
    records.push_back(std::make_shared<TransferInfo>(FileURL(GeneratedFileID(sizes[i], i + 1), "chunkDelayMs=5"),
                                                     Local("file" + std::to_string(i))));
  }
  Engine engine;
  for (auto& record : records) engine.queue.push(record);

  int maxRunning = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!records[2]->isFinished() && std::chrono::steady_clock::now() < deadline) {
    int running = 0;
    for (auto& record : records) running += record->state() == TransferInfo::kRunning;
    maxRunning = std::max(maxRunning, running);
    // A later record never starts before an earlier one has finished.
    if (records[1]->state() != TransferInfo::kQueued) {
      EXPECT_TRUE(records[0]->isFinished());
    }
    if (records[2]->state() != TransferInfo::kQueued) {
      EXPECT_TRUE(records[1]->isFinished());
    }
    // A very short wait, so that the states are sampled many times while the transfers run.
    engine.queue.waitForChange(*records[2], 1);
  }
  ASSERT_TRUE(records[2]->isFinished()) << "the queue did not get through in time";
  // Exactly 1 also shows that the loop did see a transfer running; 0 would mean that it had
  // observed nothing.
  EXPECT_EQ(maxRunning, 1);

  const auto requests = Server().Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(engine.WaitFinal(*records[i]));
    EXPECT_TRUE(records[i]->isDone());
    EXPECT_EQ(records[i]->httpStatus(), 200);
    EXPECT_EQ(records[i]->downloaded(), static_cast<int64>(sizes[i]));
    // The server lists its requests in the order they came, so matching them by index proves the
    // queue order from the server's side as well.
    EXPECT_EQ(requests[i].method, "GET");
    EXPECT_EQ(requests[i].path, kFileStreamPath + GeneratedFileID(sizes[i], i + 1));
    EXPECT_EQ(ReadFile(Local("file" + std::to_string(i))), GeneratedBytes(i + 1, 0, sizes[i]));
  }
}

TEST_F(EngineTest, StoppingLetsTheRunningTransferFinishAndStartsNoOther) {
  // 640 KiB sent with a delay for each chunk keeps the first transfer running well past the call
  // to Stop.
  const uint64_t size = 640 * 1024;
  auto runningRecord = std::make_shared<TransferInfo>(FileURL(GeneratedFileID(size, 5), "chunkDelayMs=20"), Local("running"));
  auto waitingRecord = std::make_shared<TransferInfo>(FileURL(GeneratedFileID(100, 6)), Local("waiting"));
  const TransferInfo& running = *runningRecord;
  const TransferInfo& waiting = *waitingRecord;
  auto engine = std::make_unique<Engine>();
  engine->queue.push(runningRecord);
  engine->queue.push(waitingRecord);
  // Stop must not come before the first record has left the queue, or that record would be failed
  // like the waiting one and the test would prove nothing.
  ASSERT_TRUE(engine->WaitUntil(running, [&] { return running.state() != TransferInfo::kQueued; }));

  engine->Stop();  // returns only once the thread has ended
  EXPECT_TRUE(running.isDone());
  EXPECT_EQ(ReadFile(Local("running")), GeneratedBytes(5, 0, size));
  // The waiting record is finished too, so its poller cannot wait forever.
  EXPECT_EQ(waiting.state(), TransferInfo::kFailed);
  EXPECT_TRUE(RequestsTo(kFileStreamPath + GeneratedFileID(100, 6)).empty());
  // A record pushed after the end fails at once.
  auto late = std::make_shared<TransferInfo>(FileURL(GeneratedFileID(100, 7)), Local("late"));
  // The queue outlives its thread here and must still finish whatever it is given, as no one is
  // left to take it.
  engine->queue.push(late);
  EXPECT_EQ(late->state(), TransferInfo::kFailed);
}

TEST_F(EngineTest, PoisonPillIsTakenInQueueOrder) {
  auto before = std::make_shared<TransferInfo>(FileURL(GeneratedFileID(1000, 1)), Local("before"));
  auto after = std::make_shared<TransferInfo>(FileURL(GeneratedFileID(1000, 2)), Local("after"));
  Engine engine;
  engine.queue.push(before);
  // Here the pill works alone, without requestStop: the record ahead of it is transferred in full,
  // and then the thread ends.
  engine.queue.push(std::make_shared<PoisonPill>());
  engine.queue.push(after);
  ASSERT_TRUE(engine.WaitFinal(*before));
  ASSERT_TRUE(engine.WaitFinal(*after));
  EXPECT_TRUE(before->isDone());
  // The thread may take the pill before or after this record is pushed. Either way the record ends
  // as failed, so the test does not depend on timing.
  EXPECT_EQ(after->state(), TransferInfo::kFailed);
  EXPECT_EQ(Server().Requests().size(), 1u);
}

TEST_F(EngineTest, FailuresEndTheRecordAndTheThreadGoesOn) {
  // The target folder does not exist, so the file cannot be opened. This shows as curl's write
  // error, with 0 for the HTTP status.
  auto unopenableRecord = std::make_shared<TransferInfo>(FileURL(GeneratedFileID(10, 1)), Local("missing-folder/file"));
  auto notFoundRecord = std::make_shared<TransferInfo>(FileURL("no-such-file"), Local("404"));
  auto cutRecord = std::make_shared<TransferInfo>(FileURL(GeneratedFileID(100000, 3)), Local("cut"));
  // An empty path means no file: the body is kept in memory and read through responseText.
  auto toTextRecord = std::make_shared<TransferInfo>(FileURL(GeneratedFileID(5000, 4)), std::string());
  const TransferInfo& unopenable = *unopenableRecord;
  const TransferInfo& notFound = *notFoundRecord;
  const TransferInfo& cut = *cutRecord;
  const TransferInfo& toText = *toTextRecord;
  qzserver::Fault truncated;
  // The server breaks off after 1000 of the 100000 bytes, which curl reports as a partial file.
  truncated.truncateAfter = 1000;
  Server().SetFault(kFileStreamPath + GeneratedFileID(100000, 3), truncated);

  Engine engine;
  // The good record comes last, so its success shows that the thread survived the three failures
  // before it.
  for (const auto& record : {unopenableRecord, notFoundRecord, cutRecord, toTextRecord}) engine.queue.push(record);
  for (const auto& record : {unopenableRecord, notFoundRecord, cutRecord, toTextRecord}) {
    ASSERT_TRUE(engine.WaitFinal(*record));
  }

  EXPECT_EQ(unopenable.state(), TransferInfo::kFailed);
  EXPECT_EQ(unopenable.transferResult(), CURLE_WRITE_ERROR);
  EXPECT_EQ(unopenable.httpStatus(), 0);

  EXPECT_EQ(notFound.state(), TransferInfo::kFailed);
  // For curl the exchange itself went well, so the result is 0. The record fails because of the
  // HTTP status alone, and callers have to look at both values to learn the cause.
  EXPECT_EQ(notFound.transferResult(), 0);
  EXPECT_EQ(notFound.httpStatus(), 404);
  EXPECT_NE(ReadFile(Local("404")).find("File not found"), std::string::npos);  // the body went to the file

  EXPECT_EQ(cut.state(), TransferInfo::kFailed);
  EXPECT_EQ(cut.transferResult(), CURLE_PARTIAL_FILE);

  EXPECT_TRUE(toText.isDone());
  EXPECT_EQ(toText.responseText(), GeneratedBytes(4, 0, 5000));
}

TEST_F(EngineTest, CancelEndsTheRunningTransfer) {
  auto shared = std::make_shared<TransferInfo>(FileURL(GeneratedFileID(4 << 20, 8), "chunkDelayMs=20"), Local("cancelled"));
  TransferInfo& record = *shared;
  Engine engine;
  engine.queue.push(shared);
  // Waiting for the first bytes makes sure that the cancel hits a transfer in progress and not a
  // queued record.
  ASSERT_TRUE(engine.WaitUntil(record, [&] { return record.downloaded() > 0; }));
  record.cancel();
  ASSERT_TRUE(engine.WaitFinal(record));
  EXPECT_EQ(record.state(), TransferInfo::kFailed);
  // The cancel reaches curl through a callback that aborts the transfer, hence this result and not
  // a network error.
  EXPECT_EQ(record.transferResult(), CURLE_ABORTED_BY_CALLBACK);
  EXPECT_FALSE(std::filesystem::exists(Local("cancelled"))) << "a cancelled transfer leaves no partial file";
}

// A record cancelled while it waits behind a running one ends without a
// request and without its file ever being made.
TEST_F(EngineTest, ARecordCancelledWhileQueuedAsksNothingAndMakesNoFile) {
  const std::string waitingID = GeneratedFileID(1000, 12);
  auto running = std::make_shared<TransferInfo>(FileURL(GeneratedFileID(4 << 20, 11), "chunkDelayMs=20"),
                                                Local("running"));
  auto waiting = std::make_shared<TransferInfo>(FileURL(waitingID), Local("waiting"));
  Engine engine;
  engine.queue.push(running);
  engine.queue.push(waiting);
  ASSERT_TRUE(engine.WaitUntil(*running, [&] { return running->downloaded() > 0; }));
  // The waiting record is cancelled first, while the running one still holds the thread. The other
  // way round, the thread could move on and start it before its cancel arrived.
  waiting->cancel();
  running->cancel();
  ASSERT_TRUE(engine.WaitFinal(*running));
  ASSERT_TRUE(engine.WaitFinal(*waiting));
  EXPECT_EQ(waiting->state(), TransferInfo::kFailed);
  // The result is the same as for a transfer aborted midway, so callers need not tell the two
  // cases apart.
  EXPECT_EQ(waiting->transferResult(), CURLE_ABORTED_BY_CALLBACK);
  EXPECT_TRUE(RequestsTo(kFileStreamPath + waitingID).empty());
  EXPECT_FALSE(std::filesystem::exists(Local("waiting")));
  EXPECT_FALSE(std::filesystem::exists(Local("running")));
}

TEST_F(EngineTest, ProgressDeltasAddUpToTheFile) {
  const uint64_t size = 3 << 20;
  auto shared = std::make_shared<TransferInfo>(FileURL(GeneratedFileID(size, 9), "chunkDelayMs=2"), Local("progress"));
  TransferInfo& record = *shared;
  Engine engine;
  engine.queue.push(shared);
  int64 sum = 0;
  TransferInfo::Progress progress;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (record.isActive()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the transfer did not end";
    // Each poll gives the bytes added since the previous poll and resets that difference, so the
    // deltas can simply be summed and no byte counts twice.
    record.pollProgress(&progress);
    sum += progress.downloadedDelta;
    engine.queue.waitForChange(record, 10);
  }
  // Bytes may arrive between the last poll in the loop and the end of the transfer. Without this
  // final poll the sum could fall short.
  record.pollProgress(&progress);
  sum += progress.downloadedDelta;
  EXPECT_EQ(sum, static_cast<int64>(size));
  // Nothing changed since: no change is reported.
  EXPECT_FALSE(record.pollProgress(&progress));
  EXPECT_EQ(progress.downloadedDelta, 0);
  EXPECT_FALSE(progress.stateChanged);
}

// A record goes from queued to running to done or failed, and the last two are final. Any later
// change throws, even a repeat of the same state or a report of more bytes.
TEST(TransferInfoTest, ForbiddenTransitionsThrow) {
  TransferInfo running("u", "p");
  running.setRunning();
  EXPECT_THROW(running.setRunning(), std::logic_error);
  running.setDone(200);
  EXPECT_THROW(running.setDone(200), std::logic_error);
  EXPECT_THROW(running.setFailed(7, 0), std::logic_error);
  EXPECT_THROW(running.addDownloaded(1), std::logic_error);
  EXPECT_THROW(running.setRunning(), std::logic_error);

  TransferInfo queued("u", "p");
  queued.setFailed(23, 0);  // a queued record may fail straight away
  EXPECT_EQ(queued.transferResult(), 23);
  EXPECT_THROW(queued.setDone(200), std::logic_error);
}

TEST(TransferInfoTest, PollReportsAChangeOnce) {
  TransferInfo record("u", "p");
  TransferInfo::Progress progress;
  // A new record has nothing to report: being queued is the starting point, not a change.
  EXPECT_FALSE(record.pollProgress(&progress));
  record.setRunning();
  record.addDownloaded(10);
  // Changes between two polls are reported together: here the new state and the 10 bytes arrive in
  // one answer, and the next poll finds nothing.
  EXPECT_TRUE(record.pollProgress(&progress));
  EXPECT_TRUE(progress.stateChanged);
  EXPECT_EQ(progress.downloadedDelta, 10);
  EXPECT_FALSE(record.pollProgress(&progress));
  EXPECT_EQ(progress.downloadedDelta, 0);
}

TEST(TransferQueueTest, NegativeTimeOutReturnsAtOnceAndRecordsLeaveInOrder) {
  TransferQueue queue;
  // A negative time-out must not turn into an endless wait; an empty queue answers null at once.
  EXPECT_EQ(queue.pop(-5), nullptr);
  auto a = std::make_shared<TransferInfo>("a", ""), b = std::make_shared<TransferInfo>("b", "");
  queue.push(a);
  queue.push(b);
  // With a time-out of 0, a record that is already there is still handed out.
  EXPECT_EQ(queue.pop(0), a);
  EXPECT_EQ(queue.pop(0), b);
}

// Every download of a check-out stops the timer; the check-out's own closing
// call must still measure from the start and report it.
TEST(ProcessTimerTest, EveryStopOfAProcessMeasuresFromItsStart) {
  StartProcessTimer();
  // Its line reaches the error stream with verbose logging on.
  const bool verbose = GetVerboseLoggingEnabled();
  SetVerboseLoggingEnabled(true);
  testing::internal::CaptureStderr();
  // Stopping leaves the start time in place. If it were cleared, the second measurement could come
  // out smaller than the first, which the comparison below rules out.
  const int64 afterDownload = StopProcessTimer();
  const int64 closing = StopProcessTimer();
  const std::string printed = testing::internal::GetCapturedStderr();
  // Verbose logging is a global setting, so the former value is put back for the tests that
  // follow.
  SetVerboseLoggingEnabled(verbose);
  EXPECT_GE(afterDownload, 0);
  EXPECT_GE(closing, afterDownload);
  size_t lines = 0;
  // Counts the matches; stepping one character past each lets the search go on to the next. Two
  // lines mean that each stop reported its own total.
  for (size_t at = 0; (at = printed.find("Process complete TOTAL TIME: ", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 2u) << printed;
}

// Downloads and archives read host paths through one converter: a classic
// path that climbs out of its volume names nothing for either.
TEST(PathConvertTest, ClassicPathsBecomePosixPathsAndNothingClimbsOut) {
  struct Case {
    const char* in;
    const char* posix;     // ToPosixPath
    const char* absolute;  // ToAbsolutePosixPath (download destinations)
  };
  // A path that starts with "/" is taken as it is, colons included. Otherwise a colon marks a
  // classic path: the volume name is dropped, colons become slashes and a slash within a name
  // becomes a colon, so "Disk:a/b:c" gives "/a:b/c". A component that is "..", "." or empty makes
  // the whole result empty.
  const Case cases[] = {{"/tmp/a b/file.indd", "/tmp/a b/file.indd", "/tmp/a b/file.indd"},
                        {"/tmp/a:b.txt", "/tmp/a:b.txt", "/tmp/a:b.txt"},
                        {"Macintosh HD:Users:me:file.indd", "/Users/me/file.indd", "/Users/me/file.indd"},
                        {"Disk:a/b:c", "/a:b/c", "/a:b/c"},
                        {"Disk:..:etc:passwd", "", ""},
                        {"Disk:a:.:b", "", ""},
                        {"Disk::x", "", ""},
                        {"Disk:", "", ""},
                        {"relative/a.txt", "relative/a.txt", ""},
                        {"", "", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(QZPathConvert::ToPosixPath(c.in), c.posix) << c.in;
    // The two converters differ only for relative paths: "relative/a.txt" passes through the
    // first, but the second refuses it with an empty string, since a download destination must be
    // absolute.
    EXPECT_EQ(QZPathConvert::ToAbsolutePosixPath(c.in), c.absolute) << c.in;
  }
  EXPECT_EQ(QZPathConvert::ToPosixPMString(PMString("Disk:x:y")).GetUTF8String(), "/x/y");
}

}  // namespace
}  // namespace qztest
