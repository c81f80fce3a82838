// The detail pane's job name and standard fields for the selection (one
// value, or the multiple-values text where the jobs disagree), saving a new
// name with its checks and the server's refusal reported, the unsaved-edit
// question, and adding a note.
#include "CJobsPanelController.h"
#include "CQZMXmlUtils.h"

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "CQZJobTO.h"
#include "IPanelControlData.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "ITextControlData.h"
#include "QZDetailPaneIDs.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"

using namespace qzdetail;

namespace {
constexpr int32 kErrOutOfStorage = 5002;
constexpr int32 kErrJobExists = 5006;
// The question of job details being edited.
constexpr int32 kUnsavedDetailsDialogRsrcID = kQZUIConfirmationDialogRsrcID;

PMString CJobsPanelControllerNameAndNotesNotTranslated(PMString text) {
  text.SetTranslatable(kFalse);
  return text;
}
}  // namespace

bool16 CJobsPanelController::IsJobDetailsVisible() {
  IControlView* pane = GetWidgetControlView(kQZUIDetailPaneWidgetID);
  IControlView* content = GetJobsDetailPanelCV();
  return pane && content && pane->IsVisible() && content->IsVisible() ? kTrue : kFalse;
}

void CJobsPanelController::SetJobName() {
  LogInfo("SetJobName", PMString());
  if (!IsJobDetailsVisible()) return;
  const K2Vector<CQZJobTO*> jobs = GetSelectedJobTOs();
  if (!jobs.empty())
    SetMetaDataValue(kJobNameWidgetID, kJobNameMultipleWidgetID, jobs[0]->GetJobName(),
                     CJobsPanelUtils::IsSameJob(jobs[0]->GetJobName(), jobs));
  ReleaseJobs(jobs);
}

bool16 CJobsPanelController::IsSameFileSize(int64 size, const K2Vector<CQZJobTO*>& jobs) {
  for (const CQZJobTO* job : jobs)
    if (job->GetUITrueFileSize() != size) return kFalse;
  return kTrue;
}

bool16 CJobsPanelController::IsSameCheckedOutBy(const PMString& name, const K2Vector<CQZJobTO*>& jobs) {
  for (const CQZJobTO* job : jobs)
    if (job->GetCheckedOutByUserName() != name) return kFalse;
  return kTrue;
}

void CJobsPanelController::SetStandardMetaData() {
  const K2Vector<CQZJobTO*> jobs = GetSelectedJobTOs();
  SetStandardMetaData(jobs);
  ReleaseJobs(jobs);
}

void CJobsPanelController::SetStandardMetaData(const K2Vector<CQZJobTO*>& jobs) {
  LogInfo("SetStandardMetaData", PMString());
  if (jobs.empty()) return;
  CQZJobTO& first = *jobs[0];
  SetMetaDataValue(kJobNameWidgetID, kJobNameMultipleWidgetID, first.GetJobName(),
                   CJobsPanelUtils::IsSameJob(first.GetJobName(), jobs));
  SetMetaDataValue(kProfileWidgetID, kProfileMultipleWidgetID, first.GetProfileName(),
                   CJobsPanelUtils::IsSameProfile(first.GetProfileName(), jobs));
  SetMetaDataValue(kAssignedToWidgetID, kAssignedToMultipleWidgetID, first.GetAssigneeName(),
                   CJobsPanelUtils::IsSameAssignee(first.GetAssigneeName(), jobs));
  SetMetaDataValue(kJobStatusWidgetID, kJobStatusMultipleWidgetID, first.GetStatusName(),
                   CJobsPanelUtils::IsSameStatus(first.GetStatusName(), jobs));
  PMString file;
  if (!first.CanShowWorkFile()) {
    file = PMString("0x1aa100kHtmlEditFileMessageKey");
    file.Translate();
  } else if (!first.IsContainerOnly()) {
    file = first.GetUITrueFileName();
  }
  SetMetaDataValue(kWorkingFileWidgetID, kWorkingFileMultipleWidgetID, file,
                   CJobsPanelUtils::IsSameWorkingFile(first.GetUITrueFileName(), jobs));
  const PMString size = first.IsContainerOnly() || !first.GetUITrueFileName().IsEmpty()
                            ? QZUIUtils::GetDisplayfileSize(first.GetUITrueFileSize())
                            : PMString();
  SetMetaDataValue(kFileSizeWidgetID, kFileSizeMultipleWidgetID, size, IsSameFileSize(first.GetUITrueFileSize(), jobs));
  SetMetaDataValue(kMediaTypeWidgetID, kMediaTypeMultipleWidgetID, first.GetMediaTypeValues(),
                   CJobsPanelUtils::IsSameMediaType(first.GetMediaTypeValues(), jobs));
  SetMetaDataValue(kCheckedOutByWidgetID, kCheckedOutByMultipleWidgetID, first.GetCheckedOutByUserName(),
                   IsSameCheckedOutBy(first.GetCheckedOutByUserName(), jobs));
  ResizeMetaDataSection();
}

void CJobsPanelController::SetMetaDataDuringAutoAttach(const K2Vector<CQZJobTO>& jobs) {
  LogInfo("SetMetaDataDuringAutoAttach", PMString());
  if (!IsJobDetailsVisible()) return;
  if (!AnyJobSelected() || !IsJobInEditMode()) {
    const K2Vector<CQZJobTO*> records = GetSelectedJobTOs();
    SetStandardMetaData(records);
    SetCustomMetaData(records);
    ReleaseJobs(records);
    return;
  }
  // The editors the kept jobs fill anew: the media types and the lists; the
  // others stay as the user left them. The search waits for the edit.
  if (!jobs.empty()) {
    K2Vector<CQZJobTO*> copies;
    for (const CQZJobTO& job : jobs) copies.push_back(new CQZJobTO(job));
    FillMediaTypeListBox(copies);
    RepopulateCMDListBoxFields(copies);
    ReleaseJobs(copies);
  }
  EnableOrDisableSearchBox(1);
}

void CJobsPanelController::RepopulateCMDListBoxFields(const K2Vector<CQZJobTO*>& jobs) {
  IControlView* section = GetWidgetControlView(kQZUIMetaDataSectionWidgetID);
  InterfacePtr<IPanelControlData> rows(GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID), IID_IPANELCONTROLDATA);
  if (!section || !rows) return;
  std::vector<QZCustomMetaDataMerge::ValueList> lists;
  for (const CQZJobTO* job : jobs) lists.push_back(job->GetCustomMetaDataValue().GetCustomMetaData());
  PMString multiple("0x1aa100kQZUIMultipleValuesKey");
  multiple.Translate();
  std::vector<QZCustomMetaDataMerge::Merged> merged = QZCustomMetaDataMerge::Intersect(lists, CJobsPanelControllerNameAndNotesNotTranslated(multiple));
  QZCustomMetaDataMerge::Sort(merged);
  for (int32 i = 0; i < rows->Length() && size_t(i) < merged.size(); ++i)
    RepopulateCMDListBox(rows->GetWidget(i), merged[i]);
}

void CJobsPanelController::RepopulateCMDListBox(IControlView* row, const QZCustomMetaDataMerge::Merged& merged) {
  InterfacePtr<IPanelControlData> rowData(row, IID_IPANELCONTROLDATA);
  if (!rowData) return;
  const PMString fieldID = merged.value.GetCustomMetaDataFieldRef().GetID();
  const PMString type = GetCustomMetaDataType(fieldID);
  if (type != PMString("99")) return;
  InterfacePtr<IQZJobGridColumnInfo> columns(this, IID_IQZJOBGRIDCOLUMNINFO);
  const K2Vector<PMString> allowed = columns ? columns->GetCustomMetaDataValueList(fieldID) : K2Vector<PMString>();
  InitializeCustomMetaDataEditWidgets(99, merged.value, allowed, row, merged.same ? kTrue : kFalse);
}

// --- saving a new name ---

bool16 CJobsPanelController::IsValidJobName(const CQZJobTO& job) {
  InterfacePtr<IQZJobsModel> model(this, IID_IQZJOBSMODEL);
  IControlView* box = GetWidgetControlView(kJobNameEditWidgetID);
  if (!model || !box) return kFalse;
  PMString name = GetTextBoxValue(box);
  name.StripWhiteSpace();
  name.SetTranslatable(kFalse);
  if (name.IsEmpty()) return kFalse;
  // A "/" is refused with its own message.
  if (QZUIUtils::ValidateJobName(name)) return kFalse;
  const int32 count = model->GetJobCountByName(name);
  const int32 renamed = job.GetJobName() != name ? 1 : 0;
  if (count - 1 + renamed > 0) {
    PMString message("0x1aa100kQZUIJobNameExistMessageKey");
    message.Translate();
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils) utils->ShowAlert(PMString(), CJobsPanelControllerNameAndNotesNotTranslated(message), kQZUIMessageDialogRsrcID);
    return kFalse;
  }
  return kTrue;
}

void CJobsPanelController::SaveJobName(int16 requested) { SaveJobNameTaken(requested); }

bool16 CJobsPanelController::SaveJobNameTaken(int16 requested) {
  LogInfo("SaveJobName", PMString());
  InterfacePtr<IQZJobsController> controller(this, IID_IQZJOBSCONTROLLER);
  const K2Vector<CQZJobTO*> edited = GetEditedJobTOs();
  if (edited.empty() || !controller) {
    ReleaseJobs(edited);
    return kFalse;
  }
  if (!IsValidJobName(*edited[0])) {
    CJobsPanelUtils::SetFocus(GetWidgetControlView(kJobNameEditWidgetID));
    ReleaseJobs(edited);
    return kFalse;
  }
  if (edited.size() != 1 || !IsWidgetVisible(kJobNameEditWidgetID)) {
    ReleaseJobs(edited);
    return kFalse;
  }
  PMString name = GetTextBoxValue(GetWidgetControlView(kJobNameEditWidgetID));
  name.StripWhiteSpace();
  edited[0]->SetJobName(CJobsPanelControllerNameAndNotesNotTranslated(name));
  const int32 state = requested ? 0 : IsMetaDataInEditMode() ? 1 : 2;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // A reply of an earlier operation must not pass for this save's.
  if (utils) utils->ClearServerResponseData(IID_IQZSERVERERRORRESPONSEDATA);
  // The answer says whether the rename went through; a refusal is reported
  // whatever its reply holds, error code or not.
  const bool16 saved = CJobsUIUtils::SaveJobName(edited[0], controller.get(), state);
  ReleaseJobs(edited);
  if (!saved) {
    HandleErrorStatus();
    return kFalse;
  }
  SetJobsToEdit();
  return kTrue;
}

void CJobsPanelController::HandleErrorStatus() {
  LogInfo("HandleErrorStatus", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  const int32 code = utils->GetServerErrorCode(IID_IQZSERVERERRORRESPONSEDATA);
  PMString message = CJobsPanelControllerNameAndNotesNotTranslated(utils->GetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA));
  if (message.IsEmpty()) {
    message = PMString("0x1aa100kUndefinedMessageKey");
    message.Translate();
    if (code > 0) message.AppendNumber(code);
    message.SetTranslatable(kFalse);
  }
  utils->ShowAlert(PMString(), message, kQZUIMessageDialogRsrcID);
  if (code == kErrOutOfStorage) CJobsPanelUtils::SetFocus(GetWidgetControlView(kChooseWorkingFileWidgetID));
  if (code == kErrJobExists) CJobsPanelUtils::SetFocus(GetWidgetControlView(kJobNameEditWidgetID));
  utils->ClearServerResponseData(IID_IQZSERVERERRORRESPONSEDATA);
}

// --- unsaved edits ---

bool16 CJobsPanelController::CheckForJobInEditMode() {
  LogInfo("CheckForJobInEditMode", PMString());
  if (!IsJobInEditMode() && !IsNoteInEditMode()) return kTrue;
  if (!QZUIUtils::ShowMessageDialog(PMString(), PMString("0x1aa100kQZUIUnsavedChangesAlertMsgkey"),
                                    kUnsavedDetailsDialogRsrcID))
    return kFalse;
  ToggleFromEditMode();
  ToggleNoteEditMode(0);
  return kTrue;
}

// --- notes ---

void CJobsPanelController::ToggleNoteEditMode(int16 on) {
  ShowOrHideWidget(kQZUICancelNoteWidgetID, on);
  ShowOrHideWidget(kQZUIAddNoteWidgetID, on);
  if (!on) SetTextBoxValue(GetWidgetControlView(kQZUINoteEditWidgetID), PMString());
  PlaceNoteList();
}

void CJobsPanelController::PlaceNoteList() {
  // The notes start right below what stands above them: the new note's
  // buttons while it is being written, else its editor. Left where the
  // hidden buttons were, the list had an empty band above it that a person
  // reads as something missing.
  IControlView* list = GetWidgetControlView(kQZUINewNoteWidgetID);
  IControlView* editor = GetWidgetControlView(kQZUINoteEditWidgetID);
  IControlView* add = GetWidgetControlView(kQZUIAddNoteWidgetID);
  if (!list || !editor) return;
  constexpr int32 kGapBelow = 4;
  const PMReal above = add && add->IsVisible() ? add->GetFrame().Bottom() : editor->GetFrame().Bottom();
  if (list->GetFrame().Top() == above + kGapBelow) return;
  list->MoveTo(PMPoint(list->GetFrame().Left(), above + kGapBelow));
  ResizeNoteSection();
}

void CJobsPanelController::AddNoteToJob() {
  LogInfo("AddNoteToJob", PMString());
  const K2Vector<PMString> selected = GetSelectedJobs(0, 1);
  if (selected.size() != 1) return;
  InterfacePtr<IQZJobsController> controller(this, IID_IQZJOBSCONTROLLER);
  // The note taken is listed when the server's answer is told about: the
  // person who wrote it sees it there, though the list lies below the part
  // of the pane shown (SetNotes scrolls to it). A note refused is listed
  // nowhere.
  fNoteAddedToJob = selected[0];
  fNotesBeforeAdd = GetListedNoteIDs();
  const PMString reply =
      CJobsUIUtils::AddNoteToJob(GetTextBoxValue(GetWidgetControlView(kQZUINoteEditWidgetID)), selected[0], controller);
  if (!CQZMXmlUtils::IsSuccess(reply)) {
    fNoteAddedToJob.Clear();
    fNotesBeforeAdd.clear();
    return;
  }
  // The note is the server's now: its text leaves the box at once. The
  // model tells the panels of the changed job before it tells of the notes,
  // and the selection handling that runs first would take text still in
  // the box for a note being left unsaved and select the note's job again
  // by its bare ID: for a job listed twice (at the top of My Jobs and
  // inside its collapsed folder) that is the other listing, the row lost
  // its selection and the new note was never listed.
  ToggleNoteEditMode(0);
}
