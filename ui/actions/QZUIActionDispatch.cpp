#include "QZUIActionDispatch.h"

#include <string>
#include <unordered_map>

#include "CQZMXmlUtils.h"
#include "QZUIUtils.h"
#include "QZUIActionIDs.h"

namespace {

constexpr int32 kSessionExpiredCode = 412;

// The plug-in's own actions and their handlers. The inline cases of the
// component are handlers here too, named after what they do.
const std::unordered_map<ActionID, const char*>& ActionTable() {
  static const std::unordered_map<ActionID, const char*> table = {
      {0x1AA101, "ShowQuzaraLogFolder"},
      {0x1AA104, "ProcessLoginLogout"},
      {0x1AA105, "ShowDocumentation"},
      {0x1AA106, "ShowAboutDialog"},
      {0x1AA107, "ShowChangePasswordDialog"},
      {0x1AA108, "ShowSendLogDialog"},
      {0x1AA109, "HandleSwitchTenant"},
      {0x1AA10B, "HandleAssignJobs"},
      {0x1AA10C, "HandleDeleteJobs"},
      {0x1AA10D, "HandleDuplicateJobs"},
      {0x1AA10E, "HandleShowJobDetails"},
      {0x1AA10F, "HandleCheckout"},
      {0x1AA110, "HandleCheckoutWithChildren"},
      {0x1AA111, "HandleInsertText"},
      {0x1AA112, "HandleSaveVersion"},
      {0x1AA113, "HandleCheckIn"},
      {0x1AA114, "HandleAbortCheckout"},
      {0x1AA116, "SwitchOrientation"},
      {0x1AA117, "HandleRefreshAllPanelsAction"},
      {0x1AA118, "HandleRefreshPanelAction"},
      {0x1AA119, "HandlePlace"},
      {0x1AA11A, "CreatePrefComponent"},
      {0x1AA11B, "OpenSetProfileDialog"},
      {0x1AA11C, "OpenManageVersionsDialog"},
      {0x1AA11D, "RevertToPrevious"},
      {0x1AA11E, "ShowOrHideActiveDocumentFilterPanel"},
      {0x1AA128, "UpdateWFJob"},
      {0x1AA129, "ReplaceWFJob"},
      {0x1AA12B, "HandleWithdrawDocument"},
      {0x1AA12C, "OpenNewJobDialog"},
      {0x1AA12D, "OpenNewJobFromDocumentDialog"},
      {0x1AA12E, "CheckInActiveDocument"},
      {0x1AA12F, "CreateNewChildJob"},
      {0x1AA130, "EditJob"},
      {0x1AA131, "CreateNewChildJobForPageItem"},
      {0x1AA134, "HandleSingleJobCheckIn"},
      {0x1AA135, "UpdatePlacedItemsForActiveQuzaraDoc"},
      {0x1AA136, "UpdateSelectedJobsActiveDocuments"},
      {0x1AA137, "HandleOpenWorkingFileAction"},
      {0x1AA138, "ExportSelectedTextFrameContentToICML"},
      {0x1AA139, "CheckForPlacedItemsUpdates"},
      {0x1AA13A, "CheckForSelectedJobUpdates"},
      {0x1AA13B, "ExportSelectedJobToICML"},
      {0x1AA13C, "ShowManageFilters"},
      {0x1AA150, "CheckOutAllInCopyStories"},
      {0x1AA15A, "CheckInAllInCopyStories"},
      {0x1AA15B, "SaveVersionAllInCopyStories"},
      {0x1AA15C, "HandleMoveToRootJob"},
      {0x1AA15D, "ShowRenameWorkingFileDialog"},
      {0x1AA15E, "EditActiveLayoutJob"},
      {0x1AA15F, "SaveVersionActiveDocument"},
      {0x1AA160, "CancelCheckoutActiveDocument"},
      {0x1AA161, "CheckoutAllChildren"},
      {0x1AA162, "DownloadAllPlacedImages"},
      {0x1AA163, "DownloadPlacedJob"},
      {0x1AA1B1, "HandleOpenReadOnly"},
      {0x1AA1B4, "CopyWithoutLink"},
      {0x1AA1B5, "HandleConvertFileNameAction"},
  };
  return table;
}

// Actions that first make sure no note is left half written.
bool NeedsNoteCheck(ActionID actionID) {
  return actionID == 0x1AA11B || actionID == 0x1AA130 || actionID == 0x1AA134;
}

// Clears the output mark whichever way the output ends: a mark left set
// would make the document responder ignore saves for the rest of the session.
class OutputMarkScope {
 public:
  using Setter = void (*)(QZUIActionDispatch*, bool);
  OutputMarkScope(QZUIActionDispatch* owner, Setter set) : owner_(owner), set_(set) { set_(owner_, true); }
  ~OutputMarkScope() { set_(owner_, false); }
  OutputMarkScope(const OutputMarkScope&) = delete;
  OutputMarkScope& operator=(const OutputMarkScope&) = delete;

 private:
  QZUIActionDispatch* owner_;
  Setter set_;
};

}  // namespace

const char* QZUIActionDispatch::HandlerFor(ActionID actionID) {
  const auto& table = ActionTable();
  const auto found = table.find(actionID);
  return found == table.end() ? nullptr : found->second;
}

bool QZUIActionDispatch::IsPDFExportStyleAction(ActionID actionID) {
  return static_cast<uint32>(actionID) - static_cast<uint32>(kHostPDFExportStyleFirstActionID) <=
         static_cast<uint32>(kHostPDFExportStyleLastActionID - kHostPDFExportStyleFirstActionID);
}

void QZUIActionDispatch::DoAction(ActionID actionID, IPMUnknown* widget) {
  bool sessionExpired = false;
  for (int32 attempt = 0;; ++attempt) {
    try {
      RunOnce(actionID, widget);
      return;
    } catch (const std::exception& error) {
      if (CQZMXmlUtils::GetErrorCode(PMString(error.what())) == kSessionExpiredCode) sessionExpired = true;
      const bool loggedInAgain = attempt == 0 && HandleException(error);
      if (attempt > 0) ReportRepeatedFailure(error);
      if (sessionExpired) RelistPanels();
      if (!loggedInAgain) return;
    }
  }
}

void QZUIActionDispatch::RelistPanels() {
  // When the user did not log in again (the renewal was declined or
  // refused), the listing meets the same expired session. The user has been
  // told already; its failure must not leave the action, whose caller is the
  // host's menu or a panel's gesture.
  try {
    RefreshPanels();
  } catch (const std::exception& again) {
    LogInfo("DoAction", PMString::Verbatim(std::string("The panels could not be listed again: ") + again.what()));
  }
}

void QZUIActionDispatch::RunOnce(ActionID actionID, IPMUnknown* widget) {
  LogInfo("DoAction", PMString());
  if (IsRouteArticleAction(actionID)) {
    RunHandler("HandleRouteArticle", actionID, widget);
    return;
  }
  Dispatch(actionID, widget);
  if (IsPDFExportStyleAction(actionID))
    HandleExportPDFStyleOperation(kHostPDFExportStyleActionComponentBoss, actionID, kQZDownloadPlacedJob);
}

void QZUIActionDispatch::Dispatch(ActionID actionID, IPMUnknown* widget) {
  switch (actionID) {
    case kHostInCopyCheckOutActionID:
      InCopyAction(actionID, widget, "CheckOutInCopyJob", false);
      return;
    case kHostInCopyCancelCheckOutActionID:
    case kHostInCopyCancelCheckOutAltActionID:
      InCopyAction(actionID, widget, "AbortInCopyJob", true);
      return;
    case kHostInCopyCheckInActionID:
    case kHostInCopyCheckInAltActionID:
      InCopyAction(actionID, widget, "CheckinInCopyJob", true);
      return;
    case kHostInCopyCheckInAllActionID:
      RunHandler("CheckInAllInCopyStories", actionID, widget);
      return;
    case kHostOutputAndCloseActionID:
      HandleDocOutputOperation(kHostOutputAndCloseActionComponentBoss, actionID, kQZDownloadPlacedJob);
      return;
    case kHostHighResOutputActionID:
      HandleDocOutputOperation(kHostDisplayActionComponentBoss, actionID, kQZDownloadPlacedJobHighRes);
      return;
    case kHostOutputActionID:
      HandleDocOutputOperation(kHostDocOutputActionComponentBoss, actionID, kQZDownloadPlacedJob);
      return;
    case kHostHighQualityDisplayActionID:
      HandleHighQualityDisplayAction(widget, actionID);
      return;
    default:
      break;
  }
  const char* handler = HandlerFor(actionID);
  if (!handler) return;
  if (actionID == 0x1AA11B) LogInfo("DoAction", PMString("Set Profile"));
  if (actionID == 0x1AA11C) LogInfo("DoAction", PMString("Manage version"));
  if (NeedsNoteCheck(actionID) && ValidateNoteEdit() != 0) return;
  RunHandler(handler, actionID, widget);
}

void QZUIActionDispatch::InCopyAction(ActionID actionID, IPMUnknown* widget, const char* handler,
                                      bool readOnlyGoesToHost) {
  if (IsNonQuzaraManagedItem() || IsIgnoredDocument() || (readOnlyGoesToHost && IsFrontDocReadOnly())) {
    DoActualAction(kHostInCopyActionComponentBoss, actionID);
    return;
  }
  RunHandler(handler, actionID, widget);
}

bool QZUIActionDispatch::IsRouteArticleAction(ActionID actionID) {
  if ((actionID & ~ActionID(1)) == kQZUIRouteArticleActionID) return true;
  return IsRouteArticleMenuAction(actionID);
}

bool QZUIActionDispatch::IsNonQuzaraManagedItem() {
  if (!IsLoggedIn()) return true;
  return GetActiveInCopyJobID().IsEmpty();
}

bool QZUIActionDispatch::IsIgnoredDocument() {
  if (!HasFrontDocument()) return false;
  return GetFrontDocLabel(PMString("CheckoutStateIgnored")) == PMString("true");
}

void QZUIActionDispatch::HandleDocOutputOperation(ClassID classID, ActionID actionID, int32 option) {
  OutputMarkScope mark(this, [](QZUIActionDispatch* self, bool running) { self->SetOutputInProgress(running); });
  const PMString jobID = GetFrontDocJobID();
  if (!IsLoggedIn() || jobID.IsEmpty()) {
    DoActualAction(classID, actionID);
    return;
  }
  if (!DownloadPlacedAssets(jobID, option)) return;
  ConvertWebLinksToLocal();
  const bool andClose = actionID == kHostOutputAndCloseActionID;
  if (andClose) {
    WithdrawDocument();
    UpdateModifiedLinks();
  }
  DoActualAction(classID, actionID);
  if (andClose) CloseFrontDocumentWithoutSaving();
  ConvertWebLinksToLocal();
}

void QZUIActionDispatch::HandleHighQualityDisplayAction(IPMUnknown* widget, ActionID actionID) {
  if (CanDownloadPlacedJob(widget)) {
    if (!AskDownloadPlacedJob(kQZDownloadPlacedImageHighRes)) return;
    RunHandler("DownloadPlacedJob", actionID, widget);
  }
  DoActualAction(kHostDisplayActionComponentBoss, actionID);
}

void QZUIActionDispatch::HandleExportPDFStyleOperation(ClassID classID, ActionID actionID, int32 option) {
  if (!IsLoggedIn()) {
    DoPerformAction(classID, actionID);
    return;
  }
  const PMString jobID = GetFrontDocJobID();
  if (!jobID.IsEmpty() && !DownloadPlacedAssets(jobID, option)) return;
  ConvertWebLinksToLocal();
  DoPerformAction(classID, actionID);
  ConvertToWebLinks(jobID);
}

void QZUIActionDispatch::ReportRepeatedFailure(const std::exception& error) { QZUIUtils::HandleExceptionOnce(error, 1); }
