#pragma once
// The actions on InCopy stories (the story being edited, or every story
// placed in the front layout), the export of jobs to ICML and the update or
// replacement of Word-document jobs. The three story handlers are reached
// through the host's own InCopy actions, which the action component takes
// over. Everything asked of the panel, the model, the front document and the
// user goes through the hooks, so that the action component answers them
// through the host and tests answer them with a table.
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "QZUIDialogRsrcIDs.h"
#include "UIDRef.h"

class QZStoryActions {
 public:
  virtual ~QZStoryActions() = default;

  void CheckOutInCopyJob();
  void CheckinInCopyJob();
  void AbortInCopyJob();
  // The host's command sequence it begins is ended on every way out.
  void CheckOutAllInCopyStories();
  void CheckInAllInCopyStories();
  void SaveVersionAllInCopyStories();
  void ExportSelectedTextFrameContentToICML();
  void ExportSelectedJobToICML();
  void UpdateWFJob();
  void ReplaceWFJob();

  static constexpr int32 kCheckInFunction = 8;
  static constexpr int32 kMessageDialog = kQZUIMessageDialogRsrcID;

 protected:
  virtual void LogInfo(const char* method, const PMString& text) = 0;
  virtual bool IsAnyJobBeingEdited() = 0;
  virtual bool Ask(const PMString& title, const PMString& message, int32 dialogRsrcID) = 0;
  // --- the panel and its jobs controller ---
  virtual bool HasJobsController() = 0;
  virtual bool HasPanelController() = 0;
  virtual K2Vector<PMString> Selection() = 0;
  // --- the story being edited and the front document ---
  virtual K2Vector<PMString> StoryJobs() = 0;
  virtual UIDRef FrontDocRef() = 0;
  virtual UIDRef FirstSelectedItem() = 0;
  virtual K2Vector<PMString> PlacedICMLJobsForCheckOut() = 0;
  virtual K2Vector<PMString> PlacedICMLJobsForCheckIn() = 0;
  virtual K2Vector<PMString> PlacedICMLJobsForSaveVersion() = 0;
  virtual void PrepareForCheckInAllICMLJobs() = 0;
  virtual void SaveFrontDocument() = 0;
  // --- the check-out's preparation ---
  // Drops the jobs whose check-out the server refuses; how many it dropped.
  virtual int32 RemoveCheckoutDeniedJobs(K2Vector<PMString>& jobIDs) = 0;
  virtual bool CanProcessCheckout() = 0;
  virtual void SaveEditedJobs(const K2Vector<PMString>& jobIDs) = 0;
  virtual void RefreshLocalFiles(const K2Vector<PMString>& jobIDs) = 0;
  // Non-zero when the model handled the check-out itself.
  virtual int16 HandleInCopyCheckout(const K2Vector<PMString>& jobIDs) = 0;
  virtual void UpdateLinkedJobs(const K2Vector<PMString>& jobIDs) = 0;
  // Non-zero when the check-out must not go on.
  virtual int16 VerifyInCopyCheckout(const K2Vector<PMString>& jobIDs) = 0;
  virtual void SetCheckoutContext() = 0;
  virtual void Checkout(const K2Vector<PMString>& jobIDs) = 0;
  // --- check-in, cancel, save, export ---
  virtual int16 OpenCheckInDialog(const PMString& jobID) = 0;
  virtual void CheckIn(const K2Vector<PMString>& jobIDs) = 0;
  virtual void DiscardJobEdits(const K2Vector<PMString>& jobIDs) = 0;
  virtual void AbortCheckout(const K2Vector<PMString>& jobIDs) = 0;
  virtual void BeginCommandSequence() = 0;
  virtual void EndCommandSequence() = 0;
  // The check-out-all-stories command can be made (with the workspace and
  // its jobs controller).
  virtual bool CanMakeCheckoutAllCommand() = 0;
  virtual void ProcessCheckoutAllCommand(const K2Vector<PMString>& jobIDs) = 0;
  virtual bool HasSessionJobsModel() = 0;
  virtual void ModelCheckIn(const K2Vector<PMString>& jobIDs) = 0;
  virtual K2Vector<PMString> UpdateBeforeSave(const K2Vector<PMString>& jobIDs) = 0;
  virtual void ModelSaveVersion(const K2Vector<PMString>& jobIDs) = 0;
  virtual void ExportFrameToICML(const UIDRef& item) = 0;
  // The jobs model on the panel controller's object; false without one.
  virtual bool ExportJobToICML(const PMString& jobID) = 0;
  virtual void PanelUpdateWordsFlowJob(const K2Vector<PMString>& jobIDs, const UIDRef& doc) = 0;
  virtual void PanelReplaceWordsFlowJob(const K2Vector<PMString>& jobIDs, const UIDRef& doc) = 0;

 private:
  bool PassesEditingGuard();
  // Steps shared by the single and the all-stories check-out: false when
  // the model took the check-out over or refused it.
  bool PrepareCheckout(const K2Vector<PMString>& jobIDs);
};

// The handlers above run by their name in the action table, through the
// host: QZStoryActionHandlers() (QZUIActionHandlers.h).
