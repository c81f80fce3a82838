#pragma once
// The jobs panel's controller (on each jobs panel's boss, IID 0x1AA10A): what
// the jobs palette offers the other UI areas. Actions, the job operations,
// the shell and the dialogs reach a panel through this interface, found as
// the nearest widget above them that carries it (or on the panel's boss), so
// none of them includes the palette's code; the palette implements it.
#include "CQZAssignmentDataTO.h"
#include "CQZColumnInfo.h"
#include "CQZCustomMetaDataValueTO.h"
#include "CQZDNATO.h"
#include "CQZJobTO.h"
#include "CQZWorkflowTO.h"
#include "IControlView.h"
#include "IDocumentCommands.h"
#include "IPMUnknown.h"
#include "IPanelControlData.h"
#include "IQZJobsModel.h"
#include "K2Vector.h"
#include "NodeID.h"
#include "PMRect.h"
#include "PMString.h"
#include "QZUIID.h"
#include "UIDRef.h"
#include "WidgetIDs.h"

class IJobsPanelController : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IJOBSPANELCONTROLLER.Get() };

  // cancels the check-out of the selected jobs (with the checked-out components of article jobs)
  virtual int32 AbortCheckout() = 0;
  // adds the note typed in the note editor to the selected jobs through the jobs controller
  virtual void AddNoteToJob() = 0;
  // whether the tree has at least one selected job
  virtual bool16 AnyJobSelected() = 0;
  // builds the custom-metadata rows of the detail pane
  virtual void BuildCustomMetaData(const CQZJobTO& job, const K2Vector<CQZJobTO>& jobs) = 0;
  // job IDs of tree nodes, optionally followed by their children
  virtual K2Vector<PMString> BuildJobs(const K2Vector<NodeID>& nodes, int16 withChildren, int16 bareIds) = 0;
  // media-type names with their checked state for the media-type editor
  virtual void BuildMediaTypesWithState(K2Vector<PMString>& names, K2Vector<PMString>& states) = 0;
  // builds the note list of the detail pane
  virtual void BuildNotes(const CQZJobTO& job) = 0;
  // height of the detail pane content
  virtual PMReal CalculateDetailPaneHeight() = 0;
  // width of the detail pane content
  virtual PMReal CalculateDetailPaneWidth() = 0;
  // enclosing rectangle of a widget's children
  virtual PMRect CalculatePanelRect(WidgetID widgetID) = 0;
  // width available to the preview strip
  virtual PMReal CalculatePreviewPaneWidth() = 0;
  // whether every selected job may be edited
  virtual bool16 CanEdit() = 0;
  // whether the working file of every selected job can be opened
  virtual bool16 CanOpenWorkingFile() = 0;
  // whether the selected job can be restored to an earlier version
  virtual bool16 CanRestoreVersion() = 0;
  // checks out the selected jobs, optionally with their child jobs
  virtual int32 Checkout(int16 includeChildren) = 0;
  // number of selected jobs when all can be checked out, else 0
  virtual int32 CanCheckout() = 0;
  // whether the selected jobs can be assigned
  virtual bool16 CanAssign() = 0;
  // number of selected jobs whose check-out can be cancelled
  virtual int16 CanAbortCheckout() = 0;
  // number of selected jobs that can be checked in
  virtual int16 CanCheckIn() = 0;
  // whether every selected job can be placed
  virtual bool16 CanPlace() = 0;
  // number of selected jobs for which a version can be saved
  virtual int16 CanSaveVersion() = 0;
  // whether the job's profile may be changed
  virtual bool16 CanSetProfile(const PMString& jobID) = 0;
  // keeps selected only the jobs whose workflow status grants the check-out right; when some were dropped, shows "0x1aa100kQZUICannotEditMetadataMsgKey"
  virtual bool16 CheckAccessRightsForEdit() = 0;
  // when the detail pane is in edit mode, asks ("0x1aa100kQZUIUnsavedChangesAlertMsgkey") before the edit is abandoned
  virtual bool16 CheckForJobInEditMode() = 0;
  // checks in the selected jobs
  virtual void CheckIn() = 0;
  // removes the custom-metadata rows
  virtual void ClearCustomMetaData() = 0;
  // empties the whole detail pane
  virtual void ClearJobsDetailPanel() = 0;
  // removes the note list
  virtual void ClearNotes() = 0;
  // removes all child widgets of a panel
  virtual void ClearPanelWidgets(IPanelControlData* panelData) = 0;
  // has the panel's jobs controller drop the search text and list the jobs again
  virtual void ClearSearch() = 0;
  // collapses the notes section and disables its widgets
  virtual void CollapseAndDisableNoteSection() = 0;
  // collapses or expands the metadata section and restacks the sections below it
  virtual void CollapseStandardMetaDataSection() = 0;
  // collapses or expands the notes section
  virtual void CollapseNoteSection() = 0;
  // collapses or expands the preview section
  virtual void CollapsePreviewSection() = 0;
  // clears the tree selection
  virtual void DeSelectAllJobs(int16 notify) = 0;
  // resizes the custom-metadata section, then collapses and disables the notes section
  virtual void DisableSectionWidgets() = 0;
  // reloads the job list after the edit-mode guard, without change polling
  virtual void DoSimpleRefresh() = 0;
  // enables or disables a widget of the panel
  virtual void EnableOrDisableWidget(WidgetID widgetID, int16 enable) = 0;
  // the magnified preview widget
  virtual IControlView* FindFocusedPreviewWidget() = 0;
  // index of the common assignee of the selected jobs in the drop-down
  virtual int32 GetAssigneeDDIndex(IControlView* dropDown) = 0;
  // copy of `fAssignmentData`
  virtual CQZAssignmentDataTO GetAssignmentData() = 0;
  // character count of the job as text
  virtual PMString GetCharacters(const PMString& jobID) = 0;
  // display type of a custom-metadata row
  virtual int32 GetCustomMetaDataType(IPanelControlData* rowData) = 0;
  // the value widget of a row
  virtual IControlView* GetCustomMetaDataValueWidget(IPanelControlData* rowData, const CQZCustomMetaDataValueTO& value) = 0;
  // stored detail-pane orientation (0 below the tree, 1 beside it) from the jobs-grid column info
  virtual int32 GetDetailPanelOrientation() = 0;
  // stored detail-pane state (1 shown) from the jobs-grid column info
  virtual int32 GetDetailPanelState() = 0;
  // copy of `fJobsToEdit`
  virtual K2Vector<CQZJobTO*> GetEditedJobTOs() = 0;
  // the job's assignee through the jobs controller
  virtual PMString GetJobAssignee(const PMString& jobID) = 0;
  // the job's name from the panel's jobs model
  virtual PMString GetJobName(const PMString& jobID) = 0;
  // the detail pane content widget
  virtual IControlView* GetJobsDetailPanelCV() = 0;
  // the selected jobs whose workflow status allows assignment
  virtual K2Vector<PMString> GetJobsToAssign() = 0;
  // the selected jobs whose workflow status allows duplication
  virtual K2Vector<PMString> GetJobsToDuplicate() = 0;
  // an edited custom-metadata value as text
  virtual PMString GetMetaDataEditedValue(IControlView* valueView, int32 type) = 0;
  // the n-th visible column of the grid
  virtual CQZColumnInfo GetNthVisibleColumnHeaderData(int32 index) = 0;
  // widget ID of the panel's own view, -1 without one
  virtual int32 GetPanelID() = 0;
  // the selected jobs in selection order
  virtual K2Vector<PMString> GetSelectedJobs(int16 withChildren, int16 bareIds) = 0;
  // The first `most` of GetSelectedJobs(0, 1), the rest of the selection
  // left unread: whether one job or several are selected, asked whenever the
  // selection changes, costs the same for a search's thousands of hits.
  virtual K2Vector<PMString> GetFirstSelectedJobs(int32 most) = 0;
  // While held, GetSelectedJobs(0, 1) answers the selection as it was first
  // read in the hold: a menu's or the toolbox's update asks for it once per
  // item and per test, and with thousands of jobs selected each reading costs
  // more than the test. Holds nest; the last release lets the reading go, and
  // a selection made through this controller drops it. Held only while the
  // items are worked out, when the user cannot change the selection
  // (QZUISelectionHold).
  virtual void HoldSelection() = 0;
  virtual void ReleaseSelection() = 0;
  // names of the selected jobs in display order
  virtual K2Vector<PMString> GetSelectedJobNames() = 0;
  // the selected jobs as bare job IDs in display order
  virtual K2Vector<PMString> GetSelectedJobsByDisplayOrder(int16 withChildren) = 0;
  // new job records of the selected jobs, owned by the caller
  virtual K2Vector<CQZJobTO*> GetSelectedJobTOs() = 0;
  // identifier of the named target medium in `fTargetMediaTOList`
  virtual PMString GetSelectedMediaTypeUID(const PMString& mediaTypeName) = 0;
  // sort direction of the panel's jobs model
  virtual IQZJobsModel::QZJobSortOrder GetSortDirection() = 0;
  // copy of `fTargetMediaTOList`
  virtual K2Vector<CQZTargetMediaTO> GetTargetMediaTOList() = 0;
  // a text widget's text
  virtual PMString GetTextBoxValue(IControlView* view) = 0;
  // text of a widget found by ID
  virtual PMString GetTextControlData(IPanelControlData* panelData, WidgetID widgetID) = 0;
  // the selected jobs none of whose ancestors is also selected
  virtual K2Vector<PMString> GetTopLevelSelectedJobs() = 0;
  // identifier of the named transition in `fTransitionTOList`
  virtual PMString GetTransitionID(const PMString& statusName) = 0;
  // copy of `fTransitionTOList`
  virtual K2Vector<CQZTransitionTO> GetTransitionTOList() = 0;
  // a widget of the panel found by ID, null when absent
  virtual IControlView* GetWidgetControlView(WidgetID widgetID) = 0;
  // word count of the job as text
  virtual PMString GetWords(const PMString& jobID) = 0;
  // tells the user about documents converted from an older version ("0x1aa100kQZUIDocumentVersionOldMsgKey")
  virtual void HandleConvertedDocs(const K2Vector<PMString>& jobIDs) = 0;
  // opens the duplicate dialog for the selected jobs
  virtual void HandleDuplicateJobs(IControlView* panelView) = 0;
  // locks the selected jobs for an edit or unlocks them after it
  virtual int16 HandleJobLock(int16 lock) = 0;
  // after the panel was resized, resizes the note list and keeps the splitter within the panel
  virtual void HandlePanelResizeAction() = 0;
  // the panel refresh with change polling
  virtual K2Vector<CQZJobTO> HandleRefreshPanelAction(int16 automatic, int32 messageID) = 0;
  // hides the detail pane through the splitter
  virtual void HideJobsDetailPanel() = 0;
  // has the column header row rebuilt: signals the change 0x1AA12C on the subject of the panel's jobs-grid column info under its protocol 0x1A4F0E
  virtual void InitializeHeaderRow() = 0;
  // redraws the tree row of a job
  virtual void InvalidateJobNode(const PMString& jobID) = 0;
  // redraws a widget
  virtual void InvalidateWidget(WidgetID widgetID) = 0;
  // whether any selected job is locked
  virtual bool16 IsAnyJobLocked() = 0;
  // whether the first selected job is being checked in
  virtual bool16 IsCheckinInProcess() = 0;
  // whether any custom-metadata row was changed in edit mode
  virtual bool16 IsCMDModified() = 0;
  // whether one custom-metadata row was changed
  virtual bool16 IsCMDModified(IControlView* rowView) = 0;
  // whether a node with that key is selected
  virtual bool16 IsJobSelected(const PMString& nodeKey) = 0;
  // whether the name or the metadata is being edited
  virtual bool16 IsJobInEditMode() = 0;
  // whether that job is among the jobs being edited
  virtual bool16 IsJobInEditMode(const PMString& jobID) = 0;
  // whether exactly these jobs are being edited
  virtual bool16 IsJobsInEditMode(const K2Vector<PMString>& jobIDs) = 0;
  // whether the metadata is being edited
  virtual bool16 IsMetaDataInEditMode() = 0;
  // whether the name is being edited
  virtual bool16 IsNameInEditMode() = 0;
  // whether a note is being written
  virtual bool16 IsNoteInEditMode() = 0;
  // whether a tree node is expanded
  virtual bool16 IsNodeExpanded(const PMString& nodeKey) = 0;
  // whether a widget of the panel is visible
  virtual bool16 IsWidgetVisible(WidgetID widgetID) = 0;
  // whether the job uses a Vornith profile
  virtual bool16 IsVornithProfile(const PMString& jobID) = 0;
  // whether the job is a Vornith text component
  virtual bool16 IsVornithTextComponentType(const PMString& jobID) = 0;
  // returns all previews to normal size and magnifies the job's preview, scrolling it into view when the flag is set
  virtual void MagnifyPreview(const PMString& jobID, int16 scroll) = 0;
  // magnifies the preview under a point
  virtual void MagnifyPreview(const PMPoint& where) = 0;
  // magnifies one preview widget, scrolling it into view when the flag is set
  virtual void MagnifyPreviewWidget(IControlView* view, int16 scroll) = 0;
  // shows and enables the metadata edit button when editing is possible
  virtual void ManageEditControlWidgets(int16 show) = 0;
  // shows and enables the name edit button when editing is possible
  virtual void ManageNameEditControlWidgets() = 0;
  // moves a widget of the panel down by the given amount
  virtual void MovePanel(WidgetID widgetID, const PMReal& amount) = 0;
  // keeps the detail pane's scroll state after a resize
  virtual void NotifyDetailPaneScrollEvent(IControlView* view) = 0;
  // tells the panel's observers to reload the previews
  virtual void NotifyRefreshPreviews() = 0;
  // opens the working files of jobs through the jobs controller
  virtual void OpenFiles(const K2Vector<PMString>& jobIDs, int16 flag, K2::UIFlags uiFlags) = 0;
  // places the selected jobs
  virtual int32 Place() = 0;
  // positions the preview counter
  virtual void PositionPreviewCountWidget(IPanelControlData* panelData) = 0;
  // has the jobs-grid column info process the panel preferences, then completes the panel after loading
  virtual void ProcessLoadPreferences() = 0;
  // applies the pending preview magnification
  virtual void ProcessMagnifyPreview() = 0;
  // has the panel's jobs-grid column info process the panel preferences
  virtual void ProcessPreferences() = 0;
  // loads a job's child jobs into the panel's jobs model
  virtual void ProcessSubJobs(const PMString& jobID) = 0;
  // makes the tree observers reload the detail pane
  virtual void RefreshJobDetails() = 0;
  // reloads the panel's job list with the current search text
  virtual void RefreshJobs() = 0;
  // reloads the job list, the preferences and the header row
  virtual void RefreshPanel() = 0;
  // destroys and frees the records
  virtual int32 ReleaseJobs(const K2Vector<CQZJobTO*>& jobs) = 0;
  // removes the custom-metadata columns from the jobs-grid column info, then `InitializeHeaderRow`
  virtual void RemoveCustomMetaData() = 0;
  // replaces a WordsFlow job through the jobs controller
  virtual void ReplaceWordsFlowJob(const K2Vector<PMString>& jobIDs, const UIDRef& documentRef) = 0;
  // sizes the custom-metadata section
  virtual void ResizeCustomMetaDataSection() = 0;
  // sizes the notes section
  virtual void ResizeNoteSection() = 0;
  // gives the panel's own view that width and height (with redraw)
  virtual void ResizeJobsPanel(const PMReal& width, const PMReal& height) = 0;
  // resizes a section widget
  virtual void ResizePanel(WidgetID widgetID, const PMRect& rect) = 0;
  // shows the detail pane again when its stored state says shown, with the splitter at the panel size less 300 or 150
  virtual void RestoreDetailPanelState() = 0;
  // restores a job to a version through the jobs controller
  virtual void RestoreToVersion(const PMString& jobID, const PMString& versionID) = 0;
  // reverts the selected job to its previous version after a confirmation ("0x1aa100kQZUIRevertToPreviousConfirmationMsgKey" with "%JobName%")
  virtual void RevertToPrevious() = 0;
  // asks the panel's jobs-grid column info to save the panel preferences (its deferred save)
  virtual void SavePanelPreference() = 0;
  // saves a version of the selected jobs
  virtual int32 SaveVersion() = 0;
  // searches the panel's jobs
  virtual void SearchJobs(const PMString& text) = 0;
  // selects one tree node
  virtual void SelectJob(const PMString& nodeKey, int16 notify, int16 deselectOthers) = 0;
  // selects the nodes of the given job IDs
  virtual void SelectJobs(const K2Vector<PMString>& jobIDs, int16 notify) = 0;
  // selects the nodes of the given node keys
  virtual void SelectJobsByNodeIDs(const K2Vector<PMString>& jobIDs, int16 notify) = 0;
  // replaces `fAssignmentData`
  virtual void SetAssignmentData(const CQZAssignmentDataTO& data) = 0;
  // toggles the detail pane
  virtual void SetDetailPanelState() = 0;
  // stores the detail-pane state in the jobs-grid column info
  virtual void SetDetailPanelState(int32 state) = 0;
  // stores the detail-pane orientation in the jobs-grid column info
  virtual void SetDetailPanelOrientation(int32 orientation) = 0;
  // shows the name of the selected job or jobs in the detail pane
  virtual void SetJobName() = 0;
  // fills the standard metadata of the detail pane from the selected jobs
  virtual void SetMetaData() = 0;
  // fills the standard metadata from given job records when the panel attaches
  virtual void SetMetaDataDuringAutoAttach(const K2Vector<CQZJobTO>& jobs) = 0;
  // shows a field's value or its multiple-values text ("0x1aa100kQZUIMultipleValuesKey")
  virtual void SetMetaDataValue(WidgetID valueWidgetID, WidgetID multipleValuesWidgetID, const PMString& text, int16 same) = 0;
  // fills the notes section for the selected jobs
  virtual void SetNotes(const K2Vector<CQZJobTO*>& jobs) = 0;
  // sizes the preview widgets
  virtual void SetPreviewWidgetSize(const PMReal& width, const PMReal& height) = 0;
  // hands the search text to the jobs controller
  virtual void SetSearchString(const PMString& text) = 0;
  // sets the sort of the panel's jobs model
  virtual void SetSortDirection(const PMString& columnKey, IQZJobsModel::QZJobSortOrder order) = 0;
  // applies the stored sort to the panel's jobs model
  virtual void SetSortOrder() = 0;
  // switches the detail pane between below and beside the tree
  virtual void SetSwitchOrientation() = 0;
  // replaces `fTargetMediaTOList`
  virtual void SetTargetMediaTOList(const K2Vector<CQZTargetMediaTO>& media) = 0;
  // sets a text widget's text
  virtual void SetTextBoxValue(IControlView* view, const PMString& text) = 0;
  // replaces `fTransitionTOList`
  virtual void SetTransitionTOList(const K2Vector<CQZTransitionTO>& transitions) = 0;
  // sets `fUpdatesCancelled`
  virtual void SetUpdatesCancelledFlag(int16 flag) = 0;
  // shows the path of the selected job above the detail pane
  virtual void ShowBreadcrumb() = 0;
  // shows a given breadcrumb text
  virtual void ShowBreadcrumbWithText(const PMString& text) = 0;
  // shows how an action of the person's ended ("Version saved"): the line
  // keeps it, over the selection's path, until the person chooses other
  // rows or another line takes its place
  virtual void ShowOutcomeLine(const PMString& text) = 0;
  // the person's own refresh: the line shows the list as it stands again
  virtual void EndOutcomeLine() = 0;
  // shows or hides the detail pane as its stored state says
  virtual void ShowOrHideDetailPanel() = 0;
  // shows or hides a widget of the panel
  virtual void ShowOrHideWidget(WidgetID widgetID, int16 show) = 0;
  // leaves both edit modes and unlocks the jobs
  virtual void ToggleFromEditMode() = 0;
  // enters or leaves name editing
  virtual void ToggleNameEditMode(int16 on) = 0;
  // shows or hides the note editor; leaving empties it
  virtual void ToggleNoteEditMode(int16 on) = 0;
  // enters or leaves metadata editing
  virtual void ToggleStandardMetaDataEditMode(int16 on) = 0;
  // opens a dialog titled with the selected job's name
  virtual void UpdateTitleAndOpenDialog(const PMString& titleKey, int32 dialogRsrcID) = 0;
  // updates a WordsFlow job through the jobs controller
  virtual void UpdateWordsFlowJob(const K2Vector<PMString>& jobIDs, const UIDRef& documentRef) = 0;
  // whether every custom-metadata row holds a valid value
  virtual bool16 ValidateCMDFields() = 0;
  // leaves edit mode and clears the pane when nothing is selected
  virtual void ValidateJobDetailsPanel() = 0;
  // saves the edited name; the flag says that the save was requested by the save-edits message
  virtual void SaveJobName(int16 requested) = 0;
  // refills `fJobsToEdit` from the selection
  virtual void SetJobsToEdit() = 0;
  // whether the panel's filter ID is "MyJobsFilterID"
  virtual bool16 IsMyJobFilter() = 0;

  // --- the outcome of a name save
  // SaveJobName, telling whether the server took the name (its name-saved
  // broadcast follows); false when the name was refused here or by the
  // server, or nothing was saved. Whoever waits for that broadcast stops
  // waiting on false.
  virtual bool16 SaveJobNameTaken(int16 requested) {
    SaveJobName(requested);
    return kTrue;
  }
};
