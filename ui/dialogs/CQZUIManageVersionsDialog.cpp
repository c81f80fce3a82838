// The manage-versions dialog: one row per saved version of the panel's
// selected job, in the server's order. OK restores the job to the version
// of the selected row, the view button opens that version read-only. The
// version is the selected row's own: two versions may share a name, and
// the one the user picked is the one viewed.
#include <memory>

#include "QZCloseDialogWatch.h"
#include "CDialogObserver.h"
#include "CGenericJobDialogController.h"
#include "CJobFileManager.h"
#include "CJobsPanelUtils.h"
#include "CQZNoteTO.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IListBoxController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "IQZViewVersionData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "IViewListBoxControlData.h"
#include "QZJobDialogOwner.h"
#include "QZJobDialogRules.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"
#include "WidgetIDs.h"

namespace {

void EnableWidget(IControlView* view, bool enable) {
  if (!view) return;
  if (enable)
    view->Enable();
  else
    view->Disable();
}

// -1 stands for "no row": it is also the answer when the widget has no list controller, so callers
// test for row >= 0 before using it.
int32 SelectedRow(IControlView* listBox) {
  InterfacePtr<IListBoxController> selection(listBox, IID_ILISTBOXCONTROLLER);
  return selection ? selection->GetSelected() : -1;
}

// InitializeDialogFields loads the job's versions into fVersions and builds one list row for each
// in the same order. OK, View and the reason text all find their version by using the selected row
// as an index into fVersions, so the list and the vector must be filled together.
class CQZUIManageVersionsDialogController : public CGenericJobDialogController {
 public:
  using CGenericJobDialogController::CGenericJobDialogController;

  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::RunWithRetry([this] {
      QZUIUtils::LogInfo("CQZUIManageVersionsDialogController", "InitializeDialogFields", "");
      InterfacePtr<IQZJobsController> controller = QZUIWorkspaceObjects::Query<IQZJobsController>();
      InterfacePtr<IJobsPanelController> panel(QueryJobPanelController());
      if (!controller || !panel) return;
      const K2Vector<PMString> selected = panel->GetSelectedJobs(0, 1);
      // With no job selected the vector is emptied and the list is still rebuilt, so no rows from
      // an earlier fill stay behind. Because the vector is replaced whole and the list cleared
      // first, running this block again does not double the rows.
      fVersions = selected.empty() ? K2Vector<CQZVersionInfoTO>() : controller->GetAllVersions(selected[0]);
      BuildVersionList();
    });
  }

  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    QZUIUtils::RunWithRetry([this] {
      QZUIUtils::LogInfo("CQZUIManageVersionsDialogController", "ApplyDialogFields", "");
      InterfacePtr<IJobsPanelController> panel(QueryJobPanelController());
      if (!panel) return;
      const K2Vector<PMString> selected = panel->GetSelectedJobs(0, 1);
      const CQZVersionInfoTO* version = SelectedVersion();
      // The selection is read again when the dialog is applied; without both a job and a row
      // nothing is restored.
      if (selected.empty() || !version) return;
      (void)panel->RestoreToVersion(selected[0], version->GetVersionName());
    });
  }

  // The view button's rule for the selected row.
  bool CanViewVersion() {
    const CQZVersionInfoTO* version = SelectedVersion();
    return version && CanViewVersion(*version);
  }
  // Why View is greyed for the selected row, in words; empty when it is
  // not (or no row is picked: the restore reason asks for one).
  PMString WhyNotView() {
    const CQZVersionInfoTO* version = SelectedVersion();
    if (!version) return PMString();
    // Built from the same ViewFacts as CanViewVersion, so the button's state and the words under
    // the list rest on the same facts.
    const char* key = QZJobDialogRules::WhyNotViewKey(ViewFacts(*version));
    return key ? Words(key, version->GetJob().GetStatusName()) : PMString();
  }
  // A text of the dialog's with "^1" replaced by `value`.
  static PMString Words(const char* key, const PMString& value = PMString()) {
    // The text is translated right here, before the search, so "^1" is looked for in the words of
    // the user's language and may stand anywhere in them.
    std::string text = PMString(key, PMString::kTranslateDuringCall).GetUTF8String();
    const auto at = text.find("^1");
    // Replaces the first "^1" only. "Status is ^1." with "Draft" becomes "Status is Draft."; with
    // the default empty value the marker just disappears.
    if (at != std::string::npos) text.replace(at, 2, value.GetUTF8String());
    return PMString::Verbatim(text.c_str());
  }

  // Schedules the view-version command with the selected row's version.
  void ProcessViewVersion() {
    const CQZVersionInfoTO* version = SelectedVersion();
    if (!version) return;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZUIViewVersionCmdBoss));
    InterfacePtr<IQZViewVersionData> data(command.get(), IID_IQZVIEWVERSIONDATA);
    if (!command || !data) return;
    // The version travels in the command's own data interface, which is why the item list below is
    // left empty. It has to be set before the command is scheduled.
    data->SetVersionTO(*version);
    command->SetItemList(UIDList());
    command->SetUndoability(ICommand::kRegularUndo);
    // Scheduling queues the command rather than running it inside this call, so the caller goes on
    // to close the dialog before the version is opened.
    CmdUtils::ScheduleCommand(command.get(), ICommand::kNormalPriority);
  }

 private:
  // Returns a pointer into fVersions, good only until the vector is next refilled. With three
  // versions, rows 0 to 2 give an entry, while -1 (nothing picked) and 3 give nullptr, so each
  // caller checks for null.
  const CQZVersionInfoTO* SelectedVersion() const {
    const int32 row = SelectedRow(FindWidget(kQZUIVersionsListBoxWidgetID));
    return row >= 0 && row < static_cast<int32>(fVersions.size()) ? &fVersions[static_cast<size_t>(row)] : nullptr;
  }

  void BuildVersionList() {
    IControlView* listView = FindWidget(kQZUIVersionsListBoxWidgetID);
    InterfacePtr<IViewListBoxControlData> listBox(listView, IID_IVIEWLISTBOXCONTROLDATA);
    if (!listBox) return;
    listBox->Clear(kFalse, kFalse);
    for (const CQZVersionInfoTO& version : fVersions) AddVersionDetailsRow(listBox.get(), version);
    // One redraw after the last row has been added.
    listView->Invalidate();
  }

  void AddVersionDetailsRow(IViewListBoxControlData* listBox, const CQZVersionInfoTO& version) {
    InterfacePtr<IControlView> row(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIVersionRowRsrcID));
    InterfacePtr<IPanelControlData> rowPanel(row.get(), IID_IPANELCONTROLDATA);
    if (!rowPanel) return;
    // Takes the text by value, so marking it untranslatable leaves the version's own string alone.
    // Names and dates are data and must not be looked up as translation keys. A column whose
    // widget is not found is skipped.
    auto set = [&](WidgetID id, PMString text) {
      InterfacePtr<ITextControlData> data(rowPanel->FindWidget(id), IID_ITEXTCONTROLDATA);
      text.SetTranslatable(kFalse);
      if (data) data->SetString(text, kFalse, kFalse);
    };
    const QZJobDialogRules::VersionLabels labels = QZJobDialogRules::SplitVersionName(version.GetVersionName());
    set(kQZUIVersionNumberWidgetID, labels.number);
    set(kQZUIVersionNameWidgetID, labels.name);
    set(kQZUIVersionLastModifiedWidgetID, VersionDate(version));
    set(kQZUIVersionCreatedByWidgetID, version.GetCreatedBy());
    set(kQZUIVersionWorkingFileWidgetID, version.GetWorkingFile());
    // Appending at the end keeps row n equal to fVersions[n], which SelectedVersion relies on.
    listBox->Add(row.get(), IViewListBoxControlData::kEnd, kFalse, kFalse);
  }

  // When the version was saved, written as the product writes every date
  // (the detail pane's notes): not a third form to the minute of its own.
  // A version the server sent without its time shows none, not 1970.
  static PMString VersionDate(const CQZVersionInfoTO& version) {
    if (version.GetCreatedAt() <= 0) return PMString();
    // The note object is a throwaway, used only for its date formatting.
    CQZNoteTO dated;
    // The cast to unsigned is sound only because zero and negative times returned above: -1 would
    // otherwise turn into 18446744073709551615.
    dated.SetNoteModifiedDate(static_cast<uint64>(version.GetCreatedAt()));
    return dated.GetModifiedDateAsString();
  }

  // Gathers what the view rule needs and decides nothing itself; QZJobDialogRules does the
  // judging. Without the utils service, read-only access counts as not given.
  static QZJobDialogRules::ViewVersionFacts ViewFacts(const CQZVersionInfoTO& version) {
    const CQZJobTO job = version.GetJob();
    InterfacePtr<IQZUtils> utils = QZServices::Utils();
    QZJobDialogRules::ViewVersionFacts facts;
    facts.hasAssets = job.HasAssets() != kFalse;
    facts.readOnlyAccess = utils && utils->CanAccessReadOnly(job.GetStatusTORefID());
    facts.storyInLayoutProgram = CJobFileManager::GetApplicationName().Contains("indesign") &&
                                 CJobFileManager::IsInCopyFile(job.GetWorkFile());
    facts.alreadyOpen = IsVersionedJobOpen(version);
    return facts;
  }
  static bool CanViewVersion(const CQZVersionInfoTO& version) {
    return QZJobDialogRules::CanViewVersion(ViewFacts(version));
  }

  static bool IsVersionedJobOpen(const CQZVersionInfoTO& version) {
    CQZJobTO job = version.GetJob();
    // The version's UID is set on a local copy of the job before the path is asked for, so the
    // path looked up among the open documents belongs to this version. Without the document
    // service the version counts as not open.
    job.SetVersionNumber(version.GetUID());
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    return docs && docs->GetDocRefFromFilePath(job.GetReadOnlyPrevVersionFilePath()) != kInvalidUIDRef;
  }

  K2Vector<CQZVersionInfoTO> fVersions;
};

// Keeps the buttons and the reason line in step with the selected row. AutoAttach sets the state
// for "nothing picked yet"; after that each message from the list makes Update work out both
// buttons and the text afresh, and a press of View hands over to the controller and closes the
// dialog.
class CQZUIManageVersionsDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;

  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    AttachToWidget(kQZUIVersionsListBoxWidgetID, IID_IVIEWLISTBOXCONTROLDATA);
    AttachToWidget(kQZUIViewVersionButtonWidgetID, IID_IBOOLEANCONTROLDATA);
    IPanelControlData* panel = GetPanelControlData();
    // Restore and View act on the row picked: neither before one is.
    EnableWidget(panel ? panel->FindWidget(kOKButtonWidgetID) : nullptr, false);
    EnableWidget(panel ? panel->FindWidget(kQZUIViewVersionButtonWidgetID) : nullptr, false);
    QZJobDialogRules::RestoreFacts none;
    InterfacePtr<IViewListBoxControlData> rows(panel ? panel->FindWidget(kQZUIVersionsListBoxWidgetID) : nullptr,
                                               IID_IVIEWLISTBOXCONTROLDATA);
    // Tells an empty list apart from one where no row is picked yet, so that the first reason
    // shown can fit either case.
    none.noVersions = !rows || rows->Length() == 0;
    ShowReason(CQZUIManageVersionsDialogController::Words(QZJobDialogRules::WhyNotRestoreKey(none)));
    fCloseWatch.Attach(this);
  }

  void AutoDetach() override {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kQZUIVersionsListBoxWidgetID, IID_IVIEWLISTBOXCONTROLDATA);
    DetachFromWidget(kQZUIViewVersionButtonWidgetID, IID_IBOOLEANCONTROLDATA);
    fCloseWatch.Detach(this);
  }

  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    // Handled before the controller and the jobs panel are looked up, so a close request goes
    // through even when one of them cannot be found.
    if (QZCloseDialogWatch::IsClose(protocol)) {
      CloseDialog(kFalse);
      return;
    }
    InterfacePtr<IDialogController> dialogController(this, IID_IDIALOGCONTROLLER);
    auto* controller = dynamic_cast<CQZUIManageVersionsDialogController*>(dialogController.get());
    InterfacePtr<IJobsPanelController> jobsPanel(QZJobDialogOwner(this), IID_IJOBSPANELCONTROLLER);
    if (!controller || !jobsPanel) return;
    const WidgetID widget = WidgetOf(theSubject);
    if (protocol == IID_IBOOLEANCONTROLDATA && theChange == kTrueStateMessage &&
        widget == kQZUIViewVersionButtonWidgetID) {
      // Must come before CloseDialog: the controller reads the selected row from the dialog's list
      // widget.
      controller->ProcessViewVersion();
      CloseDialog(kFalse);
      return;
    }
    if (protocol == IID_IVIEWLISTBOXCONTROLDATA && widget == kQZUIVersionsListBoxWidgetID) {
      IPanelControlData* panel = GetPanelControlData();
      if (!panel) return;
      const int32 row = SelectedRow(panel->FindWidget(kQZUIVersionsListBoxWidgetID));
      const K2Vector<PMString> selected = jobsPanel->GetSelectedJobs(0, 1);
      const bool editing =
          !selected.empty() && CJobsPanelUtils::IsJobInEditModeInAnyPanel(selected[0]) != kFalse;
      QZJobDialogRules::RestoreFacts restore;
      restore.selectedRow = row;
      // Row 0 can never count as allowed by the panel, and the panel is not even asked about it.
      // View has no such limit and needs only row >= 0.
      restore.panelAllowsRestore = row >= 1 && jobsPanel->CanRestoreVersion();
      restore.jobInEditMode = editing;
      EnableWidget(panel->FindWidget(kOKButtonWidgetID),
                   QZJobDialogRules::CanRestoreRow(row, restore.panelAllowsRestore, editing));
      EnableWidget(panel->FindWidget(kQZUIViewVersionButtonWidgetID), row >= 0 && controller->CanViewVersion());
      // What the person reads under the list: why the greyed buttons are.
      PMString status, holder;
      // The job's holder and status are fetched only when the panel refuses a row from 1 on. For
      // row 0, no row or no job, these facts keep their defaults.
      if (!selected.empty() && !restore.panelAllowsRestore && row >= 1) {
        InterfacePtr<IQZJobsModel> model(jobsPanel, IID_IQZJOBSMODEL);
        InterfacePtr<IQZUtils> utils = QZServices::Utils();
        if (model) {
          restore.heldByUser = model->IsJobCheckedOutByCurrentUser(selected[0]) != kFalse;
          holder = model->GetCheckedOutByUserName(selected[0]);
          // A holder's name alone does not mean someone else has the job. If the current user
          // holds it, heldByUser is true and heldByOther false, and the text below is then given
          // the status instead of the name.
          restore.heldByOther = !restore.heldByUser && !holder.IsEmpty();
          status = model->GetStatusName(selected[0]);
          const PMString statusID = model->GetStatusTORefID(selected[0]);
          // The status is blamed only on a definite no: without the utils service or a status ID
          // it counts as allowing the restore.
          restore.statusAllowsRestore = !utils || statusID.IsEmpty() || utils->CanRestoreVersion(statusID) != kFalse;
        }
      }
      const char* restoreKey = QZJobDialogRules::WhyNotRestoreKey(restore);
      std::string reason;
      if (restoreKey)
        reason = CQZUIManageVersionsDialogController::Words(restoreKey, restore.heldByOther ? holder : status).GetUTF8String();
      const std::string view = controller->WhyNotView().GetUTF8String();
      // Joins the two reasons with a single space and adds none when only one exists: "A." and
      // "B." give "A. B.", while "B." alone stays "B."
      if (!view.empty()) reason += (reason.empty() ? "" : " ") + view;
      // Called even when there is no reason, so the text for the previously picked row is cleared.
      ShowReason(PMString::Verbatim(reason.c_str()));
    }
  }

 private:
  void ShowReason(const PMString& reason) {
    IPanelControlData* panel = GetPanelControlData();
    InterfacePtr<ITextControlData> text(panel ? panel->FindWidget(kQZUIVersionsReasonWidgetID) : nullptr,
                                        IID_ITEXTCONTROLDATA);
    PMString shown(reason);
    shown.SetTranslatable(kFalse);
    if (text) text->SetString(shown);
  }

  QZCloseDialogWatch fCloseWatch;
};

}  // namespace

CREATE_PMINTERFACE(CQZUIManageVersionsDialogController, kQZUIManageVersionsDialogControllerImpl)
CREATE_PMINTERFACE(CQZUIManageVersionsDialogObserver, kQZUIManageVersionsDialogObserverImpl)
