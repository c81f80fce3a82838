#include "QZPaletteObserverLogic.h"
#include "QZDetailPaneIDs.h"
#include "QZUIJobsPaletteObserver.h"
#include "QZUIPaletteIDs.h"
#include "QZMID.h"
#include "QZMWithdrawIDs.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZUIWhyNot.h"

#include <string>

namespace {

constexpr WidgetID kQZPaletteObserverLogicDetailPaneWidgetID{kQZUIDetailPaneWidgetID};

// The comma-separated job IDs, empty entries dropped.
K2Vector<PMString> SplitIDs(const PMString& text) {
  K2Vector<PMString> ids;
  const std::string all = text.GetUTF8String();
  size_t start = 0;
  while (start <= all.size()) {
    const size_t comma = all.find(',', start);
    const std::string id = all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!id.empty()) ids.push_back(PMString::Verbatim(id));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}

}  // namespace

// --- entry points ---

void QZPaletteObserverLogic::HandleBroadcastList(const K2Vector<int32>& messageIDs) {
  for (int32 attempt = 0;; ++attempt) {
    try {
      for (int32 id : messageIDs) HandleBroadcastEvents(id);
      return;
    } catch (const std::exception& error) {
      if (attempt > 0) {
        ReportRepeatedFailure(error);
        return;
      }
      if (!HandleException(error)) return;
    }
  }
}

void QZPaletteObserverLogic::HandleBroadcastEvents(int32 messageID) {
  LogInfo("HandleBroadcastEvents", PMString::Verbatim(std::to_string(messageID)));
  switch (messageID) {
    case kQZMLoggedOutMsg: ProcessLogout(); return;
    case kQZMJobsDuplicatedMsg: case kQZMJobsRefreshMsg: case kQZMJobsDeletedMsg: case kQZMJobsCheckedInMsg:
    case kQZMJobProfileSetMsg: case kQZMWordsFlowJobUpdatedMsg: case kQZMWordsFlowJobReplacedMsg:
    case kQZMJobsMovedMsg: case kQZMVersionRestoredMsg: case kQZMJobsModifiedMsg: case kQZMSessionExpiredMsg:
    case kQZMDocumentWithdrawnMsg:
      ProcessRefresh(messageID);
      return;
    case kQZMJobsCheckedOutMsg:
      UpdateDocumentPanel();
      ProcessRefresh(messageID);
      UpdateJobDetails();
      return;
    case kQZMReloadJobsMsg: case kQZMJobCreatedMsg: case kQZMExportedToICMLMsg:
      DoRefreshJobs(messageID);
      return;
    case kQZMVersionSavedMsg:
      RefreshTree();
      UpdateJobDetails();
      // A version leaves the job checked out and its row much as it was: the
      // panel's line says it was saved, where a transfer's progress shows,
      // until the person moves on.
      ShowOutcomeLine(HostStrings::Translate(PMString("0x1aa100kQZUIVersionSavedLineKey")));
      return;
    case kQZMWorkingFileRenamedMsg: case kQZMJobDetailsChangedMsg:
    case kQZMJobsReloadedMsg: case kQZMJobsUpdatedMsg:
      RefreshTree();
      UpdateJobDetails();
      return;
    case kQZMJobSavedMsg: HandleSavedJob(); return;
    case kQZMNotesUpdatedMsg: case kQZMNotesChangedMsg: HandleUpdateNotes(); return;
    case kQZMRefreshAllMsg: HandleRefreshAllMsg(); return;
    case kQZMLoggedInMsg: HandleLoggedIn(); return;
    case kQZMTenantSwitchedMsg: RemoveCustomMetaData(); return;
    case kQZMJobPlacedMsg: case kQZMJobLinkRemovedMsg:
      UpdateJobFromWorkspace();
      UpdateDocumentPanel();
      RefreshTree();
      return;
    case kQZMInitializeHeaderMsg: HandleInitializeHeader(); return;
    case kQZMClearFilterMsg: ClearFilter(); return;
    case kQZMJobNameSavedMsg: HandleJobNameSavedMsg(); return;
    case kQZMJobConvertedMsg: UpdateJobFromWorkspace(); return;
    case kQZMJobUpdatedMsg:
      RefreshTree();
      RefreshJobDetails();
      InvalidateOpenDocs();
      return;
    case kQZMJobLockChangedMsg: RefreshTree(); return;
    case kQZMDocumentJobsChangedMsg:
      UpdateDocumentPanel();
      RefreshTree();
      return;
    case kQZMPlacedICMLStateChangedMsg:
      RefreshTree();
      UpdateJobDetails();
      UpdatePlacedICMLState();
      InvalidateOpenDocs();
      return;
    case kQZUIFilesDroppedMsg:
      DoSimpleRefresh();
      InvalidateOpenDocs();
      return;
    default:
      return;
  }
}

void QZPaletteObserverLogic::HandleSelectionUpdate(ClassID theChange, PMIID protocol, const void* changedBy) {
  for (int32 attempt = 0;; ++attempt) {
    try {
      DispatchSelectionUpdate(theChange, protocol, changedBy);
      return;
    } catch (const std::exception& error) {
      if (attempt > 0) {
        ReportRepeatedFailure(error);
        return;
      }
      if (!HandleException(error)) return;
    }
  }
}

void QZPaletteObserverLogic::DispatchSelectionUpdate(ClassID theChange, PMIID protocol, const void* changedBy) {
  const uint32 p = protocol.Get();
  const uint32 change = theChange.Get();
  if (p == kModelChangedProtocol) ProcessModelChange();
  if (p == kRefreshDocumentPanelProtocol && IsActiveDocumentPanel()) ProcessActiveDocumentPanelRefresh();
  if (p == kPanelPreferencesProtocol) {
    HandleInitializeHeader();
    RefreshTree();
  }
  if (p == kSelectJobsProtocol) SelectJobs(static_cast<const PMString*>(changedBy));
  if (p == kAutoRefreshProtocol) HandleAutoRefreshPanel();
  if (p == kNewAssignmentsProtocol) HandleNewJobAssignments();
  if (p == kControlViewProtocol) {
    if (change == kRefreshPreviewChange) MagnifyFocusedPreview();
    else RefreshPreviews();
  } else if (p == kSaveJobEditProtocol) {
    SaveEdit();
    return;
  }
  if (change == kCountDoneChange) SetJobsCount();
  if (p == kTransferProgressProtocol) {
    bool found = false;
    const PMString text = TransferProgressText(found);
    if (!found) return;
    ShowBreadcrumbWithText(text);
  }
  if (p == kPanelNotificationProtocol && changedBy) ShowBreadcrumbWithText(*static_cast<const PMString*>(changedBy));
  if (change == kCollapseNotesChange) {
    CollapseNoteSection();
    EnableOrDisableWidget(kQZUIExpandNotesWidgetID, false);
    EnableOrDisableWidget(kQZUINotesHeaderWidgetID, false);
  }
  HandleWidgetEvents(theChange, protocol);
}

void QZPaletteObserverLogic::HandleSelectionChanged() {
  try {
    // The panel shows the front document's job: only another document in
    // front, or another job for it, changes what it shows. A click between a
    // text caret and a frame changes the kind of selection in the same
    // document, and each key typed moves the caret inside it; neither asks
    // the server for the list again. Placing and unplacing jobs tell the
    // panel by their own broadcasts.
    if (IsActiveDocumentPanel() && (FrontDocument() != followed_ || FrontDocJobID() != FilterID())) Follow();
    else RefreshTree();
  } catch (const std::exception& error) {
    HandleException(error);
  }
}

void QZPaletteObserverLogic::Follow() {
  followed_ = FrontDocument();
  FollowFrontDocument();
}

// --- the refresh depths ---

K2Vector<CQZJobTO> QZPaletteObserverLogic::ProcessRefresh(int32 messageID) {
  K2Vector<CQZJobTO> result;
  if (!HasJobsModel()) return result;
  const int64 lastResultTime = GetAssigneeLastResultTime();
  if (HasController()) {
    result = HandleRefreshPanelAction(false, messageID);
    // A full refresh leaves the new-assignments time where it found it.
    SetAssigneeLastResultTime(lastResultTime);
  }
  return result;
}

void QZPaletteObserverLogic::DoRefreshJobs(int32 messageID) {
  if (!ProcessRefresh(messageID).empty()) return;
  UpdatePlacedICMLState();
  InvalidateOpenDocs();
}

void QZPaletteObserverLogic::ProcessModelChange() {
  RefreshTree();
  UpdateJobDetails();
  RefreshPreviews();
  CountJobs();
  HandleInitializeHeader();
  EnableOrDisableSearchBox();
  EnableOrDisableToolBarWidgets();
  AddRouteArticlesDynamicMenu();
  ShowBreadcrumb();
}

void QZPaletteObserverLogic::UpdateJobDetails() {
  if (IsJobInEditMode() || !IsWidgetVisible(kQZPaletteObserverLogicDetailPaneWidgetID)) return;
  ChangeTreeSubject(kTreeSelectionChanged, nullptr);
}

void QZPaletteObserverLogic::RefreshJobDetails() {
  if (IsWidgetVisible(kQZPaletteObserverLogicDetailPaneWidgetID)) ChangeTreeSubject(kRefreshJobDetailsChange, nullptr);
}

void QZPaletteObserverLogic::UpdateNotesDetails() {
  if (!IsWidgetVisible(kQZPaletteObserverLogicDetailPaneWidgetID)) return;
  // Ours for the length of the notification: the tree observer only reads it.
  const PMString updateNotes("Update notes");
  ChangeTreeSubject(kTreeSelectionChanged, &updateNotes);
}

void QZPaletteObserverLogic::UpdateDocumentPanel() {
  if (HasJobsModel() && FilterID() == BroadcastText()) ProcessRefresh(-1);
}

void QZPaletteObserverLogic::ProcessActiveDocumentPanelRefresh() {
  if (!HasJobsModel()) return;
  if (FrontDocJobID().IsEmpty()) {
    ClearModel();
    RefreshTree();
    return;
  }
  ProcessRefresh(kActiveDocumentRefreshID);
}

void QZPaletteObserverLogic::HandleAutoRefreshPanel() {
  if (!HasController() || !HasJobsModel()) return;
  if (IsJobInEditMode() || IsModalDialogOpen() || !CanAutoRefresh()) return;
  HandleRefreshPanelAction(true, -1);
  ResetAutoRefreshTimer();
}

void QZPaletteObserverLogic::HandleRefreshAllMsg() {
  if (HasController() && HasJobsModel() && !IsNoFilterSelected()) RefreshPanel();
}

void QZPaletteObserverLogic::HandleNewJobAssignments() {
  const K2Vector<CQZJobTO> jobs = NewJobAssignments();
  if (!jobs.empty()) ShowNewJobAssignmentsPopup(jobs);
}

void QZPaletteObserverLogic::SelectJobs(const PMString* jobIDs) {
  if (!jobIDs || !HasController()) return;
  SelectJobIDs(SplitIDs(*jobIDs));
}

void QZPaletteObserverLogic::SetJobsCount() {
  PMString text;
  int32 count = 0;
  if (!IsLoggedIn() && !TenantSwitchingTo().IsEmpty()) {
    // A switch of tenant logs out on its way: nothing for the person to do.
    text = QZUIWhyNotWords([](const char* key) { return HostStrings::Translate(PMString(key)); },
                           "0x1aa100kQZUISwitchingTenantKey", TenantSwitchingTo());
  } else if (!IsLoggedIn()) {
    // Logged out the panel lists nothing: it says why, and where to begin.
    text = HostStrings::Translate(PMString("0x1aa100kQZUILogInToListJobsKey"));
  } else if (IsNoFilterSelected()) {
    // An empty panel says why, and what to do.
    text = HostStrings::Translate(PMString("0x1aa100kQZUIChooseAFilterKey"));
  } else if (JobsCount(count) && count == 0 && !SearchedText().IsEmpty()) {
    text = HostStrings::Translate(PMString("0x1aa100kQZUINoJobMatchesKey"));
    text = PMString::Verbatim(text.GetUTF8String() + " \u2018" + SearchedText().GetUTF8String() + "\u2019");
  } else if (JobsCount(count) && count == 0) {
    // A list the filter leaves empty (a user to whom nothing is assigned
    // yet, on My Jobs): "0 jobs" alone reads as the panel failing.
    text = HostStrings::Translate(PMString("0x1aa100kQZUINoJobInFilterKey"));
  } else if (JobsCount(count)) {
    // A bare number above the columns says nothing of what it counts.
    const PMString noun = HostStrings::Translate(PMString(count == 1 ? "0x1aa100kQZUIJobCountOneKey" : "0x1aa100kQZUIJobCountManyKey"));
    text = PMString::Verbatim(std::to_string(count) + " " + noun.GetUTF8String());
  }
  text.SetTranslatable(kFalse);
  SetWidgetText(qzpalette::kJobsCountWidgetID, text);
}

void QZPaletteObserverLogic::HandleSavedJob() {
  const PMString chosenFile = GetWidgetText(qzdetail::kWorkingFilePathWidgetID);
  if (savePending_) {
    ToggleStandardMetaDataEditMode(false);
    savePending_ = false;
  }
  if (IsJobInEditMode() || IsNoteInEditMode()) RefreshTree();
  else ProcessRefresh(kJobSavedMsg);
  SetMetaData();
  if (!chosenFile.IsEmpty()) SetWidgetText(qzdetail::kWorkingFileWidgetID, chosenFile);
  if (IsActiveDocumentPanel()) Follow();
}

void QZPaletteObserverLogic::HandleJobNameSavedMsg() {
  if (savePending_) {
    ToggleNameEditMode(false);
    savePending_ = false;
  }
  if (IsJobInEditMode() || IsNoteInEditMode()) RefreshTree();
  else ProcessRefresh(-1);
  SetJobName();
  if (IsActiveDocumentPanel()) Follow();
}

// --- reactions of the broadcasts ---

void QZPaletteObserverLogic::ProcessLogout() {
  LogInfo("ProcessLogout", PMString());
  if (HasController()) {
    try {
      HandleJobLock(false);
    } catch (const std::exception&) {
      // The server may already have ended the session: the locks go with it.
    }
    ToggleNameEditMode(false);
    ToggleStandardMetaDataEditMode(false);
    DeSelectAllJobs();
    ClearJobsDetailPanel();
    RemoveControllerCustomMetaData();
  }
  EnableOrDisableToolBarWidgets();
}

void QZPaletteObserverLogic::HandleLoggedIn() {
  LogInfo("HandleLoggedIn", PMString());
  LoadCustomMetadata();
  EnableOrDisableToolBarWidgets();
  if (HasController()) SetSearchString(GetWidgetText(kQZUISearchTextWidgetID));
}

void QZPaletteObserverLogic::RemoveCustomMetaData() {
  RemoveColumnCustomMetaData();
  NotifyPanelPreferencesChanged();
}

void QZPaletteObserverLogic::ClearFilter() {
  if (HasJobsModel() && FilterID() == BroadcastText()) ClearPanelName();
}

void QZPaletteObserverLogic::ClearPanelName() {
  if (!HasJobsModel()) return;
  if (!ClearSavedFilterPanel(FilterID())) return;
  ClearModel();
  SetNoFilterTitle();
}

// A notes message may be another job's, another panel's or the answer to a
// refresh, and comes a turn after the note that caused it: the note box is
// left alone. A note this panel added left the box when the server took it
// (the panel controller's AddNoteToJob); what is in the box now was typed
// since, and is the person's until they add it or leave it.
void QZPaletteObserverLogic::HandleUpdateNotes() {
  RefreshTree();
  UpdateNotesDetails();
}

void QZPaletteObserverLogic::UpdateJobFromWorkspace() {
  if (HasJobsModel()) UpdateJobFromWorkSpace(BroadcastText());
}

void QZPaletteObserverLogic::ReportRepeatedFailure(const std::exception& error) { QZUIUtils::HandleExceptionOnce(error, 1); }
