// The facade through which the model calls the UI (on the session
// workspace). A thin layer: each operation forwards to the UI's helpers;
// what it does itself is reading the panels' selected jobs, unlocking a job
// whose reopened edit was cancelled, and opening a file in a window. An
// operation answers what the UI's helper answers.
#include <exception>
#include <set>
#include <string>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "HostLayoutView.h"
#include "IDocumentCommands.h"
#include "IHostApplication.h"
#include "IPanelMgr.h"
#include "IJobsPanelController.h"
#include "IQZRemarksUtil.h"
#include "IQZUIFacade.h"
#include "IQZUtils.h"
#include "QZServices.h"
#include "QZUILayoutChoice.h"
#include "QZUIRemarksIDs.h"
#include "IDataBase.h"
#include "QZUIShellIDs.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {
const PMString kCQZUIFacadeClassName("CQZUIFacade");
constexpr int32 kEditReopenedFunction = 7;


class CQZUIFacade : public CPMUnknown<IQZUIFacade> {
 public:
  using CPMUnknown::CPMUnknown;

  // --- panels ---
  K2Vector<int32> GetPanelIDs() override {
    K2Vector<int32> ids;
    for (WidgetID id : CJobsPanelUtils::GetPanelIDs()) ids.push_back(id);
    return ids;
  }
  bool16 IsPanelWithWidgetIDVisible(int32 widgetID) override { return QZUIUtils::IsPanelWithWidgetIDVisible(widgetID); }
  void ShowOrHidePanel(int32 widgetID, int16 show) override { QZUIUtils::ShowOrHidePanel(widgetID, show); }
  int32 GetQuzaraPanelID() override { return CJobsPanelUtils::GetQuzaraPanelID(); }
  void SetPanelNotification(PMString& text) override { QZUIUtils::SetPanelNotification(text); }
  void ClearPanelNotification() override { QZUIUtils::ClearPanelNotification(); }
  void ApplyPanelPreferences() override { CJobsPanelUtils::ApplyPanelPreferences(); }
  void HandleDocumentFilterPanel() override { QZUIUtils::HandleDocumentFilterPanel(); }
  void NotifyRefreshRemarksPanel() override { QZUIUtils::NotifyRefreshRemarksPanel(); }
  PMString GetRemarksXML(const PMString& jobID) override {
    InterfacePtr<IQZRemarksUtil> remarks = UtilsBoss::Query<IQZRemarksUtil>(IID_IQZREMARKSUTIL);
    return remarks ? remarks->GetRemarksXML(jobID) : PMString();
  }

  // The jobs selected in the visible jobs panels, panel after panel, each
  // panel's in selection order, without the tree's suffixes. A panel without
  // its controller ends the walk with what was gathered.
  K2Vector<PMString> GetSelectedJobs() override {
    K2Vector<PMString> jobIDs;
    for (WidgetID panelID : CJobsPanelUtils::GetVisiblePanelIDs()) {
      // The look-up hands over a reference: released here, or the panel (and
      // every widget under it) would outlive the session.
      InterfacePtr<IJobsPanelController> controller(CJobsPanelUtils::GetJobsPanelController(panelID));
      if (!controller) break;
      for (const PMString& jobID : controller->GetSelectedJobs(0, 1)) jobIDs.push_back(jobID);
    }
    return jobIDs;
  }

  // --- login, logout and the session ---
  void ProcessLogin() override { QZUIUtils::ProcessLogin(); }
  bool16 PromptAndLogInUser() override { return QZUIUtils::PromptAndLogInUser(); }
  int16 Logout() override { return QZUIUtils::Logout(); }
  int16 HandleSessionExpired() override { return QZUIUtils::HandleSessionExpired(); }

  // --- messages, dialogs and failures ---
  int16 ShowAlert(const PMString& title, const PMString& message, int32 dialogID) override {
    return QZUIUtils::ShowModelReport(title, message, dialogID);
  }
  int16 ShowDialog(int32 dialogID) override { return QZUIUtils::ShowDialog(dialogID); }
  void ShowErrorMessage(const std::string& text) override { QZUIUtils::ShowErrorMessage(text); }
  void ShowOutputPlacementWarning() override { QZUIUtils::ShowOutputPlacementWarning(); }
  bool16 HandleException(std::exception& error) override { return QZUIUtils::HandleException(error); }

  void OpenJobDetailsDlg(const CQZMCreateOrUpdateJobData& data, int32 functionType) override {
    const CQZMCreateOrUpdateJobData copy(data);
    const int16 applied = CJobsUIUtils::OpenJobDetailsDlg(copy, functionType);
    if (functionType != kEditReopenedFunction || applied) return;
    // The edit the model reopened was given up: the job it locked is freed.
    const K2Vector<CQZJobTO> jobs = copy.GetJobTOs();
    if (jobs.empty()) return;
    // Through the UI's unlock, which tells the user when the server refuses.
    K2Vector<PMString> one;
    one.push_back(jobs[0].GetJobID());
    CJobsUIUtils::UnLock(one, InterfacePtr<IQZJobsController>());
  }
  PMString SelectLayout(const PMString& jobName, const PMString& jobID, int16& openAll) override {
    return QZUILayoutChoice::SelectLayout(jobName, jobID, openAll);
  }
  void NotifyCloseDialog(const PMString& jobID) override { QZUIUtils::NotifyCloseDialog(jobID); }
  void SaveOnClose(const PMString& jobID) override {
    K2Vector<PMString> one;
    one.push_back(jobID);
    CJobsUIUtils::ShowSaveDocPrompt(one, 0);
  }
  void OpenURL(const PMString& url) override { QZUIUtils::ShowURL(url); }

  // --- documents, selection and the place gun ---
  int32 OpenWithDrawnDoc(UIDRef* document, const PMString& path) override {
    InterfacePtr<IQZUtils> utils = QZServices::Utils();
    if (utils && utils->IsQuitting()) return 0;
    InterfacePtr<IDocumentCommands> commands = UtilsBoss::Query<IDocumentCommands>();
    if (!commands) return kFailure;
    UIDRef opened;
    const ErrorCode code = commands->Open(&opened, FileUtils::PosixPathToSysFile(path), K2::kFullUI, 0, 0, kTrue, 0);
    if (document) *document = opened;
    return code;
  }
  bool16 IsDocumentVisible(const UIDRef& document) override { return QZUILayoutChoice::IsDocumentVisible(document); }
  void BringLayoutToFront(const PMString& jobID) override { QZUILayoutChoice::BringLayoutToFront(jobID); }
  void InvalidateOpenDocs() override { QZUIUtils::InvalidateOpenDocs(); }
  void ClearUndoStack(const UIDRef& document) override { QZUIUtils::ClearUndoStack(document); }
  UIDList GetSelectedItems() override { return QZUIUtils::GetSelectedItems(); }
  void UnloadPlaceGun(const K2Vector<PMString>& jobIDs) override { QZUIUtils::UnloadPlaceGun(jobIDs); }
  void UnloadPlaceGun(const PMString& jobID) override { QZUIUtils::UnloadPlaceGun(jobID); }
  bool16 VerifyCheckoutState(CQZJobTO* job, const UIDRef& document) override {
    return QZUIUtils::VerifyCheckoutState(job, document);
  }

  // --- stories placed in layouts ---
  int16 IsStoryCheckedOut(const UIDRef& story) override { return QZUIUtils::IsCheckedOut(story); }
  int16 CanCheckinStory(const UIDRef& story) override { return QZUIUtils::CanCheckinStory(story); }
  int16 CanCheckoutStory(const UIDRef& story) override { return QZUIUtils::CanCheckoutStory(story); }
  void UpdatePlacedICMLState(int32 state, const UIDRef& story) override {
    QZUIUtils::UpdatePlacedICMLState(state, story);
  }
  void UpdatePlacedICMLState() override { QZUIUtils::UpdatePlacedICMLState(); }
  bool16 UpdatePlacements(const UIDRef& document) override { return QZUIUtils::UpdatePlacements(document); }

  // --- adornments, remarks and menus ---
  void UpdateAdornments(const K2Vector<PMString>& jobIDs) override { QZUIUtils::UpdateAdornments(jobIDs); }
  void UpdateAdornments(const UIDList& items) override { QZUIUtils::UpdateAdornments(items); }
  void SetItemAdornment(const UIDRef& item) override { QZUIUtils::SetItemAdornment(item); }
  void SetDocItemsAdornment(const UIDRef& document) override { QZUIUtils::SetDocItemsAdornment(document); }
  // A page takes the remarks adornment (once); a document has the remarks
  // utility give it to each of its pages, which come back here one by one.
  void AddRemarksAdornment(const UIDRef& item) override {
    IDataBase* db = item.GetDataBase();
    if (db && db->GetClass(item.GetUID()) == kPageBoss) {
      InterfacePtr<IAdornmentList> adornments = InstantiateInterface<IAdornmentList>(item);
      if (adornments && !adornments->HasAdornment(kQZUIRemarksAdornmentBoss, 0x3FFF))
        adornments->AddAdornment(kQZUIRemarksAdornmentBoss, 1);
      return;
    }
    InterfacePtr<IQZRemarksUtil> remarks = UtilsBoss::Query<IQZRemarksUtil>(IID_IQZREMARKSUTIL);
    if (remarks) remarks->AddRemarksAdornment(item.GetDataBase(), item.GetUID());
  }
  void AddRouteArticlesDynamicMenu(const UIDRef& item) override { QZUIUtils::AddRouteArticlesDynamicMenu(item); }
  void AddToolboxMenu() override {
    QZUIUtils::AddToolBoxMenu();
    QZUIUtils::LoadToolboxMenu();
  }
  void RemoveToolboxMenu() override { QZUIUtils::RemoveToolBoxMenu(); }
  UIDRef GetSpreadLayerRef(const UIDRef& document) override { return QZUIUtils::GetSpreadLayerRef(document); }
};
}  // namespace

CREATE_PMINTERFACE(CQZUIFacade, kQZUIFacadeImpl)
