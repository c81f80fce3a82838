// Fetching a job's working file into the local tree: which copy is the
// target, whether it must be fetched, the fetch with its retries and the
// check that what arrived is the file and not an error reply.
//
// The bytes land in a hidden file beside the target and replace the target
// only once they passed the check, so neither a failed fetch nor an error
// reply ever overwrites the file the user works on.
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IDFile.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZTransferData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZClassLog.h"
#include "QZFileStreamURL.h"
#include "QZServices.h"
#include "QZTextHelpers.h"
#include "QZWorkspaceData.h"
#include "QuzaraException.h"

namespace {

const char kCJobFileManagerDownloadClassName[] = "CJobFileManager";
// How much of a fetched file is read to tell the server's error reply.
constexpr size_t kErrorReplyHeadBytes = 4096;
constexpr int32 kMaxFetches = 3;

const QZClassLog CJobFileManagerDownloadLog(kCJobFileManagerDownloadClassName);

PMString Decimal(int64 value) {
  PMString text(std::to_string(value));
  text.SetTranslatable(kFalse);
  return text;
}

// Where a fetch of the job goes: the read-only copy, the previous version's
// read-only copy or the working file.
PMString TargetPath(const CQZJobTO& job, bool readOnly, bool previousVersion) {
  if (readOnly) return job.GetReadOnlyFilePath();
  if (previousVersion) return job.GetReadOnlyPrevVersionFilePath();
  return job.GetLocalFile();
}

struct ReadOnlyRequest {
  bool readOnly = false;
  bool previousVersion = false;
};

ReadOnlyRequest AskReadOnly(const CQZJobTO& job) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  ReadOnlyRequest request;
  if (!utils) return request;
  request.readOnly = utils->IsOpenReadOnly(job.GetTrueJobID());
  request.previousVersion = !request.readOnly && utils->IsOpenReadOnlyPrevVersion(job.GetTrueJobID());
  return request;
}

PMString TargetPath(const CQZJobTO& job) {
  const ReadOnlyRequest request = AskReadOnly(job);
  return TargetPath(job, request.readOnly, request.previousVersion);
}

// A hidden name beside `target` in the pattern the transport gives its own
// partial downloads (".qzdownload-" and 16 hex digits), so that what a crash
// leaves behind is swept with those.
PMString FetchPathBeside(const PMString& target) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char name[32];
  std::snprintf(name, sizeof name, ".qzdownload-%016" PRIx64, static_cast<uint64_t>(random()));
  const IDFile folder = IDFile(target).GetParent();
  return FileUtils::AppendPath(folder, PMString(name)).GetPathString();
}

// Removes the fetched file unless it was moved into place.
class FetchedFile {
 public:
  explicit FetchedFile(PMString path) : path_(std::move(path)) {}
  ~FetchedFile() {
    if (!path_.IsEmpty()) FileUtils::DeleteFile(IDFile(path_));
  }
  FetchedFile(const FetchedFile&) = delete;
  FetchedFile& operator=(const FetchedFile&) = delete;
  const PMString& path() const { return path_; }
  bool16 MoveTo(const PMString& target) {
    if (!FileUtils::RenameFile(IDFile(path_), IDFile(target))) return kFalse;
    path_ = PMString();
    return kTrue;
  }

 private:
  PMString path_;
};

// The first bytes of a file: enough to tell the server's error envelope.
std::string ReadHead(const PMString& path) {
  std::string head;
  if (std::FILE* stream = FileUtils::OpenFile(IDFile(path), "rb")) {
    head.resize(kErrorReplyHeadBytes);
    head.resize(std::fread(head.data(), 1, head.size(), stream));
    std::fclose(stream);
  }
  return head;
}

size_t SkipSpace(const std::string& text, size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// Whether `head` begins the server's error reply: a JSON object carrying the
// "serverResponse" envelope, or an XML document whose root element is the
// envelope. A file that merely mentions the word elsewhere is not one.
bool IsErrorReply(const std::string& head) {
  size_t at = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  at = SkipSpace(head, at);
  if (at >= head.size()) return false;
  if (head[at] == '{') {
    at = SkipSpace(head, at + 1);
    return head.compare(at, 16, "\"serverResponse\"") == 0;
  }
  if (head[at] != '<') return false;
  // Past the declaration, processing instructions and comments to the root.
  for (;;) {
    if (head.compare(at, 2, "<?") == 0) {
      const size_t end = head.find("?>", at);
      if (end == std::string::npos) return false;
      at = SkipSpace(head, end + 2);
    } else if (head.compare(at, 4, "<!--") == 0) {
      const size_t end = head.find("-->", at);
      if (end == std::string::npos) return false;
      at = SkipSpace(head, end + 3);
    } else {
      break;
    }
  }
  for (const char* root : {"<ServerResponse", "<serverResponse"}) {
    if (head.compare(at, 15, root) != 0) continue;
    const size_t next = at + 15;
    return next < head.size() && (head[next] == '>' || head[next] == '/' ||
                                  std::isspace(static_cast<unsigned char>(head[next])));
  }
  return false;
}

InterfacePtr<IQZTransferData> WorkspaceTransferData() {
  return QueryWorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA);
}

}  // namespace

PMString CJobFileManager::Download(const CQZJobTO& source, int32 panelWidgetID, bool16 force) {
  CJobFileManagerDownloadLog("INFO", "Download", PMString());
  if (source.IsJobDeleted()) return PMString();
  if (!source.HasAssets()) {
    source.GetPromiseFile();
    return PMString();
  }
  // Download's own copy: a refresh after a 404 changes it, not the caller's job.
  CQZJobTO job(source);
  bool16 fetched = kTrue;
  if (force || CanDownload(job)) {
    SetDownloadTransferData(job);
    fetched = ProcessDownload(job, panelWidgetID);
  } else {
    UpdateTransferData(job);
  }
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const bool previousVersion = utils && utils->IsOpenReadOnlyPrevVersion(job.GetTrueJobID());
  utils.reset();
  const PMString path = fetched ? TargetPath(job) : PMString();
  if (!previousVersion) job.DownloadLinkedJobs(panelWidgetID);
  return path;
}

PMString CJobFileManager::DownloadAndOpen(CQZJobTO job, bool16 openFlag, K2::UIFlags uiFlags, int32 panelWidgetID) {
  CJobFileManagerDownloadLog("INFO", "DownloadAndOpen", PMString());
  const PMString path = Download(CQZJobTO(job), panelWidgetID, kFalse);
  if (!path.IsEmpty()) job.OpenFile(openFlag, uiFlags, kFalse);
  return path;
}

bool16 CJobFileManager::CanDownload(const CQZJobTO& job) {
  const ReadOnlyRequest request = AskReadOnly(job);
  const PMString target = TargetPath(job, request.readOnly, request.previousVersion);
  if (target.IsEmpty()) return kFalse;
  // A held job's working copy older than the server's revision is fetched
  // whatever its date says (a copy's date is when it was copied). The
  // working file's target is the local file itself: no second look for it.
  const bool workingFile = !request.readOnly && !request.previousVersion;
  if ((workingFile || target == job.GetLocalFile()) && IsStaleWorkingCopy(job, target)) return kTrue;
  return job.CanDownload(target) ? kTrue : kFalse;
}

bool16 CJobFileManager::ProcessDownload(CQZJobTO& job, int32 panelWidgetID) {
  CJobFileManagerDownloadLog("INFO", "ProcessDownload", PMString());
  const ReadOnlyRequest request = AskReadOnly(job);
  bool16 fetched = kFalse;
  try {
    fetched = TryDownload(job, panelWidgetID);
  } catch (const QuzaraException&) {
    // The failure goes on to the caller, after the same clean-up as any.
    RemoveAfterFailedFetch(job, request.readOnly, request.previousVersion);
    throw;
  }
  if (!fetched) {
    RemoveAfterFailedFetch(job, request.readOnly, request.previousVersion);
    return kFalse;
  }
  SetTime(TargetPath(job, request.readOnly, request.previousVersion), job.GetTrueFileModifiedDate());
  return kTrue;
}

void CJobFileManager::RemoveAfterFailedFetch(const CQZJobTO& job, bool readOnly, bool previousVersion) {
  // Only a read-only copy this fetch was for goes: it is the server's bytes
  // and comes again with the next fetch. A working file is never deleted
  // here, whoever holds the job: the fetch never wrote into it, and it may
  // carry edits made before the check-out was lost, be open in the host or
  // be placed in a layout, none of which the server could give back.
  if (!readOnly && !previousVersion) return;
  const PMString target = TargetPath(job, readOnly, previousVersion);
  if (DoesFileExist(target)) {
    CJobFileManagerDownloadLog("INFO", "ProcessDownload", PMString("Deleting file '") + target + "'");
    FileUtils::DeleteFile(IDFile(target));
  }
}

bool16 CJobFileManager::TryDownload(CQZJobTO& job, int32 panelWidgetID) {
  CJobFileManagerDownloadLog("INFO", "TryDownload", PMString());
  const ReadOnlyRequest request = AskReadOnly(job);
  int32 fetches = 0;
  for (;;) {
    const PMString target = TargetPath(job, request.readOnly, request.previousVersion);
    if (target.IsEmpty()) return kFalse;
    InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
    if (!facade) return kFalse;
    const PMString url = QZFileStreamURL(job);
    if (url.IsEmpty()) return kFalse;

    FetchedFile fetched(FetchPathBeside(target));
    bool16 done = kFalse;
    try {
      done = facade->DownloadFileOfSize(url, fetched.path(), job.GetJobID(), panelWidgetID, job.GetTrueFileSize());
    } catch (const QuzaraException& failure) {
      // The server no longer knows the file: the job may have a newer one.
      // The status says so, whatever the refusal's own code.
      if (failure.HttpStatus() == 404 && fetches == 0) {
        UpdateJob(job, panelWidgetID);
        fetches = kMaxFetches - 1;
        continue;
      }
      // On as it came, with its code and words.
      throw;
    }
    if (!done) return kFalse;
    if (CanRetryDownload(job, fetched.path())) {
      // Three fetches that all look like an error reply are a failure: such a
      // file must never be taken for the job's working file.
      if (++fetches < kMaxFetches) continue;
      CJobFileManagerDownloadLog("ERROR", "TryDownload", PMString("Giving up after ") + Decimal(fetches) + " fetches.");
      return kFalse;
    }
    // A stale copy of the user's held job goes aside before the revision the
    // server holds takes its place, with whatever edits it holds; one that
    // cannot be kept is not replaced.
    const bool workingFile = !request.readOnly && !request.previousVersion;
    PMString kept;
    // What the copy was, read before it goes aside (its record goes with
    // it): an edited copy is told as work never checked in.
    CopyRevision keptCopy;
    CopyEdits keptEdits = CopyEdits::kUnknown;
    if (workingFile && IsStaleWorkingCopy(job, target)) {
      keptCopy = ReadCopyRevision(target);
      keptEdits = ReadCopyEdits(target, keptCopy);
      kept = SetAsideStaleCopy(job, target);
      if (kept.IsEmpty()) return kFalse;
    }
    if (!fetched.MoveTo(target)) {
      CJobFileManagerDownloadLog("ERROR", "TryDownload", PMString("Cannot move the download to '") + target + "'");
      return kFalse;
    }
    if (workingFile) WriteCopyRevision(target, job);
    if (!kept.IsEmpty()) TellStaleCopyReplaced(job, kept, keptCopy, keptEdits);
    return kTrue;
  }
}

bool16 CJobFileManager::CanRetryDownload(const CQZJobTO& job, const PMString& path) {
  const int64 size = GetCurrentSizeOfFile(path);
  const int64 expected = job.GetTrueFileSize();
  bool16 retry = kFalse;
  // A job record without a size (0) says nothing about the length; the
  // transport has already held the body to the length the server announced.
  if (expected > 0 && size != expected) {
    CJobFileManagerDownloadLog("ERROR", "CanRetryDownload", GetErrorMessage(job, size));
    retry = kTrue;
  } else if (size > 0) {
    // The server's error envelope, sent with 200: never a working file,
    // however long it is.
    const std::string head = ReadHead(path);
    if (IsErrorReply(head)) {
      CJobFileManagerDownloadLog("ERROR", "CanRetryDownload", GetErrorMessage(job, size));
      CJobFileManagerDownloadLog("ERROR", "CanRetryDownload", PMString(head));
      retry = kTrue;
    }
  }
  CJobFileManagerDownloadLog("INFO", "CanRetryDownload", PMString("bCanRetryDownload : ") + qz::GetBoolAsString(retry));
  return retry;
}

void CJobFileManager::UpdateJob(CQZJobTO& job, int32 panelWidgetID) {
  CJobFileManagerDownloadLog("INFO", "UpdateJob", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZJobsModel> jobsModel(utils ? utils->GetJobsModel(panelWidgetID) : nullptr);
  if (!jobsModel) return;
  K2Vector<PMString> ids;
  ids.push_back(job.GetJobID());
  utils->FetchJobsAndUpdate(ids, 1);
  std::unique_ptr<CQZJobTO> fresh(IQZJobsModel::Known(jobsModel->FindJob(job.GetJobID())));
  // An empty record means the job is known nowhere: the old one is kept.
  if (fresh && !fresh->GetJobID().IsEmpty()) job = *fresh;
}

PMString CJobFileManager::GetErrorMessage(const CQZJobTO& job, int64 receivedBytes) {
  PMString message = job.GetJobName();
  message.Append("(");
  message.Append(job.GetJobID());
  message.Append(") : Expected ");
  message.Append(Decimal(job.GetTrueFileSize()));
  message.Append(" bytes but received ");
  message.Append(Decimal(receivedBytes));
  message.Append(" bytes.");
  CJobFileManagerDownloadLog("INFO", "GetErrorMessage", PMString("strErrorMessage : ") + message);
  return message;
}

void CJobFileManager::SetDownloadTransferData(const CQZJobTO& job) {
  if (InterfacePtr<IQZTransferData> data = WorkspaceTransferData()) data->SetDownloadTransferData(job.GetJobID(), 1);
}

void CJobFileManager::UpdateTransferData(const CQZJobTO& job) {
  if (InterfacePtr<IQZTransferData> data = WorkspaceTransferData())
    data->UpdateTransferData(job.GetJobID(), job.GetTrueFileSize());
}

void CJobFileManager::SetTransferData(const CQZJobTO& job, const CQZJobTO* nameSource) {
  InterfacePtr<IQZTransferData> data = WorkspaceTransferData();
  if (!data) return;
  data->SetTransferData(job.GetJobID(), 1);
  data->SetUploadName(job.GetJobID(), nameSource ? nameSource->GetJobName() : job.GetJobName());
}
