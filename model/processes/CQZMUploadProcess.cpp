/*
 * Runs one upload task from start to end and tracks which progress entries and check-in holds
 * belong to it. RunThread notes its thread, opens a RunScope and a time budget, then calls the
 * subclass's DoUpload. The work records what it takes through AddUploadTransferData and
 * HoldCheckInJob, and hands server replies on through the BroadCast methods. Two lists of job IDs,
 * fOwnUploads and fHeldCheckInJobs, carry the ownership. Only a run that ends in an exception
 * empties them by itself, so DoUpload has to give back its entries and holds when it succeeds.
 */
#include "QZServices.h"
#include "CQZMUploadProcess.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <typeinfo>

#include "CmdUtils.h"
#include "IControlView.h"
#include "IQZJobsModel.h"
#include "IQZTransferData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZProcessBudget.h"
#include "QZTransportSettings.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace {

using QZServices::Utils;

// Drops every entry equal to the ID; an ID that is not in the list changes nothing.
void CQZMUploadProcessForget(K2Vector<PMString>& ids, const PMString& id) {
  ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

bool CQZMUploadProcessHolds(const K2Vector<PMString>& ids, const PMString& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Gives back the running-process count and this run's share of the
// handling-upload count on every way out of RunThread, also when something
// outside the standard exceptions (the host stopping the task) unwinds it.
// The refresh between them only follows an orderly end: a task the host
// stops is past any panel's interest.
class RunScope {
 public:
  explicit RunScope(IQZUtils* utils) : utils_(utils) {
    if (utils_) utils_->SetHandlingUpload(1);
  }
  // Exceptions from the first two calls are swallowed, because one leaving a destructor during
  // unwinding would terminate the program. The handling-upload share is given back after the try
  // block, so a failure there cannot skip it.
  ~RunScope() {
    if (!utils_) return;
    try {
      utils_->DecrementRunningThreadCount();
      // Equal counts mean no new exception is in flight: with 0 at construction, a host stop makes
      // it 1 here and the refresh is skipped. A standard exception that RunThread has already
      // caught leaves 0, so the refresh still runs.
      if (std::uncaught_exceptions() == unwinding_) utils_->HandleUndoRedo();
    } catch (...) {
    }
    utils_->SetHandlingUpload(0);
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  IQZUtils* utils_;
  const int unwinding_ = std::uncaught_exceptions();
};

}  // namespace

CQZMUploadProcess::CQZMUploadProcess(IPMUnknown* boss) : CIdleTaskThread(boss) {}

CQZMUploadProcess::~CQZMUploadProcess() { UninstallTask(); }

// Names the derived process while it runs, but this base class during its construction or
// destruction.
PMString CQZMUploadProcess::ClassName() const { return PMString(typeid(*this).name()); }

void CQZMUploadProcess::InstallTask(uint32 firstDelayMs) {
  // Set before the base call, so a yield made once the task is installed already takes the host's
  // path. Uninstalling does not reset it.
  fInstalled = 1;
  CIdleTaskThread::InstallTask(firstDelayMs);
}

void CQZMUploadProcess::UninstallTask() { CIdleTaskThread::UninstallTask(); }

int16 CQZMUploadProcess::YieldToEventLoop(uint32 timeoutMs) {
  if (fInstalled) {
    // Only the process's own thread yields: an upload of the main thread, or
    // of another process, that finds this task must not run the main loop
    // from inside its transfer.
    if (std::this_thread::get_id() != fRunThread) return kFalse;
    return CIdleTaskThread::YieldToEventLoop(timeoutMs);
  }
  CmdUtils::ProcessScheduledCmds(0);
  return static_cast<int16>(timeoutMs);
}

int16 CQZMUploadProcess::CheckInStoppedByUser(const PMString& jobID) {
  InterfacePtr<IQZUtils> utils(Utils());
  return utils && !utils->CanContinueCheckIn(jobID) ? kTrue : kFalse;
}

void CQZMUploadProcess::RunThread(uint32 appFlags) {
  // Must come before DoUpload: YieldToEventLoop compares against this ID and would otherwise
  // refuse the run's own yields.
  fRunThread = std::this_thread::get_id();
  InterfacePtr<IQZUtils> utils(Utils());
  RunScope scope(utils.get());
  // The uploads and requests of this run share one budget: once it is spent
  // every later one fails at once with its reason, and the run ends through
  // its usual failure handling, which tells the user.
  QZProcessBudget budget(QZTransport::GetProcessBudgetMs());
  try {
    DoUpload(appFlags);
  } catch (const std::exception& e) {
    // Gives the entries and holds back before the error is handed on. The exception ends here, so
    // RunScope sees an orderly end.
    ReleaseOwnState();
    if (utils) utils->HandleException(e);
  } catch (...) {
    // The host ending the task: the entries and held jobs go, the stop goes on.
    ReleaseOwnState();
    throw;
  }
}

void CQZMUploadProcess::ReleaseOwnState() {
  ModelLogInfo(ClassName(), "ReleaseOwnState", PMString());
  // A copy, because RemoveTransferData erases from fOwnUploads while it walks the list it is
  // given.
  const K2Vector<PMString> uploads = fOwnUploads;
  RemoveTransferData(uploads);
  InterfacePtr<IQZUtils> utils(Utils());
  for (const PMString& jobID : K2Vector<PMString>(fHeldCheckInJobs))
    if (utils) utils->RemoveFromCheckinProcess(jobID);
  fHeldCheckInJobs.clear();
}

// The job is recorded as held only after the workspace agrees, so a refused job is never given
// back by this process.
bool16 CQZMUploadProcess::HoldCheckInJob(const PMString& jobID) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils || !utils->CanProcessCheckIn(jobID)) return kFalse;
  fHeldCheckInJobs.push_back(jobID);
  return kTrue;
}

// Does nothing for a job this process does not hold, so a second call, or one after
// ForgetCheckInJob, cannot take away another process's hold.
void CQZMUploadProcess::ReleaseCheckInJob(const PMString& jobID) {
  if (!CQZMUploadProcessHolds(fHeldCheckInJobs, jobID)) return;
  CQZMUploadProcessForget(fHeldCheckInJobs, jobID);
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->RemoveFromCheckinProcess(jobID);
}

void CQZMUploadProcess::ForgetCheckInJob(const PMString& jobID) { CQZMUploadProcessForget(fHeldCheckInJobs, jobID); }

void CQZMUploadProcess::AddUploadTransferData(const CQZJobTO& job) {
  InterfacePtr<IQZTransferData> transfers(QueryWorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
  if (!transfers || !transfers->AddWorkFileUpload(job)) return;
  // A job added twice is listed once, while the start time and transfer type are set again on each
  // accepted call.
  if (!CQZMUploadProcessHolds(fOwnUploads, job.GetJobID())) fOwnUploads.push_back(job.GetJobID());
  transfers->SetUploadStartTime(0);
  transfers->SetTransferType(HostStrings::Translate("0x1a4f00kUploadingStringKey"));
}

void CQZMUploadProcess::AddUploadTransferData(const CQZJobTO& job, const PMString& filePath) {
  InterfacePtr<IQZTransferData> transfers(QueryWorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
  if (!transfers || !transfers->AddUpload(job, filePath)) return;
  if (!CQZMUploadProcessHolds(fOwnUploads, job.GetJobID())) fOwnUploads.push_back(job.GetJobID());
  transfers->SetUploadStartTime(0);
  transfers->SetTransferType(HostStrings::Translate("0x1a4f00kUploadingStringKey"));
}

void CQZMUploadProcess::RemoveTransferData(const PMString& jobID) {
  K2Vector<PMString> ids;
  ids.push_back(jobID);
  RemoveTransferData(ids);
}

void CQZMUploadProcess::RemoveTransferData(const K2Vector<CQZJobTO>& jobs) {
  K2Vector<PMString> ids;
  for (const CQZJobTO& job : jobs) ids.push_back(job.GetJobID());
  RemoveTransferData(ids);
}

// The other two overloads end here. The process's own list is trimmed first, even when the
// transfer data cannot be reached.
void CQZMUploadProcess::RemoveTransferData(const K2Vector<PMString>& jobIDs) {
  for (const PMString& jobID : jobIDs) CQZMUploadProcessForget(fOwnUploads, jobID);
  InterfacePtr<IQZTransferData> transfers(QueryWorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
  if (transfers) transfers->RemoveUploads(jobIDs);
}

void CQZMUploadProcess::AddToArticleCheckInData(const K2Vector<PMString>& jobIDs) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  for (const PMString& jobID : jobIDs) utils->AddToArticleCheckInData(jobID);
}

IControlView* CQZMUploadProcess::GetPanel() {
  InterfacePtr<IQZUtils> utils(Utils());
  return utils ? utils->GetPanelByWidgetID(fPanelID) : nullptr;
}

IQZJobsModel* CQZMUploadProcess::GetJobsModel() {
  if (IControlView* panel = GetPanel()) {
    InterfacePtr<IQZJobsModel> model(panel, IID_IQZJOBSMODEL);
    // forget() passes the reference to the caller instead of releasing it here; GetJobsFromReply
    // takes it into an InterfacePtr.
    if (model) return model.forget();
  }
  return QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL).forget();
}

K2Vector<CQZJobTO> CQZMUploadProcess::GetJobsFromReply(const PMString& reply) {
  InterfacePtr<IQZJobsModel> model(GetJobsModel());
  return model ? model->BuildJobTOArray(reply) : K2Vector<CQZJobTO>();
}

void CQZMUploadProcess::BroadCastWithMessage(const PMString& reply, int32 messageID) {
  BroadCastJobsWithMessage(GetJobsFromReply(reply), messageID);
}

void CQZMUploadProcess::BroadCastJobsWithMessage(const K2Vector<CQZJobTO>& jobs, int32 messageID) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  // The size is tested first, so an empty list never reads jobs[0]. One article job goes out with
  // 0xFFFFFFFF, which is -1 as int32, in place of messageID; two article jobs keep messageID.
  const bool singleArticle = jobs.size() == 1 && jobs[0].IsArticleTypeJob();
  utils->Broadcast(singleArticle ? static_cast<int32>(0xFFFFFFFF) : messageID, jobs);
  utils->RelinkLinkCommand(jobs, kTrue);
}

void CQZMUploadProcess::BroadCast(const PMString& reply) {
  const K2Vector<CQZJobTO> jobs = GetJobsFromReply(reply);
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  utils->Broadcast(static_cast<int32>(0xFFFFFFFF), jobs);
  utils->RelinkLinkCommand(jobs, kTrue);
}
