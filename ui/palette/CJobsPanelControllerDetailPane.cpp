// The jobs panel controller's detail pane: shown, hidden and turned through
// the splitter as the panel's column info stores it, measured, reloaded, and
// the edit modes read from the visibility of the edit widgets.
#include "CJobsPanelController.h"

#include <algorithm>

#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IQZJobsController.h"
#include "IQZUtils.h"
#include "ISplitterPanelControlData.h"
#include "ISubject.h"
#include "QZDetailPaneIDs.h"
#include "QZDetailPaneLayout.h"
#include "QZJobInfoPanelLogic.h"
#include "QZJobSelection.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"

// Gathers the views and splitter interfaces, settles the orientation and runs act once on a layout
// built from them. If any of these is missing, act is not run and nothing is reported, so a caller
// that needs to know has to note it inside act. The layout rests on locals of this method and must
// not be kept by act.
template <class Act>
void CJobsPanelController::WithDetailPaneLayout(Act act, PaneOrientation which) {
  InterfacePtr<IControlView> panel(this, IID_ICONTROLVIEW);
  IControlView* splitterView = GetWidgetControlView(kQZUIDetailSplitterWidgetID);
  if (!panel || !splitterView) return;
  InterfacePtr<ISplitterPanelControlData> splitter(splitterView, IID_ISPLITTERPANELCONTROLDATA);
  InterfacePtr<ISplitterControl> control(splitterView, IID_ISPLITTERCONTROL);
  if (!splitter || !control) return;
  int32 orientation = GetDetailPanelOrientation();
  if (which == PaneOrientation::kToShow) orientation = DetailPaneOrientationToShow(*panel);
  // A pane shown is hidden along the axis it shows on, which may not be
  // the stored one (it showed below for want of room beside).
  if (which == PaneOrientation::kAsShown) orientation = splitter->GetOrientation() ? 1 : 0;
  QZDetailPaneLayout layout(*panel, *splitterView, *splitter, *control, GetWidgetControlView(kQZUIDetailPaneWidgetID),
                            orientation);
  act(layout, *control);
}

// The stored orientation is only an input here and is not changed, so the pane can show on another
// axis without losing the person's choice. Without a panel manager the room counts as 0.
int32 CJobsPanelController::DetailPaneOrientationToShow(IControlView& panel) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  const PMReal room = panels ? panels->GetPaletteRoomWidth(panel.GetWidgetID()) : PMReal(0);
  return QZJobInfoPanelLogic::DetailPaneOrientationToShow(GetDetailPanelOrientation(), room);
}

void CJobsPanelController::SetDetailPanelState() {
  LogInfo("SetDetailPanelState", PMString());
  // Toggles from what is visible now, not from the stored state, so a stored state that has
  // drifted is put right. It has to be set before the next call, which reads it.
  SetDetailPanelState(IsWidgetVisible(kQZUIDetailPaneWidgetID) ? 0 : 1);
  ShowOrHideDetailPanel();
}

void CJobsPanelController::ShowOrHideDetailPanel() {
  LogInfo("ShowOrHideDetailPanel", PMString());
  const bool show = GetDetailPanelState() == 1;
  // Set inside the callback, so the details are refreshed only if the pane's layout could be
  // reached and was told to show.
  bool shown = false;
  WithDetailPaneLayout(
      [show, &shown](QZDetailPaneLayout& layout, ISplitterControl& control) {
        if (show) {
          layout.Show();
          shown = true;
        } else {
          layout.Hide();
        }
        control.Layout(kTrue, kFalse);
      },
      show ? PaneOrientation::kToShow : PaneOrientation::kAsShown);
  // Comes after the layout is done, because SetMetaData returns without reading anything while the
  // pane is hidden.
  if (shown) RefreshJobDetails();
}

void CJobsPanelController::SetSwitchOrientation() {
  LogInfo("SetSwitchOrientation", PMString());
  IControlView* splitterView = GetWidgetControlView(kQZUIDetailSplitterWidgetID);
  InterfacePtr<ISplitterPanelControlData> splitter =
      splitterView ? InterfacePtr<ISplitterPanelControlData>(splitterView, IID_ISPLITTERPANELCONTROLDATA)
                   : InterfacePtr<ISplitterPanelControlData>();
  if (!splitter) return;
  // Turns away from the axis the splitter is on now, which can differ from the stored one. It is
  // stored first because the layout below is built with the stored orientation.
  SetDetailPanelOrientation(splitter->GetOrientation() ? 0 : 1);
  // The person's turn is made whatever the room: theirs is the last word.
  WithDetailPaneLayout([](QZDetailPaneLayout& layout, ISplitterControl&) { layout.SwitchOrientation(); },
                       PaneOrientation::kStored);
}

// Encloses the frames of the direct children, hidden ones included. It starts from the first
// child, not from the origin, so space above or left of the children is not counted. Rows at 0 to
// 18 and 19 to 37 give a height of 37; no children give an empty rectangle.
PMRect CJobsPanelController::CalculatePanelRect(WidgetID widgetID) {
  IControlView* view = GetWidgetControlView(widgetID);
  InterfacePtr<IPanelControlData> children =
      view ? InterfacePtr<IPanelControlData>(view, IID_IPANELCONTROLDATA) : InterfacePtr<IPanelControlData>();
  if (!children || children->Length() == 0) return PMRect();
  PMRect enclosing = children->GetWidget(0)->GetFrame();
  for (int32 i = 1; i < children->Length(); ++i) {
    const PMRect frame = children->GetWidget(i)->GetFrame();
    enclosing = PMRect(std::min(enclosing.Left(), frame.Left()), std::min(enclosing.Top(), frame.Top()),
                       std::max(enclosing.Right(), frame.Right()), std::max(enclosing.Bottom(), frame.Bottom()));
  }
  return enclosing;
}

PMReal CJobsPanelController::CalculateDetailPaneHeight() {
  return CalculatePanelRect(kQZUIDetailPaneScrollWidgetID).Height();
}

PMReal CJobsPanelController::CalculateDetailPaneWidth() {
  return CalculatePanelRect(kQZUIDetailPaneScrollWidgetID).Width();
}

// Loads nothing itself: it announces a selection change on the jobs tree though the selection is
// the same, and whoever observes the tree reacts as to a real one.
void CJobsPanelController::RefreshJobDetails() {
  LogInfo("RefreshJobDetails", PMString());
  IControlView* tree = GetWidgetControlView(kQZUIJobsTreeWidgetID);
  InterfacePtr<ISubject> subject = tree ? InterfacePtr<ISubject>(tree, IID_ISUBJECT) : InterfacePtr<ISubject>();
  if (subject) subject->Change(kListSelectionChangedMessage, IID_ITREEVIEWCONTROLLER, nullptr);
}

IControlView* CJobsPanelController::GetJobsDetailPanelCV() { return GetWidgetControlView(kQZUIDetailPaneScrollWidgetID); }

// The visible cancel widget is itself the record of the mode, so hiding it, as
// ManageNameEditControlWidgets does, also ends name editing.
bool16 CJobsPanelController::IsNameInEditMode() { return IsWidgetVisible(qzdetail::kCancelNameWidgetID); }
bool16 CJobsPanelController::IsMetaDataInEditMode() { return IsWidgetVisible(qzdetail::kCancelMetaDataWidgetID); }
// A note written in a section folded since is still being written.
bool16 CJobsPanelController::IsNoteInEditMode() {
  if (IsWidgetVisible(kQZUICancelNoteWidgetID)) return kTrue;
  // Reached only when the cancel widget is not visible. If the edit box is still visible, the
  // section is open and no note is being written; otherwise text left in the hidden box decides,
  // and blanks alone do not count.
  if (IsWidgetVisible(kQZUINoteEditWidgetID)) return kFalse;
  PMString written = GetTextBoxValue(GetWidgetControlView(kQZUINoteEditWidgetID));
  written.StripWhiteSpace();
  return written.IsEmpty() ? kFalse : kTrue;
}
// A note being written is not counted here; callers that care have to ask IsNoteInEditMode as
// well.
bool16 CJobsPanelController::IsJobInEditMode() { return IsMetaDataInEditMode() || IsNameInEditMode() ? kTrue : kFalse; }

bool16 CJobsPanelController::IsJobInEditMode(const PMString& jobID) {
  return IsJobInEditMode() && QZUIUtils::IsStringFound(jobID, GetSelectedJobs(0, 1)) ? kTrue : kFalse;
}

// True only when the given jobs are exactly the selected ones, in any order. The size and
// membership tests prove that only if no ID appears twice in the list.
bool16 CJobsPanelController::IsJobsInEditMode(const K2Vector<PMString>& jobIDs) {
  if (!IsJobInEditMode()) return kFalse;
  const K2Vector<PMString> selected = GetSelectedJobs(0, 1);
  if (jobIDs.size() != selected.size()) return kFalse;
  for (const PMString& jobID : jobIDs)
    if (!QZUIUtils::IsStringFound(jobID, selected)) return kFalse;
  return kTrue;
}

bool16 CJobsPanelController::CanEdit() {
  LogInfo("CanEdit", PMString());
  InterfacePtr<IQZJobsController> controller(this, IID_IQZJOBSCONTROLLER);
  if (!controller) return kFalse;
  // While this count is above zero the selection is taken from GetSelectedJobs in one piece, and
  // the tree is not asked.
  if (fSelectionHolds > 0) {
    const K2Vector<PMString> selected = GetSelectedJobs(0, 1);
    return selected.empty() || controller->CanEdit(selected) ? kTrue : kFalse;
  }
  // One job that may be edited is enough: the selection is asked about a
  // slice at a time, not copied whole (a search selects thousands).
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<ITreeViewController> tree(QueryTreeController());
  // Without a login or a tree there is nothing to check against, and the answer is yes.
  // ManageEditControlWidgets therefore tests AnyJobSelected as well.
  if (!utils || !utils->IsLoggedIn() || !tree) return kTrue;
  // Tells an empty selection, which counts as editable, from one in which every slice was refused.
  bool any = false;
  const bool editable = QZJobSelection::AnySlice(*tree, kSelectionSlice, [&](const K2Vector<PMString>& jobs) {
    any = true;
    return controller->CanEdit(jobs) != kFalse;
  });
  return !any || editable ? kTrue : kFalse;
}

// Puts the metadata buttons in their state outside editing. Hiding the cancel widget also makes
// IsMetaDataInEditMode false, so calling this during an edit ends that mode.
void CJobsPanelController::ManageEditControlWidgets(int16 show) {
  const bool editable = show && AnyJobSelected() && CanEdit();
  ShowOrHideWidget(qzdetail::kEditMetaDataWidgetID, editable);
  EnableOrDisableWidget(qzdetail::kEditMetaDataWidgetID, editable);
  ShowOrHideWidget(qzdetail::kSaveMetaDataWidgetID, 0);
  ShowOrHideWidget(qzdetail::kCancelMetaDataWidgetID, 0);
}

void CJobsPanelController::ManageNameEditControlWidgets() {
  // Asking for two jobs is enough to tell one from several without collecting a large selection. A
  // name can be edited only for a single job.
  const bool editable = GetFirstSelectedJobs(2).size() == 1 && CanEdit();
  ShowOrHideWidget(qzdetail::kEditNameWidgetID, editable);
  EnableOrDisableWidget(qzdetail::kEditNameWidgetID, editable);
  ShowOrHideWidget(qzdetail::kSaveNameWidgetID, 0);
  ShowOrHideWidget(qzdetail::kCancelNameWidgetID, 0);
}

// Index 0 serves for an empty selection and for jobs with different assignees alike; only a shared
// assignee is looked up in the list.
int32 CJobsPanelController::GetAssigneeDDIndex(IControlView* dropDown) {
  const K2Vector<PMString> selected = GetSelectedJobs(0, 1);
  if (selected.empty()) return 0;
  const PMString assignee = GetJobAssignee(selected[0]);
  if (!IsSameAssignee(selected, assignee)) return 0;
  return QZUIUtils::GetDropDownIndex(assignee, dropDown);
}

bool16 CJobsPanelController::IsSameAssignee(const K2Vector<PMString>& jobIDs, const PMString& assignee) {
  if (jobIDs.empty()) return kFalse;
  return CheckForSameAssignees(jobIDs, assignee) ? kTrue : kFalse;
}

// Starts at the second job because the assignee passed in is expected to be the first one's, as in
// GetAssigneeDDIndex. A single job therefore always gives 1.
int16 CJobsPanelController::CheckForSameAssignees(const K2Vector<PMString>& jobIDs, const PMString& assignee) {
  for (size_t i = 1; i < jobIDs.size(); ++i)
    if (!GetJobAssignee(jobIDs[i]).IsEqual(assignee, kFalse)) return 0;
  return 1;
}
