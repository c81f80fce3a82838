#include "CQZMDownloadProcess.h"

#include <algorithm>
#include <vector>
#include <exception>
#include <memory>
#include <optional>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CmdUtils.h"
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "HostSession.h"
#include "ICommand.h"
#include "IQZJobsModel.h"
#include "IQZMIntData.h"
#include "IQZMProcessData.h"
#include "IQZServerFacade.h"
#include "IQZTransferData.h"
#include "IQZUtils.h"
#include "IStringData.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZMNotificationIDs.h"
#include "QZMProcessIDs.h"
#include "QZFileStreamURL.h"
#include "QZJobAbort.h"
#include "QZMessageText.h"
#include "QZProcessBudget.h"
#include "QZServerFacade.h"
#include "QZServices.h"
#include "QZTransportSettings.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZWorkspaceData.h"
#include "QuzaraException.h"

namespace {

// The file comes in under a name of its own beside the working file and
// replaces it only once it is whole; names from the server stay inside the
// job's folder. False when the job names no working file to fetch this way;
// a fetch that fails (or a deleted job, or one without assets) leaves the
// working file as it was.
// `arrived` receives the working file's path when the file came, else empty.
bool DownloadBesideWorkingFile(const CQZJobTO& job, int32 panelID, PMString* arrived = nullptr) {
  const PMString trueName = job.GetTrueFileName();
  const PMString local = job.GetLocalFile();
  if (trueName.IsEmpty() || local.IsEmpty()) return false;
  const PMString localName = IDFile(local).GetFileName();
  PMString temporary = FileUtils::GetBaseFileName(localName);
  temporary.Append("_downlaoding.");
  temporary.Append(FileUtils::GetExtension(localName));
  CQZJobTO copy(job);
  copy.SetTrueFileName(CJobFileManager::GetSafePathSegment(temporary));
  const PMString path = CJobFileManager::Download(copy, panelID, kTrue);
  const bool came = !path.IsEmpty() && CJobFileManager::DoesFileExist(path);
  // Its revision record follows it; the working file's own record goes
  // with the file it replaced.
  if (came) {
    CJobFileManager::DeleteCopyRevision(local);
    if (FileUtils::RenameFile(IDFile(path), IDFile(local))) CJobFileManager::MoveCopyRevision(path, local);
  }
  if (arrived) *arrived = came ? local : PMString();
  return true;
}

using QZServices::Utils;

constexpr int32 kCQZMDownloadProcessMessageDialogID = kQZUIMessageDialogRsrcID;
constexpr int32 kNoBroadcastMsg = static_cast<int32>(0xFFFFFFFF);

bool Holds(const K2Vector<PMString>& ids, const PMString& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void Forget(K2Vector<PMString>& ids, const PMString& id) {
  ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

PMString Downloading() { return PMString("0x1a4f00kDownloadingStringKey", PMString::kTranslateDuringCall); }

InterfacePtr<IQZTransferData> Transfers() { return QueryWorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA); }

constexpr const char* kDownloadFailureKey = "0x1a4f00kQZMDownloadFailureMessageKey";
// A failed download whose check-out was given back, and one whose was not.
constexpr const char* kDownloadCancelledKey = "0x1a4f00kQZMDownloadFailedCheckOutCancelledMessageKey";
constexpr const char* kDownloadStillHeldKey = "0x1a4f00kQZMDownloadFailedStillCheckedOutMessageKey";
// Jobs whose server could not be reached to give them back nor to say who
// holds them: still the user's as far as anything here knows.
constexpr const char* kDownloadServerGoneKey = "0x1a4f00kQZMDownloadServerGoneMessageKey";

// One line of a failure message: why (`messageKey`) and the jobs' names;
// empty without jobs.
PMString FailureLine(IQZUtils& utils, const K2Vector<PMString>& jobIDs, const char* messageKey) {
  if (jobIDs.empty()) return PMString();
  PMString line = HostStrings::Translate(messageKey);
  line.Append(utils.BuildStringFromList(utils.GetJobNames(jobIDs), PMString(",")));
  return line;
}

// Tells the user, later from the command queue and in one message, which
// jobs' files did not come: the lines given, those without jobs left out.
void TellDownloadFailure(IQZUtils& utils, const std::vector<PMString>& lines) {
  PMString text;
  // Each part is a paragraph of its own (the reason, then what became of
  // each set of jobs): run together, a person reads them as one sentence.
  for (const PMString& line : lines) qzmessage::AppendParagraph(text, line);
  if (text.IsEmpty()) return;
  text.SetTranslatable(kFalse);
  utils.ShowBackgroundMessage(text, PMString("0x1a4f00kQZMErrorOccurredDlgTitleKey"), kCQZMDownloadProcessMessageDialogID);
}

// Why a job's file did not come, where that says more than that it did
// not: a bound that stopped it (a server that sent far more than the
// file's size, the disk running full), or the server's own refusal in its
// words (no such file, not allowed), with the job it was for. Empty for
// any other failure (a page in the server's place, a cut connection),
// which the jobs' line tells.
PMString DownloadFailureReason(const CQZJobTO& job, const QuzaraException& failure) {
  const int32 code = failure.Code();
  if (code == kQZMReplyTooLargeErrorCode || code == kQZMDownloadWithoutSizeTooLargeErrorCode ||
      code == kQZMDiskFullErrorCode)
    return PMString::Verbatim(failure.Words());
  if (!failure.ServerRefused() || failure.Words().empty()) return PMString();
  PMString line = HostStrings::Translate("0x1a4f00kQZMDownloadRefusedMessageKey");
  line.Append(job.GetJobName().IsEmpty() ? job.GetJobID() : job.GetJobName());
  line.Append(PMString::Verbatim(": " + failure.Words()));
  line.SetTranslatable(kFalse);
  return line;
}

// A job that has a file on the server but whose download gave none.
bool DownloadFailed(const CQZJobTO& job, const PMString& path) {
  return (path.IsEmpty() || !CJobFileManager::DoesFileExist(path)) && job.HasAssets() && !job.IsJobDeleted();
}

// The largest file fetched ahead: the pause it saves matters for many small
// files; a large one that turns out not to be wanted costs too much.
constexpr int64 kNextDownloadMaxBytes = 16LL << 20;

// The server facade's own face, which can queue a download ahead; null when
// the facade is another.
QZServerFacade* FacadeQueuingAhead(const InterfacePtr<IQZServerFacade>& facade) {
  return dynamic_cast<QZServerFacade*>(facade.get());
}

// What a job announces as a download to come (see AnnounceNextDownload):
// the file's address and the folder it lands in; empty when the job
// announces nothing.
struct NextDownload {
  PMString url;
  PMString folder;
};

// The announcement of the job's working file as a download after the next
// one, when the download of the job (not forced) will fetch it: a working
// file, not a read-only copy, of at most kNextDownloadMaxBytes that is not
// current locally. Any other job announces nothing.
NextDownload NextDownloadOf(const CQZJobTO& job) {
  if (job.IsJobDeleted() || !job.HasAssets()) return {};
  // A record without a size (0) says nothing; the server's records carry one.
  if (job.GetTrueFileSize() > kNextDownloadMaxBytes) return {};
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils || utils->IsOpenReadOnly(job.GetTrueJobID()) || utils->IsOpenReadOnlyPrevVersion(job.GetTrueJobID()))
    return {};
  const PMString target = job.GetLocalFile();
  if (target.IsEmpty() || !CJobFileManager::CanDownload(job)) return {};
  const PMString url = QZFileStreamURL(job);
  if (url.IsEmpty()) return {};
  // The fetch lands beside the working file: the same folder.
  return {url, IDFile(target).GetParent().GetPathString()};
}

// Announces a download to come to the server facade, which queues it ahead.
void AnnounceNextDownload(const NextDownload& next) {
  if (next.url.IsEmpty()) return;
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (QZServerFacade* ahead = FacadeQueuingAhead(facade)) ahead->SetNextDownload(next.url, next.folder);
}

// Withdraws the download announced as the next one however the downloads
// end, also when the host stopping the task unwinds them.
class NextDownloadScope {
 public:
  NextDownloadScope() = default;
  ~NextDownloadScope() {
    try {
      InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
      if (QZServerFacade* ahead = FacadeQueuingAhead(facade)) ahead->SetNextDownload(PMString(), PMString());
    } catch (...) {
    }
  }
  NextDownloadScope(const NextDownloadScope&) = delete;
  NextDownloadScope& operator=(const NextDownloadScope&) = delete;
};

// Gives back the running-process count on every way out of RunThread, also
// when the host stopping the task unwinds it.
class RunningCount {
 public:
  RunningCount() = default;
  ~RunningCount() {
    try {
      if (InterfacePtr<IQZUtils> utils = Utils()) utils->DecrementRunningThreadCount();
    } catch (...) {
    }
  }
  RunningCount(const RunningCount&) = delete;
  RunningCount& operator=(const RunningCount&) = delete;
};

}  // namespace

CQZMDownloadProcess::CQZMDownloadProcess(IPMUnknown* boss) : CIdleTaskThread(boss) {}

CQZMDownloadProcess::~CQZMDownloadProcess() { UninstallTask(); }

void CQZMDownloadProcess::InstallTask(uint32 firstDelayMs) { CIdleTaskThread::InstallTask(firstDelayMs); }

void CQZMDownloadProcess::UninstallTask() { CIdleTaskThread::UninstallTask(); }

PMString CQZMDownloadProcess::ClassName() const { return PMString(typeid(*this).name()); }

int32 CQZMDownloadProcess::GetPanelID() const {
  InterfacePtr<IQZMIntData> panel(this, IID_IQZMPROCESSPANELDATA);
  return panel ? panel->Get() : -1;
}

void CQZMDownloadProcess::RunThread(uint32) {
  ModelLogInfo(ClassName(), "RunThread", PMString("ENTER"));
  RunningCount count;
  // The network work of this run shares one budget (see UpdateJobs).
  QZProcessBudget budget(QZTransport::GetProcessBudgetMs());
  InterfacePtr<IQZUtils> utils(Utils());
  try {
    InterfacePtr<IQZMProcessData> data(this, IID_IQZMPROCESSDATA);
    const int32 mode = data ? data->GetDownloadMode() : IQZMProcessData::kCheckOutMode;
    const K2Vector<CQZJobTO> jobs = data ? data->GetJobs() : K2Vector<CQZJobTO>();
    if (mode == IQZMProcessData::kCheckOutMode || mode < 1 || mode > 5)
      for (const CQZJobTO& job : jobs) fCheckoutJobs.push_back(job.GetJobID());
    FetchLinkedJobs(jobs);
    SetTransferData(jobs);
    switch (mode) {
      case IQZMProcessData::kPlacedAssetsMode:
        DownloadPlacedAssets(jobs);
        break;
      case IQZMProcessData::kFilesMode:
        ProcessDownloadFiles(jobs);
        break;
      case IQZMProcessData::kReadOnlyMode:
        DownloadAndOpenReadOnly(jobs);
        break;
      case IQZMProcessData::kPreviousVersionMode:
        DownloadAndOpenReadOnlyVersion(jobs);
        break;
      case IQZMProcessData::kOpenMode:
        DownloadAndOpenFile(jobs);
        break;
      default:
        CheckoutJobs(jobs);
        // Layouts announced as downloaded stay on the list until their
        // document opens; every other job is done with: one that is no
        // layout, one this application could not take, one the server did
        // not hand out or whose download failed.
        for (const CQZJobTO& job : jobs) {
          const bool layoutKept =
              CJobFileManager::IsInDesignFile(job.GetWorkFile()) && Holds(fAnnounced, job.GetJobID());
          if (layoutKept || !utils) continue;
          utils->RemoveFromCheckoutProcess(job.GetJobID());
          Forget(fCheckoutJobs, job.GetJobID());
        }
        break;
    }
    RemoveFromTransferData(jobs);
  } catch (const std::exception& e) {
    ReleaseOwnState();
    if (utils) utils->HandleException(e);
  } catch (...) {
    // The host ending the task: the entries go, the stop goes on.
    ReleaseOwnState();
    throw;
  }
  // The entries of this run only: another download may still be running.
  if (InterfacePtr<IQZTransferData> transfers = Transfers())
    for (const PMString& id : K2Vector<PMString>(fOwnDownloads)) transfers->RemoveDownload(id);
  fOwnDownloads.clear();
  ModelLogInfo(ClassName(), "RunThread", PMString("EXIT"));
}

void CQZMDownloadProcess::ReleaseOwnState() {
  ModelLogInfo(ClassName(), "ReleaseOwnState", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) {
    for (const PMString& id : fCheckoutJobs) utils->RemoveFromCheckoutProcess(id);
    for (const PMString& id : fReadOnlyJobs) utils->RemoveFromOpenReadOnlyJobs(id);
    for (const PMString& id : fPrevVersionJobs) utils->RemoveFromOpenReadOnlyPrevVersionJobs(id);
  }
  fCheckoutJobs.clear();
  fReadOnlyJobs.clear();
  fPrevVersionJobs.clear();
  if (InterfacePtr<IQZTransferData> transfers = Transfers())
    for (const PMString& id : fOwnDownloads) transfers->RemoveDownload(id);
  fOwnDownloads.clear();
}

void CQZMDownloadProcess::FetchLinkedJobs(const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "FetchLinkedJobs", PMString());
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  InterfacePtr<IQZUtils> utils(Utils());
  if (!model || !utils) return;
  for (const CQZJobTO& job : jobs) {
    if (!CJobFileManager::IsInDesignFile(job.GetWorkFile())) continue;
    utils->Broadcast(kNoBroadcastMsg, model->GetLinkedJobTOs(job.GetJobID()));
  }
}

void CQZMDownloadProcess::SetTransferData(const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "SetTransferData", PMString());
  InterfacePtr<IQZTransferData> transfers(Transfers());
  if (!transfers) return;
  PMString first;
  for (const CQZJobTO& job : jobs) {
    if (job.GetTrueFileName().IsEmpty() || !transfers->AddDownload(job)) continue;
    if (!Holds(fOwnDownloads, job.GetJobID())) fOwnDownloads.push_back(job.GetJobID());
    if (first.IsEmpty()) first = job.GetJobID();
  }
  if (first.IsEmpty()) return;
  transfers->SetDownloadStartTime(0);
  transfers->SetTransferType(Downloading());
  // The line is shown now, before the server sends anything.
  transfers->UpdateTransferData(first, 0);
}

void CQZMDownloadProcess::DownloadPlacedAssets(K2Vector<CQZJobTO> jobs) {
  ModelLogInfo(ClassName(), "DownloadPlacedAssets", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZJobsModel> model(utils ? utils->GetJobsModel(GetPanelID()) : nullptr);
  if (!model) return;
  for (CQZJobTO& job : jobs) {
    // A placed file that fails to come keeps the layout's link to the old one.
    if (!DownloadBesideWorkingFile(job, GetPanelID())) CJobFileManager::Download(job, GetPanelID(), kTrue);
    std::unique_ptr<CQZJobTO> fresh(IQZJobsModel::Known(model->FindJob(job.GetJobID())));
    job = fresh ? *fresh : CQZJobTO();
  }
  utils->RelinkLinkCommand(jobs, kFalse);
}

void CQZMDownloadProcess::ProcessDownloadFiles(const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "ProcessDownloadFiles", PMString());
  K2Vector<PMString> failed;
  for (const CQZJobTO& job : jobs) {
    PMString arrived;
    if (!DownloadBesideWorkingFile(job, GetPanelID(), &arrived)) continue;
    // No file came: the working file stays; a job that has one on the server
    // is reported (a deleted job or one without assets has nothing to come).
    if (DownloadFailed(job, arrived)) failed.push_back(job.GetJobID());
  }
  if (InterfacePtr<IQZUtils> utils = Utils()) TellDownloadFailure(*utils, {FailureLine(*utils, failed, kDownloadFailureKey)});
}

void CQZMDownloadProcess::ReadOnlyDownloads(const K2Vector<CQZJobTO>& jobs, bool previousVersion) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  for (const CQZJobTO& job : jobs) {
    const PMString trueID = job.GetTrueJobID();
    if (previousVersion) {
      if (!utils->IsOpenReadOnlyPrevVersion(trueID)) fPrevVersionJobs.push_back(trueID);
      utils->AddToOpenReadOnlyVersionJobs(trueID);
    } else {
      if (!utils->IsOpenReadOnly(trueID)) fReadOnlyJobs.push_back(trueID);
      utils->AddToOpenReadOnlyJobs(trueID);
    }
    CJobFileManager::Download(job, GetPanelID(), kFalse);
  }
  utils->OpenJobs(jobs, previousVersion ? kQZUIOpenPrevVersionJobsMsg : kQZMOpenReadOnlyJobsMsg);
  // Handed to the UI: the lists are theirs to keep from here on.
  fReadOnlyJobs.clear();
  fPrevVersionJobs.clear();
}

void CQZMDownloadProcess::DownloadAndOpenReadOnly(const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "DownloadAndOpenReadOnly", PMString());
  ReadOnlyDownloads(jobs, false);
}

void CQZMDownloadProcess::DownloadAndOpenReadOnlyVersion(const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "DownloadAndOpenReadOnlyVersion", PMString());
  ReadOnlyDownloads(jobs, true);
}

void CQZMDownloadProcess::DownloadAndOpenFile(const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "DownloadAndOpenFile", PMString());
  if (jobs.empty()) return;
  // Only what came is opened; the user hears about the rest.
  K2Vector<CQZJobTO> fetched;
  K2Vector<PMString> failed;
  for (const CQZJobTO& job : jobs) {
    if (DownloadFailed(job, CJobFileManager::Download(job, GetPanelID(), kTrue)))
      failed.push_back(job.GetJobID());
    else
      fetched.push_back(job);
  }
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return;
  TellDownloadFailure(*utils, {FailureLine(*utils, failed, kDownloadFailureKey)});
  if (!fetched.empty()) utils->OpenJobs(fetched, kQZMOpenJobsMsg);
}

bool16 CQZMDownloadProcess::CheckoutJobs(K2Vector<CQZJobTO> jobs) {
  ModelLogInfo(ClassName(), "CheckoutJobs", PMString());
  FilterJobs(jobs);
  PrioritizeJobs(jobs);
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZJobsModel> model(utils ? utils->GetJobsModel(GetPanelID()) : nullptr);
  if (!model) return kFalse;
  K2Vector<CQZJobTO> checkedOut;
  const bool16 ok = model->CheckoutJobs(jobs, checkedOut);
  if (!ok) return ok;
  UpdateJobs(checkedOut);
  for (const CQZJobTO& job : checkedOut) fAnnounced.push_back(job.GetJobID());
  OpenFiles(checkedOut);
  utils->HandleUndoRedo();
  return ok;
}

void CQZMDownloadProcess::FilterJobs(K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "FilterJobs", PMString());
  if (CJobFileManager::GetApplicationName().Contains(PMString("indesign"))) return;
  for (size_t i = jobs.size(); i-- > 0;)
    if (CJobFileManager::IsInDesignFile(jobs[i].GetWorkFile())) jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
}

void CQZMDownloadProcess::PrioritizeJobs(K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "PrioritizeJobs", PMString());
  K2Vector<CQZJobTO> last;
  for (size_t i = jobs.size(); i-- > 0;) {
    if (!jobs[i].IsVornithTextComponentType()) continue;
    last.push_back(jobs[i]);
    jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (const CQZJobTO& job : last) jobs.push_back(job);
}

void CQZMDownloadProcess::UpdateJobs(K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "UpdateJobs", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  utils->UpdateAssignedJobs(jobs);
  // The files come one after the other; the next few are announced before
  // each is fetched, so that the transfer thread goes on to them while this
  // thread finishes the one that came (or yields to the main loop). What was
  // announced and not fetched is dropped however the loop ends.
  NextDownloadScope next;
  // Failed downloads are told together at the end, in the one message of
  // the run, with the jobs a server that went away or a spent budget left.
  K2Vector<PMString> failedHere;
  // Why, where it says more than that the file did not come: a server that
  // sent far more than the file's size was stopped on purpose.
  K2Vector<PMString> reasons;
  // The announcement of jobs[k], once looked up (the disk decides whether
  // it is fetched at all; only this loop's own downloads change that). The
  // loop erases only the job it is at, never one before it: the indices
  // below stay the jobs'.
  std::vector<std::optional<NextDownload>> nextOf(jobs.size());
  for (size_t i = jobs.size(); i-- > 0;) {
    if (jobs[i].IsVornithProfile()) continue;
    size_t announced = 0;
    for (size_t k = i; k-- > 0 && announced < QZServerFacade::kDownloadsAhead;) {
      if (jobs[k].IsVornithProfile()) continue;
      // Each job is announced again before each of the few downloads ahead
      // of it (the facade uses announcements up); what it announces is
      // looked up on disk once.
      if (!nextOf[k]) nextOf[k] = NextDownloadOf(jobs[k]);
      AnnounceNextDownload(*nextOf[k]);
      ++announced;
    }
    try {
      const PMString path = CJobFileManager::Download(jobs[i], GetPanelID(), kFalse);
      // A layout's download fetches its placed jobs too, which may be among
      // those to come: what they announce is looked up again.
      if (CJobFileManager::IsInDesignFile(jobs[i].GetTrueFileName()))
        std::fill(nextOf.begin(), nextOf.end(), std::nullopt);
      // No file although the job has one: what came were error replies.
      if (path.IsEmpty() && jobs[i].HasAssets() && !jobs[i].IsJobDeleted())
        throw QuzaraException(jobs[i].GetJobName().GetUTF8String().c_str());
    } catch (const QuzaraException& failure) {
      const PMString id = jobs[i].GetJobID();
      QZProcessBudget* budget = QZProcessBudget::Current();
      if (budget && budget->Spent()) {
        StopOnSpentBudget(jobs, i, failedHere);
        return;
      }
      InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
      if (facade && facade->IsConnected()) {
        // Told of this job before it leaves the list: after, its place
        // holds the next job (or none, past the list's end).
        const PMString line = DownloadFailureReason(jobs[i], failure);
        jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
        failedHere.push_back(id);
        if (!line.IsEmpty() && std::find(reasons.begin(), reasons.end(), line) == reasons.end())
          reasons.push_back(line);
        continue;
      }
      StopOnServerGone(jobs, i, failure, failedHere);
      return;
    }
  }
  ReportDownloadFailure(failedHere, reasons);
}

void CQZMDownloadProcess::StopOnServerGone(K2Vector<CQZJobTO>& jobs, size_t failed, const QuzaraException& failure,
                                           const K2Vector<PMString>& failedBefore) {
  ModelLogError(ClassName(), "StopOnServerGone", PMString(failure.what()));
  // The files come last to first: those after `failed` came and stay as
  // they are. This job and those not reached yet are not tried against a
  // server that is gone, nor announced as downloaded: the user is told, in
  // one message, why and which of them have a file that did not come. Their
  // copies on disk were not touched. Their check-outs cannot be given back
  // either, so they may still show as checked out on the server.
  K2Vector<CQZJobTO> came;
  K2Vector<PMString> missed;
  for (size_t k = 0; k < jobs.size(); ++k) {
    const CQZJobTO& job = jobs[k];
    if (k > failed || job.IsVornithProfile()) came.push_back(job);
    else if (job.HasAssets() && !job.IsJobDeleted()) missed.push_back(job.GetJobID());
  }
  jobs = came;
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils || (missed.empty() && failedBefore.empty())) return;
  // The transport's own words say why (the server could not be reached, the
  // connection was cut); a failure without them says nothing more. The
  // downloads that failed before the server went are in the same message;
  // their check-outs cannot be given back to a server that is gone.
  const PMString reason = PMString::Verbatim(failure.Words());
  TellDownloadFailure(*utils, {reason,
                               FailureLine(*utils, missed, kDownloadServerGoneKey),
                               FailureLine(*utils, failedBefore, kDownloadStillHeldKey)});
}

void CQZMDownloadProcess::StopOnSpentBudget(K2Vector<CQZJobTO>& jobs, size_t failed,
                                            const K2Vector<PMString>& failedBefore) {
  ModelLogError(ClassName(), "StopOnSpentBudget", PMString("The process's network work used up its budget"));
  // The files come last to first: those after `failed` came. This one and
  // those not reached yet have a file that did not come; the user hears of
  // them once, their check-outs are given back as for any failed download,
  // and they are not announced as downloaded.
  K2Vector<CQZJobTO> came;
  K2Vector<PMString> missed;
  for (size_t k = 0; k < jobs.size(); ++k) {
    const CQZJobTO& job = jobs[k];
    if (k > failed || job.IsVornithProfile() || !job.HasAssets() || job.IsJobDeleted())
      came.push_back(job);
    else
      missed.push_back(job.GetJobID());
  }
  jobs = came;
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils || (missed.empty() && failedBefore.empty())) return;
  K2Vector<PMString> giveBack = missed;
  for (const PMString& id : failedBefore) giveBack.push_back(id);
  PMString cancelWords;
  {
    // Giving the check-outs back is the ending's own work: it gets one
    // request's worth of time of its own rather than the spent budget.
    QZProcessBudget ending(QZProcessBudget::EndingMs());
    cancelWords = GiveBackCheckouts(giveBack);
  }
  TellDownloadFailure(*utils, {FailureLine(*utils, missed, "0x1a4f00kQZMDownloadStalledMessageKey"),
                               FailureLine(*utils, failedBefore, kDownloadFailureKey), cancelWords});
}

PMString CQZMDownloadProcess::GiveBackCheckouts(const K2Vector<PMString>& jobIDs, bool* serverSilent) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (serverSilent) *serverSilent = false;
  if (!utils || !facade || !facade->IsConnected()) return PMString();
  // The user hears of the download and of its give-back in one message.
  qzjobs::CancelFailureWords cancelWords;
  // The check-out is given back on the server without the local clean-up a
  // user's cancel does: the old working file stays whole beside the failed
  // download.
  if (InterfacePtr<IQZJobsModel> model = QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL))
    model->AbortCheckout(jobIDs, kFalse, kFalse);
  // The models take the server's word on the jobs, whatever the cancel did.
  // A server that died behind its gateway answers neither the cancel nor
  // this: the models then keep their last word (the jobs held), and the
  // caller tells the person so instead of a bare error ending the process.
  try {
    utils->FetchJobsAndUpdate(jobIDs, 1);
  } catch (const std::exception& failure) {
    ModelLogError(ClassName(), "GiveBackCheckouts", PMString(" - read-back failed : ") + PMString(failure.what()));
    if (serverSilent) *serverSilent = true;
  }
  return cancelWords.Words().IsEmpty() ? PMString() : HostStrings::Translate(cancelWords.Words());
}

void CQZMDownloadProcess::OpenFiles(const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "OpenFiles", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  // The one-time token opens Vornith jobs in the browser; only such a job
  // needs it. A token that cannot be had leaves those jobs to sign in
  // themselves: the jobs that came are announced all the same.
  if (std::any_of(jobs.begin(), jobs.end(), [](const CQZJobTO& job) { return job.IsVornithProfile(); })) {
    try {
      utils->StoreToken(utils->GetToken());
    } catch (const std::exception& failure) {
      ModelLogError(ClassName(), "OpenFiles", PMString(" - strResponse : ") + PMString(failure.what()));
    }
  }
  if (jobs.empty()) return;
  K2Vector<PMString> ids;
  for (const CQZJobTO& job : jobs) ids.push_back(job.GetJobID());
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQZMNotifyDocumentDownloadedCmdBoss));
  InterfacePtr<IStringData> data(cmd, IID_IQZMDOWNLOADEDJOBIDSDATA);
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  if (!cmd || !data || !workspace) return;
  PMString joined = utils->BuildStringFromList(ids, PMString(","));
  joined.SetTranslatable(kFalse);
  data->Set(joined);
  // No item: the command's item is the workspace.
  cmd->SetItemList(UIDList());
  cmd->SetUndoability(ICommand::kRegularUndo);
  CmdUtils::ScheduleCommand(cmd, ICommand::kNormalPriority);
}

void CQZMDownloadProcess::RemoveFromTransferData(const K2Vector<CQZJobTO>& jobs) {
  InterfacePtr<IQZTransferData> transfers(Transfers());
  for (const CQZJobTO& job : jobs) {
    if (!Holds(fOwnDownloads, job.GetJobID())) continue;
    Forget(fOwnDownloads, job.GetJobID());
    if (transfers) transfers->RemoveDownload(job.GetJobID());
  }
}

void CQZMDownloadProcess::ReportDownloadFailure(const K2Vector<PMString>& jobIDs, const K2Vector<PMString>& reasons) {
  if (jobIDs.empty()) return;
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  bool serverSilent = false;
  const PMString cancelWords = GiveBackCheckouts(jobIDs, &serverSilent);
  // The give-back may not have gone through (the server went away with the
  // file): the model holds the server's last word on each job, and a job it
  // still shows as the user's is told as held with no file, with the way to
  // release it, rather than as cancelled. When the server could not even be
  // asked afterwards, that word is the one from before its end: the jobs are
  // told as a server's that could not be reached, to be released once it is
  // back.
  K2Vector<PMString> released;
  K2Vector<PMString> held;
  InterfacePtr<IQZJobsModel> model = QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = model ? model->PeekJob(id) : nullptr;
    if (job && job->IsJobCheckedOutBycurrentUser()) held.push_back(id);
    else released.push_back(id);
  }
  std::vector<PMString> lines(reasons.begin(), reasons.end());
  lines.push_back(FailureLine(*utils, released, kDownloadCancelledKey));
  lines.push_back(FailureLine(*utils, held, serverSilent ? kDownloadServerGoneKey : kDownloadStillHeldKey));
  // Why the give-back failed (or what the server warned of), in its words.
  lines.push_back(cancelWords);
  TellDownloadFailure(*utils, lines);
}

// --- the boss's other faces -------------------------------------------------

namespace {

// What the creators create the boss by and the utility service finds the
// running download by; the work is the boss's idle task.
class CQZMDownloadTaskFace : public CPMUnknown<IPMUnknown> {
 public:
  explicit CQZMDownloadTaskFace(IPMUnknown* boss) : CPMUnknown<IPMUnknown>(boss) {}
};

}  // namespace

CREATE_PMINTERFACE(CQZMDownloadProcess, kQZMDownloadProcessImpl)
CREATE_PMINTERFACE(CQZMDownloadTaskFace, kQZMDownloadTaskFaceImpl)
