// The panel controller's versions, converted documents and Word-document
// jobs: the logic is
// QZPanelVersions'; this file answers its hooks from the panel's boss (its
// jobs controller and jobs model) and the user.
#include <cstdint>

#include "CJobsPanelController.h"
#include "CJobsUIUtils.h"
#include "HostAlerts.h"
#include "IControlView.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "InterfacePtr.h"
#include "QZPanelVersions.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

namespace {

// Adapter between the base class, which decides, and the panel. Its hooks are protected, so
// outside callers enter through the base class's public operations. The constructor queries both
// interfaces once, and either may come back null. Restore, CanRestore, CheckedOutBy and
// UpdateWordsFlow dereference controller_ untested, and IsConverted, PrepareForEditing and
// AbortCheckout do the same with model_, so HasJobsController or HasJobsModel has to be asked
// first.
class PanelVersions : public QZPanelVersions {
 public:
  explicit PanelVersions(CJobsPanelController* panel)
      : panel_(panel), controller_(panel, IID_IQZJOBSCONTROLLER), model_(panel, IID_IQZJOBSMODEL) {}

 protected:
  void LogInfo(const char* method) override {
    QZUIUtils::LogInfo(PMString("CJobsPanelController"), PMString(method), PMString());
  }
  K2Vector<PMString> SelectedJobs() override { return panel_->GetSelectedJobs(0, 1); }
  PMString JobName(const PMString& jobID) override { return panel_->GetJobName(jobID); }
  PMString Translate(const char* key) override { return HostStrings::Translate(PMString(key)); }
  // Two kinds of prompt give one yes or no. The revert question returns the widget ID of the
  // pressed button, so anything but the OK button counts as no; other prompts return a flag
  // directly.
  bool Confirm(const PMString& title, const PMString& message, int32 dialogRsrcID) override {
    // The revert's prompt names its buttons; its answer is the one pressed.
    if (dialogRsrcID == kRevertQuestion)
      return QZUIUtils::ShowCustomMessageDialog(dialogRsrcID, title, message) == kOKButtonWidgetID;
    return QZUIUtils::ShowMessageDialog(title, message, dialogRsrcID) != kFalse;
  }
  void InformUser(const PMString& text) override { CAlert::InformationAlert(text); }
  bool HasJobsController() override { return controller_ != nullptr; }
  // Asks the controller that QZUIWorkspaceObjects picks, which need not be the panel's own. Names
  // keep the order of GetAllVersions; with no controller the list is empty, just as for a job
  // without versions.
  K2Vector<PMString> VersionNames(const PMString& jobID) override {
    K2Vector<PMString> names;
    InterfacePtr<IQZJobsController> chosen = QZUIWorkspaceObjects::Controller(controller_.get());
    if (chosen)
      for (const CQZVersionInfoTO& version : chosen->GetAllVersions(jobID)) names.push_back(version.GetVersionName());
    return names;
  }
  // Uses the same picked controller as VersionNames, so the name is restored where it was listed.
  // The result is dropped here, whereas Restore hands its text back.
  void RevertJob(const PMString& jobID, const PMString& versionName) override {
    InterfacePtr<IQZJobsController> chosen = QZUIWorkspaceObjects::Controller(controller_.get());
    if (chosen) (void)chosen->RestoreToVersion(jobID, versionName);
  }
  PMString Restore(const PMString& jobID, const PMString& versionName) override {
    return controller_->RestoreToVersion(jobID, versionName);
  }
  bool CanRestore(const PMString& jobID) override { return controller_->CanRestoreVersion(jobID) != kFalse; }
  bool CanCheckInSelection() override { return panel_->CanCheckIn() != 0; }
  bool CanCheckoutSelection() override { return panel_->CanCheckout() != 0; }
  K2Vector<PMString> CheckedOutBy(const K2Vector<PMString>& jobIDs) override {
    return controller_->GetCheckedOutByUsers(jobIDs);
  }
  // The document and uid values are the pair made by DocumentValue and the callers below; replace
  // only selects which controller call receives them.
  bool UpdateWordsFlow(const K2Vector<PMString>& jobIDs, int64 document, int32 uid, bool replace) override {
    return (replace ? controller_->ReplaceWordsFlowJob(jobIDs, document, uid)
                    : controller_->UpdateWordsFlowJob(jobIDs, document, uid)) != kFalse;
  }
  bool HasJobsModel() override { return model_ != nullptr; }
  bool IsConverted(const PMString& jobID) override { return model_->IsConverted(jobID) != kFalse; }
  void PrepareForEditing(const PMString& jobID) override { model_->PrepareForEditing(jobID); }
  // The model takes a list, so the single job is wrapped in one; its int32 result passes through
  // unchanged.
  int32 AbortCheckout(const PMString& jobID) override {
    K2Vector<PMString> one;
    one.push_back(jobID);
    return model_->AbortCheckout(one, kTrue, kTrue);
  }

 private:
  // Borrowed, not reference-counted: the adapter must not outlive the controller that made it.
  CJobsPanelController* panel_;
  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<IQZJobsModel> model_;
};

// The model takes the document as its database and its UID.
int64 DocumentValue(const UIDRef& document) {
  // Going through intptr_t keeps the whole pointer before it is widened to 64 bits. The number
  // identifies the database only while that object exists.
  return static_cast<int64>(reinterpret_cast<std::intptr_t>(document.GetDataBase()));
}

}  // namespace

// Each operation builds a temporary adapter that lasts until the end of the statement, so
// interfaces are queried anew and nothing carries over between calls.
void CJobsPanelController::RevertToPrevious() { PanelVersions(this).RevertToPrevious(); }
void CJobsPanelController::RestoreToVersion(const PMString& jobID, const PMString& versionName) {
  (void)PanelVersions(this).RestoreToVersion(jobID, versionName);
}
bool16 CJobsPanelController::CanRestoreVersion() { return PanelVersions(this).CanRestoreVersion(); }
void CJobsPanelController::HandleConvertedDocs(const K2Vector<PMString>& jobIDs) {
  PanelVersions(this).HandleConvertedDocs(jobIDs);
}
// The reference is split into database and UID; UID 300, say, travels as the int32 300. The
// outcome is discarded, so callers cannot learn of it from here.
void CJobsPanelController::UpdateWordsFlowJob(const K2Vector<PMString>& jobIDs, const UIDRef& documentRef) {
  (void)PanelVersions(this).UpdateWordsFlowJob(jobIDs, DocumentValue(documentRef),
                                               static_cast<int32>(documentRef.GetUID().Get()));
}
void CJobsPanelController::ReplaceWordsFlowJob(const K2Vector<PMString>& jobIDs, const UIDRef& documentRef) {
  (void)PanelVersions(this).ReplaceWordsFlowJob(jobIDs, DocumentValue(documentRef),
                                                static_cast<int32>(documentRef.GetUID().Get()));
}
