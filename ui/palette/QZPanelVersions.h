#pragma once
// What a jobs panel does to revert and restore versions, confirm documents
// converted from an older format, and update and replace Word-document
// jobs. The
// panel's controller forwards here; everything asked of the panel, the
// model and the user goes through the hooks, so tests answer them with a
// table.
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZUIID.h"

class QZPanelVersions {
 public:
  virtual ~QZPanelVersions() = default;

  // Per selected job, in order: a job whose versions the server lists as
  // one only is said to have no earlier one; of another the person is asked
  // once, and a declined job is skipped.
  void RevertToPrevious();
  // The jobs controller's answer; empty without one.
  PMString RestoreToVersion(const PMString& jobID, const PMString& versionName);
  bool16 CanRestoreVersion();
  // Asks about each converted job; confirmed ones are prepared for editing,
  // declined ones have their check-out cancelled.
  void HandleConvertedDocs(const K2Vector<PMString>& jobIDs);
  // 0 when confirmed, else the number of check-outs cancelled.
  int32 ProcessConvertedDocConfirmation(bool confirmed, const PMString& jobID);
  // Refused, with the user who holds the jobs named, when the selection can
  // be neither checked in nor out.
  bool16 UpdateWordsFlowJob(const K2Vector<PMString>& jobIDs, int64 document, int32 uid);
  bool16 ReplaceWordsFlowJob(const K2Vector<PMString>& jobIDs, int64 document, int32 uid);
  PMString GetCannotUpdateWordsFlowMessage();

  static constexpr int32 kQuestionDialog = kQZUIQuestionDialogRsrcID;
  // Reverting loses the changes since the version before: its buttons name
  // what they do (Cancel, Revert), not OK.
  static constexpr int32 kRevertQuestion = kQZUIRevertJobPromptRsrcID;

 protected:
  virtual void LogInfo(const char* method) = 0;
  virtual K2Vector<PMString> SelectedJobs() = 0;
  virtual PMString JobName(const PMString& jobID) = 0;
  virtual PMString Translate(const char* key) = 0;
  // True when the person answered the question `dialogRsrcID` shows with
  // its OK button.
  virtual bool Confirm(const PMString& title, const PMString& message, int32 dialogRsrcID) = 0;
  virtual void InformUser(const PMString& text) = 0;
  // --- the panel's jobs controller; hooks answer false when there is none ---
  virtual bool HasJobsController() = 0;
  // Through the panel's jobs controller, else the workspace's: the names of
  // the job's versions as the server lists them, the current first (none
  // when the server gave no list), and the job restored to one of them.
  virtual K2Vector<PMString> VersionNames(const PMString& jobID) = 0;
  virtual void RevertJob(const PMString& jobID, const PMString& versionName) = 0;
  virtual PMString Restore(const PMString& jobID, const PMString& versionName) = 0;
  virtual bool CanRestore(const PMString& jobID) = 0;
  virtual bool CanCheckInSelection() = 0;
  virtual bool CanCheckoutSelection() = 0;
  virtual K2Vector<PMString> CheckedOutBy(const K2Vector<PMString>& jobIDs) = 0;
  virtual bool UpdateWordsFlow(const K2Vector<PMString>& jobIDs, int64 document, int32 uid, bool replace) = 0;
  // --- the panel's jobs model ---
  virtual bool HasJobsModel() = 0;
  virtual bool IsConverted(const PMString& jobID) = 0;
  virtual void PrepareForEditing(const PMString& jobID) = 0;
  virtual int32 AbortCheckout(const PMString& jobID) = 0;
};
