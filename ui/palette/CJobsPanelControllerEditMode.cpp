// The detail pane's two edit modes: the name of one job, and the metadata
// (assignee, status, working file, media types and the custom metadata rows)
// of one or several jobs. The state is the widgets' own (the cancel buttons'
// visibility); the server's edit lock is taken once when the first edit
// starts and given back when the last one ends. While an edit is open the
// search is disabled.
#include "CJobsPanelController.h"

#include <algorithm>
#include <memory>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "CQZAssignmentDataTO.h"
#include "CQZJobTO.h"
#include "HostAlerts.h"
#include "HostWidgets.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "ITriStateControlData.h"
#include "IViewListBoxControlData.h"
#include "QZDetailPaneIDs.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"

using namespace qzdetail;

namespace {
// Passed to FindWidget as the search depth, so that a widget nested inside sub-panels of a row is
// found as well as a direct child.
constexpr int32 kCJobsPanelControllerEditModeWholeTree = 9999;

// Marks user data such as job names as plain text, so that the string system does not look it up
// as a translation key. The text is taken by value, so the caller's own string keeps its setting.
PMString CJobsPanelControllerEditModeNotTranslated(PMString text) {
  text.SetTranslatable(kFalse);
  return text;
}

PMString FirstSelected(const K2Vector<PMString>& ids) { return ids.empty() ? PMString() : ids[0]; }
}  // namespace

// --- who may edit ---

K2Vector<PMString> CJobsPanelController::GetJobStatusIDs(const K2Vector<CQZJobTO*>& jobs) {
  K2Vector<PMString> ids;
  // Null jobs and jobs without a status are skipped and duplicates are kept. The result can
  // therefore be shorter than the job list, and its positions must not be matched against the
  // jobs.
  for (const CQZJobTO* job : jobs)
    if (job && !job->GetStatusTORefID().IsEmpty()) ids.push_back(job->GetStatusTORefID());
  return ids;
}

// One status that refuses denies the change for the whole selection. Jobs without a status have no
// say, so an empty selection, or one with no status at all, yields kTrue even when the utils
// service is missing.
bool16 CJobsPanelController::CanChangeAssignee(const K2Vector<CQZJobTO*>& jobs) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  for (const PMString& statusID : GetJobStatusIDs(jobs))
    if (!utils || !utils->CanChangeAssignment(statusID)) return kFalse;
  return kTrue;
}

bool16 CJobsPanelController::CanEditStatusField(const K2Vector<CQZJobTO*>& jobs) {
  if (jobs.empty()) return kTrue;
  // The editor offers one list of statuses for all the jobs, so they must share both profile and
  // status. Two jobs of one profile, one in "Draft" and one in "Final", make the field read-only.
  return CJobsPanelUtils::IsSameProfile(jobs[0]->GetProfileName(), jobs) &&
                 CJobsPanelUtils::IsSameStatus(jobs[0]->GetStatusName(), jobs)
             ? kTrue
             : kFalse;
}

bool16 CJobsPanelController::CanEditWorkingFileField(const K2Vector<CQZJobTO*>& jobs) {
  if (jobs.size() != 1 || jobs[0]->IsContainerOnly()) return kFalse;
  // The conditional covers the whole "and": only a job that has assets and can be checked in is
  // refused. A job without assets stays editable whatever CanCheckIn answers.
  return jobs[0]->HasAssets() && CanCheckIn() ? kFalse : kTrue;
}

PMString CJobsPanelController::GetEditLockedMessage() {
  PMString message("0x1aa100kQZUIEditLockedMessageKey");
  message.Translate();
  const K2Vector<PMString> holders = GetCheckedOutByUsers();
  // The placeholder is part of the translated text, so it can only be replaced after Translate.
  // Only the first holder is named; with no holder known the name is left blank.
  message = QZUIUtils::TextReplace(message, PMString("%username%"), holders.empty() ? PMString() : holders[0]);
  return CJobsPanelControllerEditModeNotTranslated(message);
}

K2Vector<PMString> CJobsPanelController::GetCheckedOutByUsers() {
  InterfacePtr<IQZJobsController> controller(this, IID_IQZJOBSCONTROLLER);
  return controller ? controller->GetCheckedOutByUsers(GetSelectedJobs(0, 1)) : K2Vector<PMString>();
}

void CJobsPanelController::ShowEditLockedMessage() { CAlert::InformationAlert(GetEditLockedMessage()); }

// Drops the selected jobs whose status does not allow a check-out, tells the user once, and
// narrows the tree selection to the rest. Returns kFalse when nothing remains, which includes a
// selection that was empty from the start.
bool16 CJobsPanelController::CheckAccessRightsForEdit() {
  LogInfo("CheckAccessRightsForEdit", PMString());
  K2Vector<PMString> nodes = GetSelectedJobs(0, 0);
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  int32 dropped = 0;
  // Runs from the end because erase shifts the later entries down; going forward, the entry after
  // each dropped one would be passed over.
  for (int32 i = int32(nodes.size()) - 1; i >= 0; --i) {
    PMString jobID = nodes[i];
    const int32 tilde = jobID.IndexOfString(PMString("~"));
    // A node ID may carry a suffix after "~": "123~45" is looked up as job "123". Only the local
    // copy is cut, so the full node IDs are still there for reselecting. A tilde in first place is
    // not treated as a separator.
    if (tilde > 0) jobID = jobID.Substring(0, tilde);
    const PMString statusID = utils ? utils->GetStatusTORefID(jobID) : PMString();
    // A job whose status cannot be found is kept, not dropped. Without the utils service every
    // status is empty, so no job is dropped.
    if (statusID.IsEmpty() || (utils && utils->CanCheckOutInStatus(statusID))) continue;
    nodes.erase(nodes.begin() + i);
    ++dropped;
  }
  if (dropped > 0) {
    QZUIUtils::ShowMessageDialog(PMString(), PMString("0x1aa100kQZUICannotEditMetadataMsgKey"), kQZUIMessageDialogRsrcID);
    // Reselects by the surviving node IDs, so that the edit which follows works on just the
    // permitted jobs.
    SelectJobsByNodeIDs(nodes, 1);
  }
  return nodes.empty() ? kFalse : kTrue;
}

// --- the lock ---

int16 CJobsPanelController::HandleJobLock(int16 lock) {
  LogInfo("HandleJobLock", PMString());
  InterfacePtr<IQZJobsController> controller(this, IID_IQZJOBSCONTROLLER);
  if (lock) {
    // kTrue here does not mean that a lock was taken. kFalse comes back only when the lock call
    // itself fails.
    if (!AnyJobSelected() || !CanEdit()) return kTrue;  // the toggle that follows tells the user
    if (IsJobInEditMode()) return kTrue;                // one lock for both edits
    return CJobsUIUtils::Lock(GetSelectedJobs(0, 1), controller) ? kTrue : kFalse;
  }
  // Edit mode is read from the widgets, so the unlock has to run while the edit's cancel button is
  // still visible. Once the editors are closed this branch does nothing and still returns kTrue.
  if (IsJobInEditMode()) {
    // The jobs to unlock come from the comma-separated ID widget, not from the tree's present
    // selection, which the locking branch uses. A text of "12,15" releases jobs 12 and 15.
    const K2Vector<PMString> ids =
        QZUIUtils::BuildArrayFromString(GetTextBoxValue(GetWidgetControlView(kSelectedJobIDsWidgetID)), PMString(","));
    if (!ids.empty()) CJobsUIUtils::UnLock(ids, controller);
  }
  return kTrue;
}

bool16 CJobsPanelController::IsCheckinInProcess() {
  // Only the first selected job is asked about; the others do not influence the answer.
  const PMString first = FirstSelected(GetSelectedJobs(0, 1));
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return !first.IsEmpty() && utils && utils->IsCheckinInProcess(first) ? kTrue : kFalse;
}

// --- the name ---

void CJobsPanelController::ToggleNameEditMode(int16 on) {
  LogInfo("ToggleNameEditMode", PMString());
  const K2Vector<PMString> selected = GetSelectedJobs(0, 1);
  if (on) {
    if (selected.empty()) return;
    // Both refusals return before any widget is touched, so a denied edit leaves the pane as it
    // was.
    if (!CanEdit()) {
      ShowEditLockedMessage();
      return;
    }
    // The editor is filled with the current name before it is shown. Leaving the edit does not
    // reset its text; the next start does.
    SetNameValue(GetJobName(selected[0]));
  }
  const size_t n = selected.size();
  ShowOrHideNameWidgets(on, int32(n));
  for (WidgetID id : {kEditNameWidgetID}) {
    // Each name button needs exactly one selected job. With three jobs selected, Edit, Save and
    // Cancel are all hidden whichever way the toggle goes.
    ShowOrHideWidget(id, !on && n == 1);
    EnableOrDisableWidget(id, !on && n == 1);
  }
  for (WidgetID id : {kSaveNameWidgetID, kCancelNameWidgetID}) {
    ShowOrHideWidget(id, on && n == 1);
    EnableOrDisableWidget(id, on && n == 1);
  }
  // Must follow the change to the cancel button, because the search box method asks
  // IsJobInEditMode, which depends on that button's visibility.
  EnableOrDisableSearchBox(on);
}

void CJobsPanelController::SetNameValue(const PMString& name) {
  SetTextBoxValue(GetWidgetControlView(kJobNameEditWidgetID), CJobsPanelControllerEditModeNotTranslated(name));
}

// One of three widgets represents the name. With one job it is the editor or the plain text,
// depending on the mode; with two or more it is the multiple-names widget in both modes; with none
// it is the plain text, and only outside the edit.
void CJobsPanelController::ShowOrHideNameWidgets(int16 on, int32 selectedCount) {
  ShowOrHideWidget(kJobNameEditWidgetID, selectedCount == 1 && on);
  ShowOrHideWidget(kJobNameMultipleWidgetID, selectedCount > 1);
  ShowOrHideWidget(kJobNameWidgetID, !on && selectedCount < 2);
}

void CJobsPanelController::EnableOrDisableSearchBox(int16 on) {
  // Closing one edit does not enable the search while the other is open: with the metadata still
  // being edited, a call with 0 keeps it disabled.
  const bool enable = !on && !IsJobInEditMode();
  // The search text too: typing a search while an edit is open would list
  // other jobs under the editor.
  for (WidgetID id : {kQZUISearchBoxWidgetID, kQZUIClearSearchWidgetID, kQZUISearchTextWidgetID})
    EnableOrDisableWidget(id, enable);
}

// --- the metadata ---

void CJobsPanelController::ToggleStandardMetaDataEditMode(int16 on) {
  LogInfo("ToggleStandardMetaDataEditMode", PMString());
  const bool anySelected = AnyJobSelected();
  // Cleared when an edit may not start, which skips the whole mode change. Leaving the edit is
  // never refused.
  bool go = true;
  if (on) {
    if (anySelected && CanEdit()) {
      // Fills the editors before they are made visible and before the rows are measured.
      SetCurrentStdMetaDataValues();
    } else {
      if (anySelected) ShowEditLockedMessage();
      go = false;
    }
  }
  if (go) {
    ShowOrHideAssigneeWidgets(on);
    ShowOrHideStatusWidgets(on);
    ShowOrHideWorkingFileWidgets(on);
    ShowOrHideMediaTypeWidgets(on);
    // Leaving the edit, Edit comes back only where it could start one: a
    // job selected that the person may edit. Left on show after a log-out
    // (which leaves any edit first), it offered to edit nothing.
    if (on) {
      ShowOrHideWidget(kEditMetaDataWidgetID, 0);
      EnableOrDisableWidget(kEditMetaDataWidgetID, 0);
    } else {
      // Passes on whether the collapse button is visible, which is also this method's sign below
      // that the metadata section is open.
      ManageEditControlWidgets(IsWidgetVisible(kQZUICollapseMetaDataWidgetID));
    }
    ShowOrHideWidget(kSaveMetaDataWidgetID, on);
    ShowOrHideWidget(kCancelMetaDataWidgetID, on);
    EnableOrDisableWidget(kSaveMetaDataWidgetID, on);
    EnableOrDisableWidget(kCancelMetaDataWidgetID, on);
    // Row heights are measured from the children visible at that moment, so this has to come after
    // all the show and hide calls above.
    ResizeMetaDataSection();
    ToggleCustomMetaDataWidget(on);
    EnableOrDisableSearchBox(on);
  }
  // Done outside the mode change, so it also runs when the edit was refused. Coming after the
  // custom rows are toggled, the section is sized with them in their new state, and the note panel
  // then moves to fit.
  if (IsWidgetVisible(kQZUICollapseMetaDataWidgetID)) {
    ResizePanel(kQZUIMetaDataSectionWidgetID, CalculatePanelRect(kQZUIMetaDataSectionWidgetID));
    MoveNotePanel();
  }
  NotifyDetailPaneScrollEvent(GetWidgetControlView(kQZUIDetailPaneScrollWidgetID));
}

void CJobsPanelController::ToggleFromEditMode() {
  LogInfo("ToggleFromEditMode", PMString());
  // The lock goes first: HandleJobLock releases only while an edit is still showing, and the two
  // toggles below hide the buttons that tell it so. Called after them, it would leave the jobs
  // locked on the server.
  HandleJobLock(0);
  ToggleNameEditMode(0);
  ToggleStandardMetaDataEditMode(0);
}

void CJobsPanelController::SetCurrentStdMetaDataValues() {
  const K2Vector<PMString> selected = GetSelectedJobs(0, 1);
  InterfacePtr<IQZJobsModel> model(this, IID_IQZJOBSMODEL);
  // Takes the first selected job's file name, or empty text without a model or a selection.
  // ShowOrHideWorkingFileWidgets writes the same box again later in the toggle, so a change to the
  // text has to be made there too.
  SetTextBoxValue(GetWidgetControlView(kWorkingFilePathWidgetID),
                  CJobsPanelControllerEditModeNotTranslated(model && !selected.empty() ? model->GetUITrueFileName(selected[0]) : PMString()));
  SetEditableFields();
}

void CJobsPanelController::SetEditableFields() {
  PoulateAssigneeDropDownList();
  PopulateStatusDropDownList();
  // The 1 asks for the media types to be fetched again from the controller, so each edit starts
  // from the current list.
  BuildMediaTypeListBox(1);
}

void CJobsPanelController::PoulateAssigneeDropDownList() {
  InterfacePtr<IQZJobsController> controller(this, IID_IQZJOBSCONTROLLER);
  // The list belongs to this method and is deleted when it returns, on the early return as well.
  std::unique_ptr<CQZAssignmentDataTO> assignments(CJobsUIUtils::GetAssignedToList(GetSelectedJobs(0, 1), controller));
  // Without a list from the server the drop-down keeps the entries and the selection it had.
  if (!assignments) return;
  SetAssignmentData(*assignments);
  IControlView* dropDown = GetWidgetControlView(kAssigneeWidgetID);
  CJobsUIUtils::PopulateAssignToDropDown(dropDown, *assignments);
  int32 index = GetAssigneeDDIndex(dropDown);
  InterfacePtr<IStringListControlData> names(dropDown, IID_ISTRINGLISTCONTROLDATA);
  if (index < 0 && names) {
    // The server's list may name a user otherwise than the job does (by
    // login name, not full name): the entry of the same ID is the same person.
    const K2Vector<CQZJobTO*> jobs = GetSelectedJobTOs();
    // The ID and name are copied out as strings so that the jobs can be released at once; the job
    // pointers must not be used after that.
    const PMString assigneeID = jobs.empty() ? PMString() : jobs[0]->GetAssignedTo()->GetAssignedToID();
    const PMString assignee = jobs.empty() ? PMString() : jobs[0]->GetAssigneeName();
    ReleaseJobs(jobs);
    // Users are searched before groups. The search ends in effect once an index is found, since
    // the loop condition then rejects every later reference.
    for (const K2Vector<CQZReferenceTO>& references : {assignments->GetUsers(), assignments->GetGroups()})
      for (const CQZReferenceTO& reference : references)
        if (index < 0 && !assigneeID.IsEmpty() && reference.GetReferenceID() == assigneeID)
          index = names->GetIndex(reference.GetReferenceName());
    // Not among those the server offers now: the job's assignee is still
    // the job's, shown as the editor's choice, which a save reads as no
    // change (never as a wish to unassign).
    if (index < 0 && !assignee.IsEmpty()) {
      PMString shown(assignee);
      shown.SetTranslatable(kFalse);
      names->AddString(shown, IStringListControlData::kEnd, kFalse, kFalse);
      // The name was appended at the end, so it holds the last position: a list of four entries
      // grows to five and index 4 is selected.
      index = names->Length() - 1;
    }
  }
  // The index is still negative here if no entry matched and the job has no assignee name to add.
  QZUIUtils::SelectIndex(dropDown, index, kFalse);
}

void CJobsPanelController::PopulateStatusDropDownList() {
  // The member list is replaced first because the loop below and GetCurrentStatusName both read
  // it.
  SetTransitionTOList(CJobsUIUtils::GetStatusList(GetSelectedJobs(0, 1), 1));
  IControlView* dropDown = GetWidgetControlView(kStatusWidgetID);
  InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
  if (!list) return;
  // Starting from an empty list and adding in order keeps entry i of the drop-down equal to
  // transition i in fTransitionTOList.
  list->Clear(kFalse, kFalse);
  for (const CQZTransitionTO& transition : fTransitionTOList)
    list->AddString(CJobsPanelControllerEditModeNotTranslated(transition.GetName()), IStringListControlData::kEnd, kFalse, kFalse);
  const int32 index = list->GetIndex(CJobsUIUtils::GetCurrentStatusName(fTransitionTOList));
  // A current status that is not among the entries falls back to the first one.
  QZUIUtils::SelectIndex(dropDown, index < 0 ? 0 : index, kFalse);
}

void CJobsPanelController::BuildMediaTypeListBox(int16 refresh) {
  InterfacePtr<IQZJobsController> controller(this, IID_IQZJOBSCONTROLLER);
  // With refresh 0 the media types fetched earlier are used again; only the check states are
  // worked out anew from the selected jobs.
  if (refresh && controller) SetTargetMediaTOList(controller->GetMediaTypeList());
  const K2Vector<CQZJobTO*> jobs = GetSelectedJobTOs();
  FillMediaTypeListBox(jobs);
  ReleaseJobs(jobs);
}

void CJobsPanelController::FillMediaTypeListBox(const K2Vector<CQZJobTO*>& jobs) {
  InterfacePtr<IViewListBoxControlData> list(GetWidgetControlView(kMediaTypeListWidgetID), IID_IVIEWLISTBOXCONTROLDATA);
  if (!list) return;
  list->Clear();
  // A medium every job has is checked, one some have is mixed. The state
  // the row started with is kept beside it, so the save sends only what
  // the user changed.
  for (const CQZTargetMediaTO& media : fTargetMediaTOList) {
    int32 having = 0;
    for (const CQZJobTO* job : jobs)
      if (QZUIUtils::IsStringFound(media.GetName(), QZUIUtils::BuildArrayFromString(job->GetMediaTypeValues(), PMString(","))))
        ++having;
    // Of three jobs, none with the medium gives unselected, two give mixed and three give
    // selected. Zero is tested first because with no jobs the count of 0 would also equal the job
    // count, and every medium would come out checked.
    const int16 state = having == 0 ? ITriStateControlData::kUnselected
                        : size_t(having) == jobs.size() ? ITriStateControlData::kSelected
                                                        : ITriStateControlData::kMixed;
    InterfacePtr<IControlView> row(HostWidgets::CreateViewFromResource(kQZUIPluginID, kMediaTypeRowRsrcID));
    if (!row) continue;
    QZUIUtils::SetText(row.get(), kQZUIListRowNameWidgetID, CJobsPanelControllerEditModeNotTranslated(media.GetName()));
    InterfacePtr<IPanelControlData> cells(row.get(), IID_IPANELCONTROLDATA);
    InterfacePtr<ITriStateControlData> check(cells ? cells->FindWidget(kQZUIMediaTypeCheckWidgetID, kCJobsPanelControllerEditModeWholeTree) : nullptr,
                                             IID_ITRISTATECONTROLDATA);
    if (check) check->SetState(state, kFalse, kFalse);
    // The starting state is stored as a number in a text widget of the row, so it lives and goes
    // with the row and needs no list beside it.
    PMString before;
    before.AppendNumber(int32(state));
    QZUIUtils::SetText(row.get(), kMediaTypeStateWidgetID, CJobsPanelControllerEditModeNotTranslated(before));
    list->Add(row.get());
  }
}

// Sorts the rows by their present check state. Names are appended, so the caller should pass empty
// lists. An unchecked medium goes into neither list.
void CJobsPanelController::BuildMediaTypesWithState(K2Vector<PMString>& selected, K2Vector<PMString>& mixed) {
  InterfacePtr<IViewListBoxControlData> list(GetWidgetControlView(kMediaTypeListWidgetID), IID_IVIEWLISTBOXCONTROLDATA);
  for (int32 i = 0; list && i < list->Length(); ++i) {
    InterfacePtr<IPanelControlData> cells(list->Get(i), IID_IPANELCONTROLDATA);
    if (!cells) continue;
    const PMString name = GetTextBoxValue(cells->FindWidget(kQZUIListRowNameWidgetID, kCJobsPanelControllerEditModeWholeTree));
    InterfacePtr<ITriStateControlData> state(cells->FindWidget(kQZUIMediaTypeCheckWidgetID, kCJobsPanelControllerEditModeWholeTree),
                                             IID_ITRISTATECONTROLDATA);
    if (name.IsEmpty() || !state) continue;
    if (state->GetState() == ITriStateControlData::kSelected) selected.push_back(name);
    if (state->GetState() == ITriStateControlData::kMixed) mixed.push_back(name);
  }
}

// --- the fields in both modes ---

void CJobsPanelController::ShowOrHideAssigneeWidgets(int16 on) {
  const K2Vector<CQZJobTO*> jobs = GetSelectedJobTOs();
  ShowOrHideWidget(kAssigneeWidgetID, on);
  ShowOrHideWidget(kNotifyAssigneeWidgetID, on);
  if (on)
    QZUIUtils::HandleNotifyAssigneeChkBox(GetWidgetControlView(kAssigneeWidgetID),
                                          GetWidgetControlView(kNotifyAssigneeWidgetID), 0);
  // An empty selection counts as agreeing, so the plain value widget is shown and not the one for
  // multiple values.
  const bool same = jobs.empty() || CJobsPanelUtils::IsSameAssignee(jobs[0]->GetAssigneeName(), jobs);
  ShowOrHideWidget(kAssignedToWidgetID, !on && same);
  ShowOrHideWidget(kAssignedToMultipleWidgetID, !on && !same);
  const bool canChange = CanChangeAssignee(jobs);
  EnableOrDisableWidget(kAssigneeWidgetID, canChange);
  // Placed after HandleNotifyAssigneeChkBox so that the refusal has the last word on the checkbox.
  // It is only ever disabled here; there is nobody new to notify when the assignee cannot be
  // changed.
  if (!canChange) EnableOrDisableWidget(kNotifyAssigneeWidgetID, 0);
  ReleaseJobs(jobs);
}

void CJobsPanelController::ShowOrHideStatusWidgets(int16 on) {
  const K2Vector<CQZJobTO*> jobs = GetSelectedJobTOs();
  // If the jobs disagree in profile or status, the read-only widgets stay visible even during the
  // edit, because the two lines below test editable and not the mode alone.
  const bool editable = on && CanEditStatusField(jobs);
  ShowOrHideWidget(kStatusWidgetID, editable);
  const bool same = jobs.empty() || CJobsPanelUtils::IsSameStatus(jobs[0]->GetStatusName(), jobs);
  ShowOrHideWidget(kJobStatusWidgetID, !editable && same);
  ShowOrHideWidget(kJobStatusMultipleWidgetID, !editable && !same);
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // The field may be visible and still disabled: the jobs share a status, but that status does not
  // allow a change. A missing utils service counts as a refusal once a job is selected.
  const bool refused = !jobs.empty() && same && (!utils || !utils->CanChangeStatus(jobs[0]->GetStatusTORefID()));
  EnableOrDisableWidget(kStatusWidgetID, !refused);
  ReleaseJobs(jobs);
}

void CJobsPanelController::ShowOrHideWorkingFileWidgets(int16 on) {
  const K2Vector<CQZJobTO*> jobs = GetSelectedJobTOs();
  // The first job alone decides whether a message takes the place of the file name. The path box
  // can then still appear, but the button for choosing a file does not.
  const bool hiddenFile = !jobs.empty() && !jobs[0]->CanShowWorkFile();
  const bool same = !jobs.empty() && CJobsPanelUtils::IsSameWorkingFile(jobs[0]->GetUITrueFileName(), jobs);
  const bool editable = on && CanEditWorkingFileField(jobs);
  ShowOrHideWidget(kChooseWorkingFileWidgetID, editable && !hiddenFile);
  ShowOrHideWidget(kWorkingFilePathWidgetID, editable);
  PMString text;
  if (hiddenFile) {
    text = PMString("0x1aa100kHtmlEditFileMessageKey");
    text.Translate();
  } else if (!jobs.empty() && !jobs[0]->IsContainerOnly()) {
    text = jobs[0]->GetUITrueFileName();
  }
  SetTextBoxValue(GetWidgetControlView(kWorkingFilePathWidgetID), CJobsPanelControllerEditModeNotTranslated(text));
  // Must come after the choose button is shown or hidden, because the position is taken from its
  // visibility.
  if (IControlView* path = GetWidgetControlView(kWorkingFilePathWidgetID))
    path->MoveTo(PMPoint(GetWorkingFileXPosition(), path->GetFrame().Top()));
  ShowOrHideWidget(kWorkingFileWidgetID, !editable && same);
  ShowOrHideWidget(kWorkingFileMultipleWidgetID, !editable && !same);
  ReleaseJobs(jobs);
}

PMReal CJobsPanelController::GetWorkingFileXPosition() {
  IControlView* choose = GetWidgetControlView(kChooseWorkingFileWidgetID);
  if (!choose) return PMReal(0);
  // The path starts to the right of the button, or in the button's place when that is hidden. For
  // a button from 100 to 120 this gives 120 when visible and 100 when not.
  return choose->IsVisible() ? choose->GetFrame().Right() : choose->GetFrame().Left();
}

void CJobsPanelController::ShowOrHideMediaTypeWidgets(int16 on) {
  const K2Vector<CQZJobTO*> jobs = GetSelectedJobTOs();
  ShowOrHideWidget(kMediaTypeListWidgetID, on);
  // Rights affect only whether the list responds, not whether it is shown, so during an edit the
  // check states can be seen even where they cannot be changed.
  EnableOrDisableWidget(kMediaTypeListWidgetID, CanEditMetadata(jobs));
  const bool same = jobs.empty() || CJobsPanelUtils::IsSameMediaType(jobs[0]->GetMediaTypeValues(), jobs);
  ShowOrHideWidget(kMediaTypeWidgetID, !on && same);
  ShowOrHideWidget(kMediaTypeMultipleWidgetID, !on && !same);
  ReleaseJobs(jobs);
}

// --- layout ---

void CJobsPanelController::ResizeStandardMetaDataWidgets() {
  InterfacePtr<IPanelControlData> rows(GetWidgetControlView(kQZUIStdMetaDataFieldsWidgetID), IID_IPANELCONTROLDATA);
  // Works from top to bottom, since each row is placed under the final bottom of the one above.
  // With the first row at 0 and heights of 20 and 35, the next rows start at 20 and 55. The first
  // row is never moved.
  for (int32 i = 0; rows && i < rows->Length(); ++i) {
    IControlView* row = rows->GetWidget(i);
    // A row is as high as what it shows now: its value or its editor.
    SetWidgetHeight(row, int32(VisibleChildrenRect(row).Bottom()));
    if (i > 0) {
      const PMRect above = rows->GetWidget(i - 1)->GetFrame();
      row->MoveTo(PMPoint(above.Left(), above.Bottom()));
    }
  }
}

PMRect CJobsPanelController::VisibleChildrenRect(IControlView* view) {
  InterfacePtr<IPanelControlData> children(view, IID_IPANELCONTROLDATA);
  PMRect enclosing;
  // Lets the first visible child set the rectangle. Merging it with the default rectangle instead
  // could stretch the result to an area no child covers. Frames (10,5)-(50,20) and (60,8)-(90,30)
  // give (10,5)-(90,30).
  bool any = false;
  for (int32 i = 0; children && i < children->Length(); ++i) {
    IControlView* child = children->GetWidget(i);
    if (!child->IsVisible()) continue;
    const PMRect frame = child->GetFrame();
    enclosing = any ? PMRect(std::min(enclosing.Left(), frame.Left()), std::min(enclosing.Top(), frame.Top()),
                             std::max(enclosing.Right(), frame.Right()), std::max(enclosing.Bottom(), frame.Bottom()))
                    : frame;
    any = true;
  }
  return enclosing;
}

void CJobsPanelController::ResizeMetaDataSection() {
  // The rows are sized first, then the panel around them, and last the custom rows are moved under
  // the panel's new bottom. Each step uses the frames left by the one before.
  ResizeStandardMetaDataWidgets();
  IControlView* fields = GetWidgetControlView(kQZUIStdMetaDataFieldsWidgetID);
  if (!fields) return;
  ResizePanel(kQZUIStdMetaDataFieldsWidgetID, CalculatePanelRect(kQZUIStdMetaDataFieldsWidgetID));
  if (IControlView* rows = GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID))
    rows->MoveTo(PMPoint(fields->GetFrame().Left(), fields->GetFrame().Bottom()));
}

// --- clearing and resetting ---

void CJobsPanelController::ValidateJobDetailsPanel() {
  LogInfo("ValidateJobDetailsPanel", PMString());
  // Does its work only when nothing is selected; with any job selected the pane and an open edit
  // are left alone.
  if (AnyJobSelected()) return;
  ToggleStandardMetaDataEditMode(0);
  ToggleNameEditMode(0);
  ClearJobsDetailPanel();
  // Hidden last, because the two toggles above set these buttons by their own rules and could show
  // one again.
  for (WidgetID id : {kEditMetaDataWidgetID, kSaveMetaDataWidgetID, kCancelMetaDataWidgetID, kEditNameWidgetID,
                      kSaveNameWidgetID, kCancelNameWidgetID})
    ShowOrHideWidget(id, 0);
}

void CJobsPanelController::ClearSearch() {
  LogInfo("ClearSearch", PMString());
  InterfacePtr<IQZJobsController> controller(this, IID_IQZJOBSCONTROLLER);
  if (controller) controller->ClearSearch();
}

void CJobsPanelController::DeSelectAllJobs(int16 flag) {
  LogInfo("DeSelectAllJobs", PMString());
  InterfacePtr<ITreeViewController> tree(QueryTreeController());
  if (tree) tree->DeselectAll(flag ? kTrue : kFalse);
}

// --- what the save reads ---

bool16 CJobsPanelController::IsCMDModified() {
  InterfacePtr<IPanelControlData> rows(GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID), IID_IPANELCONTROLDATA);
  // Stops at the first changed row, so the answer says that something changed but not which row.
  for (int32 i = 0; rows && i < rows->Length(); ++i)
    if (IsCMDModified(rows->GetWidget(i))) return kTrue;
  return kFalse;
}

bool16 CJobsPanelController::IsCMDModified(IControlView* rowView) {
  InterfacePtr<IPanelControlData> rowData(rowView, IID_IPANELCONTROLDATA);
  // Only an open editor can hold a change.
  if (!rowData || !IsMetaDataInEditMode()) return kFalse;
  const int32 type = GetCustomMetaDataType(rowData.get());
  // Carries only the value type, which selects the editor widget to look for; no value is set in
  // it. A negative number in the type widget leaves the default type in place.
  CQZCustomMetaDataValueTO blank;
  const int32 valueType = GetIntTextBoxValue(rowData->FindWidget(kQZUICMDValueTypeWidgetID, kCJobsPanelControllerEditModeWholeTree));
  if (valueType >= 0) blank.SetValueType(static_cast<CQZCustomMetaDataValueTO::ValueType>(valueType));
  IControlView* editor = GetCustomMetaDataValueWidget(rowData.get(), blank);
  if (!editor) return kFalse;
  switch (type) {
    case 0: return IsCMDDropDownModified(rowData.get(), editor);
    case 1: return IsCMDCheckboxBlockModified(rowData.get(), editor);
    case 2: return IsCMDTextBoxModified(rowData.get(), editor);
    case 3: return IsCMDRadioBlockModified(rowData.get(), editor);
    case 4: return IsCMDDatePickerModified(rowData.get(), editor);
    case 5: return IsCMDFileModified(rowData.get(), editor);
    case 99: return IsCMDListBoxModified(rowData.get(), editor);
    // A kind without an editor of its own never holds a change.
    default: return kFalse;
  }
}

// Disagreement between jobs is recognised by the text the row shows, not by a flag. Whatever fills
// the row must use this same string key, or the row is taken for one with a single value.
bool16 CJobsPanelController::IsCMDShowingMultipleValues(IPanelControlData* rowData) {
  PMString multiple("0x1aa100kQZUIMultipleValuesKey");
  multiple.Translate();
  const PMString shown = GetTextBoxValue(rowData->FindWidget(kQZUICMDValueWidgetID, kCJobsPanelControllerEditModeWholeTree));
  return shown.IsEqual(multiple, kTrue) ? kTrue : kFalse;
}

bool16 CJobsPanelController::IsCMDValueChanged(IPanelControlData* rowData, const PMString& current) {
  if (!rowData) return kFalse;
  // Over jobs that disagree the editor starts empty: anything in it is a change.
  if (IsCMDShowingMultipleValues(rowData)) return current.IsEmpty() ? kFalse : kTrue;
  // The shown text and the editor's read-back may be written differently
  // (", " against ",", a value no longer allowed): the row is compared with
  // what its editor read back when it was filled from the shown value.
  const PMString before = GetTextBoxValue(rowData->FindWidget(kCMDEditStartWidgetID, kCJobsPanelControllerEditModeWholeTree));
  // If the row started as "a,b" and the editor still reads "a,b", nothing changed, even where the
  // display says "a, b". Emptying an editor that started with a value does count as a change.
  return current.IsEqual(before, kTrue) ? kFalse : kTrue;
}

bool16 CJobsPanelController::IsCMDDropDownModified(IPanelControlData* rowData, IControlView* editor) {
  return IsCMDValueChanged(rowData, GetSelectedDropDownValue(editor));
}

bool16 CJobsPanelController::IsCMDCheckboxBlockModified(IPanelControlData* rowData, IControlView* editor) {
  return IsCMDValueChanged(rowData, GetSelectedChecBoxValues(editor));
}

bool16 CJobsPanelController::IsCMDTextBoxModified(IPanelControlData* rowData, IControlView* editor) {
  return IsCMDValueChanged(rowData, GetTextBoxValue(editor));
}

bool16 CJobsPanelController::IsCMDRadioBlockModified(IPanelControlData* rowData, IControlView* editor) {
  return IsCMDValueChanged(rowData, GetSelectedRadioButtonValue(editor));
}

bool16 CJobsPanelController::IsCMDDatePickerModified(IPanelControlData* rowData, IControlView* editor) {
  if (!rowData || !editor) return kFalse;
  if (IsCMDShowingMultipleValues(rowData)) {
    // Any part picked but the seconds: an incomplete date reads back empty,
    // so the parts themselves are looked at.
    InterfacePtr<IPanelControlData> parts(editor, IID_IPANELCONTROLDATA);
    if (!parts) return kFalse;
    for (WidgetID part : {kQZUICMDDayWidgetID, kQZUICMDMonthWidgetID, kQZUICMDYearWidgetID, kQZUICMDHourWidgetID,
                          kQZUICMDMinuteWidgetID, kQZUICMDPeriodWidgetID}) {
      IControlView* view = parts->FindWidget(part, kCJobsPanelControllerEditModeWholeTree);
      if (!view) continue;
      // The period is a drop-down and the other parts are text boxes, so each is read in its own
      // way. A year picked alone is enough to report a change.
      const PMString text = part == kQZUICMDPeriodWidgetID ? QZUIUtils::GetDDSelectedName(view) : GetTextBoxValue(view);
      if (!text.IsEmpty()) return kTrue;
    }
    return kFalse;
  }
  // With a single starting value the date is compared as a whole, so an incomplete date reads as
  // empty and differs from any date the row began with.
  return IsCMDValueChanged(rowData, GetDateValue(editor));
}

bool16 CJobsPanelController::IsCMDFileModified(IPanelControlData* rowData, IControlView* editor) {
  return IsCMDValueChanged(rowData, GetFileValue(editor));
}

bool16 CJobsPanelController::IsCMDListBoxModified(IPanelControlData* rowData, IControlView* editor) {
  return IsCMDValueChanged(rowData, GetSelectedListValues(editor));
}

void CJobsPanelController::SetMetaDataValue(WidgetID valueWidgetID, WidgetID multipleValuesWidgetID,
                                            const PMString& text, int16 same) {
  // Both widgets get their text whichever is shown. The ShowOrHide methods for assignee, status
  // and media types can then switch between them without writing the text again.
  SetTextBoxValue(GetWidgetControlView(valueWidgetID), CJobsPanelControllerEditModeNotTranslated(text));
  PMString multiple("0x1aa100kQZUIMultipleValuesKey");
  multiple.Translate();
  SetTextBoxValue(GetWidgetControlView(multipleValuesWidgetID), CJobsPanelControllerEditModeNotTranslated(multiple));
  ShowOrHideWidget(valueWidgetID, same);
  ShowOrHideWidget(multipleValuesWidgetID, !same);
}
