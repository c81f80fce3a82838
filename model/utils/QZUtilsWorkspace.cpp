// The utility service's share of the workspace's session state: the
// running-process counter, transfers, the article check-in queue, the jobs
// open read-only, the saved filters, the dialog and application state, the
// user preferences, the auto-refresh tick and the user's activity. The state
// lives in the session area's data interfaces on the workspace; without the
// workspace or the interface a setter does nothing and a getter answers its
// fallback.
#include "IBoolData.h"
#include "IHostApplication.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZMArticleCheckInQueue.h"
#include "IQZMIntData.h"
#include "IQZMOpenReadOnlyJobs.h"
#include "IQZQuzaraPreference.h"
#include "IQZServerFacade.h"
#include "IQZTransferData.h"
#include "IQuzaraFilterData.h"
#include "ModelLog.h"
#include "QZAutoRefreshCmd.h"
#include "QZMWorkspaceStateIDs.h"
#include "QZRequestLog.h"
#include "QZServices.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

namespace {

// The type of fallback fixes R, the return type, which is why callers spell out bool16(kFalse) or
// int32(0) instead of a bare constant. f runs only when the interface was found, and its result is
// handed back by value. The interface pointer is released on return, so f must not give out a
// pointer or reference into the data.
template <class T, class R, class F>
R With(PMIID iid, R fallback, F&& f) {
  InterfacePtr<T> data(QueryWorkspaceData<T>(iid));
  return data ? f(*data) : fallback;
}

// The counterpart of With for calls without an answer: when the interface is absent, f is skipped
// and the caller is not told. f has finished before this returns, so the lambdas below may capture
// their arguments by reference.
template <class T, class F>
void Do(PMIID iid, F&& f) {
  InterfacePtr<T> data(QueryWorkspaceData<T>(iid));
  if (data) f(*data);
}

// Fixes the interface and its ID to the user preferences, so a preference getter supplies just its
// fallback and the read.
template <class R, class F>
R WithPreference(R fallback, F&& f) {
  return With<IQZQuzaraPreference>(IID_IQZQUZARAPREFERENCE, fallback, f);
}

template <class F>
void DoPreference(F&& f) {
  Do<IQZQuzaraPreference>(IID_IQZQUZARAPREFERENCE, f);
}

}  // namespace

// --- running-process counter ---

void QZUtils::IncrementRunningThreadCount() {
  ModelLogInfo(ClassName(), "IncrementRunningThreadCount", PMString());
  // Without the interface the increment is lost. A later decrement is then harmless, since it
  // stops at zero.
  Do<IQZMIntData>(IID_IQZMRUNNINGPROCESSCOUNT, [](IQZMIntData& count) { count.Set(count.Get() + 1); });
}

// A process that ends twice, or one counted before a clear, must not leave
// the count below zero: it would hide the next process that runs.
void QZUtils::DecrementRunningThreadCount() {
  ModelLogInfo(ClassName(), "DecrementRunningThreadCount", PMString());
  Do<IQZMIntData>(IID_IQZMRUNNINGPROCESSCOUNT, [](IQZMIntData& count) {
    // Traced: one start gives 1, a clear gives 0, and the late end of that process leaves 0. At -1
    // the next start would bring the count only to 0, and GetRunningThreadCount would report
    // nothing running.
    if (count.Get() > 0) count.Set(count.Get() - 1);
  });
}

// Forgets processes that are still running as well. Their later decrements stop at zero, but if a
// new process has been counted meanwhile, they take its count away.
void QZUtils::ClearRunningThreadCount() {
  ModelLogInfo(ClassName(), "ClearRunningThreadCount", PMString());
  Do<IQZMIntData>(IID_IQZMRUNNINGPROCESSCOUNT, [](IQZMIntData& count) { count.Set(0); });
}

// Zero means either that nothing is counted or that the counter cannot be reached.
int32 QZUtils::GetRunningThreadCount() {
  return With<IQZMIntData>(IID_IQZMRUNNINGPROCESSCOUNT, int32(0), [](IQZMIntData& count) { return count.Get(); });
}

// --- transfers ---

void QZUtils::SetJobInTransfer(const PMString& statusText) {
  Do<IQZTransferData>(IID_IQZTRANSFERDATA, [&](IQZTransferData& transfers) { transfers.SetTransferType(statusText); });
}

bool16 QZUtils::IsJobDownloading(const PMString& jobID) {
  ModelLogInfo(ClassName(), "IsJobDownloading", PMString());
  return With<IQZTransferData>(IID_IQZTRANSFERDATA, bool16(kFalse), [&](IQZTransferData& transfers) {
    // The transfer data answers with a number, not a flag: zero or more means the job is
    // downloading, a negative value that it is not. So 0 gives kTrue and -1 gives kFalse; a plain
    // conversion to a boolean would turn both round.
    return bool16(transfers.IsJobDownloading(jobID) >= 0 ? kTrue : kFalse);
  });
}

// --- article check-in queue ---

void QZUtils::AddArticleJobToCheckIn(const PMString& jobID) {
  ModelLogInfo(ClassName(), "AddArticleJobToCheckIn", PMString());
  Do<IQZMArticleCheckInQueue>(IID_IQZMARTICLECHECKINQUEUE, [&](IQZMArticleCheckInQueue& q) { q.AddJob(jobID); });
}

// Returns the list by value and leaves the queue as it is. A caller can therefore take the list,
// call ClearArticleCheckInQueue and still work through what it took.
K2Vector<PMString> QZUtils::GetArticleCheckInQueue() {
  return With<IQZMArticleCheckInQueue>(IID_IQZMARTICLECHECKINQUEUE, K2Vector<PMString>(),
                                       [](IQZMArticleCheckInQueue& q) { return q.GetJobs(); });
}

void QZUtils::ClearArticleCheckInQueue() {
  Do<IQZMArticleCheckInQueue>(IID_IQZMARTICLECHECKINQUEUE, [](IQZMArticleCheckInQueue& q) { q.Clear(); });
}

// --- jobs open read-only ---

void QZUtils::AddToOpenReadOnlyJobs(const PMString& jobID) {
  Do<IQZMOpenReadOnlyJobs>(IID_IQZMOPENREADONLYJOBS, [&](IQZMOpenReadOnlyJobs& j) { j.AddToOpenReadOnlyJobs(jobID); });
}

// Jobs opened as a previous version are recorded through their own add, test and remove calls on
// the same interface. A job added here is to be asked for with IsOpenReadOnlyPrevVersion and taken
// out with RemoveFromOpenReadOnlyPrevVersionJobs, not with the plain read-only calls.
void QZUtils::AddToOpenReadOnlyVersionJobs(const PMString& jobID) {
  Do<IQZMOpenReadOnlyJobs>(IID_IQZMOPENREADONLYJOBS,
                           [&](IQZMOpenReadOnlyJobs& j) { j.AddToOpenReadOnlyPrevVersionJobs(jobID); });
}

bool16 QZUtils::IsOpenReadOnly(const PMString& jobID) {
  // The answer is held in a local so that the log shows the very value returned, including the
  // kFalse given when the interface is absent.
  const bool16 open = With<IQZMOpenReadOnlyJobs>(IID_IQZMOPENREADONLYJOBS, bool16(kFalse),
                                                 [&](IQZMOpenReadOnlyJobs& j) { return j.IsOpenReadOnly(jobID); });
  ModelLogInfo(ClassName(), "IsOpenReadOnly", GetBoolAsString(open));
  return open;
}

bool16 QZUtils::IsOpenReadOnlyPrevVersion(const PMString& jobID) {
  const bool16 open = With<IQZMOpenReadOnlyJobs>(
      IID_IQZMOPENREADONLYJOBS, bool16(kFalse), [&](IQZMOpenReadOnlyJobs& j) { return j.IsOpenReadOnlyPrevVersion(jobID); });
  ModelLogInfo(ClassName(), "IsOpenReadOnlyPrevVersion", GetBoolAsString(open));
  return open;
}

void QZUtils::RemoveFromOpenReadOnlyJobs(const PMString& jobID) {
  ModelLogInfo(ClassName(), "RemoveFromOpenReadOnlyJobs", PMString());
  Do<IQZMOpenReadOnlyJobs>(IID_IQZMOPENREADONLYJOBS,
                           [&](IQZMOpenReadOnlyJobs& j) { j.RemoveFromOpenReadOnlyJobs(jobID); });
}

void QZUtils::RemoveFromOpenReadOnlyPrevVersionJobs(const PMString& jobID) {
  Do<IQZMOpenReadOnlyJobs>(IID_IQZMOPENREADONLYJOBS,
                           [&](IQZMOpenReadOnlyJobs& j) { j.RemoveFromOpenReadOnlyPrevVersionJobs(jobID); });
}

void QZUtils::ClearOpenReadOnlyJobs() {
  Do<IQZMOpenReadOnlyJobs>(IID_IQZMOPENREADONLYJOBS, [](IQZMOpenReadOnlyJobs& j) { j.ClearOpenReadOnlyJobs(); });
}

// --- saved filters ---

PMString QZUtils::FetchFilters() {
  // Asks the server anew on each call and stores nothing; LoadFilters does the storing. An empty
  // result can mean that there is no server facade or that the reply itself was empty.
  ModelLogInfo(ClassName(), "FetchFilters", PMString());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!facade) return PMString();
  const PMString path("/home/rest/query/forUser2.xml");
  // Logged before the call, so the request is on record even if the call does not come back
  // normally.
  QZRequestLog::LogRequest(ClassName(), "FetchFilters", GetBaseURL(), path, PMString());
  PMString reply(facade->CallServlet(GetBaseURL(), path, PMString(), IQZServerFacade::kMethodGet));
  // The reply is data, not interface text, so it must not be looked up in the host's string
  // translation tables.
  reply.SetTranslatable(kFalse);
  return reply;
}

void QZUtils::LoadFilters() {
  InterfacePtr<IQuzaraFilterData> filters(QueryWorkspaceData<IQuzaraFilterData>());
  // Checked before the fetch, so no request goes out when there is nowhere to keep the reply.
  if (!filters) return;
  const PMString reply = FetchFilters();
  // An empty reply leaves the present list in place, so a fetch that brings nothing does not wipe
  // filters loaded earlier.
  if (!reply.IsEmpty()) filters->SetFilterList(reply);
}

void QZUtils::ClearFilterData() {
  Do<IQuzaraFilterData>(IID_IQZSAVEDFILTERS, [](IQuzaraFilterData& f) { f.RemoveServerFilters(); });
}

bool16 QZUtils::IsFilterAvailable(const PMString& filterName) {
  // This name is turned down before the saved filters are read, so the answer is kFalse even if a
  // saved filter bears it.
  if (filterName == PMString("All Jobs")) return kFalse;
  return With<IQuzaraFilterData>(IID_IQZSAVEDFILTERS, bool16(kFalse), [&](IQuzaraFilterData& f) {
    // Stops at the first equal name. With no names the loop does not run and the answer is kFalse.
    // Both returns are written as bool16 because a lambda with a deduced return type needs the
    // same type in each.
    for (const PMString& name : f.GetFilterNames(kFalse))
      if (name == filterName) return bool16(kTrue);
    return bool16(kFalse);
  });
}

void QZUtils::AddCustomMetaDataColumnInfo(const K2Vector<CQZCustomMetaDataFieldTO>& fields) {
  ModelLogInfo(ClassName(), "AddCustomMetaDataColumnInfo", PMString());
  Do<IQZJobGridColumnInfo>(IID_IQZGRIDCOLUMNINFO,
                           [&](IQZJobGridColumnInfo& grid) { grid.AddCustomMetaDataColumnInfo(fields); });
}

// --- dialog and application state ---

void QZUtils::SetNewAssignmentsDialogOpen(int16 open) {
  // Any non-zero argument is stored as kTrue, so 2 and 1 leave the same flag.
  Do<IBoolData>(IID_IQZMNEWASSIGNMENTSDIALOGOPEN, [&](IBoolData& flag) { flag.Set(open ? kTrue : kFalse); });
}

bool16 QZUtils::IsNewAssignmentsDialogOpen() {
  return With<IBoolData>(IID_IQZMNEWASSIGNMENTSDIALOGOPEN, bool16(kFalse), [](IBoolData& flag) { return flag.Get(); });
}

// Asks the host's dialog manager at the moment of the call, unlike the new-assignments flag above,
// which is what a caller last stored. Without a dialog manager it answers kFalse.
bool16 QZUtils::IsModalDialogOpen() {
  ModelLogInfo(ClassName(), "IsModalDialogOpen", PMString());
  InterfacePtr<IDialogMgr> dialogs(QueryHostApplication<IDialogMgr>());
  const bool16 open = dialogs ? dialogs->IsModalDialogOpen() : kFalse;
  ModelLogInfo(ClassName(), "IsModalDialogOpen", GetBoolAsString(open));
  return open;
}

void QZUtils::SetApplicationState(int16 state) {
  InterfacePtr<IDialogMgr> dialogs(QueryHostApplication<IDialogMgr>());
  if (dialogs) dialogs->SetApplicationState(state);
}

// Without the host application object the answer is kFalse, so callers then see the application as
// inactive.
bool16 QZUtils::IsApplicationActive() {
  ModelLogInfo(ClassName(), "IsApplicationActive", PMString());
  InterfacePtr<IHostApplication> application(QueryHostApplication<IHostApplication>());
  return application ? application->IsApplicationActive() : kFalse;
}

// --- preferences, the auto-refresh tick and the user's activity ---

int32 QZUtils::GetRefreshTimerPreference() {
  return WithPreference(int32(0), [](IQZQuzaraPreference& p) { return p.GetAutomaticallyRefreshPanelTimer(); });
}

// One call both starts and stops: a non-zero argument passes kTrue to the preferences, zero passes
// kFalse.
void QZUtils::StartAutoRefreshTimer(int16 start) {
  DoPreference([&](IQZQuzaraPreference& p) { p.SetAutoRefreshTimer(start ? kTrue : kFalse); });
}

void QZUtils::ResetAutoRefreshTimer() {
  DoPreference([](IQZQuzaraPreference& p) { p.ResetAutoRefreshTimer(); });
}

// The preferences judge the time passed in. Without them the answer is kFalse, which holds the
// refresh back.
bool16 QZUtils::CanAutoRefresh(int64 lastRefreshTime) {
  return WithPreference(bool16(kFalse), [&](IQZQuzaraPreference& p) { return p.CanAutoRefresh(lastRefreshTime); });
}

// Asks neither CanAutoRefresh nor IsUserInactive; a caller that wants those limits must check them
// before calling.
void QZUtils::InitiateAutoRefresh() { QZAutoRefreshCmd::Schedule(); }

bool16 QZUtils::IsNewAssignmentNotificationEnabled() {
  ModelLogInfo(ClassName(), "IsNewAssignmentNotificationEnabled", PMString());
  const bool16 enabled =
      WithPreference(bool16(kFalse), [](IQZQuzaraPreference& p) { return p.IsNewAssignmentNotificationEnabled(); });
  ModelLogInfo(ClassName(), "IsNewAssignmentNotificationEnabled",
               PMString("bNewAssignmentNotificationEnabled = ") + GetBoolAsString(enabled));
  return enabled;
}

void QZUtils::SetLastActivityTime(int64 milliseconds) {
  DoPreference([&](IQZQuzaraPreference& p) { p.SetLastActivityTime(milliseconds); });
}

// The fallback 0 looks the same as a stored time of 0, so it should not be read as proof of
// activity at that time.
int64 QZUtils::GetLastActivityTime() {
  return WithPreference(int64(0), [](IQZQuzaraPreference& p) { return p.GetLastActivityTime(); });
}

// Without the preferences the user counts as active.
bool16 QZUtils::IsUserInactive() {
  return WithPreference(bool16(kFalse), [](IQZQuzaraPreference& p) { return p.IsUserInactive(); });
}

void QZUtils::SetHandleLayoutClosingPreference(int32 value) {
  DoPreference([&](IQZQuzaraPreference& p) {
    p.SetHandleLayoutClosingPreference(value);
    // The save comes after the set so that it includes the new value. The other preference setters
    // here, such as SetLastActivityTime, make no such call.
    p.SavePreferences();
  });
}

// An empty text stands both for an empty preference and for preferences that cannot be reached;
// GetFileLocations answers in the same way.
PMString QZUtils::GetExcludeFileExtensions() {
  return WithPreference(PMString(), [](IQZQuzaraPreference& p) { return p.GetExcludeFileExtensions(); });
}

PMString QZUtils::GetFileLocations() {
  return WithPreference(PMString(), [](IQZQuzaraPreference& p) { return p.GetFileLocations(); });
}

int32 QZUtils::GetTextFramePasteBehaviour() {
  return WithPreference(int32(0), [](IQZQuzaraPreference& p) { return p.GetTextFramePasteBehaviour(); });
}

bool16 QZUtils::CanShowJobToolTips() {
  return WithPreference(bool16(kFalse), [](IQZQuzaraPreference& p) { return p.GetShowJobToolTips(); });
}

bool16 QZUtils::CanLaunchDocumentPanel() {
  return WithPreference(bool16(kFalse), [](IQZQuzaraPreference& p) { return p.GetLaunchDocumentPanel(); });
}

int32 QZUtils::GetDownloadPlacedAssetPreference() {
  return WithPreference(int32(0), [](IQZQuzaraPreference& p) { return p.GetDownloadPlacedAssetPreference(); });
}

int32 QZUtils::GetHandleLayoutClosingPreference() {
  return WithPreference(int32(0), [](IQZQuzaraPreference& p) { return p.GetHandleLayoutClosingPreference(); });
}
