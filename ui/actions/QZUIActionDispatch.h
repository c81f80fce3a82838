#pragma once
// What the plug-in's action component does with an action, apart from the
// host: which handler an action ID reaches, which of the host's own actions
// are taken over or passed back, the output and PDF-style interception, and
// the rerun after the user logged in again. Everything it asks of the host
// and the model goes through the hooks below, so that the component answers
// them through the host and tests answer them with a table.
#include <exception>
#include <string>
#include <vector>

#include "PMString.h"
#include "PMTypes.h"
#include "WidgetIDs.h"

class IPMUnknown;

// The option that picks the question asked before placed assets are
// downloaded.
enum QZDownloadAssetOption : int32 {
  kQZDownloadPlacedJobHighRes = 2,
  kQZDownloadPlacedImageHighRes = 3,
  kQZDownloadPlacedJob = 4,
};

class QZUIActionDispatch {
 public:
  virtual ~QZUIActionDispatch() = default;

  // The host's entry. A standard exception is reported; after a session
  // expiry (error code 412) every later report within this call also re-lists
  // all panels, and the action runs again while the report answers that the
  // user logged in again.
  void DoAction(ActionID actionID, IPMUnknown* widget);

  // The handler the action table names for a plug-in action; nullptr for an
  // ID it does not list (those do nothing beyond the log line).
  static const char* HandlerFor(ActionID actionID);
  // The plug-in actions the table lists, and every handler name the dispatch
  // may run: the table's and its own (route article, the story actions taken
  // over from the host, the placed job's download).
  static std::vector<ActionID> RegisteredActions();
  static std::vector<std::string> HandlerNames();
  // 0x2504 to 0x25DC inclusive, compared on unsigned values.
  static bool IsPDFExportStyleAction(ActionID actionID);

  bool IsRouteArticleAction(ActionID actionID);
  bool IsNonQuzaraManagedItem();
  bool IsIgnoredDocument();
  void HandleDocOutputOperation(ClassID classID, ActionID actionID, int32 option);
  void HandleHighQualityDisplayAction(IPMUnknown* widget, ActionID actionID);
  void HandleExportPDFStyleOperation(ClassID classID, ActionID actionID, int32 option);

 protected:
  // --- the host and the model ---
  virtual void LogInfo(const char* method, const PMString& text) = 0;
  virtual bool IsLoggedIn() = 0;
  virtual bool HasFrontDocument() = 0;
  virtual PMString GetFrontDocJobID() = 0;
  // The front document's script label of that key.
  virtual PMString GetFrontDocLabel(const PMString& key) = 0;
  // A read-only copy: its read-only label is set or its path has "_ReadOnly".
  virtual bool IsFrontDocReadOnly() = 0;
  // The managed job of the story being edited; empty when it is none.
  virtual PMString GetActiveInCopyJobID() = 0;
  // Whether the front document's route-article menu maps the ID to a job.
  virtual bool IsRouteArticleMenuAction(ActionID actionID) = 0;
  // The host's own component of that class performs the action.
  virtual void DoActualAction(ClassID classID, ActionID actionID) = 0;
  virtual void DoPerformAction(ClassID classID, ActionID actionID) = 0;
  virtual void SetOutputInProgress(bool running) = 0;
  // False when the user declined the download.
  virtual bool DownloadPlacedAssets(const PMString& jobID, int32 option) = 0;
  virtual bool AskDownloadPlacedJob(int32 option) = 0;
  virtual bool CanDownloadPlacedJob(IPMUnknown* widget) = 0;
  virtual void ConvertWebLinksToLocal() = 0;
  virtual void ConvertToWebLinks(const PMString& jobID) = 0;
  virtual void WithdrawDocument() = 0;
  virtual void UpdateModifiedLinks() = 0;
  virtual void CloseFrontDocumentWithoutSaving() = 0;
  // Whether the user logged in again.
  virtual bool HandleException(const std::exception& error) = 0;
  // A failure of the run that followed a renewal: told to the user, never
  // offered for renewal again.
  virtual void ReportRepeatedFailure(const std::exception& error);
  virtual void RefreshPanels() = 0;
  // Non-zero when the user chose to go on writing a note in the panel.
  virtual int32 ValidateNoteEdit() = 0;
  // A handler of the table, by its name.
  virtual void RunHandler(const char* handler, ActionID actionID, IPMUnknown* widget) = 0;

 private:
  void RunOnce(ActionID actionID, IPMUnknown* widget);
  // The panels listed again after an expired session; a failure is logged.
  void RelistPanels();
  void Dispatch(ActionID actionID, IPMUnknown* widget);
  void InCopyAction(ActionID actionID, IPMUnknown* widget, const char* handler, bool readOnlyGoesToHost);
};
