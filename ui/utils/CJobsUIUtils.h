#pragma once
// Static operations through which the jobs panels, the job dialogs and the
// actions read what the model knows about jobs, and open the plug-in's
// dialogs. What each adds to the model's call is the choice of the object
// asked and the answer when there is none.
#include <functional>
#include <memory>

#include "CQZAssignmentDataTO.h"
#include "CQZJobTO.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "IStringListControlData.h"
#include "UIDRef.h"
#include "CQZWorkflowTO.h"
#include "CQZReferenceTO.h"
#include "CQZDNATO.h"
#include "IViewListBoxControlData.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

class CJobsUIUtils {
 public:
  CJobsUIUtils() = default;
  ~CJobsUIUtils() = default;

  // --- job lookups (CJobsUIUtilsLookups.cpp) ---
  // Fills an empty pointer with the workspace's jobs model; the caller's
  // pointer then holds it.
  static void GetValidJobModel(InterfacePtr<IQZJobsModel>& model);
  // These three fill the caller's empty pointer as GetValidJobModel does.
  static PMString GetJobName(InterfacePtr<IQZJobsModel>& model, const PMString& jobID);
  static PMString GetJobID(InterfacePtr<IQZJobsModel>& model, int32 index, const PMString& parentJobID);
  static int32 GetChildIndex(InterfacePtr<IQZJobsModel>& model, const PMString& parentJobID, const PMString& jobID);
  // These two borrow the workspace's model for the call when the caller's
  // pointer is empty, and leave it empty.
  static int32 GetJobsCount(InterfacePtr<IQZJobsModel>& model, const PMString& parentJobID, int16 fetchChildren);
  static bool HasSubJobs(InterfacePtr<IQZJobsModel>& model, const PMString& jobID);
  // These two take over the caller's reference to the controller and release
  // it before they return, whatever they answer.
  static int32 GetJobCheckedoutState(const PMString& jobID, IQZJobsController* controller);
  static PMString GetJobIcon(const PMString& jobID, IQZJobsController* controller);
  // Asked of the panel's own controller or model only.
  static K2Vector<PMString> GetChildrenJobIDs(const PMString& jobID, IControlView* panelView);
  static PMString GetParentByID(const PMString& jobID, InterfacePtr<IControlView>& panelView);
  // The given controller, else the workspace's.
  static void ListJobs(IQZJobsController* controller);
  // Borrowed from the panel manager: the caller does not release it.
  static IControlView* GetJobsPanelView();
  static K2Vector<PMString> GetOpenQuzaraDocJobs();
  // Deletes every record the vector points to; the caller's own vector keeps
  // the dangling pointers and must be dropped or emptied.
  static void ReleaseJobs(K2Vector<CQZJobTO*> jobs);
  // A new record the caller deletes, or null: the model's copy (fetched when
  // the model lacks it), or, FromServer, fresh from the server and broadcast
  // to nobody.
  static CQZJobTO* FetchJobDetails(const PMString& jobID, IQZJobsController* controller = nullptr);
  static CQZJobTO* FetchJobDetailsFromServer(const PMString& jobID, IQZJobsController* controller = nullptr);
  static PMString GetParentJobID(const PMString& jobID);
  static PMString GetCheckOutByID(const PMString& jobID);

  // --- texts and check boxes of dialog rows (CJobsUIUtilsRows.cpp) ---
  // The text of the widget at any depth below the panel, trimmed at both
  // ends; empty without it.
  static PMString GetTextControlData(InterfacePtr<IPanelControlData>& panel, WidgetID widgetID);
  // Sets the text as not translatable (row texts are the server's names).
  static void SetTextControlData(InterfacePtr<IPanelControlData>& panel, WidgetID widgetID, PMString text,
                                 int16 flag);
  // Appends the row's text when its check box is selected (a mixed box is
  // not); a selected row without a text widget adds an empty text.
  static void AddSelectedValue(IControlView* row, K2Vector<PMString>& values);
  // The texts of the list box's selected rows, in row order (mixed rows are
  // not selected); empty for a view that is no list box
  // (CJobsUIUtilsCheckedValues.cpp).
  static K2Vector<PMString> GetCheckedValues(IControlView* listBox);

  // --- any plug-in dialog by resource ID (CJobsUIUtilsDialogs.cpp) ---
  // A new closed dialog the caller releases, or null; whatever the dialog
  // manager throws gives null. Every caller passes 0 as the flag.
  static IDialog* CreateNewDialog(int32 dialogRsrcID, int16 flag);
  // Opens the dialog with the title (an empty one keeps the resource's), its
  // owner the parent view or, without one, the jobs panel.
  static void ShowDialog(int32 dialogRsrcID, IControlView* parentView, PMString title, int16 flag);
  // The same with the job IDs, or job records, stored in the dialog's list
  // data; a dialog without that data is not opened.
  static void ShowDialog(int32 dialogRsrcID, K2Vector<PMString> jobIDs, PMString title, int16 flag,
                         IControlView* parentView);
  static void ShowDialog(int32 dialogRsrcID, K2Vector<CQZJobTO> jobs, PMString title, int16 flag);
  // --- assign, delete, duplicate and notes (CJobsUIUtilsJobOps.cpp) ---
  // Each asks the given controller, else the workspace's; with neither it
  // calls nothing and answers its empty value. The caller's pointer is
  // never changed.
  // A new record the caller deletes, or null.
  static CQZAssignmentDataTO* GetAssignedToList(K2Vector<PMString> jobIDs, InterfacePtr<IQZJobsController>& controller);
  // Empty entry, "unassigned", separator, the groups, separator, the users.
  static void PopulateAssignToDropDown(IControlView* dropDown, CQZAssignmentDataTO& assignments);
  static void AddGroupNames(CQZAssignmentDataTO& assignments, InterfacePtr<IStringListControlData>& list);
  static void AddUserNames(CQZAssignmentDataTO& assignments, InterfacePtr<IStringListControlData>& list);
  static PMString AssignJobs(PMString assigneeID, K2Vector<PMString> jobIDs, int16 notify, PMString note,
                             InterfacePtr<IQZJobsController>& controller);
  // Asks the user first, naming the jobs and what becomes of their files on
  // this computer; a declined delete sends nothing and answers "". A
  // refusal of the server is shown and answered.
  static PMString DeleteJobs(K2Vector<PMString> jobIDs, InterfacePtr<IQZJobsController>& controller);
  // Children only for the flag 1. The kept refusal is shown once and cleared.
  static PMString DuplicateJobs(K2Vector<PMString> jobIDs, int16 includeChildren, PMString newParentID,
                                InterfacePtr<IQZJobsController>& controller);
  static bool16 IsHavingChildren(K2Vector<PMString> jobIDs, InterfacePtr<IQZJobsController>& controller);
  static PMString AddNoteToJob(PMString note, PMString jobID, InterfacePtr<IQZJobsController>& controller);
  static void RemoveNoteFromJob(PMString noteID, InterfacePtr<IQZJobsController>& controller, PMString jobID);

  // --- the job-details and set-profile dialogs (CJobsUIUtilsJobDetails.cpp) ---
  // What the job-details dialog is opened for; its data takes it through the
  // writer the dialog installs (SetJobDetailsDlgDataWriter).
  struct JobDetailsDlgSetup {
    int32 functionType = 0;
    PMString jobID;
    PMString parentJobID;
    UIDRef frame;
    PMString workFile;
    // Job data prepared by the model (a dialog reopened after a failure).
    std::shared_ptr<CQZMCreateOrUpdateJobData> preparedData;
  };
  using JobDetailsDlgDataWriter = std::function<bool(IControlView* dialogPanel, const JobDetailsDlgSetup& setup)>;
  static void SetJobDetailsDlgDataWriter(JobDetailsDlgDataWriter writer);
  // 1 when the user applied the dialog; 0 when it was not opened.
  static int16 OpenJobDetailsDlg(int32 functionType, IControlView* panelView, PMString jobID, PMString parentJobID,
                                 UIDRef frame, PMString workFile);
  static int16 OpenJobDetailsDlg(const CQZMCreateOrUpdateJobData& data, int32 functionType);
  static IDialog* CreateJobDetailsDlg();
  static PMString GetJobDlgTitle(int32 functionType, PMString jobID, PMString parentJobID, IControlView* panelView);
  static void SetDefaultPanel(IDialog* dialog);
  // The profile of a new child job of `parentJobID`: whether the user
  // confirmed (then `chosenProfile` holds the choice, empty for none); 0
  // when the dialog could not be made.
  static int16 ShowGenericSetProfileDialog(int32 dialogRsrcID, PMString title, PMString parentJobID,
                                           PMString& chosenProfile, IControlView* parentView);
  static int16 SaveJobDetails(const CQZMCreateOrUpdateJobData& data, IQZJobsController* controller,
                              int32 checkInState);
  static bool16 SaveJobName(CQZJobTO* job, IQZJobsController* controller, int32 checkInState);
  // Shows the reply the model kept from a failed create or update, and
  // forgets it.
  static void ShowErrorMessage();
  static void InsertTextAtCursorPosition(PMString jobID);

  // --- check-in (CJobsUIUtilsCheckIn.cpp) ---
  // Hands the record to the given controller, else the workspace's. Empty
  // when the check-in started; the refusal's text when the model did not
  // start it (it has told the user why); empty without any controller.
  static PMString CheckIn(CQZMCreateOrUpdateJobData data, IQZJobsController* controller = nullptr);
  // In InCopy, takes out of the list the layouts the user could check in
  // (InCopy does not check layouts in) and says so once.
  static void HandleIDJobCheckInThroughInCopy(K2Vector<PMString>& jobIDs, InterfacePtr<IQZJobsController> controller);
  // The workspace's model counts the job as one the user can check in now
  // (no check-in or check-out of it running).
  static bool16 CanCheckIn(const PMString& jobID);
  static K2Vector<PMString> GetAllCheckedOutComponentJobs(const PMString& articleJobID, int16 onlyCheckable,
                                                          int16 addSameHolder);
  // Opens the save-document prompt for the jobs: saveOnExit lists them with
  // a box each (quitting), else it asks about the one job being closed.
  // Returns when the prompt has closed (at quit, after the chosen check-in
  // has run to its end): kFalse when the user cancelled, so the quit or
  // close that asked can stop; kTrue for every answer that goes on (check
  // in, save version, keep checked out) and when no prompt could be shown.
  // Whatever the answer, the working files stay on disk.
  static bool16 ShowSaveDocPrompt(K2Vector<PMString> jobIDs, int16 saveOnExit);
  // The name of the transition with an empty ID (the job's current status).
  static PMString GetCurrentStatusName(K2Vector<CQZTransitionTO> transitions);

  // --- lock, open, revert and revisions (CJobsUIUtilsLocks.cpp) ---
  // True when every job was locked; a partial lock is given back and the
  // server's reason shown once.
  static bool16 Lock(K2Vector<PMString> jobIDs, InterfacePtr<IQZJobsController> controller);
  // The number unlocked; a shortfall shows the server's reason.
  static int32 UnLock(K2Vector<PMString> jobIDs, InterfacePtr<IQZJobsController> controller);
  static void OpenJobs(K2Vector<PMString> jobIDs, int16 flag, int32 uiFlags);
  static PMString RevertToPrevious(const PMString& jobID, IQZJobsController* controller = nullptr);
  // Closes the saved working file (saving it) and hands its revision to the
  // panel's jobs model, else the workspace's.
  static void SetRevisionForJob(const PMString& panelWidgetID, const PMString& jobID, const PMString& filePath);

  // --- modified placed jobs and placed assets (CJobsUIUtilsUpdates.cpp) ---
  enum QZDownloadAssetOption : int32 {
    kQZDownloadPlacedJobHighRes = 2,
    kQZDownloadPlacedImageHighRes = 3,
    kQZDownloadPlacedJob = 4,
  };
  // Updates the layout's placements: the changed jobs with a newer revision
  // are downloaded and relinked (after asking, with ask), the others'
  // records replaced. True when the update went ahead.
  static bool16 ProcessUpdateLinks(const PMString& layoutJobID, K2Vector<CQZJobTO> newerJobs,
                                   K2Vector<CQZJobTO> otherJobs, InterfacePtr<IQZJobsController> controller,
                                   int16 ask);
  static bool16 HandleModifiedJobs(const PMString& layoutJobID, K2Vector<CQZJobTO> jobs,
                                   InterfacePtr<IQZJobsController> controller, int16 ask);
  // Moves the user's own checked-out InCopy jobs into ownICMLJobs; returns
  // the rest, in order.
  static K2Vector<CQZJobTO> RemoveICMLJobs(K2Vector<CQZJobTO> jobs, K2Vector<CQZJobTO>& ownICMLJobs);
  static K2Vector<CQZJobTO> GetICMLJobsToDownload(K2Vector<CQZJobTO> jobs);
  // Tells every jobs panel that the user declined (or allowed) updates.
  static void SetUpdatesCancelledFlag(int16 flag);
  static K2Vector<PMString> GetPlacedAssetsToDownload(const PMString& layoutJobID);
  // 1: the output goes on (downloading what changed, when the user agreed);
  // 0: the user declined and the output stops.
  static int32 DownloadPlacedAssets(const PMString& layoutJobID, int32 option);
  static bool16 GetUserOption(int32 option);

  // --- check-out and its preparation checks (CJobsUIUtilsCheckout.cpp) ---
  // Each takes the asking panel's jobs controller, else the workspace's, and
  // the jobs model on that controller's boss; the caller's pointer is
  // borrowed, never released. A check keeps the order of the jobs it leaves
  // and tells each refusal once; the check-out goes on with the rest.
  //
  // The first occurrence of each job ID, in order.
  static K2Vector<PMString> RemoveDuplicate(K2Vector<PMString> jobIDs);
  // In the text editor: drops the layouts, with one message. How many.
  static int32 RemoveIDJobInInCopy(K2Vector<PMString>& jobIDs, IQZJobsController* controller);
  // The jobs still on the server; a message for each deleted one.
  static K2Vector<PMString> RemoveDeletedJobs(K2Vector<PMString> jobIDs);
  // Drops the jobs the user may not check out in their status, silently (the
  // caller tells the user). How many.
  static int32 RemoveCheckoutDeniedJobs(K2Vector<PMString>& jobIDs, IQZJobsController* controller);
  // Adds the checkable stories of every article of the list (and of the
  // articles among them), then removes repeats.
  static void PrepareForArticleTypeCheckOut(K2Vector<PMString>& jobIDs, IQZJobsController* controller);
  // Drops the articles none of whose stories is in the list.
  static void RemoveUnplacedArticle(K2Vector<PMString>& jobIDs, IQZJobsController* controller);
  // In the layout program: drops the stories placed in no layout, with one
  // warning.
  static void FilterUnplacedICMLJobs(K2Vector<PMString>& jobIDs, IQZJobsController* controller);
  // In the text editor: opens the listed layouts.
  static void OpenIDFileInInCopy(K2Vector<PMString> jobIDs, IQZJobsController* controller);
  // Gives each of the sibling authoring tool's text components one layout
  // (asking when it has several); a component without one, or whose layout
  // another component kept, is dropped.
  static void PrepareForVornithCheckOut(K2Vector<PMString>& jobIDs, IQZJobsController* controller);
  // The check-out of the user's selection from the panel `panelID`: the
  // checks in their order, then the controller's check-out. How many jobs
  // were checked out; 0 when the controller was not asked.
  static int32 Checkout(K2Vector<PMString> jobIDs, int32 panelID, IQZJobsController* controller);
  // Gives every story its layout (its check-out context) and brings the
  // layouts along; stories that moved go to the end of the list.
  static void PrepareForInCopyCheckOut(K2Vector<PMString>& jobIDs, IQZJobsController* controller);
  static void AddLinkedLayoutToCheckOut(CQZJobTO* story, K2Vector<PMString>& jobIDs, K2Vector<PMString>& movedIDs,
                                        IQZJobsController* controller);
  // The story's layouts, less the open ones in which it is not placed.
  static K2Vector<CQZReferenceTO> GetJobPlacedLayouts(CQZJobTO* story);
  static K2Vector<UIDRef> GetAllOpenJobRef(K2Vector<CQZReferenceTO> layouts);
  static void SetCheckoutContext(const PMString& storyID, const PMString& layoutID, IQZJobsController* controller);
  // The layout comes along with its story when the user may check it out
  // (told so) or in; false, after telling, when neither.
  static bool16 HandleLayoutCheckoutInID(K2Vector<PMString>& jobIDs, const PMString& layoutID,
                                         IQZJobsController* controller);
  // --- media types, statuses and profiles (CJobsUIUtilsMediaTypes.cpp) ---
  // Rebuilds the list box: one row per media type, in the list's order, its
  // box selected when every selected job has that type, mixed when some
  // have, unselected otherwise. Names compare exactly.
  static void BuildMediaTypeListBox(IControlView* listBox, const K2Vector<CQZTargetMediaTO>& mediaTypes,
                                    const K2Vector<CQZJobTO*>& jobs);
  // Appends to `common` the first job's types that every other job has too,
  // to `partial` its other types and every type of the other jobs.
  static void BuildSelectedJobsMediaTypes(K2Vector<PMString>& common, K2Vector<PMString>& partial,
                                          const K2Vector<CQZJobTO*>& jobs);
  static void AddMediaTypeRow(InterfacePtr<IViewListBoxControlData>& listBox, const CQZTargetMediaTO& mediaType,
                              const K2Vector<PMString>& common, const K2Vector<PMString>& partial);
  // True with fewer than two jobs; else every job from the second on has it.
  static bool16 IsPresentInOtherJobs(const PMString& name, const K2Vector<CQZJobTO*>& jobs);
  // Appends each source string the target lacks, in source order.
  static void CombineArrays(K2Vector<PMString>& target, const K2Vector<PMString>& source);
  // The media types known to the session: the given controller's, else the
  // workspace's; empty with neither.
  static K2Vector<CQZTargetMediaTO> GetMediaTypeList(InterfacePtr<IQZJobsController>& controller);
  // Asked of the workspace's controller only; empty or none without it.
  static PMString GetMediaType(const PMString& jobID);
  static K2Vector<CQZTransitionTO> GetStatusList(const K2Vector<PMString>& jobIDs, int16 includeCurrent);
  // Every job from the second on has this media-type text, ignoring case.
  static bool16 CheckForSameMediaType(const K2Vector<PMString>& jobIDs, const PMString& mediaTypes);
  static bool16 IsSameMediaType(const K2Vector<PMString>& jobIDs, const PMString& mediaTypes);
  // The profile of that ID (exact), else a default record.
  static CQZDNATO GetDNATOForProfile(const PMString& profileID, const K2Vector<CQZDNATO>& profiles);
  // The hour on a 24-hour clock for the AM and PM keys of the date fields'
  // period drop-down; any other period leaves the hour as it is.
  static int32 ConvertTo24Hour(int32 hour, const PMString& period);
  static bool16 DoesExistInSelectedLayouts(const K2Vector<PMString>& list, const PMString& text);
};
