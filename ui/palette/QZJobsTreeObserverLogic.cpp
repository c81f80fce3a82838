#include "QZJobsTreeObserverLogic.h"
#include "QZDetailPaneIDs.h"
#include "QZJobSelection.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZUIPaletteIDs.h"

#include <string>

namespace {

constexpr int32 kNoteQuestionDialog = kQZUISaveNoteWarningDialogRsrcID;
constexpr int32 kDetailsQuestionDialog = kQZUIConfirmationDialogRsrcID;

K2Vector<PMString> Split(const PMString& text) {
  K2Vector<PMString> items;
  const std::string all = text.GetUTF8String();
  size_t start = 0;
  while (start <= all.size()) {
    const size_t comma = all.find(',', start);
    const std::string item = all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!item.empty()) items.push_back(PMString::Verbatim(item));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

}  // namespace

bool QZJobsTreeObserverLogic::IsForNoteUpdate(const void* data) {
  return data && *static_cast<const PMString*>(data) == PMString("Update notes");
}

void QZJobsTreeObserverLogic::Update(uint32 change, const void* data) {
  if (change != kSelectionChanged && change != kRefreshJobDetailsChange) return;
  // The pane shown again while a note is written for a job no longer
  // selected (another row clicked, the question about the note not asked
  // yet; the notes the server sent for the note added just before come a
  // turn later, and on a busy machine after the click) would show the other
  // job's notes, or none, in the note's place and so end the note unasked:
  // the question comes first, and the pane follows its answer.
  if (change == kRefreshJobDetailsChange || IsForNoteUpdate(data)) {
    if (NoteLeft()) HandleSelectionChanged();
    else if (change == kRefreshJobDetailsChange) RefreshJobDetails(true);
    else UpdateNotes();
    return;
  }
  HandleSelectionChanged();
}

void QZJobsTreeObserverLogic::HandleSelectionChanged() {
  if (!HasController()) return;
  InvalidateWidget(kQZUIJobsTreeWidgetID);
  if (!QuestionDue()) {
    FollowSelection();
    return;
  }
  // The tree tells of its selection from inside the toolkit's own handling
  // of the click, where a modal question takes no answer: it is asked once
  // that handling has returned, and the pane shows what it showed until
  // then. Several changes meanwhile make one question, about the selection
  // as it is when asked.
  if (questionPosted_) return;
  questionPosted_ = true;
  Defer([alive = std::weak_ptr<QZJobsTreeObserverLogic*>(alive_)] {
    const auto self = alive.lock();
    if (!self) return;
    (*self)->questionPosted_ = false;
    (*self)->FollowSelection();
  });
}

void QZJobsTreeObserverLogic::FollowSelection() {
  if (!HasController()) return;
  if (!SaveNote()) return;
  if (!SaveJobDetails()) return;
  RefreshJobDetails(true);
}

bool QZJobsTreeObserverLogic::QuestionDue() { return IsJobInEditMode() || NoteLeft(); }

bool QZJobsTreeObserverLogic::NoteLeft() {
  if (!IsLoggedIn()) return false;
  const PMString noteJobID = WidgetText(kQZUINoteJobIDWidgetID);
  if (WidgetText(kQZUINoteEditWidgetID).IsEmpty() || noteJobID.IsEmpty()) return false;
  return !QZJobSelection::AllRowsOf(SelectedNodes(), noteJobID);
}

bool QZJobsTreeObserverLogic::SaveNote() {
  // A selection still on the note's job (the same row, or the job's other
  // listing, as a refresh or another panel's change selects it again) leaves
  // nothing: the note stays without a question.
  if (!NoteLeft()) return true;
  const PMString noteJobID = WidgetText(kQZUINoteJobIDWidgetID);
  bool deleted = false;
  if (!FetchJob(noteJobID, deleted) || deleted) {
    ToggleNoteEditMode(false);
    return true;
  }
  if (Confirm(PMString("0x1aa100kQZUISaveNoteWarningTitlekey"), PMString("0x1aa100kQZUISaveNoteConfirmationMsgKey"),
              kNoteQuestionDialog)) {
    ToggleNoteEditMode(false);
    return true;
  }
  SelectJobsByNodeIDs(QZJobSelection::RowsOfNote(Split(WidgetText(kQZUISelectedNodeIDsWidgetID)), noteJobID));
  FocusNoteEditor();
  return false;
}

bool QZJobsTreeObserverLogic::SaveJobDetails() {
  if (!IsJobInEditMode()) {
    ManageEditControlWidgets(IsWidgetVisible(kQZUICollapseMetaDataWidgetID));
    ManageNameEditControlWidgets();
    return true;
  }
  if (Confirm(PMString("0x1aa100kQZUISaveJobDetailsTitlekey"), PMString("0x1aa100kQZUISaveJobDetailConfirmationMsgKey"),
              kDetailsQuestionDialog)) {
    HandleJobLock(false);
    ToggleNameEditMode(false);
    ToggleStandardMetaDataEditMode(false);
    ClearCustomMetaData();
    return true;
  }
  SelectJobsByNodeIDs(Split(WidgetText(kQZUISelectedNodeIDsWidgetID)));
  InvalidateWidget(qzdetail::kJobNameEditWidgetID);
  return false;
}

void QZJobsTreeObserverLogic::RefreshJobDetails(bool withDetails) {
  if (!HasController()) return;
  // The rows' paths are listed only for the pane, which keeps them: the
  // rest asks whether there are any, and a search selects thousands.
  const bool details = withDetails && IsWidgetVisible(kQZUIDetailPaneWidgetID);
  const K2Vector<PMString> nodes = details ? SelectedNodes() : K2Vector<PMString>();
  const bool any = details ? !nodes.empty() : AnyNodeSelected();
  EnableOrDisableToolBarWidgets(any);
  NotifyRefreshPreviews();
  ShowBreadcrumb();
  if (any) {
    if (details) SetJobDetails(nodes);
  } else {
    ClearJobsDetailPanel();
    DisableSectionWidgets();
  }
  NotifyDetailPaneScrollEvent();
}

void QZJobsTreeObserverLogic::UpdateNotes() {
  if (!HasController()) return;
  const K2Vector<PMString> nodes = SelectedNodes();
  if (nodes.empty()) return;
  SetNotes(nodes);
  NotifyDetailPaneScrollEvent();
}

void QZJobsTreeObserverLogic::SelectRow(const PMString& nodePath) {
  if (!IsJobSelected(nodePath)) SelectNode(nodePath);
}

void QZJobsTreeObserverLogic::NodeExpanded(const PMString& jobID, const PMString& nodePath) {
  ProcessSubJobs(jobID);
  RefreshTreeNode(nodePath);
  SelectRow(nodePath);
  CountJobs();
}

void QZJobsTreeObserverLogic::NodeCollapsed(const PMString&, const PMString& nodePath) {
  SelectRow(nodePath);
  CountJobs();
}
