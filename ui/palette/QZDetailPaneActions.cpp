// The detail pane's buttons and editors as the palette observer hears them,
// and QZDetailSave answered from the panel's boss: the controller for the
// widgets and the records, the model's utilities for the server.
#include "QZDetailPaneActions.h"

#include <filesystem>
#include <string>

#include "CJobFileManager.h"
#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "CQZAssignmentDataTO.h"
#include "HostUI.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "IViewListBoxControlData.h"
#include "InterfacePtr.h"
#include "QZDetailPaneIDs.h"
#include "QZDetailSave.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIJobsPaletteObserver.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"

namespace {
using namespace qzdetail;
constexpr int32 kQZDetailPaneActionsWholeTree = 9999;
constexpr WidgetID kNewJobWidgetID{kQZUINewJobWidgetID};
constexpr WidgetID kQZDetailPaneActionsCancelNoteWidgetID{kQZUICancelNoteWidgetID};
constexpr WidgetID kQZDetailPaneActionsAddNoteWidgetID{kQZUIAddNoteWidgetID};
// The preview section's header above its content.
constexpr int32 kPreviewHeaderHeight = 25;

// Asked for anew in each method and released when the pointer leaves its scope. It can be empty,
// so callers test it before use.
InterfacePtr<IJobsPanelController> ControllerOf(IPMUnknown* boss) {
  return InterfacePtr<IJobsPanelController>(boss, IID_IJOBSPANELCONTROLLER);
}

// A missing widget or one without text data reads as an empty text, so callers can pass the result
// of FindWidget straight in.
PMString QZDetailPaneActionsTextOf(IControlView* view) {
  InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
  return text ? text->GetString() : PMString();
}

// Marks file names, paths and numbers as plain data, so that the host does not look them up as
// string keys when it shows them.
PMString QZDetailPaneActionsNotTranslated(PMString text) {
  text.SetTranslatable(kFalse);
  return text;
}

// Supplies QZDetailSave with answers read from the live widgets at the moment of asking; the
// sequence of a save belongs to the base class. It owns neither boss_ nor the text behind
// workingFile_, and both have to outlive it.
class PanelDetailSave : public QZDetailSave {
 public:
  PanelDetailSave(IPMUnknown* boss, std::function<void(bool)> setSavePending, const PMString* workingFile)
      : boss_(boss), setSavePending_(std::move(setSavePending)), workingFile_(workingFile) {}

 protected:
  InterfacePtr<IJobsPanelController> C() const { return ControllerOf(boss_); }
  IControlView* W(WidgetID id) const {
    InterfacePtr<IJobsPanelController> c = C();
    return c ? c->GetWidgetControlView(id) : nullptr;
  }
  // Turns the controller's records into plain copies and hands the records back at once, so
  // nothing in the save holds on to them. Null records are left out, so the result can be shorter
  // than the list.
  static K2Vector<CQZJobTO> Take(InterfacePtr<IJobsPanelController>& c, const K2Vector<CQZJobTO*>& records) {
    K2Vector<CQZJobTO> jobs;
    for (const CQZJobTO* job : records)
      if (job) jobs.push_back(*job);
    c->ReleaseJobs(records);
    return jobs;
  }

  int32 SelectedJobCount() override {
    InterfacePtr<IJobsPanelController> c = C();
    return c ? int32(c->GetSelectedJobs(0, 1).size()) : 0;
  }
  bool IsNameInEditMode() override {
    InterfacePtr<IJobsPanelController> c = C();
    return c && c->IsNameInEditMode();
  }
  bool IsMetaDataInEditMode() override {
    InterfacePtr<IJobsPanelController> c = C();
    return c && c->IsMetaDataInEditMode();
  }
  // A nonzero answer from the question dialog counts as consent.
  bool AskMultipleValuesWarning() override {
    return QZUIUtils::ShowMessageDialog(PMString("0x1aa100kQZUIWarningStringKey"),
                                        PMString("0x1aa100kQZUIMulipleEditWarningMsgKey"), kQZUIQuestionDialogRsrcID) != 0;
  }
  K2Vector<CQZJobTO> EditedJobs() override {
    InterfacePtr<IJobsPanelController> c = C();
    return c ? Take(c, c->GetEditedJobTOs()) : K2Vector<CQZJobTO>();
  }
  K2Vector<CQZJobTO> SelectedJobs() override {
    InterfacePtr<IJobsPanelController> c = C();
    return c ? Take(c, c->GetSelectedJobTOs()) : K2Vector<CQZJobTO>();
  }
  // Unlike the controller's records, which go back through ReleaseJobs, these belong to the
  // caller: the first is copied and then all are deleted. No service, an empty list or a null
  // first record gives no job.
  std::optional<CQZJobTO> LatestJob(const PMString& jobID) override {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!utils) return std::nullopt;
    const K2Vector<CQZJobTO*> records = utils->GetLatestJobTOFromServer(jobID);
    std::optional<CQZJobTO> latest;
    if (!records.empty() && records[0]) latest = *records[0];
    for (CQZJobTO* record : records) delete record;
    return latest;
  }
  bool HasAssigneeEditor() override { return W(kAssigneeWidgetID) != nullptr; }
  PMString ChosenAssignee() override { return QZUIUtils::GetDDSelectedName(W(kAssigneeWidgetID)); }
  PMString AssigneeID(const PMString& name) override {
    InterfacePtr<IJobsPanelController> c = C();
    return c ? c->GetAssignmentData().GetUserID(name) : PMString();
  }
  // A status widget that exists but is hidden counts as not shown, so its leftover choice is not
  // mistaken for the user's.
  bool IsStatusEditorShown() override {
    IControlView* status = W(kStatusWidgetID);
    return status && status->IsVisible();
  }
  PMString ChosenStatus() override { return QZUIUtils::GetDDSelectedName(W(kStatusWidgetID)); }
  PMString TransitionID(const PMString& statusName) override {
    InterfacePtr<IJobsPanelController> c = C();
    return c ? c->GetTransitionID(statusName) : PMString();
  }
  bool NotifyAssignee() override {
    InterfacePtr<ITriStateControlData> box(W(kNotifyAssigneeWidgetID), IID_ITRISTATECONTROLDATA);
    return box && box->GetState() == ITriStateControlData::kSelected;
  }
  // The path counts only while the choose button is visible. The stored text may still hold an
  // earlier choice, and without this test that file would go along with an unrelated save.
  PMString WorkingFile() override {
    IControlView* choose = W(kChooseWorkingFileWidgetID);
    return choose && choose->IsVisible() && workingFile_ ? *workingFile_ : PMString();
  }
  template <class Each>
  void ForEachMediaRow(Each each) {
    // Calls each with a row's name, its check box state now and the text of its state cell, until
    // each returns false. Rows without cells or without a check box are passed over, and a missing
    // list means no calls.
    InterfacePtr<IViewListBoxControlData> list(W(kMediaTypeListWidgetID), IID_IVIEWLISTBOXCONTROLDATA);
    for (int32 i = 0; list && i < list->Length(); ++i) {
      InterfacePtr<IPanelControlData> cells(list->Get(i), IID_IPANELCONTROLDATA);
      if (!cells) continue;
      InterfacePtr<ITriStateControlData> state(cells->FindWidget(kQZUIMediaTypeCheckWidgetID, kQZDetailPaneActionsWholeTree),
                                               IID_ITRISTATECONTROLDATA);
      if (!state) continue;
      if (!each(QZDetailPaneActionsTextOf(cells->FindWidget(kQZUIListRowNameWidgetID, kQZDetailPaneActionsWholeTree)), state->GetState(),
                QZDetailPaneActionsTextOf(cells->FindWidget(kMediaTypeStateWidgetID, kQZDetailPaneActionsWholeTree))))
        return;
    }
  }
  // The state cell holds a check box state as a decimal text, so the present state is written out
  // the same way and the two texts are compared. The callback returns false at the first
  // difference, which ends the walk.
  bool IsMediaTypeModified() override {
    bool modified = false;
    ForEachMediaRow([&modified](const PMString&, int16 now, const PMString& before) {
      PMString nowText;
      nowText.AppendNumber(int32(now));
      modified = nowText != before;
      return !modified;
    });
    return modified;
  }
  // Checked rows are added to every job, cleared ones taken off; a row still
  // mixed leaves each job as it is.
  void MediaTypesWithState(K2Vector<PMString>& checked, K2Vector<PMString>& unchecked) override {
    InterfacePtr<IJobsPanelController> c = C();
    if (!c) return;
    K2Vector<PMString> mixed;
    // The controller is given checked and mixed to fill, so only the cleared rows are gathered
    // below. The mixed names are dropped on purpose; reporting them in either list would change
    // jobs the user left alone.
    c->BuildMediaTypesWithState(checked, mixed);
    ForEachMediaRow([&](const PMString& name, int16 now, const PMString&) {
      if (!name.IsEmpty() && now == ITriStateControlData::kUnselected) unchecked.push_back(name);
      return true;
    });
  }
  bool AnyCustomMetaDataModified() override {
    InterfacePtr<IJobsPanelController> c = C();
    return c && c->IsCMDModified();
  }
  PMString MediaTypeID(const PMString& name) override {
    InterfacePtr<IJobsPanelController> c = C();
    return c ? c->GetSelectedMediaTypeUID(name) : PMString();
  }
  // Reads the rows back into plain data. A row without a type text gets type -1, and a row without
  // a value widget is left out, so positions in the result need not match those in the container.
  std::vector<Row> CustomMetaDataRows() override {
    std::vector<Row> rows;
    InterfacePtr<IJobsPanelController> c = C();
    InterfacePtr<IPanelControlData> container(W(kQZUICustomMetaDataRowsWidgetID), IID_IPANELCONTROLDATA);
    for (int32 i = 0; c && container && i < container->Length(); ++i) {
      IControlView* rowView = container->GetWidget(i);
      InterfacePtr<IPanelControlData> row(rowView, IID_IPANELCONTROLDATA);
      if (!row) continue;
      Row r;
      r.fieldID = c->GetTextControlData(row.get(), kQZUICMDNameWidgetID);
      const PMString type = c->GetTextControlData(row.get(), kQZUICMDTypeWidgetID);
      r.type = type.IsEmpty() ? -1 : std::atoi(type.GetUTF8String().c_str());
      // An otherwise empty value that only carries the row's value type to the controller, which
      // is asked for the matching value widget with it.
      CQZCustomMetaDataValueTO blank;
      const PMString valueType = c->GetTextControlData(row.get(), kQZUICMDValueTypeWidgetID);
      if (!valueType.IsEmpty())
        blank.SetValueType(static_cast<CQZCustomMetaDataValueTO::ValueType>(std::atoi(valueType.GetUTF8String().c_str())));
      IControlView* valueWidget = c->GetCustomMetaDataValueWidget(row.get(), blank);
      if (!valueWidget) continue;
      r.modified = c->IsCMDModified(rowView) != 0;
      // The value is read for modified rows only; in the others r.value stays at its default and
      // must not be taken for the field's content.
      if (r.modified) r.value = c->GetMetaDataEditedValue(valueWidget, r.type);
      rows.push_back(r);
    }
    return rows;
  }
  // The overload with an error code makes an unreadable path answer false where the other would
  // throw. A directory is not a regular file and also answers false. The path text is UTF-8, hence
  // u8path.
  bool FileExists(const PMString& path) override {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::u8path(path.GetUTF8String()), error);
  }
  void SetSavePending(bool pending) override { setSavePending_(pending); }
  bool Save(const CQZMCreateOrUpdateJobData& data, int32 checkInState) override {
    InterfacePtr<IQZJobsController> controller(boss_, IID_IQZJOBSCONTROLLER);
    return CJobsUIUtils::SaveJobDetails(data, controller.get(), checkInState) != 0;
  }
  void ShowErrorMessage() override { CJobsUIUtils::ShowErrorMessage(); }
  void ShowNotReadMessage() override {
    QZUIUtils::ShowMessageDialog(PMString(), PMString("0x1aa100kQZUIJobNotReadForSaveMsgKey"), kQZUIMessageDialogRsrcID);
  }
  void SetJobsToEdit() override {
    if (InterfacePtr<IJobsPanelController> c = C()) c->SetJobsToEdit();
  }
  // Returns whether the name was taken, which lets the save tell a refused name from one that is
  // on its way.
  bool SaveJobName(bool requested) override {
    InterfacePtr<IJobsPanelController> c = C();
    return c && c->SaveJobNameTaken(requested ? 1 : 0);
  }
  void CloseMetaDataEditor() override {
    if (InterfacePtr<IJobsPanelController> c = C()) c->ToggleStandardMetaDataEditMode(0);
  }
  void CloseNameEditor() override {
    if (InterfacePtr<IJobsPanelController> c = C()) c->ToggleNameEditMode(0);
  }

 private:
  IPMUnknown* boss_;
  std::function<void(bool)> setSavePending_;
  const PMString* workingFile_;
};
}  // namespace

// save_ receives the address of the path text and a copy of setSavePending_, so both members must
// be declared ahead of it in the class. The parameter has been moved from by then, which is why
// the member is passed on. Later changes assign through workingFilePath_ and never replace the
// object, so the address stays good.
QZDetailPaneActions::QZDetailPaneActions(IPMUnknown* panelBoss, std::function<void(bool)> setSavePending)
    : boss_(panelBoss),
      setSavePending_(std::move(setSavePending)),
      workingFilePath_(std::make_unique<PMString>()),
      save_(std::make_unique<PanelDetailSave>(panelBoss, setSavePending_, workingFilePath_.get())) {}

QZDetailPaneActions::~QZDetailPaneActions() = default;

PMString QZDetailPaneActions::WorkingFilePath() const { return *workingFilePath_; }

// Routes a widget's message by ID and protocol to the handler of its group. True means the widget
// belongs to the pane, even if its handler then declined to act; false leaves the message to the
// caller.
bool QZDetailPaneActions::HandleWidget(IControlView* widget, PMIID protocol) {
  if (!widget) return false;
  const WidgetID id = widget->GetWidgetID();
  // The protocol alone marks a press. No change message is passed in, so telling a button going
  // down from one coming up is up to the caller.
  const bool pressed = protocol == IID_IBOOLEANCONTROLDATA;
  if (pressed && (id == kEditMetaDataWidgetID || id == kSaveMetaDataWidgetID || id == kCancelMetaDataWidgetID)) {
    HandleStdMetaDataEditControlWidgets(id);
    return true;
  }
  if (pressed && (id == kEditNameWidgetID || id == kSaveNameWidgetID || id == kCancelNameWidgetID)) {
    HandleNameEditControlWidgets(id);
    return true;
  }
  if (pressed && (id == kNewJobWidgetID || id == kQZUIClearSearchWidgetID)) {
    HandleControlBarSelection(id);
    return true;
  }
  if (pressed && (id == kQZUIExpandPreviewsWidgetID || id == kQZUICollapsePreviewsWidgetID || id == kQZUIExpandMetaDataWidgetID ||
                  id == kQZUICollapseMetaDataWidgetID || id == kQZUIExpandNotesWidgetID ||
                  id == kQZUICollapseNotesWidgetID)) {
    HandleJobDetailsSectionWidgets(id);
    return true;
  }
  if (pressed && (id == kQZDetailPaneActionsAddNoteWidgetID || id == kQZDetailPaneActionsCancelNoteWidgetID)) {
    HandleNoteSectionWidgets(id);
    return true;
  }
  if (pressed && id == kChooseWorkingFileWidgetID) {
    HandleChooseButtonFunctionality();
    return true;
  }
  if (pressed && id == kQZUICMDChooseFileWidgetID) {
    HandleCustomMetaDataFileChoose(widget);
    return true;
  }
  // A new assignee changes whether the notify check box applies, so both widgets go to the shared
  // helper.
  if (id == kAssigneeWidgetID && protocol == IID_IDROPDOWNLISTCONTROLLER) {
    InterfacePtr<IJobsPanelController> c = ControllerOf(boss_);
    if (c)
      QZUIUtils::HandleNotifyAssigneeChkBox(c->GetWidgetControlView(kAssigneeWidgetID),
                                            c->GetWidgetControlView(kNotifyAssigneeWidgetID), 0);
    return true;
  }
  // A change of any of the three parts can make the day impossible: going from January to April
  // with day 31 does so without the day being touched.
  if (protocol == IID_ITEXTCONTROLDATA &&
      (id == kQZUICMDDayWidgetID || id == kQZUICMDMonthWidgetID || id == kQZUICMDYearWidgetID)) {
    ValidateAndSetDayValue(widget);
    return true;
  }
  return false;
}

void QZDetailPaneActions::SaveEdit() { save_->SaveEdit(); }

// Captures what the user has typed without saving it: the selected jobs are copied and the
// editor's values applied to the copies. When the editor is closed or nothing is selected, kept is
// left as it came in.
void QZDetailPaneActions::SaveEditState(K2Vector<CQZJobTO>& kept) {
  InterfacePtr<IJobsPanelController> c = ControllerOf(boss_);
  if (!c) return;
  // The visible Cancel button is the sign that the metadata editor is open.
  IControlView* cancel = c->GetWidgetControlView(kCancelMetaDataWidgetID);
  if (!cancel || !cancel->IsVisible()) return;
  const K2Vector<CQZJobTO*> records = c->GetSelectedJobTOs();
  if (!records.empty()) {
    K2Vector<CQZJobTO> copies;
    for (const CQZJobTO* job : records) copies.push_back(*job);
    save_->ApplyEditorValues(copies);
    kept = copies;
  }
  // Runs for an empty list too, so each list fetched above goes back to the controller.
  c->ReleaseJobs(records);
}

void QZDetailPaneActions::HandleStdMetaDataEditControlWidgets(WidgetID widgetID) {
  InterfacePtr<IJobsPanelController> c = ControllerOf(boss_);
  if (!c) return;
  if (widgetID == kCancelMetaDataWidgetID) {
    // The pending mark is withdrawn first, so that a save broadcast arriving later does not act on
    // an editor the user has already cancelled.
    setSavePending_(false);
    // The name editor and the metadata editor share one job lock. It is given up only when the
    // other editor is closed; otherwise cancelling here would unlock a job whose name is still
    // being edited.
    if (!c->IsNameInEditMode()) c->HandleJobLock(0);
    c->ToggleStandardMetaDataEditMode(0);
    c->ValidateJobDetailsPanel();
  } else if (widgetID == kSaveMetaDataWidgetID) {
    // A required field left empty stops the save before anything is sent,
    // and the user is told why the editor stays open.
    if (!c->ValidateCMDFields()) {
      QZUIUtils::ShowMessageDialog(PMString(), PMString("0x1aa100kQZUIRequiredCMDFieldsMsgKey"), kQZUIMessageDialogRsrcID);
      return;
    }
    save_->SaveJobDetails(false);
  } else if (widgetID == kEditMetaDataWidgetID) {
    // The order matters: the lock is asked for last, so a running check-in or missing access
    // rights ends the attempt before a lock has been taken that would need giving back.
    if (c->IsCheckinInProcess() || !c->CheckAccessRightsForEdit() || !c->HandleJobLock(1)) return;
    // The jobs to edit are fixed before the editor opens. The working file of an earlier edit is
    // forgotten here as well, so that it cannot be attached by this edit's save.
    c->SetJobsToEdit();
    c->ToggleStandardMetaDataEditMode(1);
    *workingFilePath_ = PMString();
    CJobsPanelUtils::SetFocus(c->GetWidgetControlView(kAssigneeWidgetID));
  }
}

// Follows the same pattern as the metadata editor: Edit takes the lock and fixes the jobs, Cancel
// undoes both the pending mark and the lock.
void QZDetailPaneActions::HandleNameEditControlWidgets(WidgetID widgetID) {
  InterfacePtr<IJobsPanelController> c = ControllerOf(boss_);
  if (!c) return;
  if (widgetID == kCancelNameWidgetID) {
    setSavePending_(false);
    // The counterpart of the test in the metadata branch: the shared lock stays while the metadata
    // editor is still open.
    if (!c->IsMetaDataInEditMode()) c->HandleJobLock(0);
    c->ToggleNameEditMode(0);
    c->ValidateJobDetailsPanel();
  } else if (widgetID == kSaveNameWidgetID) {
    // Set before the name is sent, so that a broadcast arriving during the call already finds the
    // save marked as pending.
    setSavePending_(true);
    // A refused name sends nothing: no name-saved broadcast is to close the
    // editor, so none may close it later for another save.
    if (!c->SaveJobNameTaken(0)) setSavePending_(false);
  } else if (widgetID == kEditNameWidgetID) {
    if (c->IsCheckinInProcess() || !c->HandleJobLock(1)) return;
    c->SetJobsToEdit();
    c->ToggleNameEditMode(1);
    CJobsPanelUtils::SetFocus(c->GetWidgetControlView(kJobNameEditWidgetID));
  }
}

// Picks the working file for the job being edited. Closing the chooser, or choosing a file that is
// refused, leaves an earlier choice and its displayed name as they were.
void QZDetailPaneActions::HandleChooseButtonFunctionality() {
  std::string path;
  if (!HostUI::ChooseFile(PMString(), &path)) return;
  const PMString chosen(path.c_str(), PMString::kDontTranslateDuringCall);
  // In InCopy an InDesign document is turned down before the general check, so the user gets the
  // specific message.
  if (QZUIUtils::IsIncopyApplication() && CJobFileManager::IsInDesignFile(chosen)) {
    QZUIUtils::ShowMessageDialog(PMString(), PMString("0x1aa100kQZUIInDesignFileErrorKey"), kQZUIMessageDialogRsrcID);
    return;
  }
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // Starts at 0 so that a refusal without a stated reason, or a missing service, passes without a
  // message; a nonzero reason leads to the read-only message below.
  int16 reason = 0;
  if (utils && utils->IsValidWorkFile(chosen, &reason)) {
    *workingFilePath_ = chosen;
    InterfacePtr<IJobsPanelController> c = ControllerOf(boss_);
    // The box shows the file name alone while workingFilePath_ keeps the full path: choosing
    // /jobs/a/cover.indd displays cover.indd. Code that needs the file must use WorkingFilePath,
    // not the box.
    const std::string name = std::filesystem::u8path(path).filename().u8string();
    if (c) c->SetTextBoxValue(c->GetWidgetControlView(kWorkingFilePathWidgetID), QZDetailPaneActionsNotTranslated(PMString(name.c_str())));
  } else if (reason) {
    QZUIUtils::ShowMessageDialog(PMString(), QZUIUtils::GetCannotAttachReadOnlyFileMsg(IDFile(path)),
                                 kQZUIMessageDialogRsrcID);
  }
}

// Here the row's text widget is the only place the choice is kept, so the full path is written
// into it. The working file's path and its IsValidWorkFile check play no part.
void QZDetailPaneActions::HandleCustomMetaDataFileChoose(IControlView* chooseButton) {
  std::string path;
  if (!HostUI::ChooseFile(PMString(), &path)) return;
  const PMString chosen(path.c_str(), PMString::kDontTranslateDuringCall);
  if (QZUIUtils::IsIncopyApplication() && CJobFileManager::IsInDesignFile(chosen)) {
    QZUIUtils::ShowMessageDialog(PMString(), PMString("0x1aa100kQZUIInDesignFileInCMDFieldErrorKey"),
                                 kQZUIMessageDialogRsrcID);
    return;
  }
  // The path text beside the button, in the same row.
  InterfacePtr<IPanelControlData> filePanel(HostWidgets::GetParentWidget(chooseButton), IID_IPANELCONTROLDATA);
  InterfacePtr<ITextControlData> text(filePanel ? filePanel->FindWidget(kQZUICMDFilePathWidgetID, kQZDetailPaneActionsWholeTree) : nullptr,
                                      IID_ITEXTCONTROLDATA);
  if (text) text->SetString(QZDetailPaneActionsNotTranslated(chosen), kTrue, kTrue);
}

// Reads the three parts from the changed widget's parent, so each date row is corrected on its
// own, whichever part changed.
void QZDetailPaneActions::ValidateAndSetDayValue(IControlView* changed) {
  InterfacePtr<IPanelControlData> date(HostWidgets::GetParentWidget(changed), IID_IPANELCONTROLDATA);
  IControlView* dayView = date ? date->FindWidget(kQZUICMDDayWidgetID, kQZDetailPaneActionsWholeTree) : nullptr;
  if (!dayView) return;
  const PMString day = QZDetailPaneActionsTextOf(dayView);
  const PMString month = QZDetailPaneActionsTextOf(date->FindWidget(kQZUICMDMonthWidgetID, kQZDetailPaneActionsWholeTree));
  const PMString year = QZDetailPaneActionsTextOf(date->FindWidget(kQZUICMDYearWidgetID, kQZDetailPaneActionsWholeTree));
  // A date still being filled in is left alone; the check runs once the last part is chosen.
  if (day.IsEmpty() || month.IsEmpty() || year.IsEmpty()) return;
  ValidateAndSetDayValue(std::atoi(day.GetUTF8String().c_str()), std::atoi(month.GetUTF8String().c_str()),
                         std::atoi(year.GetUTF8String().c_str()), dayView);
}

// Pulls a day past the month's end back to the last valid one: 31 April becomes 30, and 30
// February 2023 becomes 28.
void QZDetailPaneActions::ValidateAndSetDayValue(int32 day, int32 month, int32 year, IControlView* dayView) {
  // Values outside these ranges are not corrected. They are no simple overshoot of a month's
  // length, and lowering the day could not make them valid.
  if (year <= 1900 || day < 1 || day > 31 || month < 1 || month > 12) return;
  // A valid date returns without writing. This also ends the matter if setting the day below
  // causes another change message, since the corrected date stops here.
  if (QZUIUtils::IsValidDate(year, month, day)) return;
  int32 valid = day;
  while (valid > 1 && !QZUIUtils::IsValidDate(year, month, valid)) --valid;
  // The countdown stops at 1 without a further test, so the result is checked once more; if day 1
  // is refused too, the field keeps its text.
  if (!QZUIUtils::IsValidDate(year, month, valid)) return;
  PMString text;
  text.AppendNumber(valid);
  InterfacePtr<ITextControlData> data(dayView, IID_ITEXTCONTROLDATA);
  if (data) data->SetString(QZDetailPaneActionsNotTranslated(text), kTrue, kTrue);
}

// --- the toolbar and the pane's sections ---

void QZDetailPaneActions::ClearAndDisableSections() {
  // Does nothing while a job is selected, so it can be called after any selection change without
  // wiping a pane in use.
  InterfacePtr<IJobsPanelController> c = ControllerOf(boss_);
  if (!c || c->AnyJobSelected()) return;
  c->ClearJobsDetailPanel();
  // Follows the clearing, so that the section is sized for the emptied pane and not for the
  // previous job's fields.
  c->ResizeCustomMetaDataSection();
  c->CollapseNoteSection();
  // With no job there are no notes to show, so after folding the section its expand button and
  // header are disabled to keep it folded.
  c->EnableOrDisableWidget(kQZUIExpandNotesWidgetID, 0);
  c->EnableOrDisableWidget(kQZUINotesHeaderWidgetID, 0);
}

// Searching works within a chosen filter. The widgets and the model's search string are reset
// together, so that no search stays in force that the user can no longer see.
void QZDetailPaneActions::EnableOrDisableSearchBox() {
  InterfacePtr<IQZJobsModel> model(boss_, IID_IQZJOBSMODEL);
  InterfacePtr<IJobsPanelController> c = ControllerOf(boss_);
  if (!model || !c) return;
  const PMString filter = model->GetFilterID();
  // Both an empty ID and the text "0" count as no filter.
  const bool hasFilter = !filter.IsEmpty() && filter != PMString("0");
  // With a filter, an open editor merely disables the box; the search text survives and is usable
  // again once editing ends. Only a missing filter clears it.
  c->EnableOrDisableWidget(kQZUISearchBoxWidgetID, hasFilter && !c->IsJobInEditMode());
  if (hasFilter) return;
  c->SetTextBoxValue(c->GetWidgetControlView(kQZUISearchTextWidgetID), PMString());
  c->ShowOrHideWidget(kQZUIClearSearchWidgetID, 0);
  model->SetSearchString(PMString());
}

void QZDetailPaneActions::EnableOrDisableToolBarWidgets() {
  InterfacePtr<IJobsPanelController> c = ControllerOf(boss_);
  if (!c) return;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // Two jobs are enough to tell one from several.
  const K2Vector<PMString> selected = c->GetFirstSelectedJobs(2);
  InterfacePtr<IQZJobsController> controller(boss_, IID_IQZJOBSCONTROLLER);
  const bool loggedIn = utils && utils->IsLoggedIn();
  // Refresh asks the server for the panel's jobs: without a session there
  // is nothing to ask (its tooltip says to log in).
  c->EnableOrDisableWidget(qzpalette::kRefreshPanelWidgetID, loggedIn);
  // Being logged in is enough with nothing selected. With one job selected, the controller must
  // also allow children under it, since the button would then create a child; with two or more it
  // is off.
  bool enable = loggedIn;
  if (enable && !selected.empty())
    enable = selected.size() == 1 && controller && controller->CanHaveNewChildren(selected[0]);
  c->EnableOrDisableWidget(kNewJobWidgetID, enable);
}

void QZDetailPaneActions::HandleControlBarSelection(WidgetID widgetID) {
  InterfacePtr<IJobsPanelController> c = ControllerOf(boss_);
  if (widgetID == kNewJobWidgetID) HandleAddNewJob();
  if (widgetID == kQZUIClearSearchWidgetID && c) CJobsPanelUtils::ClearSearchBox(c);
}

void QZDetailPaneActions::HandleAddNewJob() {
  InterfacePtr<IJobsPanelController> c = ControllerOf(boss_);
  InterfacePtr<IControlView> panel(boss_, IID_ICONTROLVIEW);
  // A false answer about the job being edited stops here, before the dialog opens, so creating a
  // job does not cut across an unfinished edit.
  if (!c || !c->CheckForJobInEditMode()) return;
  const K2Vector<PMString> selected = c->GetSelectedJobs(0, 1);
  // One job selected: a new child of it; else a new job.
  if (selected.size() == 1)
    CJobsUIUtils::OpenJobDetailsDlg(3, panel.get(), PMString(), selected[0], UIDRef(), PMString());
  else
    CJobsUIUtils::OpenJobDetailsDlg(0, panel.get(), PMString(), PMString(), UIDRef(), PMString());
}

// Unfolding is done by methods of this class, which also lay out the sections; folding is left to
// the controller. An ID outside the six cases returns early and causes no scroll notification.
void QZDetailPaneActions::HandleJobDetailsSectionWidgets(WidgetID widgetID) {
  InterfacePtr<IJobsPanelController> c = ControllerOf(boss_);
  if (!c) return;
  switch (widgetID) {
    case kQZUIExpandPreviewsWidgetID: ExpandPreviewSection(); break;
    case kQZUICollapsePreviewsWidgetID: c->CollapsePreviewSection(); break;
    case kQZUIExpandMetaDataWidgetID: ExpandStandardMetaDataSection(); break;
    case kQZUICollapseMetaDataWidgetID: c->CollapseStandardMetaDataSection(); break;
    case kQZUIExpandNotesWidgetID: ExpandNoteSection(); break;
    case kQZUICollapseNotesWidgetID: c->CollapseNoteSection(); break;
    default: return;
  }
  // Comes after the switch because the pane's height has changed only by then, and the scroll
  // widget has to follow the new extent.
  c->NotifyDetailPaneScrollEvent(c->GetWidgetControlView(kQZUIDetailPaneScrollWidgetID));
}

namespace {
// Keeps the widget's origin and width; the height is the rectangle's.
void ResizeTo(IControlView* view, PMReal height) {
  // Callers pass widgets straight from a lookup, so a missing one is simply passed over.
  if (!view) return;
  const PMRect frame = view->GetFrame();
  view->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), frame.Top() + height));
}
}  // namespace

void QZDetailPaneActions::ExpandPreviewSection() {
  InterfacePtr<IJobsPanelController> c = ControllerOf(boss_);
  if (!c) return;
  // Measured first, since the content's height determines both the section's new size and how far
  // the sections beneath it move.
  const PMRect content = c->CalculatePanelRect(kQZUIPreviewAreaWidgetID);
  c->ShowOrHideWidget(kQZUIExpandPreviewsWidgetID, 0);
  c->ShowOrHideWidget(kQZUICollapsePreviewsWidgetID, 1);
  c->ShowOrHideWidget(kQZUIPreviewAreaWidgetID, 1);
  const PMReal grown = content.Bottom() - content.Top();
  // With content 180 high the section becomes 25 + 180 = 205, while the sections below move by 180
  // only: the header's 25 was already taken up when folded.
  ResizeTo(c->GetWidgetControlView(kQZUIPreviewSectionWidgetID), kPreviewHeaderHeight + grown);
  c->MovePanel(kQZUIMetaDataSectionWidgetID, grown);
  c->MovePanel(kQZUINoteSectionBoxWidgetID, grown);
  // Asked for after the area has been shown and given its size, so the previews are refreshed for
  // a visible area.
  c->NotifyRefreshPreviews();
}

// Unlike the preview section, this one shows its content before measuring, so that the height
// includes both the standard fields and the custom rows.
void QZDetailPaneActions::ExpandStandardMetaDataSection() {
  InterfacePtr<IJobsPanelController> c = ControllerOf(boss_);
  if (!c) return;
  c->ShowOrHideWidget(kQZUICustomMetaDataRowsWidgetID, 1);
  c->ShowOrHideWidget(kQZUIStdMetaDataFieldsWidgetID, 1);
  const PMRect rect = c->CalculatePanelRect(kQZUIMetaDataSectionWidgetID);
  c->ShowOrHideWidget(kQZUIExpandMetaDataWidgetID, 0);
  c->ShowOrHideWidget(kQZUICollapseMetaDataWidgetID, 1);
  IControlView* section = c->GetWidgetControlView(kQZUIMetaDataSectionWidgetID);
  ResizeTo(section, rect.Bottom() - rect.Top());
  IControlView* notes = c->GetWidgetControlView(kQZUINoteSectionBoxWidgetID);
  // The notes are placed at the section's new bottom edge and not shifted by a difference, so they
  // line up whatever their position was. The frame has to be read after ResizeTo for this.
  if (section && notes) notes->MoveTo(PMPoint(section->GetFrame().Left(), section->GetFrame().Bottom()));
  c->ManageEditControlWidgets(1);
}

// Shows the note widgets, settles the editor's mode and then sizes the box. No other section is
// moved, in contrast to the two methods above.
void QZDetailPaneActions::ExpandNoteSection() {
  InterfacePtr<IJobsPanelController> c = ControllerOf(boss_);
  if (!c) return;
  c->ShowOrHideWidget(kQZUIExpandNotesWidgetID, 0);
  c->ShowOrHideWidget(kQZUICollapseNotesWidgetID, 1);
  c->ShowOrHideWidget(kQZUINotesContentWidgetID, 1);
  c->ShowOrHideWidget(kQZUINewNoteWidgetID, 1);
  c->ShowOrHideWidget(kQZUINoteEditWidgetID, 1);
  // A note written before the section was folded shows its buttons again.
  PMString written = c->GetTextBoxValue(c->GetWidgetControlView(kQZUINoteEditWidgetID));
  // A note of nothing but blanks counts as unwritten and does not bring the buttons back.
  written.StripWhiteSpace();
  c->ToggleNoteEditMode(written.IsEmpty() ? 0 : 1);
  // Measured after ToggleNoteEditMode, because whether the note's buttons are shown affects the
  // space the section needs.
  const PMRect rect = c->CalculatePanelRect(kQZUINoteSectionBoxWidgetID);
  ResizeTo(c->GetWidgetControlView(kQZUINoteSectionBoxWidgetID), rect.Bottom() - rect.Top());
}

void QZDetailPaneActions::HandleNoteSectionWidgets(WidgetID widgetID) {
  InterfacePtr<IJobsPanelController> c = ControllerOf(boss_);
  if (!c) return;
  if (widgetID == kQZDetailPaneActionsAddNoteWidgetID) {
    c->AddNoteToJob();
  } else if (widgetID == kQZDetailPaneActionsCancelNoteWidgetID) {
    // Emptied, its buttons hidden and the notes moved up to the editor.
    c->ToggleNoteEditMode(0);
  }
}

// Passes the custom field definitions to the job grid's column info so that they can be offered as
// columns. Without the service or the column info the grid's columns stay as they are.
void QZDetailPaneActions::LoadCustomMetadata() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZJobGridColumnInfo> columns(boss_, IID_IQZJOBGRIDCOLUMNINFO);
  if (!utils || !columns) return;
  columns->AddCustomMetaDataColumnInfo(utils->GetCustomMetaDataFields(2));
}

