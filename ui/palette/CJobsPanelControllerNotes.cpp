// The jobs panel controller's notes list in the detail pane, and the small
// layout operations the pane's sections share: a widget resized to the
// rectangle of its content, moved, narrowed or shown, a panel emptied, and
// the pane's scroll view told that its content changed.
#include <algorithm>

#include "CJobsPanelController.h"
#include "CQZJobTO.h"
#include "CQZNoteTO.h"
#include "ISession.h"
#include "HostWidgets.h"
#include "IInterfaceFonts.h"
#include "IPanelControlData.h"
#include "IPanorama.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "QZDetailPaneNotes.h"
#include "IQZMPrefData.h"
#include "QZWorkspaceData.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "WidgetIDs.h"
#include "QZDetailPaneIDs.h"
#include "QZPaletteObserverLogic.h"

namespace {
// The panel's own subject hears this when the notes section is to be
// collapsed and its header disabled (the palette observer does it).
constexpr ClassID kCollapseAndDisableNotesChange{QZPaletteObserverLogic::kCollapseNotesChange};
constexpr PMIID kPanelChangeProtocol{QZPaletteObserverLogic::kPanelChangeProtocol};
// What a panorama tells when its content or position changed.
constexpr int32 kCJobsPanelControllerNotesWholeTree = 9999;
// The note editor, visible while a note is written.

IControlView* FindIn(IPMUnknown* panel, WidgetID widgetID) {
  InterfacePtr<IPanelControlData> data(panel, IID_IPANELCONTROLDATA);
  return data ? data->FindWidget(widgetID, kCJobsPanelControllerNotesWholeTree) : nullptr;
}

// The children of a panel removed, the last one first (the note and row
// widgets go with them).
void RemoveChildren(IPanelControlData& panel) {
  for (int32 i = panel.Length() - 1; i >= 0; --i) panel.RemoveWidget(i, kTrue);
}
}  // namespace

void CJobsPanelController::ClearNotes() {
  LogInfo("ClearNotes", PMString());
  IControlView* list = GetWidgetControlView(kQZUINewNoteWidgetID);
  InterfacePtr<IPanelControlData> notes =
      list ? InterfacePtr<IPanelControlData>(list, IID_IPANELCONTROLDATA) : InterfacePtr<IPanelControlData>();
  if (notes) RemoveChildren(*notes);
}

void CJobsPanelController::BuildNotes(const CQZJobTO& job) {
  LogInfo("BuildNotes", PMString());
  // The people whose display names the panel knows: the user (from the
  // session), the job's assignee and who holds it.
  std::vector<QZDetailPaneNotes::KnownPerson> known;
  if (InterfacePtr<IQZMPrefData> prefs = QueryWorkspaceData<IQZMPrefData>()) {
    const CQZSessionInfoTO session = prefs->GetSessionInfo();
    known.push_back({session.GetUserID(), session.GetUserName(), session.GetDisplayUserName()});
  }
  CQZJobTO record(job);
  if (const CQZAssignedTo* assignee = record.GetAssignedTo())
    known.push_back({assignee->GetAssignedToID(), PMString(), assignee->GetAssignedToName()});
  const CQZCheckOutBy holder = job.GetCheckedOutBy();
  known.push_back({holder.GetCheckOutByID(), PMString(), holder.GetCheckOutByName()});
  for (const CQZNoteTO& note : job.GetNoteTOList())
    AddNoteNodeWidget(note, QZDetailPaneNotes::AuthorShown(note.GetNoteAuthorId(), note.GetNoteAuthorUsername(), known));
}

void CJobsPanelController::AddNoteNodeWidget(const CQZNoteTO& note, const PMString& authorShown) {
  IControlView* list = GetWidgetControlView(kQZUINewNoteWidgetID);
  InterfacePtr<IPanelControlData> notes =
      list ? InterfacePtr<IPanelControlData>(list, IID_IPANELCONTROLDATA) : InterfacePtr<IPanelControlData>();
  if (!notes) return;
  InterfacePtr<IControlView> widget(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUINoteRsrcID));
  if (!widget) return;
  SetWidgetWidth(widget.get(), list->GetFrame().Width());
  widget->MoveTo(GetNoteNodeLeftTop(*notes));
  widget->Show(kTrue);
  SetNoteFields(widget.get(), note, authorShown);
  notes->AddWidget(widget.get(), -1, kTrue);
}

K2Vector<PMString> CJobsPanelController::GetListedNoteIDs() {
  K2Vector<PMString> ids;
  IControlView* list = GetWidgetControlView(kQZUINewNoteWidgetID);
  InterfacePtr<IPanelControlData> notes =
      list ? InterfacePtr<IPanelControlData>(list, IID_IPANELCONTROLDATA) : InterfacePtr<IPanelControlData>();
  for (int32 i = 0; notes && i < notes->Length(); ++i) {
    InterfacePtr<ITextControlData> id(FindIn(notes->GetWidget(i), kQZUINoteIDWidgetID), IID_ITEXTCONTROLDATA);
    ids.push_back(id ? id->GetString() : PMString());
  }
  return ids;
}

bool CJobsPanelController::ScrollNewNoteIntoView(const K2Vector<PMString>& listedBefore) {
  IControlView* pane = GetWidgetControlView(kQZUIDetailPaneScrollWidgetID);
  InterfacePtr<IPanorama> panorama =
      pane ? InterfacePtr<IPanorama>(pane, IID_IPANORAMA) : InterfacePtr<IPanorama>();
  IControlView* list = GetWidgetControlView(kQZUINewNoteWidgetID);
  InterfacePtr<IPanelControlData> notes =
      list ? InterfacePtr<IPanelControlData>(list, IID_IPANELCONTROLDATA) : InterfacePtr<IPanelControlData>();
  if (!panorama || !notes) return false;
  const K2Vector<PMString> listed = GetListedNoteIDs();
  IControlView* added = nullptr;
  for (int32 i = 0; i < notes->Length() && i < static_cast<int32>(listed.size()) && !added; ++i)
    if (std::find(listedBefore.begin(), listedBefore.end(), listed[static_cast<size_t>(i)]) == listedBefore.end())
      added = notes->GetWidget(i);
  if (!added) return false;
  // Its place in the pane's content: each frame lies in its parent's.
  PMReal top = 0;
  IControlView* up = added;
  for (; up && up != pane; up = HostWidgets::GetParentWidget(up)) top += up->GetFrame().Top();
  if (up != pane) return true;
  const PMPoint at = panorama->GetScrollPosition();
  const PMReal wanted = QZDetailPaneNotes::ScrollToShow(at.Y(), pane->GetFrame().Height(), top,
                                                       top + added->GetFrame().Height());
  if (wanted != at.Y()) panorama->ScrollTo(PMPoint(at.X(), wanted), kTrue);
  return true;
}

PMPoint CJobsPanelController::GetNoteNodeLeftTop(IPanelControlData& notes) {
  const int32 count = notes.Length();
  return QZDetailPaneNotes::NoteLeftTop(count, count > 0 ? notes.GetWidget(count - 1)->GetFrame() : PMRect());
}

void CJobsPanelController::SetNoteFields(IControlView* noteWidget, const CQZNoteTO& note,
                                         const PMString& authorShown) {
  CQZNoteTO copy(note);
  PMString author = authorShown.IsEmpty() ? copy.GetNoteAuthorUsername() : authorShown;
  // A note the server sent without its date has none to show: the start of
  // 1970 would be a false one.
  PMString date = copy.GetNoteModifiedDate() == 0 ? PMString() : copy.GetModifiedDateAsString();
  PMString text = copy.GetNoteContent();
  PMString noteID = copy.GetNoteID();
  for (PMString* serverText : {&author, &date, &text, &noteID}) serverText->SetTranslatable(kFalse);
  QZUIUtils::SetText(noteWidget, kQZUINoteAuthorWidgetID, author);
  QZUIUtils::SetText(noteWidget, kQZUINoteDateWidgetID, date);
  QZUIUtils::SetText(noteWidget, kQZUINoteTextWidgetID, text);
  QZUIUtils::SetText(noteWidget, kQZUINoteIDWidgetID, noteID);
  InterfacePtr<IPanelControlData> panel(noteWidget, IID_IPANELCONTROLDATA);
  if (panel) {
    // The text spans the note as wide as the list made it, no wider: its
    // lines are counted at that width, and nothing of it lies past the
    // list's edge.
    if (IControlView* textView = panel->FindWidget(kQZUINoteTextWidgetID, kCJobsPanelControllerNotesWholeTree)) {
      const PMReal width = noteWidget->GetFrame().Width() - textView->GetFrame().Left();
      if (width > 1) SetWidgetWidth(textView, width);
    }
    ResizeMultiLineTextWidget(kQZUINoteTextWidgetID, text, *panel);
    ReformatNoteHeaderDetails(*panel, noteWidget->GetFrame());
  }
  // A note not yet saved has no ID and no author: it is the user's own.
  const bool deletable = noteID.IsEmpty() || copy.CanShowDeleteIcon();
  ShowOrHideWidget(FindIn(noteWidget, kQZUINoteDeleteIconWidgetID), deletable ? 1 : 0);
}

void CJobsPanelController::ResizeMultiLineTextWidget(WidgetID widgetID, const PMString& text,
                                                     IPanelControlData& panel) {
  IControlView* widget = panel.FindWidget(widgetID, kCJobsPanelControllerNotesWholeTree);
  if (!widget) return;
  const PMRect frame = widget->GetFrame();
  const int32 oldHeight = int32(frame.Height());
  InterfacePtr<ITextMeasure> measure(widget, IID_ITEXTMEASURE);
  if (!measure) return;
  const InterfaceFontInfo font = QZUIUtils::GetInterfaceFontInfo(widget);
  const int32 lines = measure->CountLines(text, font, int32(frame.Width()));
  const int32 newHeight = QZDetailPaneNotes::TextHeight(QZUIUtils::GetFontHeight(widget, font), lines);
  SetWidgetHeight(widget, newHeight);
  InterfacePtr<IControlView> container(&panel, IID_ICONTROLVIEW);
  if (container) SetWidgetHeight(container.get(), int32(container->GetFrame().Height()) - oldHeight + newHeight);
}

void CJobsPanelController::ReformatNoteHeaderDetails(IPanelControlData& panel, const PMRect& noteFrame) {
  IControlView* author = panel.FindWidget(kQZUINoteAuthorWidgetID, kCJobsPanelControllerNotesWholeTree);
  IControlView* right = panel.FindWidget(kQZUINoteHeaderRightWidgetID, kCJobsPanelControllerNotesWholeTree);
  if (!author || !right) return;
  // The date as wide as its words (the server's long form, "Thursday,
  // January 1, 1970 …", was cut to "Thursday, J…" in a fixed 80 points),
  // leaving the author's name at least a short word's room: a long name
  // gives way first.
  IControlView* date = panel.FindWidget(kQZUINoteDateWidgetID, kCJobsPanelControllerNotesWholeTree);
  IControlView* icon = panel.FindWidget(kQZUINoteDeleteIconWidgetID, kCJobsPanelControllerNotesWholeTree);
  InterfacePtr<ITextControlData> dateText(date, IID_ITEXTCONTROLDATA);
  InterfacePtr<ITextMeasure> measure(date, IID_ITEXTMEASURE);
  constexpr int32 kGap = 2;
  PMReal rightWidth = right->GetFrame().Width();
  PMReal dateWidth = date ? date->GetFrame().Width() : PMReal(0);
  if (date && dateText && measure) {
    const double iconRoom = icon ? icon->GetFrame().Width().GetValue() + kGap : 0.0;
    const double words = measure->MeasureWidth(dateText->GetString(), QZUIUtils::GetInterfaceFontInfo(date)) + 4.0;
    // The author's name keeps the room of its words, up to half the note's
    // width: a short name reads whole beside a long date ("Wednesday,
    // September 30, ..."), and a long one gives way first.
    InterfacePtr<ITextControlData> authorText(author, IID_ITEXTCONTROLDATA);
    const double nameWords =
        authorText ? measure->MeasureWidth(authorText->GetString(), QZUIUtils::GetInterfaceFontInfo(author)) + 4.0
                   : 24.0;
    const double authorRoom = std::min(nameWords, noteFrame.Width().GetValue() / 2.0);
    const double most = std::max(40.0, noteFrame.Width().GetValue() - authorRoom - iconRoom);
    double shown = words;
    // Where the name and the whole date do not both fit, the date drops its
    // weekday ("December 15, 2026 ...") rather than its end: the day and the
    // time still read whole.
    if (words > most) {
      const PMString whole = dateText->GetString();
      const int32 comma = whole.IndexOfString(", ");
      if (comma > 0) {
        PMString shorter = whole.Substring(comma + 2);
        shorter.SetTranslatable(kFalse);
        dateText->SetString(shorter);
        shown = measure->MeasureWidth(shorter, QZUIUtils::GetInterfaceFontInfo(date)) + 4.0;
      }
    }
    dateWidth = PMReal(std::min(shown, most));
    rightWidth = dateWidth + PMReal(iconRoom);
  }
  const PMReal width = noteFrame.Width() - rightWidth;
  if (width <= 1e-8) return;
  if (date && dateWidth != date->GetFrame().Width()) {
    SetWidgetWidth(date, dateWidth);
    if (icon) icon->MoveTo(PMPoint(date->GetFrame().Right() + PMReal(kGap), icon->GetFrame().Top()));
    SetWidgetWidth(right, rightWidth);
  }
  SetWidgetWidth(author, width);
  const PMRect placed = author->GetFrame();
  right->MoveTo(PMPoint(placed.Right(), placed.Top()));
}

void CJobsPanelController::ResizeNoteSection() {
  LogInfo("ResizeNoteSection", PMString());
  ResizePanel(kQZUINewNoteWidgetID, CalculatePanelRect(kQZUINewNoteWidgetID));
  if (IsWidgetVisible(kQZUICollapseNotesWidgetID))
    ResizePanel(kQZUINoteSectionBoxWidgetID, CalculatePanelRect(kQZUINoteSectionBoxWidgetID));
}

void CJobsPanelController::CollapseAndDisableNoteSection() {
  LogInfo("CollapseAndDisableNoteSection", PMString());
  InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
  if (subject) subject->Change(kCollapseAndDisableNotesChange, kPanelChangeProtocol, nullptr);
}

void CJobsPanelController::MoveNotePanel() {
  if (!IsWidgetVisible(kQZUICollapseMetaDataWidgetID)) return;
  ResizePanel(kQZUIMetaDataSectionWidgetID, CalculatePanelRect(kQZUIMetaDataSectionWidgetID));
  IControlView* metadata = GetWidgetControlView(kQZUIMetaDataSectionWidgetID);
  if (metadata) MovePanel(kQZUINoteSectionBoxWidgetID, PMPoint(metadata->GetFrame().Left(), metadata->GetFrame().Bottom()), 0);
}

void CJobsPanelController::ResizePanel(WidgetID widgetID, const PMRect& rect) {
  IControlView* widget = GetWidgetControlView(widgetID);
  if (!widget) return;
  const PMRect frame = widget->GetFrame();
  widget->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), frame.Top() + (rect.Bottom() - rect.Top())));
}

void CJobsPanelController::MovePanel(WidgetID widgetID, const PMPoint& where, int16 relative) {
  IControlView* widget = GetWidgetControlView(widgetID);
  if (!widget) return;
  const PMRect frame = widget->GetFrame();
  widget->MoveTo(relative ? PMPoint(frame.Left() + where.X(), frame.Top() + where.Y()) : where);
}

void CJobsPanelController::MoveWidgetToX(WidgetID widgetID, const PMReal& x) {
  IControlView* widget = GetWidgetControlView(widgetID);
  if (widget) widget->MoveTo(PMPoint(x, widget->GetFrame().Top()));
}

void CJobsPanelController::SetWidgetWidth(IControlView* view, const PMReal& width) {
  if (!view) return;
  const PMRect frame = view->GetFrame();
  view->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Left() + width, frame.Bottom()));
}

void CJobsPanelController::SetWidgetWidth(IControlView* view, int32 width) { SetWidgetWidth(view, PMReal(width)); }

void CJobsPanelController::SetWidgetHeight(IControlView* view, int32 height) {
  if (!view) return;
  const PMRect frame = view->GetFrame();
  view->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), frame.Top() + height));
}

void CJobsPanelController::ShowOrHideWidget(IControlView* view, int16 show) {
  if (view) view->Show(show ? kTrue : kFalse);
}

void CJobsPanelController::ClearPanelWidgets(IPanelControlData* panelData) {
  LogInfo("ClearPanelWidgets", PMString());
  if (panelData) RemoveChildren(*panelData);
}

void CJobsPanelController::NotifyDetailPaneScrollEvent(IControlView* view) {
  InterfacePtr<IPanorama> panorama =
      view ? InterfacePtr<IPanorama>(view, IID_IPANORAMA) : InterfacePtr<IPanorama>();
  InterfacePtr<ISubject> subject =
      panorama ? InterfacePtr<ISubject>(panorama, IID_ISUBJECT) : InterfacePtr<ISubject>();
  if (subject) subject->Change(kPanoramaChangedMessage, IID_IPANORAMA, view);
}

void CJobsPanelController::SetNotes(const K2Vector<CQZJobTO*>& jobs) {
  LogInfo("SetNotes", PMString());
  if (!IsWidgetVisible(kQZUIDetailPaneWidgetID)) return;
  ClearNotes();
  // The notes shown again for the job a note is being written on (after a
  // refresh, a note added or removed, another job's or panel's change) keep
  // that note and its buttons: what a person typed and did not add is never
  // dropped behind their back. Notes of another job, or of several, end it,
  // so no text is added to a job it was not written for.
  IControlView* noteJob = GetWidgetControlView(kQZUINoteJobIDWidgetID);
  const bool sameJob = jobs.size() == 1 && jobs[0] && noteJob && GetTextBoxValue(noteJob) == jobs[0]->GetJobID();
  if (!sameJob) ToggleNoteEditMode(0);
  if (jobs.size() != 1 || !jobs[0]) {
    CollapseAndDisableNoteSection();
    return;
  }
  EnableOrDisableWidget(kQZUIExpandNotesWidgetID, 1);
  EnableOrDisableWidget(kQZUINotesHeaderWidgetID, 1);
  PMString jobID = jobs[0]->GetJobID();
  jobID.SetTranslatable(kFalse);
  QZUIUtils::SetText(this, kQZUINoteJobIDWidgetID, jobID);
  BuildNotes(*jobs[0]);
  ResizeNoteSection();
  // A note the person posted for this job: shown once it is listed. The
  // server's answer lists it a turn later, not in the post itself.
  if (!fNoteAddedToJob.IsEmpty()) {
    if (jobs[0]->GetJobID() != fNoteAddedToJob || ScrollNewNoteIntoView(fNotesBeforeAdd)) {
      fNoteAddedToJob.Clear();
      fNotesBeforeAdd.clear();
    }
  }
}

void CJobsPanelController::ClearStandardMetaData() {
  using namespace qzdetail;
  static const WidgetID kTexts[] = {
      kJobNameWidgetID,     kJobNameMultipleWidgetID,     kProfileWidgetID,       kProfileMultipleWidgetID,
      kAssignedToWidgetID,  kAssignedToMultipleWidgetID,  kJobStatusWidgetID,     kJobStatusMultipleWidgetID,
      kWorkingFileWidgetID, kWorkingFileMultipleWidgetID, kMediaTypeWidgetID,     kMediaTypeMultipleWidgetID,
      kQZUINoteJobIDWidgetID, kFileSizeWidgetID,          kFileSizeMultipleWidgetID, kCheckedOutByWidgetID,
      kCheckedOutByMultipleWidgetID, kSelectedJobIDsWidgetID};
  PMString empty;
  empty.SetTranslatable(kFalse);
  for (WidgetID id : kTexts)
    if (GetWidgetControlView(id)) QZUIUtils::SetText(this, id, empty);
}

void CJobsPanelController::ClearJobsDetailPanel() {
  LogInfo("ClearJobsDetailPanel", PMString());
  ClearStandardMetaData();
  ClearCustomMetaData();
  ClearNotes();
}

void CJobsPanelController::DisableSectionWidgets() {
  LogInfo("DisableSectionWidgets", PMString());
  ResizeCustomMetaDataSection();
  CollapseAndDisableNoteSection();
}
