#pragma once
// What the UI does for each of the model's workflow notifications on the
// session workspace's subject. The values arrive as copies: a notification's
// value (a text of job IDs, a job record) is its sender's, lives only while
// the observers are told and is freed by nobody here, so every observer of
// the same notification reads it whole.
#include "CQZJobTO.h"
#include "PMString.h"
#include "PMTypes.h"

class QZUINotificationHandlers {
 public:
  // The protocols handled, in the order the observer attaches to them.
  static const PMIID* Protocols(int32* count);
  // Runs the handler of a workspace protocol with its value (nullptr for
  // none); unknown protocols are ignored. A failure goes to the UI's
  // failure handler, and the handler runs once more after a renewed session.
  static void Dispatch(PMIID protocol, const void* changedBy, int64& lastAutoRefresh);

  // A downloaded, checked-out job: opened (not while the application
  // quits), its converted document confirmed, the active-document panel
  // opened for a layout when the user wants it.
  static void OpenCheckedoutJob(const CQZJobTO& job);
  static void OpenCheckedoutJob(const PMString& jobID, int16 openWindow, int32 uiFlags);
  static void HandleConvertedDocs(const PMString& jobID);
  // 0 when confirmed, else the number of check-outs cancelled.
  static int32 ProcessConvertedDocConfirmation(int16 confirmed, const PMString& jobID);
  static void ProcessClearFilterPanelData(const PMString& jobID);
  static void ProcessSaveWorkFile(const PMString& items);
  static void OpenJobs(const PMString& jobIDs);
  static void CheckOutJob(const PMString& jobIDs);
  static void HandleAutoRefreshEvent(int64& lastAutoRefresh);
  // Keys are job IDs, or job ID "~" version "~" true file name.
  static void OpenReadOnly(const PMString& jobKeys, PMIID protocol);
  static void HandleUndoRedo();
  static void RecordActivity();
  static void CloseDocumentFilterPanel();
  // The active-document panel showing the closing document's job lets it go.
  static void ForgetClosedDocumentFilter(const PMString& jobID);
  // Opens the active-document panel when the user wants it and it is closed.
  static void HandleActiveDocPanel();
  // The remarks panel, the route-articles menu and the placed stories'
  // state follow the selection (a change inside it, or another selection).
  static void HandleSelectionChanged(bool16 insideSelection);

  // Splits a read-only key into job ID, version and true file name.
  static void SplitJobKey(const PMString& key, PMString& jobID, PMString& version, PMString& trueFileName);
};
