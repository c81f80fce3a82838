// The facade's file download: queued on the transfer thread, polled here.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>

#include "FileUtils.h"
#include "IQZTransferData.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZServerCodes.h"
#include "QZServerFacade.h"
#include "QZCurlHandles.h"
#include "QZDownloadResume.h"
#include "QZDownloadTemporaries.h"
#include "QZMID.h"
#include "QZPathConvert.h"
#include "QZProcessBudget.h"
#include "QZServices.h"
#include "QZTransportSettings.h"
#include "QuzaraException.h"
#include "TransferInfo.h"
#include "TransferWorker.h"

namespace {

// The longest the caller sleeps between two polls; the transfer thread wakes
// it at once when the record reaches its final state.
constexpr int32 kPollIntervalMs = 100;
// The code the system reads as a lost connection to the server.
constexpr int32 kLostConnectionErrorCode = CodeOf(QZServerCode::kLostConnection);


// Resets the panel state however the download ends.
class PanelStateScope {
 public:
  PanelStateScope(IQZUtils* utils, int32 state) : utils_(utils) {
    if (utils_) utils_->SetPanelState(state);
  }
  ~PanelStateScope() {
    if (utils_) utils_->SetPanelState(-1);
  }
  PanelStateScope(const PanelStateScope&) = delete;
  PanelStateScope& operator=(const PanelStateScope&) = delete;

 private:
  IQZUtils* utils_;
};

// A poller that leaves while its transfer runs (an exception from a progress
// observer, say) stops the transfer and takes its temporary file along; the
// record itself stays alive for the transfer thread through shared ownership.
class AbandonedTransferScope {
 public:
  explicit AbandonedTransferScope(const std::string& temporaryPath) : temporaryPath_(temporaryPath) {}
  ~AbandonedTransferScope() {
    if (std::uncaught_exceptions() == uncaught_) return;
    if (record_) record_->cancel();
    // The worker may still hold the file open: the name goes now, the data
    // with the worker's handle.
    std::remove(temporaryPath_.c_str());
  }
  void Watch(std::shared_ptr<TransferInfo> record) { record_ = std::move(record); }
  AbandonedTransferScope(const AbandonedTransferScope&) = delete;
  AbandonedTransferScope& operator=(const AbandonedTransferScope&) = delete;

 private:
  const std::string temporaryPath_;
  const int uncaught_ = std::uncaught_exceptions();
  std::shared_ptr<TransferInfo> record_;
};

// The body of a refused download went to its temporary file: the server's
// refusal in its own words (its XML or JSON envelope), which the person is
// to read, or a page in its place, which the judge tells by its status. A
// body past the bound is no refusal of the server's.
std::string RefusalBody(const std::string& temporaryPath) {
  constexpr size_t kMostRefusalBytes = 64 * 1024;
  std::FILE* file = std::fopen(temporaryPath.c_str(), "rb");
  if (!file) return std::string();
  std::string body(kMostRefusalBytes + 1, '\0');
  body.resize(std::fread(body.data(), 1, body.size(), file));
  std::fclose(file);
  if (body.size() > kMostRefusalBytes) return std::string();
  return body;
}

}  // namespace

bool16 QZServerFacade::DownloadFile(PMString sourceURL, PMString destination, PMString jobIdentifier, int32 state) {
  return DownloadFileOfSize(sourceURL, destination, jobIdentifier, state, 0);
}

bool16 QZServerFacade::DownloadFileOfSize(PMString sourceURL, PMString destination, PMString jobIdentifier,
                                          int32 state, int64 expectedBytes) {
  const DownloadResult result = Download(sourceURL, destination, jobIdentifier, state, expectedBytes);
  // What a script reads as the cause: a server away is a lost connection,
  // a 404 the server saying the file is not there.
  if (result.lostConnection || result.fileNotFound) {
    if (InterfacePtr<IQZUtils> utils = QZServices::Utils())
      utils->SetErrorCode(result.lostConnection ? kLostConnectionErrorCode : CodeOf(QZServerCode::kRevisionFileNotFound));
  }
  switch (result.outcome) {
    case DownloadResult::Outcome::kDone:
      return kTrue;
    case DownloadResult::Outcome::kStopped:
      if (result.reply.empty()) return kFalse;
      break;
    case DownloadResult::Outcome::kRefused:
      break;
    case DownloadResult::Outcome::kNotKnown:
      break;
  }
  // The reply for the callers that hand the failure on as text; its code,
  // words and status for those that act on them.
  throw QuzaraException(result.reply, result.facts);
}

// What one download works with across its attempts.
struct QZServerFacade::DownloadTarget {
  IQZUtils* utils;
  QZProcessBudget* budget;
  PMString jobIdentifier;
  int64 expectedBytes;
  std::string source;         // as its callers name it, before the stamp makes it unique
  std::string url;            // stamped
  std::string temporaryPath;  // where the body goes until it is complete
  bool verbose;
  IQZTransferData* progressTarget;
  // Hands each attempt's record to the scope that stops it if the caller leaves.
  std::function<void(std::shared_ptr<TransferInfo>)> watch;
  std::shared_ptr<TransferInfo> ahead;  // a transfer queued ahead and taken over
};

// What the last attempt ended with.
struct QZServerFacade::AttemptsEnd {
  bool done = false;
  bool diskFull = false;
  int64 status = 0;
  int32 result = 0;
  QZTransferFacts facts;  // of the last attempt
  std::string responseText;
};

QZServerFacade::DownloadResult QZServerFacade::Download(PMString sourceURL, PMString destination,
                                                        PMString jobIdentifier, int32 state, int64 expectedBytes) {
  ModelLogInfo(ClassName(), "DownloadFile",
               PMString("strSourceURL = ") + sourceURL + " jobIdentifier=" + jobIdentifier);
  DownloadResult stopped;
  if (!fConnected) return stopped;
  // A process whose network work has used up its budget fetches nothing more.
  QZProcessBudget* const budget = QZProcessBudget::Current();
  if (budget && budget->Spent()) {
    ModelLogError(ClassName(), "DownloadFile", "The process's budget is spent: not downloading");
    return stopped;
  }
  // The whole download counts, every attempt and what lies between them.
  QZProcessBudget::Work work;

  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return stopped;
  const std::string source = sourceURL.GetPlatformString();
  sourceURL.Append(sourceURL.IndexOfString("?") > 0 ? "&correlationId=" : "?correlationId=");
  sourceURL.Append(utils->GetUniqueStamp());
  PanelStateScope panelState(utils.get(), state);

  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  if (!workspace) return stopped;
  const bool verbose = utils->IsVerboseLoggingEnabled() || GetVerboseLoggingEnabled();
  InterfacePtr<IQZTransferData> progressTarget(workspace.get(), IID_IQZTRANSFERDATA);

  const std::string destinationPath = QZPathConvert::ToAbsolutePosixPath(utils->GetStdString(destination));
  if (destinationPath.empty()) {
    LogCurlError(CURLE_WRITE_ERROR, "DownloadFile", nullptr);
    return stopped;
  }
  // What a crash left in this folder is no one's any more.
  QZDownloadTemporaries::SweepStaleTemporaries(QZDownloadTemporaries::FolderOf(destinationPath));
  // A transfer queued ahead for this download is taken over: it may be
  // under way or over already.
  std::shared_ptr<TransferInfo> ahead = TakeAheadDownload(source, QZDownloadTemporaries::FolderOf(destinationPath));
  // The body goes to a temporary file until it is complete, so neither a
  // partial body nor an error page ever lands under the real name.
  const std::string temporaryPath =
      ahead ? ahead->localPath() : QZDownloadTemporaries::TemporaryPathBeside(destinationPath);
  AbandonedTransferScope abandoned(temporaryPath);
  DownloadTarget target{utils.get(),
                        budget,
                        jobIdentifier,
                        expectedBytes,
                        source,
                        sourceURL.GetPlatformString(),
                        temporaryPath,
                        verbose,
                        progressTarget.get(),
                        [&abandoned](std::shared_ptr<TransferInfo> record) { abandoned.Watch(std::move(record)); },
                        std::move(ahead)};
  AttemptsEnd end = RunDownloadAttempts(target);

  if (end.done && !FileUtils::RenameFile(IDFile(temporaryPath), IDFile(destinationPath))) {
    ModelLogError(ClassName(), "DownloadFile",
                  PMString("Cannot move the download to '") + PMString::Verbatim(destinationPath) + "'");
    end.done = false;
  }
  if (!end.done && end.result == 0 && end.status >= 400 && end.responseText.empty())
    end.responseText = RefusalBody(temporaryPath);
  if (!end.done) DeleteDestinationFile(temporaryPath);
  return JudgeDownload(end, expectedBytes);
}

QZServerFacade::AttemptsEnd QZServerFacade::RunDownloadAttempts(DownloadTarget& target) {
  IQZUtils* const utils = target.utils;
  QZProcessBudget* const budget = target.budget;
  AttemptsEnd end;
  long long stalledMs = 0;
  // The bytes the transfer progress was told of. An attempt after a cut one
  // asks for the rest of the file; a server that sends it whole again
  // brings only what lies past them as new to the progress, which would
  // otherwise count the file twice.
  int64 counted = 0;
  // Where the next attempt continues the temporary file.
  QZDownloadResume resume;
  for (int32 attempt = 1;; ++attempt) {
    const bool takenOver = attempt == 1 && target.ahead;
    std::shared_ptr<TransferInfo> record =
        takenOver ? std::move(target.ahead)
                  : std::make_shared<TransferInfo>(target.url, target.temporaryPath, target.verbose);
    // A server that sends far more than the file's record says (or than it
    // announced) fills no disk: the transfer stops soon after.
    record->setByteLimit(QZTransport::DownloadByteLimit(target.expectedBytes));
    if (!takenOver && resume.At() > 0) {
      ModelLogInfo(ClassName(), "DownloadFile",
                   PMString("Resuming at byte ") + utils->ConvertInt64ToString(resume.At()));
      resume.Prepare(*record);
    }
    target.watch(record);
    const int64 start = utils->GetServerTime(utils->GetCurrentTimeInMilliseconds());
    ModelLogInfo(ClassName(), "DownloadFile", PMString("Attempt # ") + utils->ConvertInt64ToString(attempt));
    ModelLogInfo(ClassName(), "DownloadFile", PMString("nStartTimeInMilliSec = ") + utils->ConvertInt64ToString(start));
    if (!takenOver) fQueue.push(record);
    // The announced downloads go right behind this one, once.
    if (attempt == 1) QueueAnnouncedDownloads(target.source, target.verbose);
    // Since when nothing has arrived: what a time-out spent stalled.
    auto lastProgress = std::chrono::steady_clock::now();

    auto reportProgress = [&] {
      TransferInfo::Progress progress;
      record->pollProgress(&progress);
      if (!progress.bytesChanged) return;
      lastProgress = std::chrono::steady_clock::now();
      if (target.verbose) ModelLogInfo(ClassName(), "DownloadFile", "bytesChanged = true");
      // How far into the file the bytes reach: a resumed body begins past
      // the bytes counted already.
      const int64 reached = record->bodyOffset() + progress.downloaded;
      if (target.progressTarget && reached > counted) {
        target.progressTarget->SetTransferType(
            PMString("0x1a4f00kDownloadingStringKey", PMString::kTranslateDuringCall));
        target.progressTarget->UpdateTransferData(target.jobIdentifier, reached - counted);
        counted = reached;
      }
    };
    while (record->isActive()) {
      if (target.verbose) ModelLogInfo(ClassName(), "DownloadFile", "xferInfo->isActive ()= true");
      reportProgress();
      if (!record->isCancelled() && utils->CanAbortDownload(target.jobIdentifier)) {
        utils->RemoveFromDownloadProcess(target.jobIdentifier);
        record->cancel();
      }
      if (budget && !record->isCancelled() && budget->Spent()) {
        ModelLogError(ClassName(), "DownloadFile", "The process's budget is spent: the download stops");
        record->cancel();
      }
      utils->YieldDuringDownload();
      fQueue.waitForChange(*record, kPollIntervalMs);
    }
    reportProgress();  // the last bytes, counted before the final state

    const int64 finish = utils->GetServerTime(utils->GetCurrentTimeInMilliseconds());
    ModelLogInfo(ClassName(), "DownloadFile", PMString("nEndTimeInMilliSec = ") + utils->ConvertInt64ToString(finish));
    ModelLogInfo(ClassName(), "DownloadFile",
                 PMString("nTotalTimeTaken = ") + utils->ConvertInt64ToString(finish - start) + "ms");
    end.done = record->isDone();
    end.status = record->httpStatus();
    end.result = record->transferResult();
    end.responseText = record->responseText();
    end.facts = QZTransferFacts::Of(static_cast<CURLcode>(end.result), static_cast<long>(end.status),
                                    record->redirects(), false);
    end.diskFull = record->diskFull();
    resume.Learn(*record, target.temporaryPath);
    record.reset();

    // A stalled server is tried again only while the stall budget lasts, so
    // that the stalls of all attempts together end within it; time spent
    // receiving bytes does not count.
    bool withinBudget = true;
    if (end.result == CURLE_OPERATION_TIMEDOUT) {
      const long long stall = QZTransport::ElapsedMs(lastProgress);
      stalledMs += stall;
      withinBudget = QZTransport::MayRetryTimeOut(stalledMs, stall);
    }
    if (budget && budget->Spent()) withinBudget = false;
    // A body cut short (the connection closed before its announced length)
    // is fetched again, from where it was cut when the server serves ranges:
    // a GET changes nothing on the server. So is one whose range did not
    // continue the file, whole.
    const bool retry = attempt < kMaxTransferAttempts && withinBudget &&
                       ((end.result != 0 && IsTransientTransportError(end.result)) ||
                        end.result == CURLE_PARTIAL_FILE || end.result == CURLE_RANGE_ERROR || end.status == 408 ||
                        (end.status == 403 && attempt == 1));
    if (end.result != 0) LogCurlError(static_cast<CURLcode>(end.result), "DownloadFile", nullptr);
    if (!retry) return end;
  }
}

QZServerFacade::DownloadResult QZServerFacade::JudgeDownload(const AttemptsEnd& end, int64 expectedBytes) {
  DownloadResult judged;
  judged.lostConnection = end.status == 503;
  judged.fileNotFound = end.status == 404;
  // The bounds a download stopped at are told as what they are: the disk
  // running full, or a file of no known size going past the bound for such.
  auto stoppedWith = [&](const char* key, int32 code) {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    const PMString reply = utils ? utils->GetErrorResponse(PMString(key, PMString::kTranslateDuringCall), code) : PMString();
    ModelLogError(ClassName(), "DownloadFile", reply);
    judged.outcome = DownloadResult::Outcome::kStopped;
    judged.reply = reply.GetUTF8String();
    judged.facts.code = code;
    judged.facts.words = PMString(key, PMString::kTranslateDuringCall).GetUTF8String();
    return judged;
  };
  if (end.diskFull) return stoppedWith("0x1aad00kQZMDownloadDiskFullErrorKey", kQZMDiskFullErrorCode);
  if (end.result == CURLE_FILESIZE_EXCEEDED && !QZTransport::IsUsableSize(expectedBytes))
    return stoppedWith("0x1aad00kQZMDownloadWithoutSizeTooLargeErrorKey", kQZMDownloadWithoutSizeTooLargeErrorCode);
  // An abort (the user's, or a poller that left) and a destination that
  // cannot be written are neither the server's doing: nothing to tell.
  if (end.result == CURLE_ABORTED_BY_CALLBACK || end.result == CURLE_WRITE_ERROR) {
    judged.outcome = end.done ? DownloadResult::Outcome::kDone : DownloadResult::Outcome::kStopped;
    return judged;
  }
  // Transport failures and HTTP errors are judged as for every request: the
  // error reply names the cause, the server's refusal its own words.
  // A failure after a redirect was followed is the place pointed to's: the
  // server answered, and is not taken for gone.
  QZServerReply exchange = Settle(JudgeExchange(end.facts, end.responseText));
  if (!exchange.thrown && end.done) {
    judged.outcome = DownloadResult::Outcome::kDone;
    return judged;
  }
  if (!exchange.thrown && !(end.status >= 400 && end.result == 0)) {
    judged.outcome = DownloadResult::Outcome::kStopped;
    return judged;
  }
  if (!exchange.thrown) {
    // The server's JSON error reply: its words go on in the error reply
    // every refusal of a download is told with, where a bare false left
    // its caller nothing to tell.
    exchange.text = JsonRefusalReply(exchange.text, static_cast<int32>(end.status));
    if (exchange.code == -1) exchange.code = static_cast<int32>(end.status);
  }
  // Only the server's own refusal is one; a page in its place (a gateway's
  // 403, an empty 404) or a failure on the way says nothing of the file.
  judged.outcome = exchange.Refused() ? DownloadResult::Outcome::kRefused : DownloadResult::Outcome::kNotKnown;
  judged.facts = exchange.Facts();
  judged.reply = std::move(exchange.text);
  return judged;
}

// --- the download queued ahead ----------------------------------------------

void QZServerFacade::SetNextDownload(PMString sourceURL, PMString destinationFolder) {
  const std::string source = sourceURL.GetPlatformString();
  // The folder as DownloadFile will find it from its destination.
  std::string folder = destinationFolder.GetPlatformString();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!source.empty() && !folder.empty())
    folder = QZDownloadTemporaries::FolderOf(QZPathConvert::ToAbsolutePosixPath(folder + "/next"));
  std::vector<AheadDownload> dropped;
  {
    std::lock_guard<std::mutex> lock(fAheadMutex);
    if (source.empty() || folder.empty()) {
      fAnnounced.clear();
      dropped.swap(fAhead);
    } else {
      fAnnounced.push_back(AheadDownload{source, folder, nullptr});
    }
  }
  for (AheadDownload& ahead : dropped) DropAheadDownload(ahead);
}

std::shared_ptr<TransferInfo> QZServerFacade::TakeAheadDownload(const std::string& source, const std::string& folder) {
  std::lock_guard<std::mutex> lock(fAheadMutex);
  // Another download in between (a layout's placed files, a fetch asked
  // again) leaves the others for their own.
  for (auto it = fAhead.begin(); it != fAhead.end(); ++it) {
    if (it->source != source || it->folder != folder) continue;
    std::shared_ptr<TransferInfo> taken = std::move(it->record);
    fAhead.erase(it);
    return taken;
  }
  return nullptr;
}

void QZServerFacade::QueueAnnouncedDownloads(const std::string& current, bool verbose) {
  std::vector<AheadDownload> announced;
  {
    std::lock_guard<std::mutex> lock(fAheadMutex);
    announced.swap(fAnnounced);
  }
  if (announced.empty()) return;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  for (AheadDownload& next : announced) {
    if (next.source == current) continue;
    {
      std::lock_guard<std::mutex> lock(fAheadMutex);
      const bool waiting = std::any_of(fAhead.begin(), fAhead.end(), [&next](const AheadDownload& ahead) {
        return ahead.source == next.source && ahead.folder == next.folder;
      });
      // What waits already stays; beyond the limit the rest are let go.
      if (waiting) continue;
      if (fAhead.size() >= kDownloadsAhead) break;
    }
    PMString url(next.source.c_str());
    url.Append(url.IndexOfString("?") > 0 ? "&correlationId=" : "?correlationId=");
    url.Append(utils->GetUniqueStamp());
    QZDownloadTemporaries::SweepStaleTemporaries(next.folder);
    next.record = std::make_shared<TransferInfo>(
        url.GetPlatformString(), QZDownloadTemporaries::TemporaryPathBeside(next.folder + "/next"), verbose);
    fQueue.push(next.record);
    std::lock_guard<std::mutex> lock(fAheadMutex);
    fAhead.push_back(std::move(next));
  }
}

void QZServerFacade::DropAheadDownload(AheadDownload& ahead) {
  if (!ahead.record) return;
  // A record still queued ends without opening its file; a running one
  // stops at its next progress call. Its file's name goes now.
  ahead.record->cancel();
  std::remove(ahead.record->localPath().c_str());
  ahead.record.reset();
}
