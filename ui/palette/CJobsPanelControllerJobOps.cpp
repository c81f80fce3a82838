// The panel controller's job operations and their guards: the logic is
// QZPanelJobOps'; this file answers its hooks from the panel's boss (its
// jobs controller and jobs model), the model's utilities and the user.
#include "CJobsPanelController.h"
#include "CJobsUIUtils.h"
#include "HostSelection.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZPanelJobOps.h"
#include "QZServices.h"
#include "QZUIUtils.h"

namespace {

// The place operation's arguments as the model's place expects them from a
// panel: placed into the selected frames, else loaded into the place gun.
constexpr int32 kPlaceUIFlags = 2;

class PanelJobOps : public QZPanelJobOps {
 public:
  explicit PanelJobOps(CJobsPanelController* panel)
      : panel_(panel),
        controller_(panel, IID_IQZJOBSCONTROLLER),
        model_(panel, IID_IQZJOBSMODEL),
        utils_(QZServices::Utils()) {}

 protected:
  void LogInfo(const char* method, const PMString& text) override {
    QZUIUtils::LogInfo(PMString("CJobsPanelController"), PMString(method), text);
  }
  bool HasJobsController() override { return controller_ != nullptr; }
  bool HasJobsModel() override { return model_ != nullptr; }
  K2Vector<PMString> SelectedJobs() override { return panel_->GetSelectedJobs(0, 1); }
  K2Vector<PMString> JobsToCheckout() override {
    // Each selected job, then those of its direct children that can be
    // checked out now, in the order the model lists them.
    K2Vector<PMString> jobs;
    InterfacePtr<IControlView> view(panel_, IID_ICONTROLVIEW);
    for (const PMString& id : panel_->GetSelectedJobs(0, 1)) {
      jobs.push_back(id);
      for (const PMString& child : CJobsUIUtils::GetChildrenJobIDs(id, view.get()))
        if (CanCheckOutChildJob(child)) jobs.push_back(child);
    }
    return jobs;
  }
  // The server's word on the child, not the panel's list: a child another
  // user took since the list was fetched would only be refused once the
  // check-out reached the server.
  bool CanCheckOutChildJob(const PMString& childID) {
    LogInfo("CanCheckOutChildJob", childID);
    return model_ && model_->CanCheckOutChildJob(childID);
  }
  int32 PanelID() override { return panel_->GetPanelID(); }
  int32 CountQualifying(Count what, const K2Vector<PMString>& ids) override {
    switch (what) {
      case Count::kCheckout:
        return controller_ ? controller_->CanCheckout(ids) : 0;
      case Count::kAbortCheckout:
        return controller_ ? controller_->CanAbortCheckout(ids) : 0;
      case Count::kCheckIn:
        return controller_ ? controller_->CanCheckIn(ids) : 0;
      case Count::kSaveVersion:
        return controller_ ? controller_->CanSaveVersion(ids) : 0;
      case Count::kPlace:
        return controller_ ? controller_->CanPlace(ids) : 0;
      case Count::kOpenWorkingFile:
        return model_ ? model_->CanOpenWorkingFile(ids) : 0;
    }
    return 0;
  }
  PMString BoolAsString(bool value) override {
    return utils_ ? utils_->GetBoolAsString(value ? kTrue : kFalse) : PMString(value ? "True" : "False");
  }
  int32 CheckoutJobs(const K2Vector<PMString>& ids, int32 panelID) override {
    // Its checks (repeats, deleted and denied jobs, InDesign jobs in InCopy)
    // tell the user themselves.
    return CJobsUIUtils::Checkout(ids, panelID, controller_.get());
  }
  bool IsArticleJob(const PMString& id) override { return model_ && model_->IsArticleTypeJob(id); }
  K2Vector<PMString> CheckedOutComponents(const PMString& articleID, bool abort) override {
    // The panel's own model: it holds the article and the stories the panel
    // shows as they are now, which the workspace's model need not.
    return model_ ? model_->GetAllCheckedOutComponentJobs(articleID, kTrue, abort ? kTrue : kFalse)
                  : K2Vector<PMString>();
  }
  int32 AbortCheckoutJobs(const K2Vector<PMString>& ids) override {
    return controller_ ? controller_->AbortCheckout(ids) : 0;
  }
  void AddPlacedICMLJobs(K2Vector<PMString>& ids) override {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    if (docs) docs->AddPlacedICMLJobs(ids);
  }
  int32 SaveVersionOfJobs(const K2Vector<PMString>& ids, int32 panelID) override {
    return controller_ ? controller_->SaveVersion(ids, panelID, kTrue) : 0;
  }
  void DropJobsNotCheckedInHere(K2Vector<PMString>& ids) override {
    CJobsUIUtils::HandleIDJobCheckInThroughInCopy(ids, controller_);
  }
  void SaveLayoutJobs(const K2Vector<PMString>& ids) override {
    if (utils_) utils_->SaveLayoutJobs(ids);
  }
  void CheckInJobs(const K2Vector<PMString>& ids) override {
    if (controller_) controller_->CheckIn(ids);
  }
  void CloseDocuments(const K2Vector<PMString>& ids) override {
    if (utils_) utils_->CloseDocuments(ids);
  }
  PMString Translate(const char* key) override { return HostStrings::Translate(PMString(key)); }
  bool ShowMessageDialog(const PMString& title, const PMString& message, int32 dialogRsrcID) override {
    return QZUIUtils::ShowMessageDialog(title, message, dialogRsrcID) != kFalse;
  }
  void PlaceJobs(const K2Vector<PMString>& ids) override {
    if (!model_) return;
    K2Vector<PMString> jobs = ids;
    UIDList frames = QZUIUtils::GetSelectedItems();
    model_->Place(jobs, frames, kPlaceUIFlags, kTrue, kFalse);
  }
  bool IsJobInEditMode() override { return panel_->IsJobInEditMode(); }
  bool IsNoteInEditMode() override { return panel_->IsNoteInEditMode(); }
  void ToggleFromEditMode() override { panel_->ToggleFromEditMode(); }
  void ToggleNoteEditMode(bool on) override { panel_->ToggleNoteEditMode(on ? 1 : 0); }
  K2Vector<PMString> JobsToDuplicate() override { return panel_->GetJobsToDuplicate(); }
  bool IsHavingChildren(const K2Vector<PMString>& ids, IControlView* view) override {
    // The jobs model beside the jobs controller of the view's boss.
    if (!view) return false;
    InterfacePtr<IQZJobsController> controller(view, IID_IQZJOBSCONTROLLER);
    if (!controller) return false;
    InterfacePtr<IQZJobsModel> model(controller.get(), IID_IQZJOBSMODEL);
    return model && model->IsHavingChildren(ids);
  }
  void OpenDuplicateDialog(int32 dialogRsrcID, IControlView* view) override {
    CJobsUIUtils::ShowDialog(dialogRsrcID, view, PMString(), 0);
  }
  void FetchSubJobs(const PMString& id) override {
    if (model_) model_->FetchSubJobs(id);
  }

 private:
  CJobsPanelController* panel_;
  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZUtils> utils_;
};

}  // namespace

int32 CJobsPanelController::CanCheckout() { return PanelJobOps(this).CanCheckout(); }
int16 CJobsPanelController::CanAbortCheckout() { return PanelJobOps(this).CanAbortCheckout(); }
int16 CJobsPanelController::CanCheckIn() { return PanelJobOps(this).CanCheckIn(); }
int16 CJobsPanelController::CanSaveVersion() { return PanelJobOps(this).CanSaveVersion(); }
bool16 CJobsPanelController::CanPlace() { return PanelJobOps(this).CanPlace(); }
bool16 CJobsPanelController::CanOpenWorkingFile() { return PanelJobOps(this).CanOpenWorkingFile(); }
int32 CJobsPanelController::Checkout(int16 includeChildren) { return PanelJobOps(this).Checkout(includeChildren); }
int32 CJobsPanelController::AbortCheckout() { return PanelJobOps(this).AbortCheckout(); }
int32 CJobsPanelController::SaveVersion() { return PanelJobOps(this).SaveVersion(); }
void CJobsPanelController::CheckIn() { PanelJobOps(this).CheckIn(); }
int32 CJobsPanelController::Place() { return PanelJobOps(this).Place(); }
void CJobsPanelController::HandleDuplicateJobs(IControlView* panelView) {
  PanelJobOps(this).HandleDuplicateJobs(panelView);
}
bool16 CJobsPanelController::CanDuplicate() { return PanelJobOps(this).CanDuplicate(); }
void CJobsPanelController::ProcessSubJobs(const PMString& jobID) { PanelJobOps(this).ProcessSubJobs(jobID); }

// The guards asked of the panel's jobs controller or model as they are.
bool16 CJobsPanelController::CanAssign() {
  LogInfo("CanAssign", PMString());
  InterfacePtr<IQZJobsController> controller(this, IID_IQZJOBSCONTROLLER);
  return controller && controller->CanAssign(GetSelectedJobs(0, 1)) > 0 ? kTrue : kFalse;
}
bool16 CJobsPanelController::IsAnyJobLocked() {
  LogInfo("IsAnyJobLocked", PMString());
  InterfacePtr<IQZJobsController> controller(this, IID_IQZJOBSCONTROLLER);
  return controller && controller->IsAnyJobLocked(GetSelectedJobs(0, 1)) > 0 ? kTrue : kFalse;
}
bool16 CJobsPanelController::CanSetProfile(const PMString& jobID) {
  LogInfo("CanSetProfile", PMString("strJobID : ") + jobID);
  InterfacePtr<IQZJobsModel> model(this, IID_IQZJOBSMODEL);
  return model ? model->CanSetProfile(jobID) : kFalse;
}
bool16 CJobsPanelController::IsVornithProfile(const PMString& jobID) {
  LogInfo("IsVornithProfile", PMString());
  InterfacePtr<IQZJobsModel> model(this, IID_IQZJOBSMODEL);
  return model ? model->IsVornithProfile(jobID) : kFalse;
}
bool16 CJobsPanelController::IsVornithTextComponentType(const PMString& jobID) {
  LogInfo("IsVornithTextComponentType", PMString());
  InterfacePtr<IQZJobsModel> model(this, IID_IQZJOBSMODEL);
  return model ? model->IsVornithTextComponentType(jobID) : kFalse;
}
