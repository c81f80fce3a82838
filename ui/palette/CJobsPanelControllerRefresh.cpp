// The panel controller's refresh, change polling and search: the logic is
// QZPanelRefresh's; this file answers its hooks from the panel's boss, the
// front document and the model's utilities.
#include "CJobsPanelController.h"
#include "CJobsUIUtils.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "IPanelControlData.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZPanelRefresh.h"
#include "QZServices.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

namespace {

// Answers the hooks that QZPanelRefresh calls while it runs a refresh or a search. An object lives
// for a single call: the controller's methods at the end build a temporary, run one operation on
// it and drop it. The model, controller, utilities and document interfaces may each be null, so
// the hooks that use them test first and mostly answer false, zero or an empty list, or do
// nothing.
class PanelRefresh : public QZPanelRefresh {
 public:
  explicit PanelRefresh(CJobsPanelController* panel)
      : panel_(panel),
        controller_(panel, IID_IQZJOBSCONTROLLER),
        model_(panel, IID_IQZJOBSMODEL),
        utils_(QZServices::Utils()),
        docs_(QZServices::DocumentUtils()) {
    // The front document is looked up once, so the hooks that read front_ speak of the same
    // document for the whole run, even if another comes to the front meanwhile.
    if (docs_) front_ = docs_->GetFrontDocRef();
  }

 protected:
  // Logged under the controller's name, not this class's, so a search of the log for the
  // controller finds these lines too.
  void LogInfo(const char* method, const PMString& text) override {
    QZUIUtils::LogInfo(PMString("CJobsPanelController"), PMString(method), text);
  }
  bool HasJobsModel() override { return model_ != nullptr; }
  bool HasJobsController() override { return controller_ != nullptr; }
  bool IsLoggedIn() override { return utils_ && utils_->IsLoggedIn(); }
  // A panel without a jobs model counts as having no filter selected.
  bool IsNoFilterSelected() override { return !model_ || model_->IsNoFilterSelected(); }
  bool IsMyJobFilter() override { return panel_->IsMyJobFilter() != kFalse; }
  bool IsJobInEditMode() override { return panel_->IsJobInEditMode() != kFalse; }
  bool IsNoteInEditMode() override { return panel_->IsNoteInEditMode() != kFalse; }
  bool Confirm(const PMString& title, const PMString& message, int32 dialogRsrcID) override {
    return QZUIUtils::ShowMessageDialog(title, message, dialogRsrcID) != kFalse;
  }
  void ToggleFromEditMode() override { panel_->ToggleFromEditMode(); }
  void ToggleNoteEditMode(bool on) override { panel_->ToggleNoteEditMode(on ? 1 : 0); }
  bool UpdatesCancelled() override { return panel_->GetUpdatesCancelledFlag() != kFalse; }
  void ClearUpdatesCancelled() override { panel_->SetUpdatesCancelledFlag(0); }
  PMString SearchBoxText() override {
    InterfacePtr<IPanelControlData> data(panel_, IID_IPANELCONTROLDATA);
    // The panel data may be null here; GetTextControlData tests for that and answers an empty
    // string.
    return panel_->GetTextControlData(data.get(), kQZUISearchTextWidgetID);
  }
  void SavePanelPreference() override { panel_->SavePanelPreference(); }
  void ProcessPreferences() override { panel_->ProcessPreferences(); }
  void InitializeHeaderRow() override { panel_->InitializeHeaderRow(); }
  int64 LastResultTime() override { return model_ ? model_->GetAssigneeLastResultTime() : 0; }
  K2Vector<CQZJobTO> OpenLayoutJobs() override { return model_ ? model_->GetOpenLayoutJobs() : K2Vector<CQZJobTO>(); }
  K2Vector<CQZJobTO> CurrentJobs(const K2Vector<CQZJobTO>& jobs) override {
    return model_ && !jobs.empty() ? model_->GetCurrentJobs(jobs) : K2Vector<CQZJobTO>();
  }
  void SetSearchString(const PMString& text) override { panel_->SetSearchString(text); }
  void ListJobs() override {
    if (controller_) controller_->ListJobs(1);
  }
  // Without a front document the answer is false, and the tag is not looked up on an invalid
  // reference.
  bool FrontDocIsReadOnly() override { return docs_ && !(front_ == kInvalidUIDRef) && docs_->HasReadOnlyTag(front_); }
  PMString FrontDocItemJobID() override {
    return docs_ && !(front_ == kInvalidUIDRef) ? docs_->GetItemJobID(front_) : PMString();
  }
  // Unlike FrontDocItemJobID, this asks the document utilities at the moment of the call and does
  // not use front_.
  PMString FrontDocJobID() override { return docs_ ? docs_->GetFrontDocJobID() : PMString(); }
  K2Vector<CQZJobTO> FetchModifiedJobs(const PMString& layoutJobID) override {
    return controller_ ? controller_->FetchModfiedJobs(layoutJobID) : K2Vector<CQZJobTO>();
  }
  bool HasPageItemsOf(const PMString& jobID) override { return docs_ && docs_->GetJobItems(jobID).Length() > 0; }
  // True only if four things hold: the host is InCopy, there is a front document, updates can be
  // checked for this layout job, and the document's suppressed flag is set. A document without
  // that flag answers false.
  bool InCopyTakesAllChanged(const PMString& layoutJobID) override {
    if (!utils_ || !utils_->IsInCopy() || front_ == kInvalidUIDRef) return false;
    if (!utils_->CanCheckForUpdates(layoutJobID, front_)) return false;
    InterfacePtr<IBoolData> suppressed = InstantiateInterface<IBoolData>(front_, IID_IQZMUPDATECHECKSUPPRESSED);
    return suppressed && suppressed->Get();
  }
  // The jobs list goes to the model by reference, so the caller's own list may change, while
  // upToDate is replaced by what the model returns. Without a model both lists stay as they came.
  void RemoveUpToDateJobs(K2Vector<CQZJobTO>& jobs, K2Vector<CQZJobTO>& upToDate) override {
    // The model of the jobs controller's boss: the panel's own.
    if (model_) upToDate = model_->RemoveUpToDateJobs(jobs);
  }
  bool ProcessUpdateLinks(const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs,
                          const K2Vector<CQZJobTO>& upToDate) override {
    return CJobsUIUtils::ProcessUpdateLinks(layoutJobID, jobs, upToDate, controller_, 1) != kFalse;
  }
  bool IsLayoutJob(const PMString& jobID) override { return utils_ && utils_->IsLayoutJob(jobID); }
  // An open document is recognised by a valid reference: kInvalidUIDRef for the job means it is
  // not open.
  bool IsJobDocOpen(const PMString& jobID) override {
    return docs_ && !(docs_->GetJobDocRef(jobID, kTrue) == kInvalidUIDRef);
  }
  K2Vector<PMString> PlacedJobIDs(const PMString& layoutJobID) override {
    return docs_ ? docs_->GetPlacedQZJobs(docs_->GetJobDocRef(layoutJobID, kTrue)) : K2Vector<PMString>();
  }
  K2Vector<CQZJobTO> BuildJobs(const K2Vector<PMString>& jobIDs) override {
    // An empty ID list is answered here with an empty result, without a call to the utilities.
    return utils_ && !jobIDs.empty() ? utils_->BuildJobTOArray(jobIDs) : K2Vector<CQZJobTO>();
  }
  K2Vector<CQZJobTO> PlaceGunJobs() override { return QZUIUtils::GetPlaceGunJobs(); }
  void Broadcast(int32 messageID) override {
    if (utils_) utils_->Broadcast(messageID, PMString());
  }
  void ResetCheckForUpdateJobsTimestamp(const K2Vector<CQZJobTO>& jobs) override {
    if (utils_) utils_->ResetCheckForUpdateJobsTimestamp(jobs);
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
  void InterrogateOpenDocsLinks() override {
    if (utils_) utils_->InterrogateOpenDocsLinks();
  }
  void UpdatePlacedICMLState() override {
    if (utils_) utils_->UpdatePlacedICMLState();
  }
  void InvalidateOpenDocs() override {
    if (utils_) utils_->InvalidateOpenDocs();
  }
  // A job loaded in the place gun that is gone from the session, or that
  // changed since it was loaded, would place a stale or missing file on the
  // user's next click: it is taken out of the gun. The session's own model
  // judges, not the panel's, which holds only its filter's jobs.
  void UnloadDeletedJobsPlaceGun() override {
    LogInfo("UnloadDeletedJobsPlaceGun", PMString());
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    if (!model) return;
    const K2Vector<PMString> loaded = QZUIUtils::GetPlaceGunJobIDs();
    if (loaded.empty()) return;
    const K2Vector<PMString> gone = model->GetDeletedJobs(loaded);
    // Only the missing jobs are named: with A, B and C loaded and B gone, the gun is asked to
    // unload B alone.
    if (!gone.empty()) QZUIUtils::UnloadPlaceGun(gone);
  }
  // Works on the jobs the caller hands in, where UnloadDeletedJobsPlaceGun reads the gun itself.
  // The session's model picks out the modified ones, and only their IDs go to the gun.
  void UnloadModifiedJobsPlaceGun(const K2Vector<CQZJobTO>& jobs) override {
    LogInfo("UnloadModifiedJobsplaceGun", PMString());
    if (jobs.empty()) return;
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    if (!model) return;
    const K2Vector<PMString> modified = model->GetModifiedJobIDs(jobs);
    if (!modified.empty()) QZUIUtils::UnloadPlaceGun(modified);
  }
  void CheckNewJobAssignments(int64 lastResultTime) override {
    LogInfo("CheckNewJobAssignments", PMString());
    // No second popup while the assignments dialog is open. Without the utilities that cannot be
    // asked, and the popup is shown.
    if (!model_ || (utils_ && utils_->IsNewAssignmentsDialogOpen())) return;
    QZUIUtils::ShowNewJobAssignmentsPopup(lastResultTime);
  }
  void CheckOpenDocumentJobs() override {
    if (utils_) utils_->CheckOpenDocumentJobs();
  }
  // Lists through the utilities, whereas ListJobs goes through the panel's own controller.
  void ListWorkspaceJobs() override {
    if (utils_) utils_->ListJobs();
  }

 private:
  // Not owned. The panel creates this object inside its own methods, so it outlives it.
  CJobsPanelController* panel_;
  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZUtils> utils_;
  InterfacePtr<IQZMDocumentUtils> docs_;
  // Stays invalid when there are no document utilities, and the hooks that read it then take their
  // no-document answer.
  UIDRef front_ = kInvalidUIDRef;
};

}  // namespace

// Any nonzero value of automatic counts as true. The temporary lasts until the full expression
// ends, so the result is returned before its interfaces are released.
K2Vector<CQZJobTO> CJobsPanelController::HandleRefreshPanelAction(int16 automatic, int32 messageID) {
  return PanelRefresh(this).HandleRefreshPanelAction(automatic != 0, messageID);
}
void CJobsPanelController::DoSimpleRefresh() { PanelRefresh(this).DoSimpleRefresh(); }
void CJobsPanelController::RefreshJobs() { PanelRefresh(this).RefreshJobs(); }
void CJobsPanelController::RefreshPanel() { PanelRefresh(this).RefreshPanel(); }
void CJobsPanelController::SearchJobs(const PMString& text) { PanelRefresh(this).SearchJobs(text); }

// Also reached from a running refresh or search through the SetSearchString hook. The text is kept
// by the jobs controller, not here; without one it is only logged.
void CJobsPanelController::SetSearchString(const PMString& text) {
  LogInfo("SetSearchString", PMString("strSearchString : ") + text);
  InterfacePtr<IQZJobsController> controller(this, IID_IQZJOBSCONTROLLER);
  if (controller) controller->SetSearchString(text);
}

// A null panel, a missing widget and a widget without text data all give an empty string, so a
// caller cannot tell them from an empty box.
PMString CJobsPanelController::GetTextControlData(IPanelControlData* panelData, WidgetID widgetID) {
  if (!panelData) return PMString();
  // The depth of 9999 reaches widgets nested inside other panels, not just direct children.
  IControlView* widget = panelData->FindWidget(widgetID, 9999);
  if (!widget) return PMString();
  InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
  return text ? text->GetString() : PMString();
}
