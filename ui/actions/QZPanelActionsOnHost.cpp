// The panel organisation actions answered through the host: the invoking
// panel's controller, its jobs controller (else the workspace's), the model's
// utilities and the plug-in's dialogs.
#include <string>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "IControlView.h"
#include "IJobsPanelController.h"
#include "IQZJobsController.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZLayoutUpdates.h"
#include "QZPanelActions.h"
#include "QZUIUtils.h"
#include "QZServices.h"
#include "QZUIActionHandlers.h"
#include "QZUIID.h"
#include "QZUITextReplace.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

namespace {

// Passed by ShowAccessDenied() as the resource of its message dialog.
constexpr int32 kMessageDialog = kQZUIMessageDialogRsrcID;

// The handlers in the table at the end build one of these for a single action and drop it when the
// handler returns, so the panel, the controller and the utilities are looked up afresh for each
// action. Any of the three may be null. The hooks that return a value then give an empty list, an
// empty string or false, while some of the others need a check by the caller first.
class HostPanelActions : public QZPanelActions {
 public:
  // Without a panel view panel_ stays null, and HasPanelController() answers false.
  explicit HostPanelActions(IControlView* panelView)
      : view_(panelView),
        panel_(panelView ? static_cast<IJobsPanelController*>(panelView->QueryInterface(IID_IJOBSPANELCONTROLLER))
                         : nullptr),
        utils_(QZServices::Utils()) {
    if (panelView) controller_ = InterfacePtr<IQZJobsController>(panelView, IID_IQZJOBSCONTROLLER);
    // The panel's own controller comes first. The workspace's is the fallback both when the view
    // has none and when there is no view at all, so HasJobsController() can be true while
    // HasPanelController() is false.
    if (!controller_) controller_ = QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
  }

 protected:
  void LogInfo(const char* method, const PMString& text) override {
    QZUIUtils::LogInfo(PMString("QZUIActionComponent"), PMString(method), text);
  }
  bool HasPanelController() override { return panel_ != nullptr; }
  bool KeepsWritingNote() override { return CJobsPanelUtils::ValidateNoteEdit(panel_, kQZUIPanelNotesWidgetID) != kFalse; }
  K2Vector<PMString> Selection() override { return panel_ ? panel_->GetSelectedJobs(0, 1) : K2Vector<PMString>(); }
  K2Vector<PMString> JobsToAssign() override { return panel_ ? panel_->GetJobsToAssign() : K2Vector<PMString>(); }
  K2Vector<PMString> TopLevelSelectedJobs() override {
    return panel_ ? panel_->GetTopLevelSelectedJobs() : K2Vector<PMString>();
  }
  // This hook and the Panel hooks after it use panel_ without a test: call them only once
  // HasPanelController() has returned true.
  void PanelDuplicateJobs() override { panel_->HandleDuplicateJobs(view_); }
  void PanelSetDetailPanelState() override { panel_->SetDetailPanelState(); }
  void PanelSetSwitchOrientation() override { panel_->SetSwitchOrientation(); }
  // Not automatic and without a message ID; the records it returns are not
  // needed here.
  void PanelRefresh() override {
    panel_->EndOutcomeLine();
    (void)panel_->HandleRefreshPanelAction(kFalse, -1);
  }
  void PanelUpdateTitleAndOpenDialog(const PMString& titleKey, int32 dialogRsrcID) override {
    panel_->UpdateTitleAndOpenDialog(titleKey, dialogRsrcID);
  }
  void ShowDialog(int32 dialogRsrcID) override { CJobsUIUtils::ShowDialog(dialogRsrcID, view_, PMString(), 0); }
  void ShowAccessDenied(const char* actionKey) override {
    // The message and the name of the action are both translated before the marker is replaced, so
    // the user reads the action in the language of the message.
    PMString text = QZUIReplaceEvery(HostStrings::Translate(PMString("0x1aa100kQZUIAccessDeniedMultipleJobskey")),
                                     PMString("%ActionBeingPerformed%"), HostStrings::Translate(PMString(actionKey)));
    // The text is finished and translated by now. Unmarking it keeps the host from looking it up
    // again as a string key.
    text.SetTranslatable(kFalse);
    QZUIUtils::ShowMessageDialog(PMString(), text, kMessageDialog);
  }
  bool Confirm(const PMString& title, const PMString& message, int32 dialogRsrcID) override {
    return QZUIUtils::ShowMessageDialog(title, message, dialogRsrcID) != kFalse;
  }
  // Without the utilities the status is empty and CanMarkForDeletion() is false, so no job counts
  // as deletable.
  PMString StatusOf(const PMString& jobID) override { return utils_ ? utils_->GetStatusTORefID(jobID) : PMString(); }
  bool CanMarkForDeletion(const PMString& statusID) override {
    return utils_ && utils_->CanMarkForDeletion(statusID) != kFalse;
  }
  bool HasJobsController() override { return controller_ != nullptr; }
  // Needs HasJobsController() to be true, as controller_ is used without a test. The lambda holds
  // jobIDs by reference and reaches controller_ through this object, so it may run only while this
  // call lasts.
  void MoveToRoot(const K2Vector<PMString>& jobIDs) override {
    // A move whose answer is lost is told with what it left, and the list
    // read again shows where the server holds the jobs.
    QZUIUtils::RunWriteWithRetry("0x1aa100kQZUIMoveToRootNotSentMsgKey",
                                 [&] { (void)controller_->MoveToRoot(jobIDs); });
  }
  bool CanRefreshAll() override { return CJobsPanelUtils::CanRefreshAll() != kFalse; }
  int64 LastResultTime() override { return CJobsPanelUtils::GetLastResultTime(); }
  void UpdatePlacedItemsForAllOpenDocuments() override {
    QZUpdatePlacedItemsForAllOpenDocuments(view_);
  }
  // From here down to RefreshOpenDocs() a hook that finds no utilities does nothing and reports
  // nothing; the caller's next step still runs.
  void ListJobs() override {
    if (utils_) utils_->ListJobs();
  }
  void FetchFilters() override {
    if (utils_) utils_->FetchFilters();
  }
  void UpdateConfigurationData() override {
    if (utils_) utils_->UpdateConfigurationData();
  }
  void UpdateSessionInfo() override {
    if (utils_) utils_->UpdateSessionInfo();
  }
  void Broadcast(int32 messageID, const PMString& text) override {
    if (utils_) utils_->Broadcast(messageID, text);
  }
  void UpdatePlacedICMLState() override {
    if (utils_) utils_->UpdatePlacedICMLState();
  }
  void ShowNewJobAssignmentsPopup(int64 since) override {
    // With an assignments dialog already open nothing more is shown, so repeated refreshes do not
    // stack a second one on top.
    if (!utils_ || utils_->IsNewAssignmentsDialogOpen()) return;
    QZUIUtils::ShowNewJobAssignmentsPopup(since);
  }
  void RefreshOpenDocs() override {
    if (utils_) utils_->RefreshOpenDocs();
  }

 private:
  // Borrowed from the caller and not released here; it has to outlive this object, which it does
  // when the object lasts for one action.
  IControlView* view_;
  InterfacePtr<IJobsPanelController> panel_;
  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<IQZUtils> utils_;
};

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Each entry creates a temporary host object that lasts to the end of its statement:
// the interfaces it holds are let go as soon as the handler returns or throws.
const QZUIActionHandlers& QZPanelActionHandlers() {
  using Call = QZUIActionCall;
  static const QZUIActionHandlers table = {
      {"HandleAssignJobs", [](const Call& c) { HostPanelActions(c.panelView).HandleAssignJobs(); }},
      {"HandleDeleteJobs", [](const Call& c) { HostPanelActions(c.panelView).HandleDeleteJobs(); }},
      {"HandleDuplicateJobs", [](const Call& c) { HostPanelActions(c.panelView).HandleDuplicateJobs(); }},
      {"HandleMoveToRootJob", [](const Call& c) { HostPanelActions(c.panelView).HandleMoveToRootJob(); }},
      {"HandleShowJobDetails", [](const Call& c) { HostPanelActions(c.panelView).HandleShowJobDetails(); }},
      {"SwitchOrientation", [](const Call& c) { HostPanelActions(c.panelView).SwitchOrientation(); }},
      {"HandleRefreshPanelAction", [](const Call& c) { HostPanelActions(c.panelView).HandleRefreshPanelAction(); }},
      {"HandleRefreshAllPanelsAction",
       [](const Call& c) { HostPanelActions(c.panelView).HandleRefreshAllPanelsAction(); }},
      {"OpenSetProfileDialog",
       [](const Call& c) {
         // These dialog entries have no handler method of their own name. They share
         // UpdateTitleAndOpenDialog() and differ in the title key and the dialog resource they
         // pass.
         HostPanelActions(c.panelView)
             .UpdateTitleAndOpenDialog(PMString("0x1aa100kQZUISetProfileDialogTitleKey"),
                                       kQZUISetProfileForJobDialogRsrcID);
       }},
      {"OpenManageVersionsDialog",
       [](const Call& c) {
         HostPanelActions(c.panelView)
             .UpdateTitleAndOpenDialog(PMString("0x1aa100kQZUIManageVersionsDialogTitleKey"),
                                       kQZUIManageVersionsDialogRsrcID);
       }},
  };
  return table;
}
