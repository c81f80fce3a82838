// The jobs panel controller's detail-pane layout (collapsing its sections,
// moving and sizing panels, the notes list, the splitter's lower bound, the
// preview strip's width and badge, magnifying the preview under a point) and
// the panel preferences: loading them, the column header, the sort and its
// indicator, and the detail pane's stored state. The numbers are
// QZDetailPaneSections'.
#include "CJobsPanelController.h"

#include "IColumnHeaderData.h"
#include "IPanelControlData.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZUtils.h"
#include "ISplitterPanelControlData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "QZDetailPaneLayout.h"
#include "QZDetailPaneSections.h"
#include "QZServices.h"
#include "QZUIColumnHeaderIDs.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIPanelHeader.h"

namespace {
constexpr int32 kCJobsPanelControllerLayoutWholeTree = 9999;
// The preview section and its strip.
// The notes section.

PMRect Collapsed(const PMRect& frame) {
  return PMRect(frame.Left(), frame.Top(), frame.Right(), frame.Top() + QZDetailPaneSections::kCollapsedHeight);
}
}  // namespace

// --- sections ---

void CJobsPanelController::CollapsePreviewSection() {
  const PMReal delta = -CalculatePanelRect(kQZUIPreviewAreaWidgetID).Height();
  ShowOrHideWidget(kQZUIExpandPreviewsWidgetID, 1);
  ShowOrHideWidget(kQZUICollapsePreviewsWidgetID, 0);
  ShowOrHideWidget(kQZUIPreviewAreaWidgetID, 0);
  if (IControlView* section = GetWidgetControlView(kQZUIPreviewSectionWidgetID))
    ResizePanel(kQZUIPreviewSectionWidgetID, Collapsed(section->GetFrame()));
  MovePanel(kQZUIMetaDataSectionWidgetID, delta);
  MovePanel(kQZUINoteSectionBoxWidgetID, delta);
}

void CJobsPanelController::CollapseStandardMetaDataSection() {
  ShowOrHideWidget(kQZUIExpandMetaDataWidgetID, 1);
  ShowOrHideWidget(kQZUICollapseMetaDataWidgetID, 0);
  ShowOrHideWidget(kQZUICustomMetaDataRowsWidgetID, 0);
  ShowOrHideWidget(kQZUIStdMetaDataFieldsWidgetID, 0);
  if (IControlView* section = GetWidgetControlView(kQZUIMetaDataSectionWidgetID)) {
    ResizePanel(kQZUIMetaDataSectionWidgetID, Collapsed(section->GetFrame()));
    const PMRect frame = section->GetFrame();
    if (IControlView* notes = GetWidgetControlView(kQZUINoteSectionBoxWidgetID))
      notes->MoveTo(PMPoint(frame.Left(), frame.Bottom()));
  }
  // A collapsed section shows no editors: any edit of its fields ends here.
  HandleJobLock(0);
  ToggleStandardMetaDataEditMode(0);
  ManageEditControlWidgets(0);
}

void CJobsPanelController::CollapseNoteSection() {
  ShowOrHideWidget(kQZUIExpandNotesWidgetID, 1);
  ShowOrHideWidget(kQZUICollapseNotesWidgetID, 0);
  ShowOrHideWidget(kQZUINotesContentWidgetID, 0);
  ShowOrHideWidget(kQZUINewNoteWidgetID, 0);
  // The new note's editor and its buttons lie below the section's header:
  // shown in a folded section they would hang below its bottom. A note
  // being written keeps its text and comes back with the section.
  ShowOrHideWidget(kQZUINoteEditWidgetID, 0);
  ShowOrHideWidget(kQZUICancelNoteWidgetID, 0);
  ShowOrHideWidget(kQZUIAddNoteWidgetID, 0);
  if (IControlView* section = GetWidgetControlView(kQZUINoteSectionBoxWidgetID))
    ResizePanel(kQZUINoteSectionBoxWidgetID, Collapsed(section->GetFrame()));
}

void CJobsPanelController::CollapseAllSection() {
  if (IsWidgetVisible(kQZUICollapsePreviewsWidgetID)) CollapsePreviewSection();
  if (IsWidgetVisible(kQZUICollapseMetaDataWidgetID)) CollapseStandardMetaDataSection();
  if (IsWidgetVisible(kQZUICollapseNotesWidgetID)) CollapseNoteSection();
}

void CJobsPanelController::MovePanel(WidgetID widgetID, const PMReal& delta) {
  IControlView* widget = GetWidgetControlView(widgetID);
  if (!widget) return;
  const PMRect frame = widget->GetFrame();
  widget->SetFrame(PMRect(frame.Left(), frame.Top() + delta, frame.Right(), frame.Bottom() + delta), kTrue);
}

void CJobsPanelController::ResizeJobsPanel(const PMReal& width, const PMReal& height) {
  InterfacePtr<IControlView> panel(this, IID_ICONTROLVIEW);
  if (!panel) return;
  const PMRect frame = panel->GetFrame();
  panel->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Left() + width, frame.Top() + height), kTrue);
}

// --- after a resize: the notes list and the splitter ---

void CJobsPanelController::HandlePanelResizeAction() {
  ResizeNotesList();
  ConstrainSplitter();
  // The header follows the tree's width: its last column takes the room.
  QZUIPanelHeader::ShareFreeWidth(this);
}

void CJobsPanelController::ResizeNotesList() {
  IControlView* list = GetWidgetControlView(kQZUINewNoteWidgetID);
  InterfacePtr<IPanelControlData> notes =
      list ? InterfacePtr<IPanelControlData>(list, IID_IPANELCONTROLDATA) : InterfacePtr<IPanelControlData>();
  if (!notes) return;
  const PMRect listFrame = list->GetFrame();
  PMReal top = 0;
  for (int32 i = 0; i < notes->Length(); ++i) {
    IControlView* note = notes->GetWidget(i);
    note->MoveTo(PMPoint(0, top));
    InterfacePtr<IPanelControlData> parts(note, IID_IPANELCONTROLDATA);
    if (parts) {
      IControlView* textView = parts->FindWidget(kQZUINoteTextWidgetID, kCJobsPanelControllerLayoutWholeTree);
      InterfacePtr<ITextControlData> text =
          textView ? InterfacePtr<ITextControlData>(textView, IID_ITEXTCONTROLDATA) : InterfacePtr<ITextControlData>();
      if (text) ResizeMultiLineTextWidget(kQZUINoteTextWidgetID, text->GetString(), *parts);
      ReformatNoteHeaderDetails(*parts, listFrame);
    }
    top = note->GetFrame().Bottom() + QZDetailPaneSections::kNoteGap;
  }
  ResizeNoteSection();
}

void CJobsPanelController::ConstrainSplitter() {
  IControlView* splitterView = GetWidgetControlView(kQZUIDetailSplitterWidgetID);
  if (!splitterView) return;
  InterfacePtr<ISplitterPanelControlData> splitter(splitterView, IID_ISPLITTERPANELCONTROLDATA);
  InterfacePtr<ISplitterControl> control(splitterView, IID_ISPLITTERCONTROL);
  if (!splitter || !control || !splitter->GetOrientation()) return;
  const PMReal position = splitter->GetSplitterPosition();
  const PMReal constrained = QZDetailPaneSections::ConstrainedSplitterPosition(CalculateDetailPaneWidth(), position);
  if (constrained == position) return;
  control->SetSplitterPosition(static_cast<int32>(static_cast<double>(constrained)));
  control->Layout(kTrue, kFalse);
}

// --- preferences, the column header and sorting ---

void CJobsPanelController::ProcessLoadPreferences() {
  InterfacePtr<IQZJobGridColumnInfo> info(this, IID_IQZJOBGRIDCOLUMNINFO);
  if (info) info->ProcessPreferences();
  HandleAfterLoad();
}

// The stored sort is applied as stored: column and direction alike. (Sorting
// ascending here whatever was stored would turn a descending panel round at
// every load, and store that.)
void CJobsPanelController::HandleAfterLoad() {
  InterfacePtr<IQZJobsModel> model(this, IID_IQZJOBSMODEL);
  if (!model) return;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) {
    const int32 order = utils->GetSortOrder(model.get());
    SetSortDirection(utils->GetSortColumn(model.get()),
                     order == 1 ? IQZJobsModel::kSortDescending : IQZJobsModel::kSortAscending);
  }
  CollapseAllSection();
  ShowOrHideDetailPanel();
  ResizeJobsPanel(QZDetailPaneSections::kDefaultPanelWidth, QZDetailPaneSections::kDefaultPanelHeight);
  InitializeHeaderRow();
}

void CJobsPanelController::InitializeHeaderRow() {
  LogInfo("InitializeHeaderRow", PMString());
  InterfacePtr<IQZJobGridColumnInfo> info(this, IID_IQZJOBGRIDCOLUMNINFO);
  InterfacePtr<ISubject> subject = info ? InterfacePtr<ISubject>(info.get(), IID_ISUBJECT) : InterfacePtr<ISubject>();
  if (subject) subject->Change(kQZUIHeaderRowChange, IID_IQZJOBGRIDCOLUMNINFO, nullptr);
}

void CJobsPanelController::RemoveCustomMetaData() {
  InterfacePtr<IQZJobGridColumnInfo> info(this, IID_IQZJOBGRIDCOLUMNINFO);
  if (info) info->RemoveCustomMetaData();
  InitializeHeaderRow();
}

CQZColumnInfo CJobsPanelController::GetNthVisibleColumnHeaderData(int32 index) {
  InterfacePtr<IQZJobGridColumnInfo> info(this, IID_IQZJOBGRIDCOLUMNINFO);
  return info ? info->GetNthVisibleColumnHeaderData(index) : CQZColumnInfo();
}

int32 CJobsPanelController::GetVisibleSortColumnIndex(IQZJobsModel* model) {
  InterfacePtr<IQZJobGridColumnInfo> info =
      model ? InterfacePtr<IQZJobGridColumnInfo>(model, IID_IQZJOBGRIDCOLUMNINFO) : InterfacePtr<IQZJobGridColumnInfo>();
  return info ? info->GetVisibleSortColumnIndex() : -1;
}

void CJobsPanelController::SetSortOrder() {
  IControlView* header = GetWidgetControlView(kQZUIColumnHeaderWidgetID);
  InterfacePtr<IColumnHeaderData> indicator =
      header ? InterfacePtr<IColumnHeaderData>(header, IID_ICOLUMNHEADERDATA) : InterfacePtr<IColumnHeaderData>();
  if (!indicator) return;
  InterfacePtr<IQZJobsModel> model(this, IID_IQZJOBSMODEL);
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const int32 order = utils && model ? utils->GetSortOrder(model.get()) : 0;
  indicator->SetSortIndicator(GetVisibleSortColumnIndex(model.get()), order == 1 ? kTrue : kFalse);
  // The rows follow the arrow: a layout loaded after the list was sorted (a
  // log-in, a restart, a filter's own layout) may sort otherwise.
  if (!utils || !model) return;
  const PMString column = utils->GetSortColumn(model.get());
  if (model->GetSortColumn() != column || model->GetSortDirection() != order) model->SetSortDirection(column, order);
}

// --- the detail pane's stored state ---

void CJobsPanelController::RestoreDetailPanelState() {
  if (GetDetailPanelState() != 1) return;
  InterfacePtr<IControlView> panel(this, IID_ICONTROLVIEW);
  if (!panel) return;
  const PMRect frame = panel->GetFrame();
  ShowOrHideDetailPanel();
  panel->SetFrame(frame, kTrue);
  IControlView* splitterView = GetWidgetControlView(kQZUIDetailSplitterWidgetID);
  InterfacePtr<ISplitterControl> control =
      splitterView ? InterfacePtr<ISplitterControl>(splitterView, IID_ISPLITTERCONTROL) : InterfacePtr<ISplitterControl>();
  if (!control) return;
  // Along the axis the pane shows on: below the tree where its palette had
  // no room beside it, whatever the stored orientation.
  InterfacePtr<ISplitterPanelControlData> splitter(splitterView, IID_ISPLITTERPANELCONTROLDATA);
  const int32 orientation = splitter ? (splitter->GetOrientation() ? 1 : 0) : GetDetailPanelOrientation();
  control->SetSplitterPosition(QZDetailPaneSections::RestoredSplitterPosition(splitterView->GetFrame(), orientation));
  control->Layout(kTrue, kFalse);
}

void CJobsPanelController::HideJobsDetailPanel() {
  LogInfo("HideJobsDetailPanel", PMString());
  // The stored state stays: the pane comes back with the next restore.
  InterfacePtr<IControlView> panel(this, IID_ICONTROLVIEW);
  IControlView* splitterView = GetWidgetControlView(kQZUIDetailSplitterWidgetID);
  if (!panel || !splitterView) return;
  InterfacePtr<ISplitterPanelControlData> splitter(splitterView, IID_ISPLITTERPANELCONTROLDATA);
  InterfacePtr<ISplitterControl> control(splitterView, IID_ISPLITTERCONTROL);
  if (!splitter || !control) return;
  // Hidden along the axis it shows on (below where there was no room beside).
  QZDetailPaneLayout(*panel, *splitterView, *splitter, *control, GetWidgetControlView(kQZUIDetailPaneWidgetID),
                     splitter->GetOrientation() ? 1 : 0)
      .Hide();
  control->Layout(kTrue, kFalse);
}
