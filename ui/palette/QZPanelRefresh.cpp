#include "QZPanelRefresh.h"
#include "QZMID.h"
#include "QZMWithdrawIDs.h"
#include "QZUIID.h"

#include <set>
#include <string>

bool QZPanelRefresh::CanCheckForUpdate(int32 messageID) { return messageID != kJobsModifiedMsg; }

bool QZPanelRefresh::CanCheckForCheckedInJobs(int32 messageID) {
  // After these the user's own action changed the list: no new-assignment
  // check follows.
  switch (messageID) {
    case kQZMJobsDuplicatedMsg: case kQZMJobsRefreshMsg: case kQZMJobsDeletedMsg: case kQZMJobsCheckedOutMsg:
    case kQZMReloadJobsMsg: case kQZMJobsCheckedInMsg: case kQZMJobSavedMsg: case kQZMJobProfileSetMsg:
    case kQZMWordsFlowJobUpdatedMsg: case kQZMWordsFlowJobReplacedMsg: case kQZMJobsMovedMsg:
    case kQZMJobCreatedMsg: case kQZMVersionRestoredMsg: case kQZMExportedToICMLMsg: case kQZMJobsModifiedMsg:
    case kQZMSessionExpiredMsg: case kQZMDocumentWithdrawnMsg: case kQZUIActiveDocumentRefreshMsg:
      return false;
    default:
      return true;
  }
}

bool QZPanelRefresh::CanRefreshPanel(bool asked) {
  LogInfo("CanRefreshPanel", PMString());
  if (!IsJobInEditMode() && !IsNoteInEditMode()) return true;
  // A refresh the person did not ask for (the timer's, a broadcast's) keeps
  // the edit without a question: a question coming up while they type
  // would take their next key for its answer.
  if (!asked) return false;
  if (!Confirm(PMString("0x1aa100kQZUIRefershWarningTitlekey"), PMString("0x1aa100kQZUIRefereshActionMsgKey"),
               kEditQuestionDialog))
    return false;
  ToggleFromEditMode();
  ToggleNoteEditMode(false);
  return true;
}

K2Vector<CQZJobTO> QZPanelRefresh::GetPlacedJobs(const K2Vector<CQZJobTO>& jobs) {
  K2Vector<CQZJobTO> placed;
  const PMString frontJobID = FrontDocJobID();
  for (const CQZJobTO& job : jobs)
    if (job.GetJobID() == frontJobID || HasPageItemsOf(job.GetJobID())) placed.push_back(job);
  return placed;
}

K2Vector<CQZJobTO> QZPanelRefresh::GetCheckForUpdateJobs() {
  if (FrontDocIsReadOnly()) return K2Vector<CQZJobTO>();
  const PMString layoutJobID = FrontDocItemJobID();
  if (layoutJobID.IsEmpty() || !HasJobsController()) return K2Vector<CQZJobTO>();
  K2Vector<CQZJobTO> changed = GetPlacedJobs(FetchModifiedJobs(layoutJobID));
  if (changed.empty()) return changed;
  if (InCopyTakesAllChanged(layoutJobID)) return changed;
  K2Vector<CQZJobTO> upToDate;
  RemoveUpToDateJobs(changed, upToDate);
  if (ProcessUpdateLinks(layoutJobID, changed, upToDate)) return K2Vector<CQZJobTO>();
  return changed;
}

void QZPanelRefresh::AddPlacedJobs(K2Vector<CQZJobTO>& jobs) {
  // The list grows while it is walked: placed layouts are looked into too,
  // each once, so two layouts placed in each other do not grow it forever.
  std::set<std::string> lookedInto;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const PMString id = jobs[i].GetJobID();
    if (!lookedInto.insert(id.GetUTF8String()).second) continue;
    if (!IsLayoutJob(id) || !IsJobDocOpen(id)) continue;
    for (const CQZJobTO& placed : BuildJobs(PlacedJobIDs(id))) jobs.push_back(placed);
  }
}

K2Vector<CQZJobTO> QZPanelRefresh::HandleRefreshPanelAction(bool automatic, int32 messageID) {
  LogInfo("HandleRefreshPanelAction", PMString());
  K2Vector<CQZJobTO> result;
  // Logged out there is nothing to poll or list: every request would fail.
  if (!IsLoggedIn()) return result;
  const K2Vector<CQZJobTO> placeGunJobs = PlaceGunJobs();
  if (!HasJobsModel() || IsNoFilterSelected()) return result;
  if (!CanRefreshPanel(!automatic && messageID == -1)) return result;
  const int64 lastResultTime = LastResultTime();
  LogInfo("HandleRefreshPanelAction", PMString::Verbatim("nLastResultTime = " + std::to_string(lastResultTime)));
  const K2Vector<CQZJobTO> openLayouts = OpenLayoutJobs();
  if (UpdatesCancelled()) {
    // The user declined the update: every panel redraws from what it holds,
    // and the next refresh polls again.
    ClearUpdatesCancelled();
    Broadcast(kJobsUpdatedMsg);
    return result;
  }
  K2Vector<CQZJobTO> changed;
  if (CanCheckForUpdate(messageID)) changed = GetCheckForUpdateJobs();
  ClearUpdatesCancelled();
  AddPlacedJobs(changed);
  result = CurrentJobs(changed);
  for (const CQZJobTO& job : openLayouts) result.push_back(job);
  if (!result.empty()) ResetCheckForUpdateJobsTimestamp(result);
  if (!changed.empty()) {
    Broadcast(kJobsUpdatedMsg);
    return result;
  }
  // A broadcast reaches every shown panel at once: each reloads its own list
  // only. The session-wide refreshes (preferences saved, filters,
  // configuration, session, the open documents' links, the preferences read
  // back into the columns) belong to the user's
  // own refresh and the timer's, not to each panel a broadcast reaches.
  const bool byBroadcast = messageID != -1;
  if (!byBroadcast) SavePanelPreference();
  if (!automatic && !byBroadcast) {
    FetchFilters();
    UpdateConfigurationData();
    UpdateSessionInfo();
  }
  // The panel's preferences and header row stay as they are for a broadcast.
  if (byBroadcast) RefreshJobs();
  else RefreshPanel();
  if (!automatic) {
    if (!byBroadcast) InterrogateOpenDocsLinks();
    UpdatePlacedICMLState();
    InvalidateOpenDocs();
    UnloadDeletedJobsPlaceGun();
    UnloadModifiedJobsPlaceGun(placeGunJobs);
  }
  if (CanCheckForCheckedInJobs(messageID)) {
    CheckNewJobAssignments(lastResultTime);
    CheckOpenDocumentJobs();
  }
  return result;
}

void QZPanelRefresh::DoSimpleRefresh() {
  if (IsLoggedIn() && CanRefreshPanel() && HasJobsModel() && !IsNoFilterSelected()) RefreshJobs();
}

void QZPanelRefresh::RefreshJobs() {
  LogInfo("RefreshJobs", PMString());
  if (IsMyJobFilter()) ListWorkspaceJobs();
  if (!HasJobsController()) return;
  SetSearchString(SearchBoxText());
  ListJobs();
}

void QZPanelRefresh::RefreshPanel() {
  LogInfo("RefreshPanel", PMString());
  RefreshJobs();
  ProcessPreferences();
  InitializeHeaderRow();
}

void QZPanelRefresh::SearchJobs(const PMString& text) {
  LogInfo("SearchJobs", PMString());
  if (HasJobsController()) SetSearchString(text);
  RefreshJobs();
}
