#pragma once
// What a jobs panel does with everything that should change it: the model's
// notifications about its list, the model's broadcast messages (login,
// logout, jobs checked out, saved, refresh all ...), and how deep each one
// refreshes the panel. The palette observer on the panel's boss forwards here;
// everything asked of the panel, its model and the model's utilities goes
// through the hooks, so that tests answer them with a table.
//
// Texts that arrive with a notification (the select-jobs text, "Update
// notes") belong to their sender for the length of the notification: they
// are read here, never freed, so a retry or a second panel reads them safely
// and a hidden panel leaves nothing behind.
#include <exception>

#include "CQZJobTO.h"
#include "IQZJobsModel.h"
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "QZJobsTreeObserverLogic.h"
#include "QZMNotificationIDs.h"
#include "QZMReportCommandIDs.h"
#include "QZMWorkspaceStateIDs.h"
#include "QZUIID.h"
#include "QZUIPreviewIDs.h"
#include "UIDRef.h"
#include "WidgetIDs.h"

class QZPaletteObserverLogic {
 public:
  virtual ~QZPaletteObserverLogic() = default;

  // --- entry points ---
  // The message IDs of one broadcast, in order; on a failure the user may log
  // in again and the whole list runs again from its first ID.
  void HandleBroadcastList(const K2Vector<int32>& messageIDs);
  void HandleBroadcastEvents(int32 messageID);
  // A regular notification of the model or the panel; `changedBy` is the
  // sender's. Runs again while the exception handler asks for a retry.
  void HandleSelectionUpdate(ClassID theChange, PMIID protocol, const void* changedBy);
  // The host's selection changed, the active selection itself (another front
  // document, another kind of selection) or only what is selected inside it.
  void HandleSelectionChanged();
  // The active-document panel was just given the front document's job (as
  // it shows): that document is the one it follows.
  void RememberFrontDocument() { followed_ = FrontDocument(); }

  // --- the refresh depths ---
  K2Vector<CQZJobTO> ProcessRefresh(int32 messageID);
  void DoRefreshJobs(int32 messageID);
  void ProcessModelChange();
  void UpdateJobDetails();
  void RefreshJobDetails();
  void UpdateNotesDetails();
  void UpdateDocumentPanel();
  void ProcessActiveDocumentPanelRefresh();
  void HandleAutoRefreshPanel();
  void HandleRefreshAllMsg();
  void HandleNewJobAssignments();
  void SelectJobs(const PMString* jobIDs);
  void SetJobsCount();
  void HandleSavedJob();
  void HandleJobNameSavedMsg();
  // --- reactions of the broadcasts ---
  void ProcessLogout();
  void HandleLoggedIn();
  void RemoveCustomMetaData();
  void ClearFilter();
  void ClearPanelName();
  void HandleUpdateNotes();
  void UpdateJobFromWorkspace();

  // The save of a name or metadata edit this panel asked for.
  void SetSavePending(bool pending) { savePending_ = pending; }
  bool IsSavePending() const { return savePending_; }

  // The message ID of the active-document panel's own refresh (never broadcast).
  static constexpr int32 kActiveDocumentRefreshID = kQZUIActiveDocumentRefreshMsg;
  static constexpr int32 kJobSavedMsg = kQZMJobSavedMsg;
  // Protocols and changes the panel hears, each by its sender's name: the
  // panel hears what its senders tell only while the numbers agree.
  static constexpr uint32 kModelChangedProtocol = IQZJobsModel::kJobsModelChangedMsg;
  static constexpr uint32 kRefreshDocumentPanelProtocol = 0x1AA13B;
  static constexpr uint32 kPanelPreferencesProtocol = kQZMPanelPreferencesChangedMsg.Get();
  static constexpr uint32 kSelectJobsProtocol = kQZMSelectJobsMsg.Get();
  static constexpr uint32 kAutoRefreshProtocol = kQZMAutoRefreshMsg.Get();
  static constexpr uint32 kNewAssignmentsProtocol = kQZMNewJobAssignmentsMsg;
  static constexpr uint32 kControlViewProtocol = kQZUIControlViewProtocol.Get();
  static constexpr uint32 kSaveJobEditProtocol = kQZMSaveJobEditMsg.Get();
  static constexpr uint32 kTransferProgressProtocol = kQZMTransferProgressMsg.Get();
  static constexpr uint32 kPanelNotificationProtocol = kQZMPanelNotificationMsg.Get();
  // A command's notification carries the command's class as its change.
  static constexpr uint32 kRefreshPreviewChange = kQZUIRefreshPreviewCmdBoss.Get();
  static constexpr uint32 kCountDoneChange = kQZUICountHierarchyTotalCmdBoss.Get();
  static constexpr uint32 kCollapseNotesChange = 0x1AA11B;
  // The protocol the panel's own subject tells its palette observer on.
  static constexpr uint32 kPanelChangeProtocol = 0x101;
  // Changes on the tree widget that ask the tree observer for a refresh.
  static constexpr uint32 kTreeSelectionChanged = QZJobsTreeObserverLogic::kSelectionChanged;
  static constexpr uint32 kRefreshJobDetailsChange = QZJobsTreeObserverLogic::kRefreshJobDetailsChange;

 protected:
  virtual void LogInfo(const char* method, const PMString& text) = 0;
  // True when the user logged in again and the operation should run again.
  virtual bool HandleException(const std::exception& error) = 0;
  // A failure of the run that followed a renewal: told to the user, never
  // offered for renewal again.
  virtual void ReportRepeatedFailure(const std::exception& error);
  virtual bool HasController() = 0;
  virtual bool HasJobsModel() = 0;
  virtual bool IsActiveDocumentPanel() = 0;
  // --- the panel's controller ---
  virtual K2Vector<CQZJobTO> HandleRefreshPanelAction(bool automatic, int32 messageID) = 0;
  virtual bool IsJobInEditMode() = 0;
  virtual bool IsNoteInEditMode() = 0;
  virtual bool IsWidgetVisible(WidgetID widgetID) = 0;
  virtual void ShowOrHideWidget(WidgetID widgetID, bool show) = 0;
  virtual void EnableOrDisableWidget(WidgetID widgetID, bool enable) = 0;
  virtual void HandleJobLock(bool lock) = 0;
  virtual void ToggleNameEditMode(bool on) = 0;
  virtual void ToggleStandardMetaDataEditMode(bool on) = 0;
  virtual void DeSelectAllJobs() = 0;
  virtual void ClearJobsDetailPanel() = 0;
  virtual void RemoveControllerCustomMetaData() = 0;
  virtual void SetMetaData() = 0;
  virtual void SetJobName() = 0;
  virtual void SelectJobIDs(const K2Vector<PMString>& jobIDs) = 0;
  virtual void ShowBreadcrumb() = 0;
  virtual void ShowBreadcrumbWithText(const PMString& text) = 0;
  virtual void ShowOutcomeLine(const PMString& text) = 0;
  virtual void DoSimpleRefresh() = 0;
  virtual void RefreshPanel() = 0;
  virtual void SetSearchString(const PMString& text) = 0;
  virtual void CollapseNoteSection() = 0;
  // --- the panel's jobs model ---
  virtual int64 GetAssigneeLastResultTime() = 0;
  virtual void SetAssigneeLastResultTime(int64 time) = 0;
  virtual PMString FilterID() = 0;
  virtual void ClearModel() = 0;
  virtual bool CanAutoRefresh() = 0;
  virtual bool IsNoFilterSelected() = 0;
  virtual K2Vector<CQZJobTO> NewJobAssignments() = 0;
  virtual void UpdateJobFromWorkSpace(const PMString& jobID) = 0;
  // --- the model's utilities ---
  virtual bool IsLoggedIn() = 0;
  // The tenant a switch is under way to; empty when none is.
  virtual PMString TenantSwitchingTo() { return PMString(); }
  virtual bool IsModalDialogOpen() = 0;
  virtual void ResetAutoRefreshTimer() = 0;
  virtual void UpdatePlacedICMLState() = 0;
  virtual void InvalidateOpenDocs() = 0;
  virtual PMString FrontDocJobID() = 0;
  // The document in front (an invalid reference when none is open).
  virtual UIDRef FrontDocument() = 0;
  virtual void ShowNewJobAssignmentsPopup(const K2Vector<CQZJobTO>& jobs) = 0;
  virtual PMString BroadcastText() = 0;
  virtual PMString TransferProgressText(bool& found) = 0;
  // --- the palette ---
  virtual void RefreshTree() = 0;
  // Tells the tree observer; `data` is valid for the call only.
  virtual void ChangeTreeSubject(uint32 change, const PMString* data) = 0;
  virtual void CountJobs() = 0;
  virtual void HandleInitializeHeader() = 0;
  virtual void EnableOrDisableSearchBox() = 0;
  virtual void EnableOrDisableToolBarWidgets() = 0;
  virtual void AddRouteArticlesDynamicMenu() = 0;
  virtual void RefreshPreviews() = 0;
  virtual void MagnifyFocusedPreview() = 0;
  virtual void SaveEdit() = 0;
  virtual void FollowFrontDocument() = 0;
  // The count the panel boss holds; false when it holds none.
  virtual bool JobsCount(int32& count) = 0;
  // The words the panel's list was searched for; empty when it lists its
  // filter whole.
  virtual PMString SearchedText() { return PMString(); }
  virtual PMString GetWidgetText(WidgetID widgetID) = 0;
  virtual void SetWidgetText(WidgetID widgetID, const PMString& text) = 0;
  // Takes the filter's entry off the saved filters; false without them.
  virtual bool ClearSavedFilterPanel(const PMString& filterID) = 0;
  virtual void SetNoFilterTitle() = 0;
  virtual void RemoveColumnCustomMetaData() = 0;
  virtual void NotifyPanelPreferencesChanged() = 0;
  virtual void LoadCustomMetadata() = 0;
  virtual void HandleWidgetEvents(ClassID theChange, PMIID protocol) = 0;

 private:
  void DispatchSelectionUpdate(ClassID theChange, PMIID protocol, const void* changedBy);
  // Has the active-document panel follow the front document, which it
  // then remembers.
  void Follow();
  bool savePending_ = false;
  UIDRef followed_;
};
