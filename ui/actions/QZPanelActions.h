#pragma once
// The menu actions that organise jobs and panels rather than run a job's
// check-out cycle: assign, delete, duplicate, move to the root level, the
// detail pane, refreshing one panel or all of them, and the dialogs opened
// over the panel. What each checks before the panel, the model or a dialog
// does the work; everything asked of them goes through the hooks, so that
// the action component answers them through the host and tests answer them
// with a table.
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "QZMID.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZUIID.h"

class QZPanelActions {
 public:
  virtual ~QZPanelActions() = default;

  void HandleAssignJobs();
  void HandleDeleteJobs();
  void HandleDuplicateJobs();
  void HandleMoveToRootJob();
  void HandleShowJobDetails();
  void SwitchOrientation();
  void HandleRefreshPanelAction();
  void HandleRefreshAllPanelsAction();
  void UpdateTitleAndOpenDialog(const PMString& titleKey, int32 dialogRsrcID);

  static constexpr int32 kAssignDialog = kQZUIAssignJobDialogRsrcID;
  static constexpr int32 kDeleteDialog = kQZUIDeleteJobDialogRsrcID;
  static constexpr int32 kMoveToRootQuestionDialog = kQZUIQuestionDialogRsrcID;
  static constexpr int32 kRefreshAllMsg = kQZMRefreshAllMsg;

 protected:
  virtual void LogInfo(const char* method, const PMString& text) = 0;
  // --- the invoking panel ---
  virtual bool HasPanelController() = 0;
  // True when the user chose to go on writing a note: the action ends.
  virtual bool KeepsWritingNote() = 0;
  virtual K2Vector<PMString> Selection() = 0;
  virtual K2Vector<PMString> JobsToAssign() = 0;
  virtual K2Vector<PMString> TopLevelSelectedJobs() = 0;
  virtual void PanelDuplicateJobs() = 0;
  virtual void PanelSetDetailPanelState() = 0;
  virtual void PanelSetSwitchOrientation() = 0;
  virtual void PanelRefresh() = 0;
  virtual void PanelUpdateTitleAndOpenDialog(const PMString& titleKey, int32 dialogRsrcID) = 0;
  // A plug-in dialog over the panel view, with an empty title.
  virtual void ShowDialog(int32 dialogRsrcID) = 0;
  virtual void ShowAccessDenied(const char* actionKey) = 0;
  virtual bool Confirm(const PMString& title, const PMString& message, int32 dialogRsrcID) = 0;
  // --- the model ---
  virtual PMString StatusOf(const PMString& jobID) = 0;
  virtual bool CanMarkForDeletion(const PMString& statusID) = 0;
  // The panel's jobs controller, else the workspace's; false when neither.
  virtual bool HasJobsController() = 0;
  virtual void MoveToRoot(const K2Vector<PMString>& jobIDs) = 0;
  // --- refreshing every panel ---
  virtual bool CanRefreshAll() = 0;
  virtual int64 LastResultTime() = 0;
  virtual void UpdatePlacedItemsForAllOpenDocuments() = 0;
  virtual void ListJobs() = 0;
  virtual void FetchFilters() = 0;
  virtual void UpdateConfigurationData() = 0;
  virtual void UpdateSessionInfo() = 0;
  virtual void Broadcast(int32 messageID, const PMString& text) = 0;
  virtual void UpdatePlacedICMLState() = 0;
  virtual void ShowNewJobAssignmentsPopup(int64 since) = 0;
  virtual void RefreshOpenDocs() = 0;
};

// The handlers above run by their name in the action table, through the
// host: QZPanelActionHandlers() (QZUIActionHandlers.h).
