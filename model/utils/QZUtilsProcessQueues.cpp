// The check-in and check-out queues of the session workspace: which jobs a
// running process holds, and which of them the user aborted. Without the
// workspace a query answers false, so a job is never taken for busy.
#include "CIdleTaskThread.h"
#include "IQZMCheckinJobsData.h"
#include "IQZMCheckoutJobsData.h"
#include "IQZMProcessTask.h"
#include "ISession.h"
#include "ModelLog.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

namespace {
// Runs f on the check-in queue if the workspace has one and skips it otherwise. A caller that
// needs an answer therefore sets its default first and lets the lambda overwrite it. The reference
// is good only inside f, as the pointer is released on return.
template <class F>
void WithCheckinJobs(F&& f) {
  InterfacePtr<IQZMCheckinJobsData> jobs(QueryWorkspaceData<IQZMCheckinJobsData>(IID_IQZMCHECKINJOBSDATA));
  if (jobs) f(*jobs);
}
// The check-out counterpart of WithCheckinJobs, with the same rule: f may not run, so defaults are
// set before the call.
template <class F>
void WithCheckoutJobs(F&& f) {
  InterfacePtr<IQZMCheckoutJobsData> jobs(QueryWorkspaceData<IQZMCheckoutJobsData>(IID_IQZMCHECKOUTJOBSDATA));
  if (jobs) f(*jobs);
}

// Builds the log detail for a job; the ID 42 gives "strJobID : 42".
PMString JobIDText(const PMString& jobID) {
  PMString text("strJobID : ");
  text.Append(jobID);
  return text;
}
}  // namespace

// --- check-in queue ---

bool16 QZUtils::IsCheckinInProcess(const PMString& jobID) {
  bool16 held = kFalse;
  WithCheckinJobs([&](IQZMCheckinJobsData& jobs) { held = jobs.ContainsJob(jobID); });
  return held;
}
void QZUtils::AddJobToCheckinProcess(const PMString& jobID) {
  ModelLogInfo(ClassName(), "AddJobToCheckinProcess", JobIDText(jobID));
  WithCheckinJobs([&](IQZMCheckinJobsData& jobs) { jobs.AddJobToCheckinProcess(jobID); });
}
void QZUtils::RemoveFromCheckinProcess(const PMString& jobID) {
  // An empty ID names no job, so it ends here before the workspace is queried.
  if (jobID.IsEmpty()) return;
  WithCheckinJobs([&](IQZMCheckinJobsData& jobs) { jobs.RemoveJob(jobID); });
}
void QZUtils::AbortCheckInProcess(const PMString& jobID) {
  ModelLogInfo(ClassName(), "AbortCheckInProcess", PMString());
  WithCheckinJobs([&](IQZMCheckinJobsData& jobs) { jobs.AbortCheckInProcess(jobID); });
}
// A check-in goes on with a job only while the user has not taken it out of
// the queue.
bool16 QZUtils::CanContinueCheckIn(const PMString& jobID) {
  // The default is a refusal: without the queue data a check-in does not go on.
  bool16 can = kFalse;
  WithCheckinJobs([&](IQZMCheckinJobsData& jobs) { can = jobs.CanContinueCheckIn(jobID); });
  return can;
}
void QZUtils::ClearCheckinJobs() {
  WithCheckinJobs([](IQZMCheckinJobsData& jobs) { jobs.ClearJobs(); });
}

// --- check-out queue and aborted downloads ---

bool16 QZUtils::IsCheckoutInProcess(const PMString& jobID) {
  bool16 held = kFalse;
  WithCheckoutJobs([&](IQZMCheckoutJobsData& jobs) { held = jobs.ContainsJob(jobID); });
  return held;
}
void QZUtils::AddJobToCheckoutProcess(const PMString& jobID) {
  ModelLogInfo(ClassName(), "AddJobToCheckoutProcess", JobIDText(jobID));
  WithCheckoutJobs([&](IQZMCheckoutJobsData& jobs) { jobs.AddJobToCheckoutProcess(jobID); });
}
void QZUtils::RemoveFromCheckoutProcess(const PMString& jobID) {
  if (jobID.IsEmpty()) return;
  WithCheckoutJobs([&](IQZMCheckoutJobsData& jobs) { jobs.RemoveJob(jobID); });
}
void QZUtils::AbortCheckoutProcess(const PMString& jobID) {
  ModelLogInfo(ClassName(), "AbortCheckoutProcess", PMString());
  WithCheckoutJobs([&](IQZMCheckoutJobsData& jobs) { jobs.AbortCheckoutProcess(jobID); });
}
bool16 QZUtils::CanAbortDownload(const PMString& jobID) {
  bool16 abort = kFalse;
  WithCheckoutJobs([&](IQZMCheckoutJobsData& jobs) { abort = jobs.CanAbortDownload(jobID); });
  // Only a yes is logged; a no leaves no entry.
  if (abort) ModelLogInfo(ClassName(), "CanAbortDownload", GetBoolAsString(abort));
  return abort;
}
void QZUtils::RemoveFromDownloadProcess(const PMString& jobID) {
  if (jobID.IsEmpty()) return;
  // Downloads are removed by a call of their own on the check-out data; RemoveFromCheckoutProcess
  // uses RemoveJob instead.
  WithCheckoutJobs([&](IQZMCheckoutJobsData& jobs) { jobs.RemoveFromDownloadProcess(jobID); });
}
void QZUtils::ClearCheckoutJobs() {
  WithCheckoutJobs([](IQZMCheckoutJobsData& jobs) { jobs.ClearJobs(); });
}

// --- combined ---

bool16 QZUtils::CanProcessCheckIn(const PMString& jobID) {
  bool16 can = kFalse;
  // This is a claim as well as a question: a job that is not yet held is added to the queue before
  // kTrue is returned. Once the queue holds job A, a second call for A gives kFalse until A is
  // removed, so a caller that got kTrue has to see to RemoveFromCheckinProcess.
  if (!IsCheckinInProcess(jobID)) {
    AddJobToCheckinProcess(jobID);
    can = kTrue;
  }
  ModelLogInfo(ClassName(), "CanProcessCheckIn", GetBoolAsString(can));
  return can;
}

// Asks the process task of the idle task manager, not the check-in queue. A missing session,
// manager or task each gives kFalse, so an upload is not aborted for want of someone to ask.
bool16 QZUtils::CanAbortUpload(const PMString& jobID) {
  ISession* session = GetExecutionContextSession();
  if (!session) return kFalse;
  InterfacePtr<IIdleTaskMgr> tasks(session, IID_IIDLETASKMGR);
  if (!tasks) return kFalse;
  // The cast is not checked at run time, so the task registered under this ID must be an
  // IQZMProcessTask.
  InterfacePtr<IQZMProcessTask> process(static_cast<IQZMProcessTask*>(tasks->QueryTask(IID_IQZMPROCESSTASK)));
  const bool16 can = process ? process->CanAbortUpload(jobID) : kFalse;
  if (can) ModelLogInfo(ClassName(), "CanAbortUpload", GetBoolAsString(can));
  return can;
}
