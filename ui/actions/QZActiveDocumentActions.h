#pragma once
// The menu actions that work on the front document and the jobs placed in
// it: check in, save a version of and cancel the check-out of its job, edit
// the front layout's job, make a child job of the selected job or of the
// front layout for a selected frame, withdraw the front document, check for
// and fetch updates of placed jobs, check out all child jobs of the front
// layout's job, and download placed images and jobs. Everything asked of
// the panel, the model, the front document and the user goes through the
// hooks, so that the action component answers them through the host and
// tests answer them with a table.
#include <exception>

#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "QZUIID.h"
#include "UIDRef.h"

class QZActiveDocumentActions {
 public:
  virtual ~QZActiveDocumentActions() = default;

  void CheckInActiveDocument();
  void SaveVersionActiveDocument();
  void CancelCheckoutActiveDocument();
  // The lock stays only when the dialog saved; a dialog closed without
  // saving, or one that fails, unlocks the job again.
  void EditActiveLayoutJob();
  void CreateNewChildJob();
  void CreateNewChildJobForPageItem();
  // Handles its own failures: runs again while the user logs in again.
  void HandleWithdrawDocument();
  void UpdateSelectedJobsActiveDocuments();
  void CheckForSelectedJobUpdates();
  void CheckForPlacedItemsUpdates();
  void UpdatePlacedItemsForActiveQuzaraDoc();
  void CheckoutAllChildren();
  void DownloadAllPlacedImages();
  void DownloadPlacedJob();

  static constexpr int32 kNewChildFunction = 3;
  static constexpr int32 kNewChildForPageItemFunction = 4;
  static constexpr int32 kEditFunction = 6;
  static constexpr int32 kCheckInFunction = 8;
  static constexpr int32 kMessageDialog = kQZUIMessageDialogRsrcID;
  // Giving the front document back loses what was not checked in: the
  // question whose Return declines.
  static constexpr int32 kQuestionDialog = kQZUIConfirmationDialogRsrcID;
  static constexpr int32 kCancelQuestionDialog = kQZUICancelCheckOutPromptRsrcID;  // its buttons name the cancel

  // What the withdrawal reads of the front document.
  struct FrontDocument {
    UIDRef ref = kInvalidUIDRef;  // invalid when there is none
    bool readOnly = false;
    bool readOnlyPrevVersion = false;
  };

 protected:
  virtual void LogInfo(const char* method, const PMString& text) = 0;
  // A job's details are being edited in some jobs panel.
  virtual bool IsAnyJobBeingEdited() = 0;
  // A message (one button) or a question (two): true when the user agreed.
  virtual bool Ask(const PMString& title, const PMString& message, int32 dialogRsrcID) = 0;
  // --- the invoking panel ---
  virtual bool HasPanelController() = 0;
  // No job edit pending in the panel, or the user settled it.
  virtual bool CheckForJobInEditMode() = 0;
  // The panel's jobs controller, else the workspace's.
  virtual bool HasJobsController() = 0;
  virtual K2Vector<PMString> Selection() = 0;
  // --- the front document ---
  virtual PMString FrontDocJobID() = 0;
  virtual FrontDocument FrontDoc() = 0;
  // The first page item selected in the front layout; invalid with none.
  virtual UIDRef FirstSelectedItem() = 0;
  virtual PMString FrameJobID(const UIDRef& item) = 0;
  virtual bool IsInCopy() = 0;
  // The managed jobs of the story being edited.
  virtual K2Vector<PMString> ActiveInCopyJobIDs() = 0;
  // The job IDs of the InCopy stories placed in the front document.
  virtual K2Vector<PMString> PlacedICMLJobs() = 0;
  // --- layout updates ---
  virtual bool CanProcessCheckin(const PMString& jobID) = 0;
  virtual bool CanProcessSaveVersion(const PMString& jobID) = 0;
  virtual K2Vector<PMString> UpdateBeforeSave(const K2Vector<PMString>& jobIDs) = 0;
  virtual void UpdateActiveDoc(const PMString& jobID) = 0;
  virtual bool CheckForUpdates(const PMString& jobID, bool& cancelled, bool showNone) = 0;
  // --- the model ---
  // The IDs of the job records that can be checked in, fetched anew.
  virtual K2Vector<PMString> JobsForCheckIn(const K2Vector<PMString>& jobIDs) = 0;
  virtual PMString ParentJobID(const PMString& jobID) = 0;
  virtual void DiscardJobEdits(const K2Vector<PMString>& jobIDs) = 0;
  // `overInvokingWidget`: the dialog opens over the invoking widget's view
  // rather than over the panel's. Its result: 0 when closed without saving.
  virtual int16 OpenJobDetailsDlg(int32 function, const PMString& jobID, const PMString& parentJobID,
                                  const UIDRef& frame, bool overInvokingWidget) = 0;
  virtual bool Lock(const K2Vector<PMString>& jobIDs) = 0;
  virtual void UnLock(const K2Vector<PMString>& jobIDs) = 0;
  virtual void SaveVersion(const K2Vector<PMString>& jobIDs) = 0;
  virtual void AbortCheckout(const K2Vector<PMString>& jobIDs) = 0;
  virtual K2Vector<PMString> DocJobsToUpdate(const K2Vector<PMString>& jobIDs) = 0;
  virtual K2Vector<PMString> ChildJobsToCheckout(const PMString& jobID) = 0;
  virtual void Checkout(const K2Vector<PMString>& jobIDs) = 0;
  // The action's jobs controller with a jobs model on the same object.
  virtual bool HasJobsModel() = 0;
  virtual bool FindJob(const PMString& jobID) = 0;
  virtual K2Vector<PMString> PlacedAssetsToDownload(const PMString& jobID) = 0;
  virtual K2Vector<PMString> PlacedJobsToUpdate(const K2Vector<PMString>& jobIDs) = 0;
  virtual void DownloadBackground(const K2Vector<PMString>& jobIDs) = 0;
  // --- withdrawal ---
  virtual bool HasWorkspaceJobsModel() = 0;
  virtual void SaveDocumentSilently(const UIDRef& doc) = 0;
  virtual PMString DocJobID(const UIDRef& doc) = 0;
  virtual void WithdrawDocument(const UIDRef& doc, const PMString& jobID, bool readOnly, bool readOnlyPrevVersion) = 0;
  // Whether the user logged in again.
  virtual bool HandleException(const std::exception& error) = 0;
  // The failure of the front document's check-in before anything of it was
  // sent (`attempt`: the runs that failed before), told with the job's name
  // as a check-in not made whose job and edits are kept. True when the user
  // logged in again and the check-in is to run again.
  virtual bool ReportCheckInNotMade(const std::exception& error, const PMString& jobID, int32 attempt) = 0;
  // A failure of the run that followed a renewal: told to the user, never
  // offered for renewal again.
  virtual void ReportRepeatedFailure(const std::exception& error);

 private:
  // The editing guard: false, after telling the user, while a job's details
  // are being edited.
  bool PassesEditingGuard();
};

// The handlers above run by their name in the action table, through the
// host: QZActiveDocumentActionHandlers() (QZUIActionHandlers.h).
