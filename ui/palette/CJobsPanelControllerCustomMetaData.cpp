// The jobs panel controller's custom metadata rows in the detail pane: one
// row per field common to the selected jobs, sorted by name, each holding
// its value (or the multiple-values text) and, hidden, what later steps need
// to edit and save it: the field ID, its display type, its value type and
// whether it is required.
#include <memory>

#include "IQZJobsModel.h"
#include "CJobsPanelController.h"
#include "CJobsUIUtils.h"
#include "CQZCustomMetaDataFieldTO.h"
#include "CQZJobTO.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsController.h"
#include "IQZUtils.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "QZCustomMetaDataMerge.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"

namespace {
constexpr int32 kCJobsPanelControllerCustomMetaDataWholeTree = 9999;
// A row's height outside edit mode and its pitch when first placed.
constexpr int32 kCJobsPanelControllerCustomMetaDataRowHeight = 18;
// The section's header above its rows.
constexpr int32 kSectionHeader = 21;

// Walked for each row by HideAllCustomMetaDataValueWidgets. The list mixes the two texts shown
// while reading with widgets used for editing.
const WidgetID kValueWidgets[] = {kQZUICMDValueWidgetID,     kQZUICMDMultipleValuesWidgetID, kQZUICMDFileWidgetID,
                                  kQZUICMDTextWidgetID,      kQZUICMDRadioButtonsWidgetID,   kQZUICMDCheckBoxesWidgetID,
                                  kQZUIMetaDataChoiceWidgetID, kQZUICMDDateTimeWidgetID,     kQZUICMDListWidgetID};

// The widgets of a row the palette observer hears, by what they change.
struct ObservedWidget {
  WidgetID widgetID;
  // The interface the observer is attached under. The same widget could be attached under another
  // one too, so the check for an existing attachment names it as well.
  PMIID protocol;
};
// The check boxes are left out because they do not exist yet when a row is built; they are
// attached one by one as they are made. Radio buttons are made late too, but they are heard
// through their cluster, which is part of the row.
const ObservedWidget kObservedWidgets[] = {
    {kQZUICMDDayWidgetID, IID_ITEXTCONTROLDATA}, {kQZUICMDMonthWidgetID, IID_ITEXTCONTROLDATA}, {kQZUICMDYearWidgetID, IID_ITEXTCONTROLDATA},
    {kQZUICMDHourWidgetID, IID_ITEXTCONTROLDATA}, {kQZUICMDMinuteWidgetID, IID_ITEXTCONTROLDATA}, {kQZUICMDPeriodWidgetID, IID_ITEXTCONTROLDATA},
    {kQZUICMDTextWidgetID, IID_ITEXTCONTROLDATA}, {kQZUICMDNumberWidgetID, IID_ITEXTCONTROLDATA},
    {kQZUICMDChooseFileWidgetID, IID_IBOOLEANCONTROLDATA},
    {kQZUIMetaDataChoiceWidgetID, IID_ISTRINGLISTCONTROLDATA}, {kQZUICMDListWidgetID, IID_ISTRINGLISTCONTROLDATA},
    {kQZUICMDRadioButtonsWidgetID, IID_ITRISTATECONTROLDATA},
};

// The key is translated once, here, and the result is then marked so that no widget tries to
// translate the finished text again.
PMString MultipleValuesText() {
  PMString text("0x1aa100kQZUIMultipleValuesKey");
  text.Translate();
  text.SetTranslatable(kFalse);
  return text;
}

PMString CJobsPanelControllerCustomMetaDataNotTranslated(PMString text) {
  text.SetTranslatable(kFalse);
  return text;
}

// Gives one list per job, in the order of the jobs, with no value filtered out. The pointers are
// followed unchecked, so none may be null.
std::vector<QZCustomMetaDataMerge::ValueList> VisibleValues(const std::vector<const CQZJobTO*>& jobs) {
  std::vector<QZCustomMetaDataMerge::ValueList> lists;
  lists.reserve(jobs.size());
  for (const CQZJobTO* job : jobs) lists.push_back(job->GetCustomMetaDataValue().GetCustomMetaData());
  return lists;
}

}  // namespace

// --- the selected jobs' records ---

K2Vector<CQZJobTO*> CJobsPanelController::GetSelectedJobTOs() {
  // The caller owns the records and has to hand them to ReleaseJobs. A job whose details cannot be
  // fetched is left out, so the result may be shorter than the selection and its indexes need not
  // match those of the selected IDs.
  K2Vector<CQZJobTO*> jobs;
  InterfacePtr<IQZJobsController> controller(this, IID_IQZJOBSCONTROLLER);
  if (!controller) return jobs;
  for (const PMString& jobID : GetSelectedJobs(0, 1))
    if (CQZJobTO* job = CJobsUIUtils::FetchJobDetails(jobID, controller.get())) jobs.push_back(job);
  return jobs;
}

// Deletes the records but leaves the pointers in the caller's list, which must not be used
// afterwards. Only records from GetSelectedJobTOs belong here; those borrowed from the model in
// SetMetaData must never be passed. The result is always 0.
int32 CJobsPanelController::ReleaseJobs(const K2Vector<CQZJobTO*>& jobs) {
  for (CQZJobTO* job : jobs) delete job;
  return 0;
}

// Replaces the kept list with copies of the selected jobs as they are now. Because these are
// copies, the fetched records can be released at once.
void CJobsPanelController::SetJobsToEdit() {
  LogInfo("SetJobsToEdit", PMString());
  const K2Vector<CQZJobTO*> records = GetSelectedJobTOs();
  fJobsToEdit.clear();
  for (const CQZJobTO* job : records) fJobsToEdit.push_back(*job);
  ReleaseJobs(records);
}

// --- building and clearing the rows ---

void CJobsPanelController::BuildCustomMetaData(const CQZJobTO& /*job*/, const K2Vector<CQZJobTO>& jobs) {
  // Holds pointers into the caller's vector, so that the jobs are not copied. They are good only
  // for the length of this call.
  std::vector<const CQZJobTO*> records;
  records.reserve(jobs.size());
  for (const CQZJobTO& job : jobs) records.push_back(&job);
  BuildCustomMetaDataOf(records);
}

// Adds a row for each merged field, below whatever rows are there already, so callers run
// ClearCustomMetaData first. The sorted order becomes the row order, and
// PoupulateCustomMetaDataEditWidgets later depends on it to match rows with values.
void CJobsPanelController::BuildCustomMetaDataOf(const std::vector<const CQZJobTO*>& jobs) {
  LogInfo("BuildCustomMetaData", PMString());
  if (jobs.empty()) return;
  std::vector<QZCustomMetaDataMerge::Merged> merged =
      QZCustomMetaDataMerge::Intersect(VisibleValues(jobs), MultipleValuesText());
  QZCustomMetaDataMerge::Sort(merged);
  for (const QZCustomMetaDataMerge::Merged& value : merged) AddCustomMetaDataWidget(value);
}

void CJobsPanelController::ClearCustomMetaData() {
  LogInfo("ClearCustomMetaData", PMString());
  HideAllCustomMetaDataValueWidgets();
  IControlView* container = GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID);
  InterfacePtr<IPanelControlData> rows =
      container ? InterfacePtr<IPanelControlData>(container, IID_IPANELCONTROLDATA) : InterfacePtr<IPanelControlData>();
  if (!rows) return;
  // Goes backwards because each removal renumbers the rows behind it.
  for (int32 i = rows->Length() - 1; i >= 0; --i) rows->RemoveWidget(i, kTrue);
}

// Works on the rows that exist at the moment and leaves their labels and hidden field data alone.
// Rows without panel data and widgets a row does not have are passed over.
void CJobsPanelController::HideAllCustomMetaDataValueWidgets() {
  IControlView* container = GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID);
  InterfacePtr<IPanelControlData> rows =
      container ? InterfacePtr<IPanelControlData>(container, IID_IPANELCONTROLDATA) : InterfacePtr<IPanelControlData>();
  if (!rows) return;
  for (int32 i = 0; i < rows->Length(); ++i) {
    InterfacePtr<IPanelControlData> row(rows->GetWidget(i), IID_IPANELCONTROLDATA);
    if (!row) continue;
    for (WidgetID id : kValueWidgets)
      if (IControlView* widget = row->FindWidget(id, kCJobsPanelControllerCustomMetaDataWholeTree)) widget->Hide();
  }
}

void CJobsPanelController::AddCustomMetaDataWidget(const QZCustomMetaDataMerge::Merged& value) {
  IControlView* container = GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID);
  InterfacePtr<IPanelControlData> rows =
      container ? InterfacePtr<IPanelControlData>(container, IID_IPANELCONTROLDATA) : InterfacePtr<IPanelControlData>();
  if (!rows) return;
  InterfacePtr<IControlView> row(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUICustomMetaDataRowRsrcID));
  if (!row) return;
  SetWidgetWidth(row.get(), container->GetFrame().Width());
  // The count is read before the row is added, so the first row goes to 0 and the third to 36. The
  // rows touch at this stage; the gap of one unit between them comes when they are laid out for
  // editing or resized.
  row->MoveTo(PMPoint(0, kCJobsPanelControllerCustomMetaDataRowHeight * rows->Length()));
  row->Show(kTrue);
  // Filled before the row joins the panel and before its widgets are observed, so the initial
  // texts are not taken for the user's input through that attachment.
  SetCustomMetaDataFields(row.get(), value);
  rows->AddWidget(row.get(), -1, kTrue);
  InterfacePtr<IControlView> panelView(this, IID_ICONTROLVIEW);
  if (panelView) AttachToObserver(panelView.get(), row.get());
}

// Besides the visible label and value, this stores what the edit code reads back from the row
// later. GetCustomMetaDataType with a row reads the type text to pick the editor, so a row that
// skipped this step would have no editor of its own.
void CJobsPanelController::SetCustomMetaDataFields(IControlView* row, const QZCustomMetaDataMerge::Merged& value) {
  const PMString fieldID = value.value.GetCustomMetaDataFieldRef().GetID();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // Without the utilities a default field stands in; the row is still built, with that field's
  // name and nullable setting.
  const CQZCustomMetaDataFieldTO field = utils ? utils->GetCustomMetaDataField(fieldID) : CQZCustomMetaDataFieldTO();
  QZUIUtils::SetText(row, kQZUICMDLabelWidgetID, CJobsPanelControllerCustomMetaDataNotTranslated(field.GetName()));
  InterfacePtr<IPanelControlData> rowData(row, IID_IPANELCONTROLDATA);
  if (rowData) SetCMDFieldValue(rowData.get(), value);
  QZUIUtils::SetText(row, kQZUICMDTypeWidgetID, CJobsPanelControllerCustomMetaDataNotTranslated(GetCustomMetaDataType(fieldID)));
  // The name widget holds the field's ID; the readable name went into the label widget above.
  QZUIUtils::SetText(row, kQZUICMDNameWidgetID, CJobsPanelControllerCustomMetaDataNotTranslated(fieldID));
  // InitializeEditWidgets compares this text with "kTrue" to decide on the asterisk, so both
  // spellings have to stay the same. A nullable field is stored as "kFalse", meaning not required.
  QZUIUtils::SetText(row, kQZUICMDMandatoryWidgetID, CJobsPanelControllerCustomMetaDataNotTranslated(PMString(field.IsNullable() ? "kFalse" : "kTrue")));
  PMString valueType;
  // The enum value is stored as a plain number, so renumbering the value types would change what
  // the rows hold.
  valueType.AppendNumber(int32(value.value.GetValueType()));
  QZUIUtils::SetText(row, kQZUICMDValueTypeWidgetID, CJobsPanelControllerCustomMetaDataNotTranslated(valueType));
}

// Both texts are always written and just one is shown: the value when the jobs agree, the
// multiple-values text when they do not. Leaving edit mode can then choose between them again
// without refilling the row.
void CJobsPanelController::SetCMDFieldValue(IPanelControlData* rowData, const QZCustomMetaDataMerge::Merged& value) {
  InterfacePtr<IControlView> row(rowData, IID_ICONTROLVIEW);
  if (!row) return;
  QZUIUtils::SetText(row.get(), kQZUICMDValueWidgetID, CJobsPanelControllerCustomMetaDataNotTranslated(value.value.GetValueAsString()));
  QZUIUtils::SetText(row.get(), kQZUICMDMultipleValuesWidgetID, MultipleValuesText());
  ShowOrHideWidget(rowData->FindWidget(kQZUICMDValueWidgetID, kCJobsPanelControllerCustomMetaDataWholeTree), value.same ? 1 : 0);
  ShowOrHideWidget(rowData->FindWidget(kQZUICMDMultipleValuesWidgetID, kCJobsPanelControllerCustomMetaDataWholeTree), value.same ? 0 : 1);
}

// Fetches the selected jobs' records on each call, so calling it once per field repeats that work.
// The records are released before the comparison, which needs only the lists gathered from them.
bool16 CJobsPanelController::IsSameCMDValues(const CQZCustomMetaDataValueTO& value) {
  const K2Vector<CQZJobTO*> jobs = GetSelectedJobTOs();
  std::vector<QZCustomMetaDataMerge::ValueList> lists;
  for (const CQZJobTO* job : jobs) lists.push_back(job->GetCustomMetaDataValue().GetCustomMetaData());
  ReleaseJobs(jobs);
  return QZCustomMetaDataMerge::IsSameMetaData(value, lists) ? kTrue : kFalse;
}

// Asks the column info for the display type and gives it as text, ready to be stored in a row.
// Without column info the text is empty, which the overload for rows turns into -1.
PMString CJobsPanelController::GetCustomMetaDataType(const PMString& fieldID) {
  InterfacePtr<IQZJobGridColumnInfo> columns(this, IID_IQZJOBGRIDCOLUMNINFO);
  if (!columns) return PMString();
  PMString type;
  type.AppendNumber(columns->GetCustomMetaDataType(fieldID));
  return type;
}

// Reads back what the other overload produced: a stored "3" gives 3. A missing row, widget or text
// gives -1, which matches no case in the edit code's switches and so ends in their default
// branches.
int32 CJobsPanelController::GetCustomMetaDataType(IPanelControlData* rowData) {
  InterfacePtr<ITextControlData> text(rowData ? rowData->FindWidget(kQZUICMDTypeWidgetID, kCJobsPanelControllerCustomMetaDataWholeTree) : nullptr,
                                      IID_ITEXTCONTROLDATA);
  if (!text || text->GetString().IsEmpty()) return -1;
  return text->GetString().GetAsNumber();
}

void CJobsPanelController::AttachToObserver(IControlView* panelView, IControlView* row) {
  InterfacePtr<IObserver> observer(panelView, IID_IOBSERVER);
  InterfacePtr<IPanelControlData> rowData(row, IID_IPANELCONTROLDATA);
  if (!observer || !rowData) return;
  for (const ObservedWidget& w : kObservedWidgets) {
    IControlView* widget = rowData->FindWidget(w.widgetID, kCJobsPanelControllerCustomMetaDataWholeTree);
    InterfacePtr<ISubject> subject = widget ? InterfacePtr<ISubject>(widget, IID_ISUBJECT) : InterfacePtr<ISubject>();
    // The check makes it harmless to call this again for the same row; a second attachment could
    // have the observer told twice of one change.
    if (subject && !subject->IsAttached(observer.get(), w.protocol)) subject->AttachObserver(observer.get(), w.protocol);
  }
}

// --- sizing ---

void CJobsPanelController::ResizeCustomMetaDataSection() {
  LogInfo("ResizeCustomMetaDataSection", PMString());
  // Measured from the rows' present frames, so they have to be built before this is called.
  const PMRect rows = CalculatePanelRect(kQZUICustomMetaDataRowsWidgetID);
  ResizePanel(kQZUICustomMetaDataRowsWidgetID, rows);
  // While the collapse widget is not showing, only the container's size is brought up to date; its
  // visibility and the note panel's place stay as they are.
  if (!IsWidgetVisible(kQZUICollapseMetaDataWidgetID)) return;
  // An empty container has no height and is hidden. The tiny threshold stands in for comparing a
  // real number with zero.
  ShowOrHideWidget(kQZUICustomMetaDataRowsWidgetID, rows.Height() > 1e-8 ? 1 : 0);
  MoveNotePanel();
}

// Stacks the rows again from the top with one unit between them and returns the height they need,
// header included. While editing each row keeps its own height; otherwise it is forced back to 18.
// With no container to work on, the result is the header alone, 21.
int32 CJobsPanelController::ResizeCustomMetadataWidgets(int16 editing) {
  IControlView* section = GetWidgetControlView(kQZUIMetaDataSectionWidgetID);
  IControlView* container = GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID);
  InterfacePtr<IPanelControlData> rows =
      section && container ? InterfacePtr<IPanelControlData>(container, IID_IPANELCONTROLDATA)
                           : InterfacePtr<IPanelControlData>();
  int32 total = kSectionHeader;
  if (!rows) return total;
  PMReal y = 0;
  for (int32 i = 0; i < rows->Length(); ++i) {
    IControlView* row = rows->GetWidget(i);
    const PMRect frame = row->GetFrame();
    const PMReal height = editing ? frame.Height() : PMReal(kCJobsPanelControllerCustomMetaDataRowHeight);
    row->SetFrame(PMRect(frame.Left(), y, frame.Right(), y + height));
    y += height + 1;
    // Two rows outside edit mode stand at 0 and 19 and give 21 + 19 + 19 = 59.
    total += int32(height) + 1;
  }
  return total;
}

void CJobsPanelController::ResizeCustomMetaDataSection(int16 editing) {
  const int32 total = ResizeCustomMetadataWidgets(editing);
  SetWidgetHeight(GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID), total + 1);
}

void CJobsPanelController::SetCustomMetaData() {
  LogInfo("SetCustomMetaData", PMString());
  const K2Vector<CQZJobTO*> records = GetSelectedJobTOs();
  SetCustomMetaData(records);
  ReleaseJobs(records);
}

// Empties the records it is given, so pass only ones that are the caller's own. They still have to
// be released afterwards, since moving from a record does not delete it. An empty list returns at
// once and leaves the present rows standing.
void CJobsPanelController::SetCustomMetaData(const K2Vector<CQZJobTO*>& records) {
  if (records.empty()) return;
  // The records are the caller's copies and done with after this: moved,
  // not copied again.
  K2Vector<CQZJobTO> jobs;
  jobs.reserve(records.size());
  for (CQZJobTO* job : records) jobs.push_back(std::move(*job));
  ClearCustomMetaData();
  BuildCustomMetaData(jobs[0], jobs);
  ResizeCustomMetaDataSection();
}

void CJobsPanelController::SetMetaData() {
  LogInfo("SetMetaData", PMString());
  // Nothing is read while the pane is hidden, so the details have to be asked for again once it is
  // shown.
  if (!IsWidgetVisible(kQZUIDetailPaneWidgetID)) return;
  if (AnyJobSelected() && IsJobInEditMode()) {
    // The jobs being edited keep their other editors; the media types are
    // read again from the saved jobs. The search waits for the edit.
    BuildMediaTypeListBox(0);
    EnableOrDisableWidget(kQZUISearchBoxWidgetID, 0);
    EnableOrDisableWidget(kQZUIClearSearchWidgetID, 0);
    return;
  }
  // The selection's records as the panel's model holds them, read in place:
  // nothing below changes the model's lists, and a refresh for thousands of
  // selected jobs copies none of them. A job the model does not hold is
  // looked up as before, for the whole selection.
  InterfacePtr<IQZJobsModel> model(this, IID_IQZJOBSMODEL);
  std::vector<const CQZJobTO*> held;
  const K2Vector<PMString> ids = GetSelectedJobs(0, 1);
  held.reserve(ids.size());
  for (const PMString& id : ids) {
    const CQZJobTO* job = model ? model->PeekJob(id) : nullptr;
    // A job the model lacks, or holds without an ID, ends the loop and leaves held shorter than
    // ids. With three jobs selected and the second unknown, held has one entry and the whole
    // selection is fetched instead.
    if (!job || job->GetJobID().IsEmpty()) break;
    held.push_back(job);
  }
  if (held.size() != ids.size()) {
    // The selection's records read once for both.
    const K2Vector<CQZJobTO*> records = GetSelectedJobTOs();
    SetStandardMetaData(records);
    SetCustomMetaData(records);
    ReleaseJobs(records);
    return;
  }
  K2Vector<CQZJobTO*> records;
  // The model still owns these, so they are neither released nor given to SetCustomMetaData, which
  // would move their contents out of the model.
  for (const CQZJobTO* job : held) records.push_back(const_cast<CQZJobTO*>(job));  // read only
  SetStandardMetaData(records);
  // With nothing selected both lists are empty and count as equal, so the code gets here. The
  // standard metadata has been told of the empty selection, while the custom rows are left as they
  // are.
  if (held.empty()) return;
  ClearCustomMetaData();
  BuildCustomMetaDataOf(held);
  ResizeCustomMetaDataSection();
}
