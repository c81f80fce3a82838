/*
 * Routes an action to the code that performs it: host actions taken over go through a switch, the
 * plug-in's own through a table from action ID to handler name. DoAction wraps one pass, RunOnce,
 * in a loop of at most two attempts, the second only after a renewed login. Handlers are known
 * here by name alone and run through the RunHandler hook. Output and PDF export instead prepare
 * the placed assets and links themselves and then call the host's component.
 */
#include "QZUIActionDispatch.h"

#include <string>
#include <unordered_map>

#include "CQZMXmlUtils.h"
#include "QZServerCodes.h"
#include "QZUIUtils.h"
#include "QZUIActionIDs.h"

namespace {

// The failure code that makes DoAction list the panels again.
constexpr int32 kSessionExpiredCode = CodeOf(QZServerCode::kSessionExpired);

// The handlers the dispatch runs of its own, outside the table.
const char* const kRouteArticleHandler = "HandleRouteArticle";
// Plain strings, matched by name at run time: renaming one here without its entry in the table of
// handlers still compiles, but the lookup then finds nothing.
const char* const kCheckOutStoryHandler = "CheckOutInCopyJob";
const char* const kAbortStoryHandler = "AbortInCopyJob";
const char* const kCheckInStoryHandler = "CheckinInCopyJob";
const char* const kCheckInAllStoriesHandler = "CheckInAllInCopyStories";
const char* const kDownloadPlacedJobHandler = "DownloadPlacedJob";

// The plug-in's own actions and their handlers. The inline cases of the
// component are handlers here too, named after what they do.
const std::unordered_map<ActionID, const char*>& ActionTable() {
  // A key can occur only once in the map: an action ID listed twice would silently lose one of its
  // handlers.
  static const std::unordered_map<ActionID, const char*> table = {
      {kQZUIShowLogFolderActionID, "ShowQuzaraLogFolder"},
      {kQZUILoginLogoutActionID, "ProcessLoginLogout"},
      {kQZUIShowDocumentationActionID, "ShowDocumentation"},
      {kQZUIAboutActionID, "ShowAboutDialog"},
      {kQZUIChangePasswordActionID, "ShowChangePasswordDialog"},
      {kQZUISendLogActionID, "ShowSendLogDialog"},
      {kQZUISwitchTenantActionID, "HandleSwitchTenant"},
      {kQZUIAssignJobsActionID, "HandleAssignJobs"},
      {kQZUIDeleteJobsActionID, "HandleDeleteJobs"},
      {kQZUIDuplicateJobsActionID, "HandleDuplicateJobs"},
      {kQZUIShowJobDetailsActionID, "HandleShowJobDetails"},
      {kQZUICheckoutActionID, "HandleCheckout"},
      {kQZUICheckoutWithChildrenActionID, "HandleCheckoutWithChildren"},
      {kQZUIInsertTextActionID, "HandleInsertText"},
      {kQZUISaveVersionActionID, "HandleSaveVersion"},
      {kQZUICheckInActionID, "HandleCheckIn"},
      {kQZUICancelCheckoutActionID, "HandleAbortCheckout"},
      {kQZUISwitchOrientationActionID, "SwitchOrientation"},
      {kQZUIRefreshAllPanelsActionID, "HandleRefreshAllPanelsAction"},
      {kQZUIRefreshPanelActionID, "HandleRefreshPanelAction"},
      {kQZUIPlaceActionID, "HandlePlace"},
      {kQZUIPreferencesActionID, "CreatePrefComponent"},
      {kQZUISetProfileActionID, "OpenSetProfileDialog"},
      {kQZUIManageVersionsActionID, "OpenManageVersionsDialog"},
      {kQZUIRevertToPreviousActionID, "RevertToPrevious"},
      {kQZUIActiveDocumentPanelActionID, "ShowOrHideActiveDocumentFilterPanel"},
      {kQZUIUpdateWordsFlowJobActionID, "UpdateWFJob"},
      {kQZUIReplaceWordsFlowJobActionID, "ReplaceWFJob"},
      {kQZUIWithdrawDocumentActionID, "HandleWithdrawDocument"},
      {kQZUINewJobActionID, "OpenNewJobDialog"},
      {kQZUINewJobFromDocumentActionID, "OpenNewJobFromDocumentDialog"},
      {kQZUICheckInActiveDocumentActionID, "CheckInActiveDocument"},
      {kQZUINewChildJobActionID, "CreateNewChildJob"},
      {kQZUIEditJobActionID, "EditJob"},
      {kQZUINewChildJobForPageItemActionID, "CreateNewChildJobForPageItem"},
      {kQZUISingleJobCheckInActionID, "HandleSingleJobCheckIn"},
      {kQZUIUpdatePlacedItemsActionID, "UpdatePlacedItemsForActiveQuzaraDoc"},
      {kQZUIUpdateSelectedJobsDocumentsActionID, "UpdateSelectedJobsActiveDocuments"},
      {kQZUIOpenWorkingFileActionID, "HandleOpenWorkingFileAction"},
      {kQZUIExportFrameToICMLActionID, "ExportSelectedTextFrameContentToICML"},
      {kQZUICheckPlacedItemsUpdatesActionID, "CheckForPlacedItemsUpdates"},
      {kQZUICheckSelectedJobUpdatesActionID, "CheckForSelectedJobUpdates"},
      {kQZUIExportJobToICMLActionID, "ExportSelectedJobToICML"},
      {kQZUIManageFiltersActionID, "ShowManageFilters"},
      {kQZUICheckOutAllStoriesActionID, "CheckOutAllInCopyStories"},
      {kQZUICheckInAllStoriesActionID, "CheckInAllInCopyStories"},
      {kQZUISaveVersionAllStoriesActionID, "SaveVersionAllInCopyStories"},
      {kQZUIMoveToRootActionID, "HandleMoveToRootJob"},
      {kQZUIRenameWorkingFileActionID, "ShowRenameWorkingFileDialog"},
      {kQZUIEditActiveLayoutJobActionID, "EditActiveLayoutJob"},
      {kQZUISaveVersionActiveDocumentActionID, "SaveVersionActiveDocument"},
      {kQZUICancelCheckoutActiveDocumentActionID, "CancelCheckoutActiveDocument"},
      {kQZUICheckoutAllChildrenActionID, "CheckoutAllChildren"},
      {kQZUIDownloadPlacedImagesActionID, "DownloadAllPlacedImages"},
      {kQZUIDownloadPlacedJobActionID, "DownloadPlacedJob"},
      {kQZUIOpenReadOnlyActionID, "HandleOpenReadOnly"},
      {kQZUICopyWithoutLinkActionID, "CopyWithoutLink"},
      {kQZUIConvertFileNameActionID, "HandleConvertFileNameAction"},
  };
  return table;
}

// Actions that first make sure no note is left half written.
bool NeedsNoteCheck(ActionID actionID) {
  return actionID == kQZUISetProfileActionID || actionID == kQZUIEditJobActionID || actionID == kQZUISingleJobCheckInActionID;
}

// Clears the output mark whichever way the output ends: a mark left set
// would make the document responder ignore saves for the rest of the session.
class OutputMarkScope {
 public:
  using Setter = void (*)(QZUIActionDispatch*, bool);
  OutputMarkScope(QZUIActionDispatch* owner, Setter set) : owner_(owner), set_(set) { set_(owner_, true); }
  ~OutputMarkScope() { set_(owner_, false); }
  // A copy would clear the mark in its own destructor while the output is still running, so
  // copying is ruled out.
  OutputMarkScope(const OutputMarkScope&) = delete;
  OutputMarkScope& operator=(const OutputMarkScope&) = delete;

 private:
  // Borrowed. The scope is a local of one of the owner's methods, so the owner outlives it.
  QZUIActionDispatch* owner_;
  Setter set_;
};

}  // namespace

// Answers nullptr for an ID outside the table, which includes the host actions that Dispatch picks
// out in its switch. The names are string literals, so the pointer can be kept.
const char* QZUIActionDispatch::HandlerFor(ActionID actionID) {
  const auto& table = ActionTable();
  const auto found = table.find(actionID);
  return found == table.end() ? nullptr : found->second;
}

// The order is that of a hash table and must not be relied on.
std::vector<ActionID> QZUIActionDispatch::RegisteredActions() {
  std::vector<ActionID> actions;
  for (const auto& entry : ActionTable()) actions.push_back(entry.first);
  return actions;
}

// Names may repeat: CheckInAllInCopyStories and DownloadPlacedJob are both constants above and
// table entries. Several actions could share a handler too, so a caller that counts names has to
// remove duplicates first.
std::vector<std::string> QZUIActionDispatch::HandlerNames() {
  std::vector<std::string> names = {kRouteArticleHandler, kCheckOutStoryHandler,      kAbortStoryHandler,
                                    kCheckInStoryHandler, kCheckInAllStoriesHandler, kDownloadPlacedJobHandler};
  for (const auto& entry : ActionTable()) names.push_back(entry.second);
  return names;
}

bool QZUIActionDispatch::IsPDFExportStyleAction(ActionID actionID) {
  // One unsigned comparison tests both ends of the range, each included. With a first ID of 100
  // and a last of 109, 105 gives 5, which is at most 9, and passes; 99 wraps round to 4294967295
  // and fails. The first ID must not be greater than the last.
  return static_cast<uint32>(actionID) - static_cast<uint32>(kHostPDFExportStyleFirstActionID) <=
         static_cast<uint32>(kHostPDFExportStyleLastActionID - kHostPDFExportStyleFirstActionID);
}

// A second attempt repeats the action from its start, since no progress is kept here. An exception
// not derived from std::exception is not caught and leaves the method.
void QZUIActionDispatch::DoAction(ActionID actionID, IPMUnknown* widget) {
  bool sessionExpired = false;
  for (int32 attempt = 0;; ++attempt) {
    try {
      RunOnce(actionID, widget);
      return;
    } catch (const std::exception& error) {
      // Kept across the attempts: if the first met an expired session and the second fails for
      // another reason, the panels are still listed again.
      if (CQZMXmlUtils::FailureCode(error) == kSessionExpiredCode) sessionExpired = true;
      // The attempt is tested first, so that a second failure never reaches HandleException and
      // its offer to log in.
      const bool loggedInAgain = attempt == 0 && HandleException(error);
      if (attempt > 0) ReportRepeatedFailure(error);
      // Runs before the second attempt, not after it: with an expired session and a successful
      // login the order is failure, listing, rerun. When the rerun succeeds, it returns without
      // another listing.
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
  // Tested before the switch and the table because article items get their IDs when the layout
  // builds its menu, so no fixed table could name them.
  if (IsRouteArticleAction(actionID)) {
    RunHandler(kRouteArticleHandler, actionID, widget);
    return;
  }
  Dispatch(actionID, widget);
  // The export styles form a range of IDs, so they are tested here and not listed one by one.
  if (IsPDFExportStyleAction(actionID))
    HandleExportPDFStyleOperation(kHostPDFExportStyleActionComponentBoss, actionID, kQZDownloadPlacedJob);
}

void QZUIActionDispatch::Dispatch(ActionID actionID, IPMUnknown* widget) {
  switch (actionID) {
    case kHostInCopyCheckOutActionID:
      // The last argument is false for the check-out only: a read-only document sends cancelling
      // and checking in to the host, but not the check-out.
      InCopyAction(actionID, widget, kCheckOutStoryHandler, false);
      return;
    case kHostInCopyCancelCheckOutActionID:
    case kHostInCopyCancelCheckOutAltActionID:
      InCopyAction(actionID, widget, kAbortStoryHandler, true);
      return;
    case kHostInCopyCheckInActionID:
    case kHostInCopyCheckInAltActionID:
      InCopyAction(actionID, widget, kCheckInStoryHandler, true);
      return;
    case kHostInCopyCheckInAllActionID:
      // Goes straight to the handler, without the tests InCopyAction makes for a single story.
      RunHandler(kCheckInAllStoriesHandler, actionID, widget);
      return;
    // The three output cases differ in host component and download option. Whether the document is
    // closed afterwards is decided inside HandleDocOutputOperation from the action ID.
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
  // An ID found in neither place is no error: RunOnce may still take it for an export style.
  if (!handler) return;
  if (actionID == kQZUISetProfileActionID) LogInfo("DoAction", PMString("Set Profile"));
  if (actionID == kQZUIManageVersionsActionID) LogInfo("DoAction", PMString("Manage version"));
  // A non-zero answer means that the user stays in the note, and the action is dropped without a
  // message from here. The question is put only for the actions NeedsNoteCheck names.
  if (NeedsNoteCheck(actionID) && ValidateNoteEdit() != 0) return;
  RunHandler(handler, actionID, widget);
}

void QZUIActionDispatch::InCopyAction(ActionID actionID, IPMUnknown* widget, const char* handler,
                                      bool readOnlyGoesToHost) {
  // Any one of the three reasons leaves the story to the host's own component. The login is tested
  // first, inside IsNonQuzaraManagedItem, so the document's label is read only for a logged-in
  // user with an active job.
  if (IsNonQuzaraManagedItem() || IsIgnoredDocument() || (readOnlyGoesToHost && IsFrontDocReadOnly())) {
    DoActualAction(kHostInCopyActionComponentBoss, actionID);
    return;
  }
  RunHandler(handler, actionID, widget);
}

bool QZUIActionDispatch::IsRouteArticleAction(ActionID actionID) {
  // Clearing the lowest bit lets two neighbouring IDs match. With a base of 200, both 200 and 201
  // pass and 202 does not. The base has to be even, as an odd one could never equal a value whose
  // lowest bit is cleared.
  if ((actionID & ~ActionID(1)) == kQZUIRouteArticleActionID) return true;
  return IsRouteArticleMenuAction(actionID);
}

bool QZUIActionDispatch::IsNonQuzaraManagedItem() {
  // Logged out counts as unmanaged, so that the host's own check-out and check-in go on working
  // without a session.
  if (!IsLoggedIn()) return true;
  return GetActiveInCopyJobID().IsEmpty();
}

bool QZUIActionDispatch::IsIgnoredDocument() {
  // Without a front document there is no label to read, and nothing is ignored.
  if (!HasFrontDocument()) return false;
  return GetFrontDocLabel(PMString("CheckoutStateIgnored")) == PMString("true");
}

void QZUIActionDispatch::HandleDocOutputOperation(ClassID classID, ActionID actionID, int32 option) {
  // Declared first so that the mark covers the download, the link conversions and the closing as
  // well as the output itself.
  OutputMarkScope mark(this, [](QZUIActionDispatch* self, bool running) { self->SetOutputInProgress(running); });
  const PMString jobID = GetFrontDocJobID();
  // Without a login or a job the host does its plain output, and nothing is downloaded, converted
  // or withdrawn. This holds for output with closing too.
  if (!IsLoggedIn() || jobID.IsEmpty()) {
    DoActualAction(classID, actionID);
    return;
  }
  // A false answer ends the operation before any link is touched or the host called; the mark is
  // cleared on this way out as well.
  if (!DownloadPlacedAssets(jobID, option)) return;
  ConvertWebLinksToLocal();
  const bool andClose = actionID == kHostOutputAndCloseActionID;
  if (andClose) {
    WithdrawDocument();
    UpdateModifiedLinks();
  }
  DoActualAction(classID, actionID);
  // Comes after the host's action, because the output still needs the document open.
  if (andClose) CloseFrontDocumentWithoutSaving();
  ConvertWebLinksToLocal();
}

void QZUIActionDispatch::HandleHighQualityDisplayAction(IPMUnknown* widget, ActionID actionID) {
  if (CanDownloadPlacedJob(widget)) {
    // Saying no ends the whole action, so the host's display mode does not change either. After a
    // yes the handler runs first and the host's action follows; with nothing to download the host
    // is called directly.
    if (!AskDownloadPlacedJob(kQZDownloadPlacedImageHighRes)) return;
    RunHandler(kDownloadPlacedJobHandler, actionID, widget);
  }
  DoActualAction(kHostDisplayActionComponentBoss, actionID);
}

void QZUIActionDispatch::HandleExportPDFStyleOperation(ClassID classID, ActionID actionID, int32 option) {
  if (!IsLoggedIn()) {
    DoPerformAction(classID, actionID);
    return;
  }
  const PMString jobID = GetFrontDocJobID();
  // An empty job ID skips only the download here, whereas HandleDocOutputOperation hands the whole
  // action to the host in that case.
  if (!jobID.IsEmpty() && !DownloadPlacedAssets(jobID, option)) return;
  ConvertWebLinksToLocal();
  DoPerformAction(classID, actionID);
  // Undoes the conversion made before the export, so the links are local only while the host
  // exports.
  ConvertToWebLinks(jobID);
}

// Reached from DoAction for the second attempt only; the first failure goes through
// HandleException.
void QZUIActionDispatch::ReportRepeatedFailure(const std::exception& error) { QZUIUtils::HandleExceptionOnce(error, 1); }
