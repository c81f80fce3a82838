#pragma once
// The menu actions that run a job's life cycle on the jobs selected in the
// invoking jobs panel: check out, cancel, save a version, check in (all, or
// one through the job-details dialog), edit, place, insert text, revert,
// open, open read-only and convert file names. What each adds before and
// after the panel's own operation; everything asked of the panel, the model,
// the front document and the user goes through the hooks, so that the action
// component answers them through the host and tests answer them with a table.
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "QZMID.h"
#include "QZUIID.h"
#include "WidgetIDs.h"

class IControlView;
class IPMUnknown;
class IQZUIRouteArticlesMenuData;

class QZJobActions {
 public:
  virtual ~QZJobActions() = default;

  void HandleCheckout(bool withChildren);
  void HandleAbortCheckout();
  void HandleSaveVersion();
  void HandleCheckIn();
  void HandleSingleJobCheckIn();
  // The job stays locked only while the dialog that saves it holds it: a
  // dialog closed without saving, or one that fails, unlocks it again.
  void EditJob();
  void HandlePlace();
  void HandleInsertText();
  void RevertToPrevious();
  void HandleOpenWorkingFileAction();
  // Opens nothing when any selected job was deleted on the server.
  void HandleOpenReadOnly();
  void HandleConvertFileNameAction();

  // --- layout updates around a save and a check-in ---
  // May the save version, or the check-in, of the job go ahead: its open
  // layout's placed jobs are brought up to date first; a failed update is
  // told once, a cancelled verification not at all.
  bool CanProcessSaveVersion(const PMString& jobID);
  bool CanProcessCheckin(const PMString& jobID);
  // Before a version of stories is saved in InCopy: the front layout in whose
  // context one of them was checked out is brought up to date; the stories
  // taken out of it are told and checked in. Those stories.
  K2Vector<PMString> UpdateBeforeSave(const K2Vector<PMString>& jobIDs);
  // The stories taken out of the layout whose update the user cancelled are
  // told and checked in.
  void HandleDeletedJobsOnLayout();
  void ShowDeletedJobsInCancelledUpdatedLayout(const K2Vector<PMString>& jobIDs);

  static constexpr int32 kEditFunction = 6;
  static constexpr int32 kCheckInFunction = 8;
  static constexpr int32 kMessageDialog = kQZUIMessageDialogRsrcID;
  static constexpr int32 kQuestionDialog = kQZUIConfirmationDialogRsrcID;
  // The cancel-check-out question, its buttons naming what they do
  // (kQZUICancelCheckOutPromptRsrcID).
  static constexpr int32 kCancelCheckOutQuestion = kQZUICancelCheckOutPromptRsrcID;
  static constexpr int32 kJobsDeletedMsg = kQZMJobsDeletedMsg;

  // What the working-file action needs of the first selected job's record.
  struct WorkingFile {
    bool found = false;
    bool inCopyStory = false;   // its working file is an InCopy story
    bool canCheckout = false;   // the user may check it out
    bool nativeHere = false;    // the story is native to the running application
  };

 protected:
  virtual void LogInfo(const char* method, const PMString& text) = 0;
  // --- the invoking panel ---
  virtual bool HasPanelController() = 0;
  virtual bool HasPanelView() = 0;
  virtual bool HasPanelJobsModel() = 0;
  virtual bool HasJobsController() = 0;
  virtual K2Vector<PMString> Selection() = 0;
  virtual int32 PanelCheckout(int16 includeChildren) = 0;
  virtual int32 PanelAbortCheckout() = 0;
  virtual int32 PanelSaveVersion() = 0;
  virtual void PanelCheckIn() = 0;
  virtual int32 PanelPlace() = 0;
  virtual void PanelRevertToPrevious() = 0;
  virtual void PanelOpenFiles(const K2Vector<PMString>& jobIDs) = 0;
  virtual bool PanelIsJobInEditMode() = 0;
  virtual void PanelToggleFromEditMode() = 0;
  // True when the user chose to go on writing a note: the action ends.
  virtual bool KeepsWritingNote() = 0;
  // --- checks before the work ---
  virtual bool CanProcessCheckout() = 0;
  virtual bool CanProcessCancelCheckout() = 0;
  virtual bool Confirm(const PMString& title, const PMString& message, int32 dialogRsrcID) = 0;
  virtual bool IsInCopy() = 0;
  virtual PMString FrontDocJobID() = 0;
  virtual bool IsAnyJobPlacedOnDoc(const PMString& docJobID, const K2Vector<PMString>& jobIDs) = 0;
  // --- the layout's placed jobs ---
  // The layout is open and has managed links.
  virtual bool CanCheckForUpdates(const PMString& layoutJobID) = 0;
  // Brings its placed jobs up to date; `cancelled` set when the layout could
  // not be verified. False without a jobs controller.
  virtual bool CheckForUpdates(const PMString& layoutJobID, bool& cancelled) = 0;
  // The layout job in whose context the job was checked out.
  virtual PMString LinkedJobForCheckoutContext(const PMString& jobID) = 0;
  virtual void ClearCurrentJob() = 0;
  // The layout's placed jobs brought up to date and its deleted links told.
  virtual void UpdateLayoutBeforeSave(const PMString& layoutJobID) = 0;
  // The stories of the controller's held job no longer in its link list.
  virtual K2Vector<PMString> NewLinkIDs() = 0;
  virtual void UpdateCurrentJobLinks(const PMString& layoutJobID, const K2Vector<PMString>& jobIDs) = 0;
  // Those of the layout whose update was cancelled; false when there is none.
  virtual bool CancelledLayoutNewLinkIDs(K2Vector<PMString>& jobIDs) = 0;
  virtual K2Vector<PMString> JobNames(const K2Vector<PMString>& jobIDs) = 0;
  virtual PMString Translate(const char* key) = 0;
  // The stories a layout no longer holds, checked in at once by the
  // session's jobs model, for no particular panel.
  virtual void CheckinDeletedJobsInCancelledUpdatedLayout(const K2Vector<PMString>& jobIDs) = 0;
  // The IDs of the job records that can be checked in, fetched anew.
  virtual K2Vector<PMString> JobsForCheckIn(const K2Vector<PMString>& jobIDs) = 0;
  virtual PMString ParentJobID(const PMString& jobID) = 0;
  // The dialog's result: 0 when it was closed without saving.
  virtual int16 OpenJobDetailsDlg(int32 function, const PMString& jobID, const PMString& parentJobID) = 0;
  virtual bool Lock(const PMString& jobID) = 0;
  virtual void UnLock(const PMString& jobID) = 0;
  virtual void InsertText(const PMString& jobID) = 0;
  virtual WorkingFile FetchWorkingFile(const PMString& jobID) = 0;
  // --- open read-only ---
  virtual bool CanAccessReadOnly(const PMString& jobID) = 0;
  virtual bool IsJobDeleted(const PMString& jobID) = 0;
  virtual void ShowAccessDenied(const char* actionKey) = 0;
  virtual void ShowAlert(const PMString& title, const PMString& message, int32 dialogRsrcID) = 0;
  virtual void Broadcast(int32 messageID, const PMString& text) = 0;
  virtual void OpenReadOnly(const K2Vector<PMString>& jobIDs) = 0;
  virtual void ConvertFileName(const K2Vector<PMString>& jobIDs) = 0;
};

// The handlers above run by their name in the action table, through the
// host: QZJobActionHandlers() (QZUIActionHandlers.h).
// Routes the front layout's articles for a route-article action: the
// layout's stories taken out of a cancelled update are told and checked in
// first; then each article job opens the job-details dialog for its check-in,
// one after the other. `menuData` is the front document's route-articles
// record (nothing is routed without it).
void QZRunRouteArticle(ActionID actionID, IQZUIRouteArticlesMenuData* menuData, IControlView* panelView,
                       IPMUnknown* widget);

// The checks and the update before a save version or a check-in, through
// the host, for the actions on the front document and its stories.
bool QZCanProcessCheckin(const PMString& jobID, IControlView* panelView);
bool QZCanProcessSaveVersion(const PMString& jobID, IControlView* panelView);
K2Vector<PMString> QZUpdateBeforeSave(const K2Vector<PMString>& jobIDs, IControlView* panelView);
