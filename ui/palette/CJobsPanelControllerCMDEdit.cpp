// The custom metadata rows' edit widgets: the widget a row edits its value
// in, filled from the field's allowed values and the current text, and the
// edited value read back as the text the server stores. Generated check
// boxes are found as the children of their own row's box panel, never by
// widget ID: the IDs they are given run into the row's fixed widgets once a
// field has enough allowed values.
#include "CJobsPanelController.h"
#include "CQZJobTO.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZUICMDValidation.h"
#include "IQZUtils.h"
#include "QZServices.h"
#include "CQZCustomMetaDataValueTO.h"
#include "HostWidgets.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "QZCMDValueText.h"
#include "QZDetailPaneIDs.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"

namespace {
// Passed with each FindWidget call below, for the row's own widgets as well as for the path box
// inside the file panel.
constexpr int32 kCJobsPanelControllerCMDEditWholeTree = 9999;
// Distance between the tops of two check boxes. Three boxes stand at 0, 19 and 38, and their row
// becomes 57 high.
constexpr int32 kCheckBoxPitch = 19;
// Radio buttons start one unit lower than check boxes: three stand at 1, 19 and 37, in a cluster
// 54 high.
constexpr int32 kRadioButtonPitch = 18;
// The height a row goes back to when editing ends, whatever its editor had stretched it to.
constexpr int32 kRowHeight = 18;
// The narrowest the detail pane may be while its fields are edited.
constexpr int32 kEditPaneWidth = 460;

// A widget without the text interface reads as empty text, so a caller cannot tell it from a
// widget that is blank.
PMString EditTextOf(IPMUnknown* widget) {
  InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
  return text ? text->GetString() : PMString();
}

// Field values and labels are data, not string keys, so they are marked before they reach a
// widget. The text is taken by value, which leaves the caller's string and its own translatable
// mark alone.
PMString NotTranslated(PMString text) {
  text.SetTranslatable(kFalse);
  return text;
}
}  // namespace

// Chooses by the display type that SetCustomMetaDataFields stored as text in the row. The value
// matters for type 2 alone, where it decides between the number and the text box. A row with no
// stored type gives -1 and, like an unknown type, ends up with the read-only value widget. The
// result can be null if the row lacks the widget.
IControlView* CJobsPanelController::GetCustomMetaDataValueWidget(IPanelControlData* rowData,
                                                                 const CQZCustomMetaDataValueTO& value) {
  if (!rowData) return nullptr;
  WidgetID widgetID = kQZUICMDValueWidgetID;
  switch (GetCustomMetaDataType(rowData)) {
    case 0: widgetID = kQZUIMetaDataChoiceWidgetID; break;
    case 1: widgetID = kQZUICMDCheckBoxesWidgetID; break;
    case 2:
      // Doubles and longs are edited in the number box and every other value type in the text box.
      // The filling step for type 2 asks this method again with the same value, so both land on
      // the same box.
      widgetID = value.GetValueType() == CQZCustomMetaDataValueTO::kCMDDouble ||
                         value.GetValueType() == CQZCustomMetaDataValueTO::kCMDLong
                     ? kQZUICMDNumberWidgetID
                     : kQZUICMDTextWidgetID;
      break;
    case 3: widgetID = kQZUICMDRadioButtonsWidgetID; break;
    case 4: widgetID = kQZUICMDDateTimeWidgetID; break;
    case 5: widgetID = kQZUICMDFileWidgetID; break;
    case 99: widgetID = kQZUICMDListWidgetID; break;
    default: break;
  }
  return rowData->FindWidget(widgetID, kCJobsPanelControllerCMDEditWholeTree);
}

PMString CJobsPanelController::GetTextBoxValue(IControlView* view) { return view ? EditTextOf(view) : PMString(); }

void CJobsPanelController::SetTextBoxValue(IControlView* view, const PMString& text) {
  InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
  if (data) data->SetString(NotTranslated(text), kTrue, kTrue);
}

// The type numbers are those of GetCustomMetaDataValueWidget and
// InitializeCustomMetaDataEditWidgets, and the three switches have to agree: a type added only
// there would be read here as a plain text box. Type 2 takes the default branch on purpose, since
// its number and text boxes are both read as text.
PMString CJobsPanelController::GetMetaDataEditedValue(IControlView* valueView, int32 type) {
  switch (type) {
    case 0: return GetSelectedDropDownValue(valueView);
    case 1: return GetSelectedChecBoxValues(valueView);
    case 3: return GetSelectedRadioButtonValue(valueView);
    case 4: return GetDateValue(valueView);
    case 5: return GetFileValue(valueView);
    case 99: return GetSelectedListValues(valueView);
    default: return GetTextBoxValue(valueView);
  }
}

// --- entering and leaving edit mode ---

void CJobsPanelController::ToggleCustomMetaDataWidget(int16 editOn) {
  // Done before the selection is looked at, so the value widgets are hidden even when no job is
  // selected and the method returns early.
  HideAllCustomMetaDataValueWidgets();
  // These records belong to this method and are deleted by ReleaseJobs at the end. The early
  // return below has nothing to release because the list is empty there.
  const K2Vector<CQZJobTO*> records = GetSelectedJobTOs();
  if (records.empty()) return;
  std::vector<QZCustomMetaDataMerge::ValueList> lists;
  for (const CQZJobTO* job : records) lists.push_back(job->GetCustomMetaDataValue().GetCustomMetaData());
  PMString multiple("0x1aa100kQZUIMultipleValuesKey");
  multiple.Translate();
  multiple.SetTranslatable(kFalse);
  std::vector<QZCustomMetaDataMerge::Merged> merged = QZCustomMetaDataMerge::Intersect(lists, multiple);
  // The rows were built from a list merged and sorted in the same way, and they are matched to
  // this one by position alone. Another order here would put one field's value into another
  // field's editor.
  QZCustomMetaDataMerge::Sort(merged);
  if (!merged.empty()) PoupulateCustomMetaDataEditWidgets(merged, editOn, CanEditMetadata(records));
  ReleaseJobs(records);
}

// One job whose status forbids editing is enough to refuse the whole selection. Null jobs and jobs
// without a status are passed over, so a list made up only of those gives kTrue, even when the
// utilities are not available. Once a job does have a status, lacking utilities mean kFalse.
bool16 CJobsPanelController::CanEditMetadata(const K2Vector<CQZJobTO*>& jobs) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  for (const CQZJobTO* job : jobs) {
    const PMString statusID = job ? job->GetStatusTORefID() : PMString();
    if (statusID.IsEmpty()) continue;
    if (!utils || !utils->CanEditMetadata(statusID)) return kFalse;
  }
  return kTrue;
}

// Takes row i together with merged[i] and stops at the shorter of the two lists. Nothing checks
// that the field ID stored in the row is that of the value, so the rows must have been built for
// the same selection.
void CJobsPanelController::PoupulateCustomMetaDataEditWidgets(const std::vector<QZCustomMetaDataMerge::Merged>& merged,
                                                              int16 editOn, bool16 canEdit) {
  IControlView* container = GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID);
  InterfacePtr<IPanelControlData> rows =
      container ? InterfacePtr<IPanelControlData>(container, IID_IPANELCONTROLDATA) : InterfacePtr<IPanelControlData>();
  if (!rows) return;
  PMPoint at(0, 0);
  for (int32 i = 0; i < rows->Length() && size_t(i) < merged.size(); ++i) {
    IControlView* row = rows->GetWidget(i);
    row->MoveTo(at);
    InitializeEditWidgets(row, merged[i], editOn, canEdit);
    // Worked out only after the row is initialized, because that step sets the row's height. A row
    // 18 high at 0 puts the next at 19; if that one holds three check boxes it ends at 76 and the
    // one after starts at 77.
    at = PMPoint(row->GetFrame().Left(), row->GetFrame().Bottom() + 1);
  }
  // By now this is one unit below the last row, or 0 if no row was laid out, so the container ends
  // just under its rows.
  SetWidgetHeight(container, int32(at.Y()));
  if (editOn) ResizeDetailPanel();
}

// Switches one row between reading and editing. The value widget follows editOn, while the plain
// value and the multiple-values text are shown only outside edit mode, and then just the one that
// fits merged.same. In edit mode the editor is filled first and then read back as the starting
// text.
void CJobsPanelController::InitializeEditWidgets(IControlView* row, const QZCustomMetaDataMerge::Merged& merged,
                                                 int16 editOn, bool16 canEdit) {
  InterfacePtr<IPanelControlData> rowData(row, IID_IPANELCONTROLDATA);
  if (!rowData) return;
  IControlView* valueWidget = GetCustomMetaDataValueWidget(rowData.get(), merged.value);
  ShowOrHideWidget(valueWidget, editOn);
  // Has to come after the call that shows or hides valueWidget. For an unknown type both are the
  // same widget, and in the other order a row being read would lose its value.
  ShowOrHideWidget(rowData->FindWidget(kQZUICMDValueWidgetID, kCJobsPanelControllerCMDEditWholeTree), !editOn && merged.same ? 1 : 0);
  ShowOrHideWidget(rowData->FindWidget(kQZUICMDMultipleValuesWidgetID, kCJobsPanelControllerCMDEditWholeTree), !editOn && !merged.same ? 1 : 0);
  const int32 type = GetCustomMetaDataType(rowData.get());
  const PMString fieldID = merged.value.GetCustomMetaDataFieldRef().GetID();
  InterfacePtr<IQZJobGridColumnInfo> columns(this, IID_IQZJOBGRIDCOLUMNINFO);
  const K2Vector<PMString> allowed = columns ? columns->GetCustomMetaDataValueList(fieldID) : K2Vector<PMString>();
  // Required fields show their asterisk while edited.
  if (EditTextOf(rowData->FindWidget(kQZUICMDMandatoryWidgetID, kCJobsPanelControllerCMDEditWholeTree)) == PMString("kTrue"))
    ShowOrHideWidget(rowData->FindWidget(kQZUICMDAsteriskWidgetID, kCJobsPanelControllerCMDEditWholeTree), editOn);
  // Leaving edit mode ends here: the editor keeps its contents unseen, and the start text is not
  // written again until the next time editing begins.
  if (!editOn) {
    SetWidgetHeight(row, kRowHeight);
    return;
  }
  InitializeCustomMetaDataEditWidgets(type, merged.value, allowed, row, merged.same ? kTrue : kFalse);
  // Jobs whose status forbids editing still show the filled editor, only disabled.
  if (valueWidget) valueWidget->Enable(canEdit);
  // What the editor reads back as filled: a save sends the row only when the
  // user changed that.
  SetTextBoxValue(rowData->FindWidget(qzdetail::kCMDEditStartWidgetID, kCJobsPanelControllerCMDEditWholeTree),
                  valueWidget ? GetMetaDataEditedValue(valueWidget, type) : PMString());
}

// Fills the editor for one display type. When the jobs disagree, same is false and the text,
// number and file boxes are not written at all. The drop-down, check boxes and radio buttons still
// get their allowed values then, but with no value chosen for the user.
void CJobsPanelController::InitializeCustomMetaDataEditWidgets(int32 type, const CQZCustomMetaDataValueTO& value,
                                                               const K2Vector<PMString>& allowed, IControlView* row,
                                                               bool16 same) {
  InterfacePtr<IPanelControlData> rowData(row, IID_IPANELCONTROLDATA);
  if (!rowData) return;
  const PMString current = value.GetValueAsString();
  switch (type) {
    case 0:
      InitializeCustomMetaDataDDValues(rowData->FindWidget(kQZUIMetaDataChoiceWidgetID, kCJobsPanelControllerCMDEditWholeTree), allowed, current,
                                       same);
      break;
    case 1: PopulateCustomMetaDataCheckBoxes(row, allowed, current, same); break;
    case 2:
      if (same) SetTextBoxValue(GetCustomMetaDataValueWidget(rowData.get(), value), current);
      break;
    case 3: PopulateCustomMetaDataRadioButtons(row, allowed, current, same); break;
    case 4: InitializeCustomMetaDataDateEditField(value, row, same); break;
    case 99: InitializeCustomMetaDataListBoxValues(row, allowed, current, same); break;
    case 5:
      if (same) {
        IControlView* file = rowData->FindWidget(kQZUICMDFileWidgetID, kCJobsPanelControllerCMDEditWholeTree);
        InterfacePtr<IPanelControlData> filePanel(file, IID_IPANELCONTROLDATA);
        IControlView* path = filePanel ? filePanel->FindWidget(kQZUICMDFilePathWidgetID, kCJobsPanelControllerCMDEditWholeTree) : nullptr;
        // The text goes into the path box inside the file panel or, if there is none, into the
        // file widget itself. GetFileValue reads with the same fallback, so the two have to be
        // changed together.
        SetTextBoxValue(path ? path : file, current);
      }
      break;
    default:
      if (same) SetTextBoxValue(rowData->FindWidget(kQZUICMDTextWidgetID, kCJobsPanelControllerCMDEditWholeTree), current);
      break;
  }
}

// Only ever widens. A pane 400 wide in a panel 900 wide becomes 460 in a panel of 960, so the room
// comes from the panel growing and not from the pane's neighbour. Nothing here narrows it again
// when editing ends.
void CJobsPanelController::ResizeDetailPanel() {
  IControlView* pane = GetWidgetControlView(kQZUIDetailPaneWidgetID);
  InterfacePtr<IControlView> panel(this, IID_ICONTROLVIEW);
  // The small tolerance keeps a width that misses the minimum by mere rounding from causing a
  // resize.
  if (!pane || !panel || pane->GetFrame().Width() >= kEditPaneWidth - 0.00000001) return;
  // Must be taken before the pane is resized; afterwards the difference would be zero and the
  // panel would stay too narrow.
  const PMReal grow = kEditPaneWidth - pane->GetFrame().Width();
  SetWidgetWidth(pane, PMReal(kEditPaneWidth));
  SetWidgetWidth(panel.get(), panel->GetFrame().Width() + grow);
}

// --- drop-downs ---

void CJobsPanelController::InitializeCustomMetaDataDDValues(IControlView* dropDown, const K2Vector<PMString>& allowed,
                                                            const PMString& current, bool16 same) {
  InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
  InterfacePtr<IDropDownListController> choice(dropDown, IID_IDROPDOWNLISTCONTROLLER);
  if (!list || !choice) return;
  // The widget is filled again each time editing starts, so the old entries have to go first or
  // the allowed values would pile up.
  list->Clear(kFalse, kFalse);
  for (const PMString& value : allowed) list->AddString(NotTranslated(value), IStringListControlData::kEnd, kFalse, kFalse);
  // An empty stored value is no choice: it selects nothing, like values the
  // jobs disagree on.
  if (!same || current.IsEmpty()) {
    choice->Select(-1, kTrue, kFalse);
    return;
  }
  const int32 index = list->GetIndex(current);
  // A stored value that is not among the allowed ones selects the first entry. The start text is
  // read back after this, so that choice does not count as a change made by the user.
  choice->Select(index < 0 ? 0 : index, kTrue, kFalse);
}

PMString CJobsPanelController::GetSelectedDropDownValue(IControlView* dropDown) {
  InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
  InterfacePtr<IDropDownListController> choice(dropDown, IID_IDROPDOWNLISTCONTROLLER);
  if (!list || !choice) return PMString();
  const int32 index = choice->GetSelected();
  // The index is -1 when nothing is selected, and it can lie past the end when an empty list was
  // told to select entry 0. Both read as empty text.
  return index >= 0 && index < list->Length() ? NotTranslated(list->GetString(index)) : PMString();
}

// --- check boxes ---

void CJobsPanelController::PopulateCustomMetaDataCheckBoxes(IControlView* row, const K2Vector<PMString>& allowed,
                                                            const PMString& current, bool16 same) {
  InterfacePtr<IPanelControlData> rowData(row, IID_IPANELCONTROLDATA);
  IControlView* boxes = rowData ? rowData->FindWidget(kQZUICMDCheckBoxesWidgetID, kCJobsPanelControllerCMDEditWholeTree) : nullptr;
  InterfacePtr<IPanelControlData> panel(boxes, IID_IPANELCONTROLDATA);
  if (!panel) return;
  // Removed from the end, because taking out a widget moves the later ones down and a forward loop
  // would skip some.
  for (int32 i = panel->Length() - 1; i >= 0; --i) panel->RemoveWidget(i, kTrue);
  // Indexed with the same i as allowed below, so it has to hold a flag for each allowed value.
  const std::vector<bool> selected = QZCMDValueText::SelectedValues(allowed, current);
  InterfacePtr<IObserver> observer(this, IID_IOBSERVER);
  for (size_t i = 0; i < allowed.size(); ++i) {
    InterfacePtr<IControlView> box(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUICMDCheckBoxRsrcID));
    InterfacePtr<ITextControlData> label(box.get(), IID_ITEXTCONTROLDATA);
    InterfacePtr<ITriStateControlData> state(box.get(), IID_ITRISTATECONTROLDATA);
    // A box that cannot be made ends the loop, and the remaining values get none. The heights
    // below are taken from the panel's real count and so still fit.
    if (!box || !label || !state) break;
    box->SetWidgetID(kQZUICMD_CheckBoxFirstWidgetID + int32(i));
    label->SetString(NotTranslated(allowed[i]), kFalse, kFalse);
    // Mixed stands for jobs that disagree. GetSelectedChecBoxValues counts selected boxes only, so
    // a row left untouched in this state reads as empty text.
    state->SetState(!same ? ITriStateControlData::kMixed
                          : selected[i] ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected,
                    kFalse, kFalse);
    // The count is taken before the box is added and is therefore its index: with two boxes in
    // place the third goes to 38.
    box->MoveTo(PMPoint(0, kCheckBoxPitch * panel->Length()));
    box->Show(kTrue);
    panel->AddWidget(box.get(), -1, kTrue);
    InterfacePtr<ISubject> subject(box.get(), IID_ISUBJECT);
    // The boxes are new on each fill, so each one is attached here. The other editors come with
    // the row and are attached once, in AttachToObserver.
    if (observer && subject) subject->AttachObserver(observer.get(), IID_ITRISTATECONTROLDATA);
  }
  SetWidgetHeight(boxes, kCheckBoxPitch * panel->Length());
  SetWidgetHeight(row, kCheckBoxPitch * panel->Length());
}

// Joins the labels of the selected boxes with commas, in the order of the allowed values: with A,
// B and C offered and A and C checked the result is "A,C". None checked gives empty text.
PMString CJobsPanelController::GetSelectedChecBoxValues(IControlView* boxes) {
  InterfacePtr<IPanelControlData> panel(boxes, IID_IPANELCONTROLDATA);
  PMString joined;
  if (!panel) return joined;
  // Kept apart from the text itself, because a selected box may have an empty label. Testing
  // joined for emptiness would then lose a comma: an empty label followed by B has to give ",B".
  bool first = true;
  for (int32 i = 0; i < panel->Length(); ++i) {
    InterfacePtr<ITriStateControlData> state(panel->GetWidget(i), IID_ITRISTATECONTROLDATA);
    if (!state) break;
    if (state->GetState() != ITriStateControlData::kSelected) continue;
    if (!first) joined.Append(PMString(","));
    joined.Append(EditTextOf(panel->GetWidget(i)));
    first = false;
  }
  return NotTranslated(joined);
}

// --- radio buttons ---

void CJobsPanelController::PopulateCustomMetaDataRadioButtons(IControlView* row, const K2Vector<PMString>& allowed,
                                                              const PMString& current, bool16 same) {
  InterfacePtr<IPanelControlData> rowData(row, IID_IPANELCONTROLDATA);
  IControlView* cluster = rowData ? rowData->FindWidget(kQZUICMDRadioButtonsWidgetID, kCJobsPanelControllerCMDEditWholeTree) : nullptr;
  InterfacePtr<IPanelControlData> panel(cluster, IID_IPANELCONTROLDATA);
  if (!panel) return;
  // Last to first, so that the indexes still to be visited stay valid while buttons are taken out.
  for (int32 i = panel->Length() - 1; i >= 0; --i) panel->RemoveWidget(i, kTrue);
  for (size_t i = 0; i < allowed.size(); ++i) {
    InterfacePtr<IControlView> button(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUICMDRadioButtonRsrcID));
    InterfacePtr<ITextControlData> label(button.get(), IID_ITEXTCONTROLDATA);
    InterfacePtr<ITriStateControlData> state(button.get(), IID_ITRISTATECONTROLDATA);
    if (!button || !label || !state) break;
    button->SetWidgetID(kQZUICMD_RadioButtonFirstWidgetID + int32(i));
    label->SetString(NotTranslated(allowed[i]), kFalse, kFalse);
    // The extra unit shifts each button down within its slot; the heights set below do not count
    // it.
    button->MoveTo(PMPoint(0, kRadioButtonPitch * panel->Length() + 1));
    button->Show(kTrue);
    panel->AddWidget(button.get(), -1, kTrue);
    // Only an exact match is selected. A stored value outside the allowed ones leaves the whole
    // cluster unselected, unlike the drop-down, which turns to its first entry.
    if (same && allowed[i] == current) state->SetState(ITriStateControlData::kSelected, kFalse, kFalse);
  }
  SetWidgetHeight(cluster, kRadioButtonPitch * panel->Length());
  SetWidgetHeight(row, kRadioButtonPitch * panel->Length());
}

// Returns the label of the first selected button, or empty text when none is selected. A child
// without a state is stepped over here, whereas the check boxes' reader stops at one.
PMString CJobsPanelController::GetSelectedRadioButtonValue(IControlView* cluster) {
  InterfacePtr<IPanelControlData> panel(cluster, IID_IPANELCONTROLDATA);
  if (!panel) return PMString();
  for (int32 i = 0; i < panel->Length(); ++i) {
    InterfacePtr<ITriStateControlData> state(panel->GetWidget(i), IID_ITRISTATECONTROLDATA);
    if (state && state->GetState() == ITriStateControlData::kSelected) return NotTranslated(EditTextOf(panel->GetWidget(i)));
  }
  return PMString();
}

// --- files ---

PMString CJobsPanelController::GetFileValue(IControlView* filePanel) {
  // Reads the path box inside the panel and falls back to the widget's own text, mirroring how
  // type 5 is filled.
  InterfacePtr<IPanelControlData> panel(filePanel, IID_IPANELCONTROLDATA);
  IControlView* path = panel ? panel->FindWidget(kQZUICMDFilePathWidgetID, kCJobsPanelControllerCMDEditWholeTree) : nullptr;
  return path ? EditTextOf(path) : GetTextBoxValue(filePanel);
}
