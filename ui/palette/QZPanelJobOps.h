#pragma once
// What a jobs panel does when a menu asks it to check out, cancel, check in,
// save a version of, place or duplicate its selected jobs, and the guards the
// enabling rules ask first. The panel's controller forwards here; everything
// the operations ask of the panel, the model and the user goes through the
// hooks below, so that the panel answers them from its boss and tests answer
// them with a table.
#include "IControlView.h"
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"

class QZPanelJobOps {
 public:
  virtual ~QZPanelJobOps() = default;

  // The counts the jobs controller (or model) gives for the selection.
  enum class Count { kCheckout, kAbortCheckout, kCheckIn, kSaveVersion, kPlace, kOpenWorkingFile };

  // --- guards: 0 or false without the interface they ask ---
  // The number that can be checked out when every selected job can, else 0.
  int32 CanCheckout();
  // Non-zero as soon as one selected job qualifies.
  int16 CanAbortCheckout();
  int16 CanCheckIn();
  int16 CanSaveVersion();
  // True when every selected job qualifies (also for an empty selection).
  bool16 CanPlace();
  bool16 CanOpenWorkingFile();

  // --- operations on the selection ---
  // The number of jobs checked out.
  int32 Checkout(int16 includeChildren);
  // The number of check-outs cancelled.
  int32 AbortCheckout();
  // Appends the components checked out by the user of every article in the
  // list, components of appended articles too, then drops repeated IDs
  // (the first of each stays).
  void AddArticleComponentJobs(K2Vector<PMString>& jobIDs, bool abort);
  int32 SaveVersion();
  // Saves the open layouts of the list, checks the list in and closes their
  // documents, in that order, whatever the list holds.
  void CheckIn();
  // Asks before more than ten jobs are placed; always 0.
  int32 Place();
  // True when no edit is pending, or the user chose to drop it.
  bool16 CanDuplicate();
  void HandleDuplicateJobs(IControlView* panelView);
  void ProcessSubJobs(const PMString& jobID);

  // The list with each ID once, the first occurrence kept, order kept.
  static K2Vector<PMString> RemoveDuplicates(const K2Vector<PMString>& jobIDs);

  // Places up to this many jobs without asking.
  static constexpr int32 kPlaceWithoutAsking = 10;
  static constexpr int32 kMessageDialog = kQZUIMessageDialogRsrcID;
  static constexpr int32 kPlaceQuestionDialog = kQZUIQuestionDialogRsrcID;
  static constexpr int32 kDetailsQuestionDialog = kQZUIConfirmationDialogRsrcID;
  static constexpr int32 kNoteQuestionDialog = kQZUISaveNoteWarningDialogRsrcID;
  static constexpr int32 kDuplicateWithChildrenDialog = kQZUIDuplicateJobWithChildrenDialogRsrcID;
  static constexpr int32 kDuplicateDialog = kQZUIDuplicateJobDialogRsrcID;

 protected:
  virtual void LogInfo(const char* method, const PMString& text) = 0;
  virtual bool HasJobsController() = 0;
  virtual bool HasJobsModel() = 0;
  // The selected jobs, bare IDs, no children.
  virtual K2Vector<PMString> SelectedJobs() = 0;
  // Each selected job followed by those of its direct children that can be
  // checked out.
  virtual K2Vector<PMString> JobsToCheckout() = 0;
  virtual int32 PanelID() = 0;
  virtual int32 CountQualifying(Count what, const K2Vector<PMString>& jobIDs) = 0;
  virtual PMString BoolAsString(bool value) = 0;
  // The check-out of the UI's job operations: its own checks and messages.
  virtual int32 CheckoutJobs(const K2Vector<PMString>& jobIDs, int32 panelID) = 0;
  virtual bool IsArticleJob(const PMString& jobID) = 0;
  virtual K2Vector<PMString> CheckedOutComponents(const PMString& articleID, bool abort) = 0;
  virtual int32 AbortCheckoutJobs(const K2Vector<PMString>& jobIDs) = 0;
  virtual void AddPlacedICMLJobs(K2Vector<PMString>& jobIDs) = 0;
  virtual int32 SaveVersionOfJobs(const K2Vector<PMString>& jobIDs, int32 panelID) = 0;
  // In InCopy, drops InDesign jobs with a warning.
  virtual void DropJobsNotCheckedInHere(K2Vector<PMString>& jobIDs) = 0;
  virtual void SaveLayoutJobs(const K2Vector<PMString>& jobIDs) = 0;
  virtual void CheckInJobs(const K2Vector<PMString>& jobIDs) = 0;
  virtual void CloseDocuments(const K2Vector<PMString>& jobIDs) = 0;
  virtual PMString Translate(const char* key) = 0;
  // Non-zero when the user confirms.
  virtual bool ShowMessageDialog(const PMString& title, const PMString& message, int32 dialogRsrcID) = 0;
  // Into the selected frames of the front layout, or into the place gun.
  virtual void PlaceJobs(const K2Vector<PMString>& jobIDs) = 0;
  virtual bool IsJobInEditMode() = 0;
  virtual bool IsNoteInEditMode() = 0;
  virtual void ToggleFromEditMode() = 0;
  virtual void ToggleNoteEditMode(bool on) = 0;
  virtual K2Vector<PMString> JobsToDuplicate() = 0;
  virtual bool IsHavingChildren(const K2Vector<PMString>& jobIDs, IControlView* panelView) = 0;
  virtual void OpenDuplicateDialog(int32 dialogRsrcID, IControlView* panelView) = 0;
  virtual void FetchSubJobs(const PMString& jobID) = 0;
};
