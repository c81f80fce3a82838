// The story, ICML and Word-document actions answered through the host: the
// invoking panel's controller, its jobs controller (else the workspace's),
// the model's utilities, the front document and the plug-in's commands.
#include <string>

#include "CJobFileManager.h"
#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "ICommand.h"
#include "IControlView.h"
#include "IJobsPanelController.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUIJobListData.h"
#include "IQZUtils.h"
#include "HostWorkspace.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "QZJobActions.h"
#include "QZLayoutUpdates.h"
#include "QZServices.h"
#include "QZStoryActions.h"
#include "QZUIActionHandlers.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

namespace {

// Answers the story hooks for one action. Two members carry state from hook to hook: command_ goes
// from CanMakeCheckoutAllCommand() to ProcessCheckoutAllCommand(), and sequence_ from
// BeginCommandSequence() to EndCommandSequence(). A whole handler therefore has to run on the same
// object.
class HostStoryActions : public QZStoryActions {
 public:
  explicit HostStoryActions(IControlView* panelView)
      : view_(panelView),
        panel_(panelView ? static_cast<IJobsPanelController*>(panelView->QueryInterface(IID_IJOBSPANELCONTROLLER))
                         : nullptr),
        utils_(QZServices::Utils()),
        docs_(QZServices::DocumentUtils()) {
    if (panelView) controller_ = InterfacePtr<IQZJobsController>(panelView, IID_IQZJOBSCONTROLLER);
    // Reached both without a view and with a view that has no controller. The story actions can
    // thus work with no panel, while those that test HasPanelController() cannot.
    if (!controller_) controller_ = QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
  }
  // Ends a sequence that is still open when the object goes. After a normal EndCommandSequence()
  // the pointer is null and nothing happens here.
  ~HostStoryActions() override {
    if (sequence_) CmdUtils::EndCommandSequence(sequence_);
  }

 protected:
  void LogInfo(const char* method, const PMString& text) override {
    QZUIUtils::LogInfo(PMString("QZUIActionComponent"), PMString(method), text);
  }
  bool IsAnyJobBeingEdited() override { return QZUIUtils::IsAnyJobBeingEdited() != kFalse; }
  bool Ask(const PMString& title, const PMString& message, int32 dialogRsrcID) override {
    return QZUIUtils::ShowMessageDialog(title, message, dialogRsrcID) != kFalse;
  }
  bool HasJobsController() override { return controller_ != nullptr; }
  bool HasPanelController() override { return panel_ != nullptr; }
  K2Vector<PMString> Selection() override { return panel_ ? panel_->GetSelectedJobs(0, 1) : K2Vector<PMString>(); }
  K2Vector<PMString> StoryJobs() override { return QZUIUtils::GetActiveIncopyJobID(kInvalidUIDRef); }
  UIDRef FrontDocRef() override { return docs_ ? docs_->GetFrontDocRef() : kInvalidUIDRef; }
  // Several items may be selected, but only the first is used. With nothing selected the result is
  // kInvalidUIDRef, which the export handler takes as its sign to stop.
  UIDRef FirstSelectedItem() override {
    const UIDList items = QZUIUtils::GetSelectedItems();
    return items.Length() > 0 ? items.GetRef(0) : kInvalidUIDRef;
  }
  // This lookup and the two after it ask for the front document at the moment of the call, so the
  // result follows whichever document is in front then. Without the document utilities the list is
  // empty.
  K2Vector<PMString> PlacedICMLJobsForCheckOut() override {
    return docs_ ? docs_->GetPlacedICMLJobsForCheckOut(docs_->GetFrontDocRef()) : K2Vector<PMString>();
  }
  K2Vector<PMString> PlacedICMLJobsForCheckIn() override {
    return docs_ ? docs_->GetPlacedICMLJobsForCheckIn(docs_->GetFrontDocRef()) : K2Vector<PMString>();
  }
  K2Vector<PMString> PlacedICMLJobsForSaveVersion() override {
    return docs_ ? docs_->GetPlacedICMLJobsForSaveVersion(docs_->GetFrontDocRef()) : K2Vector<PMString>();
  }
  void PrepareForCheckInAllICMLJobs() override {
    if (docs_) docs_->PrepareForCheckInAllICMLJobs(docs_->GetFrontDocRef());
  }
  void SaveFrontDocument() override {
    if (docs_) CJobFileManager::SaveDocument(docs_->GetFrontDocRef());
  }
  int32 RemoveCheckoutDeniedJobs(K2Vector<PMString>& ids) override {
    // The caller's own list is handed on, so jobs dropped there are gone from the check-out as
    // well.
    return CJobsUIUtils::RemoveCheckoutDeniedJobs(ids, controller_.get());
  }
  bool CanProcessCheckout() override { return QZUIUtils::CanProcessCheckout() != kFalse; }
  void SaveEditedJobs(const K2Vector<PMString>& ids) override { QZSaveEditedJobs(ids); }
  void RefreshLocalFiles(const K2Vector<PMString>& ids) override {
    if (utils_) utils_->RefreshLocalFiles(ids);
  }
  int16 HandleInCopyCheckout(const K2Vector<PMString>& ids) override {
    // The 1 stands in for a missing model: PrepareCheckout() stops on any non-zero value, so
    // without the utilities no check-out is started. VerifyInCopyCheckout() does the same.
    return utils_ ? utils_->HandleInCopyCheckout(ids, 0) : 1;
  }
  void UpdateLinkedJobs(const K2Vector<PMString>& ids) override {
    if (utils_) utils_->UpdateLinkedJobs(ids, controller_.get());
  }
  int16 VerifyInCopyCheckout(const K2Vector<PMString>& ids) override {
    return utils_ ? utils_->VerifyInCopyCheckout(ids, controller_.get()) : 1;
  }
  void SetCheckoutContext() override {
    // Where each selected frame's story is placed, recorded in its job.
    InterfacePtr<IQZJobsModel> model(controller_.get(), IID_IQZJOBSMODEL);
    const UIDList items = QZUIUtils::GetSelectedItems();
    if (!model || !docs_ || items.Length() == 0) return;
    // The document is taken from the first item and used for the whole selection. Three selected
    // frames give three calls, each with its own job and item but the same document.
    const UIDRef doc = docs_->GetDocRefOfItem(items.GetRef(0));
    for (int32 i = 0; i < items.Length(); ++i)
      model->SetCheckoutContext(docs_->GetFrameJobID(items.GetRef(i)), items.GetRef(i), doc);
  }
  void Checkout(const K2Vector<PMString>& ids) override {
    if (controller_) controller_->Checkout(ids, 0);
  }
  int16 OpenCheckInDialog(const PMString& jobID) override {
    // Opens the job details dialog in its check-in form, chosen by kCheckInFunction, for this one
    // job and over the invoking panel's view, which may be null.
    return CJobsUIUtils::OpenJobDetailsDlg(kCheckInFunction, view_, jobID, PMString(), kInvalidUIDRef, PMString());
  }
  void CheckIn(const K2Vector<PMString>& ids) override {
    if (controller_) controller_->CheckIn(ids);
  }
  void DiscardJobEdits(const K2Vector<PMString>& ids) override { CJobsPanelUtils::DiscardJobEdits(ids); }
  void AbortCheckout(const K2Vector<PMString>& ids) override {
    if (controller_) controller_->AbortCheckout(ids);
  }
  void BeginCommandSequence() override { sequence_ = CmdUtils::BeginAbortableCmdSeq(); }
  void EndCommandSequence() override {
    if (sequence_) CmdUtils::EndCommandSequence(sequence_);
    // Cleared so that the destructor does not end the same sequence a second time.
    sequence_ = nullptr;
  }
  // Does more than ask: it creates the command and keeps it in command_. The answer is true only
  // if the command exists, the workspace has a jobs controller and the command can carry a list of
  // job IDs.
  bool CanMakeCheckoutAllCommand() override {
    command_ = InterfacePtr<ICommand>(CmdUtils::CreateCommand(kQZUICheckoutAllInCopyStoriesCmdBoss));
    InterfacePtr<IQZJobsController> workspaceController(
        QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
    if (!command_ || !workspaceController) return false;
    // This temporary pointer only tests that the interface is there; it is released at once and
    // queried again when the list is filled.
    return InterfacePtr<IQZUIJobIDListData>(command_.get(), IID_IQZUIJOBIDLIST) != nullptr;
  }
  // Fills the command kept by CanMakeCheckoutAllCommand() and runs it. Without that earlier call
  // command_ is null and nothing happens.
  void ProcessCheckoutAllCommand(const K2Vector<PMString>& ids) override {
    if (!command_) return;
    InterfacePtr<IQZUIJobIDListData> list(command_.get(), IID_IQZUIJOBIDLIST);
    if (list) list->Set(ids);
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
    // The command is aimed at the workspace rather than at the front document. With no session or
    // no workspace it gets an empty item list. List, items and undoability are set before
    // ProcessCommand(), which runs the command as it stands.
    command_->SetItemList(workspace ? UIDList(GetWorkspaceUIDRef(workspace.get())) : UIDList());
    command_->SetUndoability(ICommand::kAutoUndo);
    CmdUtils::ProcessCommand(command_.get());
  }
  // Only tests that a model can be had and lets it go again. ModelCheckIn() and ModelSaveVersion()
  // fetch it anew and repeat the null test.
  bool HasSessionJobsModel() override {
    InterfacePtr<IQZJobsModel> model;
    CJobsUIUtils::GetValidJobModel(model);
    return model != nullptr;
  }
  void ModelCheckIn(const K2Vector<PMString>& ids) override {
    InterfacePtr<IQZJobsModel> model;
    CJobsUIUtils::GetValidJobModel(model);
    // The model gets a copy of the const list, so whatever it does to the copy leaves the caller's
    // list as it was.
    K2Vector<PMString> jobs = ids;
    if (model) model->CheckIn(jobs, CJobsPanelUtils::GetQuzaraPanelID(), PMString());
  }
  K2Vector<PMString> UpdateBeforeSave(const K2Vector<PMString>& ids) override {
    return QZUpdateBeforeSave(ids, nullptr);
  }
  void ModelSaveVersion(const K2Vector<PMString>& ids) override {
    InterfacePtr<IQZJobsModel> model;
    CJobsUIUtils::GetValidJobModel(model);
    if (model) model->SaveVersion(ids, CJobsPanelUtils::GetQuzaraPanelID(), 1);
  }
  void ExportFrameToICML(const UIDRef& item) override {
    // The frame export takes its model from the workspace, since a selected frame belongs to no
    // panel. ExportJobToICML() asks the view instead.
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    if (model) model->ExportToICML(item, CJobsPanelUtils::GetQuzaraPanelID());
  }
  bool ExportJobToICML(const PMString& jobID) override {
    // The view is set by the time the handler gets here: it has tested HasPanelController(), which
    // is false without a view. Returning before the pane is hidden leaves the panel unchanged when
    // there is no model.
    InterfacePtr<IQZJobsModel> model(view_, IID_IQZJOBSMODEL);
    if (!model) return false;
    // The pane's details are hidden while the job's story leaves for ICML;
    // the stored pane state stays and brings it back with the panel.
    if (panel_) panel_->HideJobsDetailPanel();
    model->ExportToICML(jobID, CJobsPanelUtils::GetQuzaraPanelID());
    return true;
  }
  void PanelUpdateWordsFlowJob(const K2Vector<PMString>& ids, const UIDRef& doc) override {
    if (panel_) panel_->UpdateWordsFlowJob(ids, doc);
  }
  void PanelReplaceWordsFlowJob(const K2Vector<PMString>& ids, const UIDRef& doc) override {
    if (panel_) panel_->ReplaceWordsFlowJob(ids, doc);
  }

 private:
  // Borrowed from the caller, unlike the interface pointers below, which release what they hold
  // when the object goes.
  IControlView* view_;
  InterfacePtr<IJobsPanelController> panel_;
  InterfacePtr<IQZUtils> utils_;
  InterfacePtr<IQZMDocumentUtils> docs_;
  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<ICommand> command_;
  // Null means that no sequence is open; both places that end one test for it.
  ICommandSequence* sequence_ = nullptr;
};

}  // namespace

const QZUIActionHandlers& QZStoryActionHandlers() {
  using Call = QZUIActionCall;
  // Each entry runs its whole handler on one temporary object, so the command and the sequence
  // live through all its steps. At the end of the statement the destructor runs, also when the
  // handler throws and the exception is caught further up.
  static const QZUIActionHandlers table = {
      {"CheckOutInCopyJob", [](const Call& c) { HostStoryActions(c.panelView).CheckOutInCopyJob(); }},
      {"CheckinInCopyJob", [](const Call& c) { HostStoryActions(c.panelView).CheckinInCopyJob(); }},
      {"AbortInCopyJob", [](const Call& c) { HostStoryActions(c.panelView).AbortInCopyJob(); }},
      {"CheckOutAllInCopyStories", [](const Call& c) { HostStoryActions(c.panelView).CheckOutAllInCopyStories(); }},
      {"CheckInAllInCopyStories", [](const Call& c) { HostStoryActions(c.panelView).CheckInAllInCopyStories(); }},
      {"SaveVersionAllInCopyStories", [](const Call& c) { HostStoryActions(c.panelView).SaveVersionAllInCopyStories(); }},
      {"ExportSelectedTextFrameContentToICML", [](const Call& c) { HostStoryActions(c.panelView).ExportSelectedTextFrameContentToICML(); }},
      {"ExportSelectedJobToICML", [](const Call& c) { HostStoryActions(c.panelView).ExportSelectedJobToICML(); }},
      {"UpdateWFJob", [](const Call& c) { HostStoryActions(c.panelView).UpdateWFJob(); }},
      {"ReplaceWFJob", [](const Call& c) { HostStoryActions(c.panelView).ReplaceWFJob(); }},
  };
  return table;
}
