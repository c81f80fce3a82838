#pragma once
// What the toolbox menu's action component decides and does, apart from the
// host: in which contexts an entry is enabled (a document, a text selection,
// always), the tenant's toolbox switches and the story editor's limits; and,
// chosen from a jobs panel's context menu, readying every selected job
// (check-out, download, open), running the entry's script once per job and
// checking the job in again. Everything asked of the host and the model
// goes through the hooks, so that the component answers them through the
// host and tests answer them with a table.
#include <exception>
#include <map>
#include <string>

#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "QZUIDialogRsrcIDs.h"
#include "WidgetIDs.h"

class IPMUnknown;

class QZToolboxActions {
 public:
  virtual ~QZToolboxActions() = default;

  // What the component reads of a toolbox entry.
  struct Menu {
    PMString scriptName;
    PMString activation;
    bool enabledForInCopy = false;
    bool disabledForInCopy = false;
  };
  // One action of the host's list: its ID and its state, which a rule may
  // leave as the host passed it.
  struct ActionState {
    ActionID actionID = 0;
    bool enabled = true;
  };

  // The enabling rule over the host's list; nothing is changed while no
  // user is logged in.
  void UpdateActionStates(K2Vector<ActionState>& states, IPMUnknown* widget);
  // Performs one toolbox action. After the user logged in again the action
  // runs again, resuming after the jobs already done: a job is checked out,
  // its script run and its document opened only once.
  void DoAction(ActionID actionID, IPMUnknown* widget);

  K2Vector<PMString> GetSelectedJobs(IPMUnknown* widget);
  static int32 GetActivationType(const Menu& menu);
  static const K2Vector<PMString>& GetExportActions();
  static const K2Vector<PMString>& GetTaggingActions();
  static bool IsExportAction(const Menu& menu);
  static bool IsExportMenu(const Menu& menu);
  static bool IsTaggedAction(const Menu& menu);
  static bool IsAboutAction(const Menu& menu);
  static bool IsExportXMLMenu(const Menu& menu);
  bool IsLayoutJob(IPMUnknown* widget);
  bool CanEnableToolBoxMenu(IPMUnknown* widget);
  bool IsValidICMLJob(IPMUnknown* widget);
  bool IsIndesignJobInIncopy(const PMString& jobID);
  // The jobs with the check-out or the check-in right, in order; the others
  // are named in one alert.
  K2Vector<PMString> VerifyCheckoutPermission(const K2Vector<PMString>& jobIDs);
  void WarnAboutRestrictedJobs(const K2Vector<PMString>& jobNames);
  void HandleContextMenuAction(const K2Vector<PMString>& jobIDs, ActionID actionID);

  static constexpr int32 kAlertDialog = kQZUIMessageDialogRsrcID;

 protected:
  virtual void LogInfo(const char* method, const PMString& text) = 0;
  virtual void LogError(const char* method, const PMString& text) = 0;
  virtual bool IsLoggedIn() = 0;
  // --- the invoking widget and the front document ---
  // The selected jobs of the jobs panel above the widget (bare IDs, without
  // children); empty when no panel is above it.
  virtual K2Vector<PMString> PanelSelection(IPMUnknown* widget) = 0;
  virtual PMString FrontDocJobID() = 0;
  virtual bool IsFrontDocumentExist() = 0;
  virtual bool IsTextSelection() = 0;
  virtual bool IsInCopy() = 0;
  // --- the tenant and the jobs ---
  virtual bool IsExportFlagSet() = 0;
  virtual bool IsTaggedFlagSet() = 0;
  virtual bool IsAnyJobCheckOutAllowed(const K2Vector<PMString>& jobIDs) = 0;
  virtual bool IsAnyJobReadOnlyAccessAllowed(const K2Vector<PMString>& jobIDs) = 0;
  virtual bool JobIsLayout(const PMString& jobID) = 0;
  virtual bool JobIsICML(const PMString& jobID) = 0;
  virtual bool CanEdit(const PMString& jobID) = 0;
  virtual bool IsJobBusy(const PMString& jobID) = 0;
  virtual bool CanCheckOut(const PMString& jobID) = 0;
  virtual bool CanCheckIn(const PMString& jobID) = 0;
  virtual bool IsJobWithValidLayouts(const PMString& jobID) = 0;
  virtual PMString JobName(const PMString& jobID) = 0;
  // --- readying a job, running the script, checking it in ---
  virtual bool CheckOutJobForScriptCall(const PMString& jobID, bool inDesign) = 0;
  virtual bool IsJobDocumentOpen(const PMString& jobID) = 0;
  virtual void BringLayoutToFront(const PMString& jobID) = 0;
  virtual void DownloadJob(const PMString& jobID, bool inDesign) = 0;
  virtual void OpenLayout(const PMString& jobID, bool inDesign) = 0;
  // Warns about the placed jobs of the job's open document (the front
  // document's for an empty ID) that the user cannot access.
  virtual void WarnInAccessiblePlacedJobs(const PMString& jobID) = 0;
  virtual void RefreshFrontDocAdornments() = 0;
  virtual Menu GetMenuData(ActionID actionID) = 0;
  // The entry's script, with "contextmenu" set by the flag.
  virtual void RunScript(ActionID actionID, bool fromContextMenu) = 0;
  virtual void CheckInJob(const PMString& jobID) = 0;
  virtual void CloseDocument(const PMString& jobID) = 0;
  virtual PMString Translate(const char* key) = 0;
  virtual void ShowAlert(const PMString& title, const PMString& message, int32 dialogRsrcID) = 0;
  // Whether the user logged in again.
  virtual bool HandleException(const std::exception& error) = 0;
  // A failure of the run that followed a renewal: told to the user, never
  // offered for renewal again.
  virtual void ReportRepeatedFailure(const std::exception& error);

 private:
  void ExceuteAction(ActionID actionID);

  // What the route has done for each job so far, kept across the reruns of
  // one DoAction.
  struct JobProgress {
    bool checkedOutHere = false;  // this route checked it out
    bool openedHere = false;      // this route opened its document
    bool scriptRun = false;
    bool finished = false;
  };
  std::map<std::string, JobProgress> progress_;
  bool mainMenuScriptRun_ = false;
  bool permissionsTold_ = false;
};
