// The UI work each model notification starts.
#include "QZUINotificationHandlers.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "CJobFileManager.h"
#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "IControlView.h"
#include "IDocumentCommands.h"
#include "IHostApplication.h"
#include "IPanelMgr.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "ISubject.h"
#include "QZMID.h"
#include "QZMNotificationIDs.h"
#include "QZMWorkspaceStateIDs.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIRemarksIDs.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

namespace {
const PMString kQZUINotificationHandlersClassName("CQZUINotificationObserver");
constexpr PMIID kOpenJobsMsg{kQZMOpenJobsMsg};
constexpr PMIID kOpenReadOnlyJobsMsg{kQZMOpenReadOnlyJobsMsg};
constexpr PMIID kOpenPrevVersionJobsMsg{kQZUIOpenPrevVersionJobsMsg};
constexpr WidgetID kActiveDocumentPanelWidgetID{kQZUIActiveDocumentPanelWidgetID};

// Each protocol listed here needs its branch in Dispatch, since Dispatch silently ignores a
// protocol it has no branch for.
const PMIID kProtocols[] = {kQZMDocumentDownloadedMsg, kQZMClearFilterPanelMsg,   kQZMInitiateUploadJobMsg,
                            kOpenJobsMsg,              kQZMCheckOutJobMsg,     kQZMAutoRefreshMsg,
                            kQZMPostLoginMsg,          kOpenReadOnlyJobsMsg,   kOpenPrevVersionJobsMsg};

void LogEntry(const char* method) { QZUIUtils::LogInfo(kQZUINotificationHandlersClassName, PMString(method), PMString()); }

template <class T>
InterfacePtr<T> WorkspaceInterface() {
  return QZUIWorkspaceObjects::Query<T>();
}

bool HasWorkspaceSubject() { return static_cast<bool>(WorkspaceInterface<ISubject>()); }

// A copy of the text the sender handed over; "" for none.
PMString TextOf(const void* changedBy) {
  // The cast is unchecked, so a non-null value has to point to a PMString. Dispatch takes the text
  // before it looks at the protocol, so this holds for every message except
  // kQZMDocumentDownloadedMsg, whose value is a CQZJobTO.
  return changedBy ? *static_cast<const PMString*>(changedBy) : PMString();
}

// Runs the handler until it returns normally or HandleExceptionOnce answers false. The loop has no
// limit of its own: it passes the attempt number (0 for the first failure, 1 for the second) and
// relies on that answer to end. A repeated handler starts again from its first line, so its
// captures must still hold the original values. Only exceptions derived from std::exception are
// caught; others pass to the caller.
void RunWithRetry(const std::function<void()>& handler) {
  for (int32 attempt = 0;; ++attempt) {
    try {
      handler();
      return;
    } catch (const std::exception& failure) {
      if (!QZUIUtils::HandleExceptionOnce(failure, attempt)) return;
    }
  }
}
}  // namespace

const PMIID* QZUINotificationHandlers::Protocols(int32* count) {
  *count = static_cast<int32>(sizeof(kProtocols) / sizeof(kProtocols[0]));
  // The array is static: the caller borrows it and must not free it.
  return kProtocols;
}

void QZUINotificationHandlers::Dispatch(PMIID protocol, const void* changedBy, int64& lastAutoRefresh) {
  // Copies taken before anything runs: a retried handler runs again with the
  // value as it arrived, and nothing here frees the sender's.
  if (protocol == kQZMDocumentDownloadedMsg) {
    // Without a record there is no job to open, and the copy below would dereference null.
    if (!changedBy) return;
    const CQZJobTO job = *static_cast<const CQZJobTO*>(changedBy);
    RunWithRetry([&] { OpenCheckedoutJob(job); });
    return;
  }
  const PMString text = TextOf(changedBy);
  // HandleAutoRefreshEvent is the one handler called bare here, because it does its own
  // RunWithRetry inside. The lambdas may capture locals by reference, as RunWithRetry finishes
  // with them before it returns.
  if (protocol == kQZMClearFilterPanelMsg)
    RunWithRetry([&] { ProcessClearFilterPanelData(text); });
  else if (protocol == kQZMInitiateUploadJobMsg)
    RunWithRetry([&] { ProcessSaveWorkFile(text); });
  else if (protocol == kOpenJobsMsg)
    RunWithRetry([&] { OpenJobs(text); });
  else if (protocol == kQZMCheckOutJobMsg)
    RunWithRetry([&] { CheckOutJob(text); });
  else if (protocol == kQZMAutoRefreshMsg)
    HandleAutoRefreshEvent(lastAutoRefresh);
  else if (protocol == kQZMPostLoginMsg)
    RunWithRetry([] { QZUIUtils::PostLoginProcess(); });
  else if (protocol == kOpenReadOnlyJobsMsg || protocol == kOpenPrevVersionJobsMsg)
    RunWithRetry([&] { OpenReadOnly(text, protocol); });
}

void QZUINotificationHandlers::OpenCheckedoutJob(const CQZJobTO& job) {
  LogEntry("OpenCheckedoutJob");
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  // A job downloaded while the application quits is not opened any more.
  if (!utils || utils->IsQuitting() || !HasWorkspaceSubject()) return;
  const PMString jobID = job.GetJobID();
  // The file is opened before the question about its conversion, so refusing that question cancels
  // the check-out of a job whose opening was already requested.
  OpenCheckedoutJob(jobID, 1, 0);
  HandleConvertedDocs(jobID);
  // Only a layout shows its jobs in the active-document panel.
  if (CJobFileManager::IsInDesignFile(job.GetWorkFile())) HandleActiveDocPanel();
}

void QZUINotificationHandlers::HandleActiveDocPanel() {
  // The facade's request from the model follows the same rule: one place
  // decides when the panel opens by itself.
  QZUIUtils::HandleDocumentFilterPanel();
}

// Without a controller nothing is opened and no error is raised; the overload above still goes on
// to the conversion question.
void QZUINotificationHandlers::OpenCheckedoutJob(const PMString& jobID, int16 openWindow, int32 uiFlags) {
  if (InterfacePtr<IQZJobsController> controller = WorkspaceInterface<IQZJobsController>())
    controller->OpenCheckedoutJob(jobID, openWindow, uiFlags);
}

// Asks the user only when the model reports the job as converted. The answer goes straight to
// ProcessConvertedDocConfirmation, which either prepares the job for editing or gives the
// check-out back.
void QZUINotificationHandlers::HandleConvertedDocs(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model = WorkspaceInterface<IQZJobsModel>();
  if (!model || !model->IsConverted(jobID)) return;
  const bool16 confirmed = QZUIUtils::ShowMessageDialog(PMString("0x1aa100kQZUICheckOutJobsTitlekey"),
                                                        PMString("0x1aa100kQZUIDocumentVersionOldMsgKey"),
                                                        kQZUIQuestionDialogRsrcID);
  ProcessConvertedDocConfirmation(confirmed, jobID);
}

int32 QZUINotificationHandlers::ProcessConvertedDocConfirmation(int16 confirmed, const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model = WorkspaceInterface<IQZJobsModel>();
  // A missing model also yields 0, so a 0 does not prove that the user confirmed.
  if (!model) return 0;
  if (confirmed) {
    model->PrepareForEditing(jobID);
    return 0;
  }
  // AbortCheckout works on a list, so the single ID is wrapped in one.
  K2Vector<PMString> one;
  one.push_back(jobID);
  return model->AbortCheckout(one, kTrue, kTrue);
}

void QZUINotificationHandlers::ProcessClearFilterPanelData(const PMString& jobID) {
  LogEntry("ProcessClearFilterPanelData");
  if (!HasWorkspaceSubject()) return;
  // The closed document's filter is dropped whether or not the panel is hidden afterwards, because
  // a hidden panel's model can still be refreshed.
  CJobsPanelUtils::ResetClosedFilterPanel(jobID);
  ForgetClosedDocumentFilter(jobID);
  InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
  // Only a count of exactly 1 hides the panel. With 2 or more managed layouts it stays open for
  // the others.
  if (docs && docs->GetManagedLayoutsCount() == 1) CloseDocumentFilterPanel();
}

// The active-document panel lists the jobs of the document it was given. Once
// that document closes its job ID is no filter of any kind, and the next
// refresh of the panel's model (a merge of assigned jobs reaches hidden
// panels too) would ask the server for it as a saved query and show the user
// the server's refusal. The panel takes the front document again when it
// next follows the selection.
void QZUINotificationHandlers::ForgetClosedDocumentFilter(const PMString& jobID) {
  IControlView* view = CJobsPanelUtils::GetJobsPanelView(kActiveDocumentPanelWidgetID);
  // The model is the one attached to the panel's view, not the workspace's, which the other
  // handlers use. Without a view the pointer stays null and nothing is cleared.
  InterfacePtr<IQZJobsModel> model(view ? InterfacePtr<IQZJobsModel>(view, IID_IQZJOBSMODEL) : InterfacePtr<IQZJobsModel>());
  // The panel is cleared only if it still shows the closing job; if it has moved on to another
  // document's job, that list stays. The empty check keeps an empty ID from matching a panel that
  // has no filter.
  if (model && !jobID.IsEmpty() && model->GetFilterID() == jobID) model->Clear();
}

void QZUINotificationHandlers::CloseDocumentFilterPanel() {
  InterfacePtr<IPanelMgr> panels = QueryHostApplication<IPanelMgr>();
  // The panel is asked whether it is shown only once it is known to be registered.
  if (panels && panels->IsPanelRegistered(kActiveDocumentPanelWidgetID) &&
      panels->IsPanelShown(kActiveDocumentPanelWidgetID))
    panels->HidePanel(kActiveDocumentPanelWidgetID);
}

void QZUINotificationHandlers::ProcessSaveWorkFile(const PMString& items) {
  LogEntry("ProcessSaveWorkFile");
  const K2Vector<PMString> parts = QZUIUtils::BuildArrayFromString(items, PMString(","));
  // The text must hold at least three comma-separated parts, passed on in the order they arrive.
  // With two, the message is dropped; a fourth and later ones are ignored.
  if (parts.size() < 3) return;
  CJobsUIUtils::SetRevisionForJob(parts[0], parts[1], parts[2]);
}

void QZUINotificationHandlers::OpenJobs(const PMString& jobIDs) {
  LogEntry("OpenJobs");
  if (!HasWorkspaceSubject()) return;
  InterfacePtr<IQZJobsController> controller = WorkspaceInterface<IQZJobsController>();
  // The whole list goes to the controller in one call, unlike OpenReadOnly, which opens its jobs
  // one by one.
  if (controller) controller->OpenFiles(QZUIUtils::BuildArrayFromString(jobIDs, PMString(",")), 1, 0);
}

void QZUINotificationHandlers::CheckOutJob(const PMString& jobIDs) {
  LogEntry("CheckOutJob");
  InterfacePtr<IQZJobsController> controller = WorkspaceInterface<IQZJobsController>();
  if (controller) controller->Checkout(QZUIUtils::BuildArrayFromString(jobIDs, PMString(",")), 0);
}

void QZUINotificationHandlers::HandleAutoRefreshEvent(int64& lastAutoRefresh) {
  RunWithRetry([&] {
    InterfacePtr<IQZUtils> utils = QZServices::Utils();
    // A refresh that falls while a modal dialog is open is skipped, not queued; a later
    // notification has to bring it.
    if (!utils || utils->IsModalDialogOpen() || !utils->CanAutoRefresh(lastAutoRefresh)) return;
    utils->UpdateSessionInfo();
    utils->UpdateConfigurationData();
    // The caller's time stamp moves only after both updates have succeeded. An early return or an
    // exception leaves the old time, so the next check still measures from the last complete
    // refresh.
    lastAutoRefresh = utils->GetCurrentTimeInMilliseconds();
  });
}

void QZUINotificationHandlers::SplitJobKey(const PMString& key, PMString& jobID, PMString& version,
                                           PMString& trueFileName) {
  // Searching the UTF-8 bytes is sound because the byte for "~" never occurs inside a multi-byte
  // character.
  const std::string text = key.GetUTF8String();
  const size_t first = text.find('~');
  // Cleared first, so the early returns below cannot leave values from an earlier key.
  version = PMString();
  trueFileName = PMString();
  // A key without "~", or one that starts with it, is taken whole as the job ID.
  if (first == std::string::npos || first == 0) {
    jobID = key;
    return;
  }
  jobID = PMString(text.substr(0, first).c_str());
  const size_t second = text.find('~', first + 1);
  if (second == std::string::npos) {
    // One "~" only (the sender writes two or none): the rest is the version.
    version = PMString(text.substr(first + 1).c_str());
    return;
  }
  // For "12~3~a.indd", first is 2 and second is 4: the ID is "12", the version is the 4 - 2 - 1 =
  // 1 character "3", and the name is "a.indd". Any further "~" stays in the file name.
  version = PMString(text.substr(first + 1, second - first - 1).c_str());
  trueFileName = PMString(text.substr(second + 1).c_str());
}

void QZUINotificationHandlers::OpenReadOnly(const PMString& jobKeys, PMIID protocol) {
  LogEntry("OpenReadOnly");
  if (!HasWorkspaceSubject()) return;
  InterfacePtr<IQZJobsModel> model = WorkspaceInterface<IQZJobsModel>();
  if (!model) return;
  // Each key stands alone: a job that is not found or does not open is skipped, and the next key
  // is tried.
  for (const PMString& key : QZUIUtils::BuildArrayFromString(jobKeys, PMString(","))) {
    PMString jobID, version, trueFileName;
    SplitJobKey(key, jobID, version, trueFileName);
    // The record FindJob returns is owned here and deleted at the end of each turn.
    const std::unique_ptr<CQZJobTO> job(model->FindJob(jobID));
    if (!job) continue;
    // Version and file name must be set before OpenFile. A part the key lacks leaves the record's
    // own value in place.
    if (!version.IsEmpty()) job->SetVersionNumber(version);
    if (!trueFileName.IsEmpty()) job->SetTrueFileName(trueFileName);
    if (job->OpenFile(1, K2::kSuppressUI, 0) != 0) continue;
    // The protocol only chooses the prompt; both kinds of job are opened the same way.
    if (protocol == kOpenPrevVersionJobsMsg)
      QZUIUtils::ShowOpenReadOnlyPrevVersionPrompt(job->GetJobName());
    else
      QZUIUtils::ShowOpenReadOnlyPrompt(job->GetJobName());
  }
}

void QZUINotificationHandlers::HandleUndoRedo() {
  if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->HandleUndoRedo();
}

void QZUINotificationHandlers::RecordActivity() {
  // This is the same millisecond clock that stamps lastAutoRefresh.
  if (InterfacePtr<IQZUtils> utils = QZServices::Utils())
    utils->SetLastActivityTime(utils->GetCurrentTimeInMilliseconds());
}

void QZUINotificationHandlers::HandleSelectionChanged(bool16 insideSelection) {
  RunWithRetry([&] {
    InterfacePtr<IQZUtils> utils = QZServices::Utils();
    if (!utils || !utils->IsLoggedIn()) return;
    // This runs for both kinds of change, so it has to stay above the insideSelection return.
    if (QZUIUtils::IsRemarksItemSelected()) QZUIUtils::ShowOrHidePanel(kQZUIRemarksPanelWidget, kTrue);
    if (insideSelection) return;
    QZUIUtils::AddRouteArticlesDynamicMenu(UIDRef());
    InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
    // Without the document utilities this is a null reference, and the test below then stops at
    // docs.
    const UIDRef front = docs ? docs->GetFrontDocRef() : UIDRef();
    if (docs && docs->HasJobIDTag(front)) QZUIUtils::UpdatePlacedICMLState(front);
  });
}
