#pragma once
// Whether each of the plug-in's actions is enabled, and the menu texts that
// change with the state, each time the host is about to show them; and the
// tests on the panel's selection, the front document, its page items and the
// story being edited that the rules and several handlers are made of.
//
// The rules read what the model already holds (the panel's job lists, the
// model's queues, the front document's labels) through the hooks below; none
// shows a dialog. A rule that throws leaves the whole list disabled and the
// failure is handed to the model to report later, once.
#include <exception>
#include <optional>

#include "IActionComponent.h"
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "QZUIWhyNot.h"
#include "WidgetIDs.h"

class IActionStateList;
class IActiveContext;
class IControlView;
class IPMUnknown;

class QZUIEnablingRules {
 public:
  virtual ~QZUIEnablingRules() = default;

  // The host's entry: every entry judged, or all disabled after a failure.
  void UpdateActionStates(IActionStateList* list);
  void DoUpdateActionStates(IActionStateList* list);
  static void DisableActionStates(IActionStateList* list);

  // --- tests on the panel's selection (the panel controller answers) ---
  K2Vector<PMString> GetSelectedJobs();
  bool IsJobsBeingCheckedIn(const K2Vector<PMString>& jobIDs);
  bool IsJobInEditModeInAnyPanel();
  bool CanAssign();
  bool CanSaveVersion();
  bool CanCheckIn();
  bool CanCheckInSingleJob();
  bool CanPlace();
  bool CanSetProfile();
  bool CanEditJob();
  bool CanOpenWorkingFile();
  // --- tests the jobs controller or model answers ---
  bool CanEnableRenameWorkingFile();
  bool CanConvertFileName();
  bool CanUpdateWFJob();
  bool CanReplaceWFJob();
  bool CanRevertToPrevious();
  bool CanManageVersions();
  bool CanHaveNewChildrenOfSelection();
  bool CanOpenReadOnly();
  bool CanDuplicateJobs(const K2Vector<PMString>& jobIDs);
  bool ShowMenuForIncopy();
  bool CanExportSelectedJobToICML();
  // --- tests on the front document ---
  bool IsQuzaraManagedDoc(bool editable);
  bool CanInsertText();
  bool CanEditLayoutJob();
  bool CanHaveNewChildrenOfFrontDocument();
  bool CanCheckInActiveDocument();
  bool CanSaveVersionActiveDocument();
  bool CanCancelCheckoutActiveDocument();
  bool CanUpdatePlacedItems();
  bool CanCheckInStoryInFront();
  // --- tests on the selected page items ---
  bool IsUnmanagedLink();
  bool IsQuzaraManagedTextFrame();
  bool CanExportSelectedFrameToICML();
  bool CanDownloadPlacedJob();
  // Why a job action greyed by its rule cannot run now, in words for its
  // item's tooltip: logged out, nothing (or not one job) selected, the job
  // busy, held by someone or already by the user, else the job's status
  // where it gives no right to it. Empty where none of these is the cause.
  PMString WhyNot(ActionID actionID);
  // --- name helpers (no rule or handler asks them) ---
  // The true file names of the jobs' records as their details are fetched,
  // in the order of the IDs; a job without one adds nothing.
  K2Vector<PMString> GetRevisionFiles(const K2Vector<PMString>& jobIDs);
  // Whether any name is a Word document's (".docx", in any case).
  static bool IsDocXFile(const K2Vector<PMString>& names);

  // The documents' lists of placed stories a rule asks about.
  enum class PlacedStories { kForCheckOut, kForCheckIn, kForSaveVersion };
  // The panel controller's counts a rule asks about.
  enum class PanelCount { kCheckout, kAbortCheckout, kCheckIn, kSaveVersion, kPlace, kOpenWorkingFile, kAssign,
                          kLocked, kEdit };
  // The jobs controller's answers on a list of jobs.
  enum class JobsQuery { kCheckout, kCheckIn, kAbortCheckout, kSaveVersion, kOpenReadOnly, kConvertFileName, kUpdateJobs,
                         kEdit, kUpdateWF, kReplaceWF, kDelete, kMoveToRoot };
  // The jobs controller's answers on one job.
  enum class JobQuery { kRevertToPrevious, kManageVersions, kHaveNewChildren, kCheckoutChildren, kSetProfile,
                        kVornithTextComponent, kDuplicate, kCheckinInProcess, kCheckoutInProcess, kPlaced,
                        kTextJob, kTxtJob, kInEditModeInAnyPanel, kHasParent };
  // Facts of the front document.
  enum class DocFact { kExists, kJobIDLabel, kReadOnly, kReadOnlyPrevVersion, kManagedICML,
                       kManagedLinks, kUnsaved };

 protected:
  virtual void RebuildRouteArticlesMenu() = 0;
  virtual bool IsLoggedIn() = 0;
  virtual bool RunningInCopy() = 0;
  virtual bool RunningInDesign() = 0;
  virtual bool HasPanelController() = 0;
  virtual bool HasJobsController() = 0;
  virtual bool HasPanelJobsModel() = 0;
  virtual bool HasWidget() = 0;
  virtual K2Vector<PMString> PanelSelection() = 0;
  virtual K2Vector<PMString> TopLevelSelection() = 0;
  virtual int32 PanelAnswer(PanelCount what, const PMString& jobID) = 0;
  virtual bool PanelWidgetVisible(WidgetID widgetID) = 0;
  virtual int32 JobsAnswer(JobsQuery what, const K2Vector<PMString>& jobIDs) = 0;
  virtual bool JobAnswer(JobQuery what, const PMString& jobID) = 0;
  // The working file of a job as the panel's jobs model (or the jobs
  // controller's) holds it; empty when unknown.
  virtual PMString WorkFile(const PMString& jobID, bool panelModel) = 0;
  virtual bool IsHavingChildren(const K2Vector<PMString>& jobIDs) = 0;
  // The record of the job (the model's copy, fetched only when it lacks one):
  // found, and whether its working file may be renamed.
  virtual bool CanRenameWorkingFile(const PMString& jobID, bool& found) = 0;
  virtual bool DocFactOf(DocFact fact) = 0;
  virtual PMString FrontDocJobID() = 0;
  // The job ID the front document's file path yields (it lies in a job folder).
  virtual PMString FrontDocPathJobID() = 0;
  virtual bool CanCheckInJob(const PMString& jobID) = 0;
  virtual bool CanInsertAtTextSelection() = 0;
  virtual K2Vector<PMString> SelectedItemJobIDs() = 0;  // one entry per selected page item, "" when unmanaged
  virtual bool IsSelectedItemTextFrame() = 0;
  virtual bool IsWordsFlowEnabled() = 0;
  virtual K2Vector<PMString> ActiveInCopyJobIDs() = 0;
  virtual bool HasPlacedStories(PlacedStories which) = 0;
  virtual bool HasSelectedTextFramesWithLinks() = 0;
  virtual bool CanChangeJobData() = 0;
  virtual int32 TenantCount() = 0;
  virtual bool CanShowOtherUsersJobs() = 0;
  virtual bool IsNonQuzaraManagedItem() = 0;
  virtual PMString ActiveDocumentPanelName() = 0;
  virtual bool IsActiveDocumentPanelShown() = 0;
  virtual PMString Translate(const char* key) = 0;
  // The host's own component of that class sets the states of the list.
  virtual void PassToHost(ClassID componentClass, IActionStateList* list) = 0;
  // The failure's text, reported later from the model's command queue.
  virtual void DeferException(const PMString& text) = 0;
  // The true file name of the job's record fetched through the panel's jobs
  // controller; empty when there is no record or no name.
  virtual PMString FetchedTrueFileName(const PMString& jobID) = 0;
  // What the panel's jobs model holds of a job, for the reasons above.
  using JobHold = QZUIJobHold;
  virtual JobHold HoldOf(const PMString& /*jobID*/) { return JobHold(); }

 private:
  // The rule of one entry: nothing changes for an ID without a rule.
  void ApplyRule(IActionStateList* list, int32 n, bool loggedIn);
  bool PanelCountAbove(PanelCount what, int32 floor);
  // IsJobsBeingCheckedIn of the selection.
  bool IsSelectionBeingCheckedIn();

  // Answers on the whole selection that many rules of one update ask, each
  // job by job: worked out once while an update runs (the selection cannot
  // change then), asked afresh outside one.
  bool updating_ = false;
  std::optional<bool> selectionBeingCheckedIn_;
  std::optional<bool> selectionInEditMode_;
};

// The rules above answered through the host for the panel that invoked the
// menu (null for the main menu).
void QZUpdatePluginActionStates(IControlView* panelView, IActiveContext* context, IActionStateList* list,
                                GSysPoint point, IPMUnknown* widget);
