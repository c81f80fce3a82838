#pragma once
// The jobs panel's controller (see IJobsPanelController). Declared here so
// that tests of the palette can reach its members.
#include "CPMUnknown.h"
#include "IJobsPanelController.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "QZCustomMetaDataMerge.h"

class CQZNoteTO;
class IViewListBoxControlData;
class IPanelControlData;

class CJobsPanelController : public CPMUnknown<IJobsPanelController> {
 public:
  explicit CJobsPanelController(IPMUnknown* boss);
  ~CJobsPanelController() override;

  // --- built here ---
  CQZAssignmentDataTO GetAssignmentData() override;
  void SetAssignmentData(const CQZAssignmentDataTO& data) override;
  K2Vector<CQZTransitionTO> GetTransitionTOList() override;
  void SetTransitionTOList(const K2Vector<CQZTransitionTO>& transitions) override;
  PMString GetTransitionID(const PMString& statusName) override;
  K2Vector<CQZTargetMediaTO> GetTargetMediaTOList() override;
  void SetTargetMediaTOList(const K2Vector<CQZTargetMediaTO>& media) override;
  PMString GetSelectedMediaTypeUID(const PMString& mediaTypeName) override;
  void SetUpdatesCancelledFlag(int16 flag) override;
  // New copies of the records kept by SetJobsToEdit; the caller frees them
  // with ReleaseJobs.
  K2Vector<CQZJobTO*> GetEditedJobTOs() override;
  int32 GetPanelID() override;
  int32 GetDetailPanelState() override;
  void SetDetailPanelState(int32 state) override;
  int32 GetDetailPanelOrientation() override;
  void SetDetailPanelOrientation(int32 orientation) override;
  void SavePanelPreference() override;
  void ProcessPreferences() override;
  IQZJobsModel::QZJobSortOrder GetSortDirection() override;
  void SetSortDirection(const PMString& columnKey, IQZJobsModel::QZJobSortOrder order) override;
  PMString GetJobName(const PMString& jobID) override;
  bool16 IsMyJobFilter() override;
  PMString GetJobAssignee(const PMString& jobID) override;
  void OpenFiles(const K2Vector<PMString>& jobIDs, int16 flag, K2::UIFlags uiFlags) override;
  IControlView* GetWidgetControlView(WidgetID widgetID) override;
  bool16 IsWidgetVisible(WidgetID widgetID) override;
  void ShowOrHideWidget(WidgetID widgetID, int16 show) override;
  void EnableOrDisableWidget(WidgetID widgetID, int16 enable) override;
  void InvalidateWidget(WidgetID widgetID) override;

  // --- the selection ---
  K2Vector<PMString> GetSelectedJobs(int16 withChildren, int16 bareIds) override;
  K2Vector<PMString> GetFirstSelectedJobs(int32 most) override;
  void HoldSelection() override;
  void ReleaseSelection() override;
  K2Vector<PMString> BuildJobs(const K2Vector<NodeID>& nodes, int16 withChildren, int16 bareIds) override;
  bool16 AnyJobSelected() override;
  K2Vector<PMString> GetSelectedJobNames() override;
  bool16 IsJobSelected(const PMString& nodeKey) override;
  void SelectJob(const PMString& nodeKey, int16 notify, int16 deselectOthers) override;
  void SelectJobs(const K2Vector<PMString>& jobIDs, int16 notify) override;
  void SelectJobsByNodeIDs(const K2Vector<PMString>& jobIDs, int16 notify) override;

  // --- the detail pane and the edit modes ---
  void SetDetailPanelState() override;
  void ShowOrHideDetailPanel() override;
  void SetSwitchOrientation() override;
  PMRect CalculatePanelRect(WidgetID widgetID) override;
  PMReal CalculateDetailPaneHeight() override;
  PMReal CalculateDetailPaneWidth() override;
  void RefreshJobDetails() override;
  IControlView* GetJobsDetailPanelCV() override;
  bool16 IsNameInEditMode() override;
  bool16 IsMetaDataInEditMode() override;
  bool16 IsNoteInEditMode() override;
  bool16 IsJobInEditMode() override;
  bool16 IsJobInEditMode(const PMString& jobID) override;
  bool16 IsJobsInEditMode(const K2Vector<PMString>& jobIDs) override;
  bool16 CanEdit() override;
  void ManageEditControlWidgets(int16 show) override;
  void ManageNameEditControlWidgets() override;
  // 0 (the drop-down's first entry) without a selection or when the selected
  // jobs have different assignees.
  int32 GetAssigneeDDIndex(IControlView* dropDown) override;
  // Whether the listed jobs share `assignee`, the first job's, ignoring case:
  // false for no jobs, true for one.
  bool16 IsSameAssignee(const K2Vector<PMString>& jobIDs, const PMString& assignee);
  // True for fewer than two jobs; otherwise whether every job from the second
  // on has `assignee` as the jobs controller gives it, ignoring case. The
  // first job is not asked: the caller read its assignee already.
  int16 CheckForSameAssignees(const K2Vector<PMString>& jobIDs, const PMString& assignee);

  // Read by the next refresh (which clears it).
  bool16 GetUpdatesCancelledFlag() const { return fUpdatesCancelled; }

  // --- job operations on the selection and their guards (CJobsPanelControllerJobOps.cpp) ---
  int32 CanCheckout() override;
  int16 CanAbortCheckout() override;
  int16 CanCheckIn() override;
  int16 CanSaveVersion() override;
  bool16 CanPlace() override;
  bool16 CanOpenWorkingFile() override;
  bool16 CanAssign() override;
  bool16 IsAnyJobLocked() override;
  bool16 CanSetProfile(const PMString& jobID) override;
  bool16 IsVornithProfile(const PMString& jobID) override;
  bool16 IsVornithTextComponentType(const PMString& jobID) override;
  int32 Checkout(int16 includeChildren) override;
  int32 AbortCheckout() override;
  int32 SaveVersion() override;
  void CheckIn() override;
  int32 Place() override;
  void HandleDuplicateJobs(IControlView* panelView) override;
  // True when no edit is pending, or the user chose to drop it.
  bool16 CanDuplicate();
  void ProcessSubJobs(const PMString& jobID) override;

  // --- refresh, change polling and search (CJobsPanelControllerRefresh.cpp) ---
  K2Vector<CQZJobTO> HandleRefreshPanelAction(int16 automatic, int32 messageID) override;
  void DoSimpleRefresh() override;
  void RefreshJobs() override;
  void RefreshPanel() override;
  void SearchJobs(const PMString& text) override;
  void SetSearchString(const PMString& text) override;
  PMString GetTextControlData(IPanelControlData* panelData, WidgetID widgetID) override;

  // --- the notes list and the pane's layout operations (CJobsPanelControllerNotes.cpp) ---
  void ClearNotes() override;
  void BuildNotes(const CQZJobTO& job) override;
  void ResizeNoteSection() override;
  // Asks the palette observer (through the panel's subject) to collapse the
  // notes section and disable its header.
  void CollapseAndDisableNoteSection() override;
  // Keeps the widget's top-left corner and width; the height is the rectangle's.
  void ResizePanel(WidgetID widgetID, const PMRect& rect) override;
  void ClearPanelWidgets(IPanelControlData* panelData) override;
  void NotifyDetailPaneScrollEvent(IControlView* view) override;
  // While the pane shows: the notes of exactly one job listed, else the
  // notes section collapsed and disabled.
  void SetNotes(const K2Vector<CQZJobTO*>& jobs) override;
  // The standard fields' texts emptied, the custom metadata rows and the
  // notes removed.
  void ClearJobsDetailPanel() override;
  void ClearStandardMetaData();
  // The rows' container resized and the notes section collapsed.
  void DisableSectionWidgets() override;
  // One note widget appended below the last one, filled and sized to its text.
  // `authorShown`: the name the author is shown by (the note's user name when empty).
  void AddNoteNodeWidget(const CQZNoteTO& note, const PMString& authorShown = PMString());
  PMPoint GetNoteNodeLeftTop(IPanelControlData& notes);
  // `authorShown`: the name the note's author is shown by.
  void SetNoteFields(IControlView* noteWidget, const CQZNoteTO& note, const PMString& authorShown);
  // The IDs of the notes listed now, in the list's order.
  K2Vector<PMString> GetListedNoteIDs();
  // The pane scrolled, as little as it takes, to show whole the first
  // listed note whose ID is not among `listedBefore`; false when none is.
  bool ScrollNewNoteIntoView(const K2Vector<PMString>& listedBefore);
  // The text widget grows (or shrinks) to its wrapped lines and `panel`'s
  // own view by the same amount.
  void ResizeMultiLineTextWidget(WidgetID widgetID, const PMString& text, IPanelControlData& panel);
  void ReformatNoteHeaderDetails(IPanelControlData& panel, const PMRect& noteFrame);
  // The notes section placed right below the metadata section, when expanded.
  void MoveNotePanel();
  void MovePanel(WidgetID widgetID, const PMPoint& where, int16 relative);
  void MoveWidgetToX(WidgetID widgetID, const PMReal& x);
  void SetWidgetWidth(IControlView* view, const PMReal& width);
  void SetWidgetWidth(IControlView* view, int32 width);
  void SetWidgetHeight(IControlView* view, int32 height);
  void ShowOrHideWidget(IControlView* view, int16 show);

  // --- the selected jobs' records and the custom metadata rows (CJobsPanelControllerCustomMetaData.cpp) ---
  // New copies of the selected jobs' records, without their children; the
  // caller frees them with ReleaseJobs.
  K2Vector<CQZJobTO*> GetSelectedJobTOs() override;
  int32 ReleaseJobs(const K2Vector<CQZJobTO*>& jobs) override;
  // The selected jobs' records kept as the jobs being edited.
  void SetJobsToEdit() override;
  // One row per field every job has, sorted by name; `job` is not used.
  void BuildCustomMetaData(const CQZJobTO& job, const K2Vector<CQZJobTO>& jobs) override;
  // The same over records read in place.
  void BuildCustomMetaDataOf(const std::vector<const CQZJobTO*>& jobs);
  void ClearCustomMetaData() override;
  // The rows rebuilt for the selected jobs, read once; nothing without a selection.
  void SetCustomMetaData();
  // From the caller's copies, which are moved from (release them after).
  void SetCustomMetaData(const K2Vector<CQZJobTO*>& records);
  // While the pane shows and no edit is open: the custom metadata rows for
  // the selection, standard fields and rows. During an edit
  // the search stays disabled.
  void SetMetaData() override;
  // The display type a row holds; -1 without one.
  int32 GetCustomMetaDataType(IPanelControlData* rowData) override;
  // The display type of a field as the panel's column info gives it, as text;
  // empty without column info.
  PMString GetCustomMetaDataType(const PMString& fieldID);
  // The rows' container sized to its rows; with the metadata section
  // expanded, shown only when it has rows, and the notes moved below.
  void ResizeCustomMetaDataSection() override;
  // The rows restacked from the top, one point apart, each 18 high outside
  // edit mode; the container one point higher than the returned total.
  void ResizeCustomMetaDataSection(int16 editing);
  int32 ResizeCustomMetadataWidgets(int16 editing);
  void HideAllCustomMetaDataValueWidgets();
  void AddCustomMetaDataWidget(const QZCustomMetaDataMerge::Merged& value);
  void SetCustomMetaDataFields(IControlView* row, const QZCustomMetaDataMerge::Merged& value);
  void SetCMDFieldValue(IPanelControlData* rowData, const QZCustomMetaDataMerge::Merged& value);
  // Whether every selected job holds the value's text for its field, read
  // afresh (the rows themselves are filled from one reading).
  bool16 IsSameCMDValues(const CQZCustomMetaDataValueTO& value);
  // The palette observer hears the row's edit widgets.
  void AttachToObserver(IControlView* panelView, IControlView* row);

  // --- the custom metadata rows' edit widgets (CJobsPanelControllerCMDEdit.cpp) ---
  // The widget a row edits its value in, by the row's display type; the
  // value text for a type without an editor.
  IControlView* GetCustomMetaDataValueWidget(IPanelControlData* rowData, const CQZCustomMetaDataValueTO& value) override;
  PMString GetTextBoxValue(IControlView* view) override;
  void SetTextBoxValue(IControlView* view, const PMString& text) override;
  // The edited value as the server stores it, read by the display type.
  PMString GetMetaDataEditedValue(IControlView* valueView, int32 type) override;
  void InitializeCustomMetaDataDDValues(IControlView* dropDown, const K2Vector<PMString>& allowed,
                                        const PMString& current, bool16 same);
  PMString GetSelectedDropDownValue(IControlView* dropDown);
  // One check box per allowed value in the row's box panel: selected as the
  // current text says, all mixed when the jobs disagree.
  void PopulateCustomMetaDataCheckBoxes(IControlView* row, const K2Vector<PMString>& allowed, const PMString& current,
                                        bool16 same);
  // The selected boxes' labels joined with ",", in panel order.
  PMString GetSelectedChecBoxValues(IControlView* boxes);
  PMString GetFileValue(IControlView* filePanel);
  // One radio button per allowed value in the row's cluster; the current
  // text's button selected when the jobs agree.
  void PopulateCustomMetaDataRadioButtons(IControlView* row, const K2Vector<PMString>& allowed, const PMString& current,
                                          bool16 same);
  // The label of the first selected button; empty when none is.
  PMString GetSelectedRadioButtonValue(IControlView* cluster);
  // The rows turned into their editors (or back) for the selected jobs,
  // read once; nothing without a selection.
  void ToggleCustomMetaDataWidget(int16 editOn);
  // Every job's status lets its metadata be edited (jobs without one do).
  bool16 CanEditMetadata(const K2Vector<CQZJobTO*>& jobs);
  // The rows restacked from the top, each with its editor shown and filled
  // (editing) or its value text (not); the container as high as its rows.
  void PoupulateCustomMetaDataEditWidgets(const std::vector<QZCustomMetaDataMerge::Merged>& merged, int16 editOn,
                                          bool16 canEdit);
  void InitializeEditWidgets(IControlView* row, const QZCustomMetaDataMerge::Merged& merged, int16 editOn,
                             bool16 canEdit);
  void InitializeCustomMetaDataEditWidgets(int32 type, const CQZCustomMetaDataValueTO& value,
                                           const K2Vector<PMString>& allowed, IControlView* row, bool16 same);
  // The detail pane at least 460 wide while edited, the panel widened with it.
  void ResizeDetailPanel();

  // --- dates, lists and the rows' check (CJobsPanelControllerCMDDateList.cpp) ---
  // The calendar parts of a stored date; now's when it is no valid date.
  void GetDateValues(int64 value, int32& year, int32& month, int32& day, int32& hour, int32& minute, int32& second);
  // The parts shown on the 12-hour clock when the date is not 0 and the
  // jobs agree; empty otherwise. The row 40 high.
  void InitializeCustomMetaDataDateEditField(const CQZCustomMetaDataValueTO& value, IControlView* row, bool16 same);
  void SetTimePeriod(IControlView* period, int32 hour24, bool show);
  // A view's text as a number; -1 without one.
  int32 GetIntTextBoxValue(IControlView* view);
  // Decimal milliseconds since 1970, or empty for an incomplete or impossible date.
  PMString GetDateValue(IControlView* datePanel);
  // One list row per allowed value, checked as the stored text says, all
  // mixed when the jobs disagree; the row 60 high.
  void InitializeCustomMetaDataListBoxValues(IControlView* row, const K2Vector<PMString>& allowed,
                                             const PMString& current, bool16 same);
  void AddListRow(IViewListBoxControlData& list, const PMString& name, int16 state, const PMReal& nameWidth = PMReal(0));
  static PMReal ListRowNameRoom(IControlView* listView, int32 rows);
  // The checked rows' names joined with ", ", in list order.
  PMString GetSelectedListValues(IControlView* listView);
  // True outside edit mode; else whether every row passes its value
  // widget's own check (a required field must not be empty).
  bool16 ValidateCMDFields() override;
  bool16 ValidateCMDFields(IControlView* row);

  // --- the edit modes and the standard fields (CJobsPanelControllerEditMode.cpp) ---
  K2Vector<PMString> GetJobStatusIDs(const K2Vector<CQZJobTO*>& jobs);
  bool16 CanChangeAssignee(const K2Vector<CQZJobTO*>& jobs);
  // All jobs of the first one's profile and status (true with none).
  bool16 CanEditStatusField(const K2Vector<CQZJobTO*>& jobs);
  // One job, not a container, and not one with assets that can be checked in.
  bool16 CanEditWorkingFileField(const K2Vector<CQZJobTO*>& jobs);
  // "%username%" replaced by the first holder of the selected jobs, or by nothing.
  PMString GetEditLockedMessage();
  K2Vector<PMString> GetCheckedOutByUsers();
  void ShowEditLockedMessage();
  // Keeps selected only the jobs whose status lets their metadata be
  // edited, telling the user when some were dropped; false when none is left.
  bool16 CheckAccessRightsForEdit() override;
  // Locking: true when the caller may go on (one lock for both edits).
  // Unlocking gives back the jobs the pane lists as selected; always true.
  int16 HandleJobLock(int16 lock) override;
  bool16 IsCheckinInProcess() override;
  void ToggleNameEditMode(int16 on) override;
  void SetNameValue(const PMString& name);
  void ShowOrHideNameWidgets(int16 on, int32 selectedCount);
  // The search box and clear-search enabled only when no edit is open.
  void EnableOrDisableSearchBox(int16 on);
  void ToggleStandardMetaDataEditMode(int16 on) override;
  void ToggleFromEditMode() override;
  void SetCurrentStdMetaDataValues();
  void SetEditableFields();
  void PoulateAssigneeDropDownList();
  void PopulateStatusDropDownList();
  // One row per target medium: checked when every selected job has it,
  // mixed when some do; the state it started with kept in the row.
  void BuildMediaTypeListBox(int16 refresh);
  void FillMediaTypeListBox(const K2Vector<CQZJobTO*>& jobs);
  void BuildMediaTypesWithState(K2Vector<PMString>& selected, K2Vector<PMString>& mixed) override;
  void ShowOrHideAssigneeWidgets(int16 on);
  void ShowOrHideStatusWidgets(int16 on);
  void ShowOrHideWorkingFileWidgets(int16 on);
  PMReal GetWorkingFileXPosition();
  void ShowOrHideMediaTypeWidgets(int16 on);
  // Each row as high as what it shows, stacked top to bottom.
  void ResizeStandardMetaDataWidgets();
  PMRect VisibleChildrenRect(IControlView* view);
  void ResizeMetaDataSection();
  void ValidateJobDetailsPanel() override;
  void ClearSearch() override;
  void DeSelectAllJobs(int16 flag) override;
  // Whether a row reads back other than when its editor was filled.
  bool16 IsCMDModified() override;
  bool16 IsCMDModified(IControlView* rowView) override;
  // One test per kind of editor, each (row, editor): the row is changed when
  // its editor reads back other than when it was filled, or, over jobs that
  // disagree, when anything was chosen (a date's seconds alone do not count).
  bool16 IsCMDDropDownModified(IPanelControlData* rowData, IControlView* editor);
  bool16 IsCMDCheckboxBlockModified(IPanelControlData* rowData, IControlView* editor);
  bool16 IsCMDTextBoxModified(IPanelControlData* rowData, IControlView* editor);
  bool16 IsCMDRadioBlockModified(IPanelControlData* rowData, IControlView* editor);
  bool16 IsCMDDatePickerModified(IPanelControlData* rowData, IControlView* editor);
  bool16 IsCMDFileModified(IPanelControlData* rowData, IControlView* editor);
  bool16 IsCMDListBoxModified(IPanelControlData* rowData, IControlView* editor);
  bool16 IsCMDShowingMultipleValues(IPanelControlData* rowData);
  bool16 IsCMDValueChanged(IPanelControlData* rowData, const PMString& current);
  void SetMetaDataValue(WidgetID valueWidgetID, WidgetID multipleValuesWidgetID, const PMString& text,
                        int16 same) override;

  // --- the name, the standard fields, unsaved edits and notes (CJobsPanelControllerNameAndNotes.cpp) ---
  // The pane and its content exist and are shown.
  bool16 IsJobDetailsVisible();
  void SetJobName() override;
  bool16 IsSameFileSize(int64 size, const K2Vector<CQZJobTO*>& jobs);
  bool16 IsSameCheckedOutBy(const PMString& name, const K2Vector<CQZJobTO*>& jobs);
  // Each field its value or the multiple-values text, from the selection.
  void SetStandardMetaData();
  void SetStandardMetaData(const K2Vector<CQZJobTO*>& jobs);
  void SetMetaDataDuringAutoAttach(const K2Vector<CQZJobTO>& jobs) override;
  // The list rows of several values filled again from the given jobs (the
  // other editors keep what the user entered).
  void RepopulateCMDListBoxFields(const K2Vector<CQZJobTO*>& jobs);
  void RepopulateCMDListBox(IControlView* row, const QZCustomMetaDataMerge::Merged& merged);
  // Not empty, no "/", and no other top-level job of the name.
  bool16 IsValidJobName(const CQZJobTO& job);
  // The edited job renamed on the server; a refusal reported and the
  // name editor kept.
  void SaveJobName(int16 requested) override;
  bool16 SaveJobNameTaken(int16 requested) override;
  // The refusal's message (or the undefined-message text with its code),
  // the focus where the user can mend it, and the reply cleared.
  void HandleErrorStatus();
  // True when nothing is being edited or the user chose to drop the edits.
  bool16 CheckForJobInEditMode() override;
  void ToggleNoteEditMode(int16 on) override;
  // The note list right below the new note's editor, or its buttons while
  // they show; the section sized to it.
  void PlaceNoteList();
  void AddNoteToJob() override;


  // --- the preview strip: sizes, magnification, scrolling (CJobsPanelControllerPreviews.cpp) ---
  // The right edge of the last preview and the gap after it (the strip's
  // content width); 0 without previews.
  PMReal CalculatePreviewPaneWidth() override;
  IControlView* FindFocusedPreviewWidget() override;
  // The job's character and word counts as the panel's jobs model holds
  // them; empty when it holds no such job.
  PMString GetCharacters(const PMString& jobID) override;
  PMString GetWords(const PMString& jobID) override;
  K2Vector<PMString> GetSelectedJobsByDisplayOrder(int16 withChildren) override;
  void MagnifyPreview(const PMString& jobID, int16 scroll) override;
  // Back to normal size, then the preview under the point (the strip's
  // content coordinates) magnified without scrolling.
  void MagnifyPreview(const PMPoint& where) override;
  void MagnifyPreviewWidget(IControlView* view, int16 scroll) override;
  void NotifyRefreshPreviews() override;
  // The page-count badge at the top right of its preview widget.
  void PositionPreviewCountWidget(IPanelControlData* panelData) override;
  void ProcessMagnifyPreview() override;
  void SetPreviewWidgetSize(const PMReal& width, const PMReal& height) override;
  // The preview of the job (a whole job ID or node path), or under a point;
  // borrowed, nullptr for none.
  IControlView* FindPreviewWidget(const PMString& jobID);
  IControlView* FindPreviewWidget(const PMPoint& where);
  // Moves the previews after the one holding `centre` right by `growth`.
  void MovePreviewWidgets(const PMPoint& centre, const PMReal& growth);
  void BringPreviewInView(IControlView* view, int16 scroll);

  // --- versions, converted documents and Word-document jobs (CJobsPanelControllerVersions.cpp) ---
  void RevertToPrevious() override;
  void RestoreToVersion(const PMString& jobID, const PMString& versionName) override;
  bool16 CanRestoreVersion() override;
  void HandleConvertedDocs(const K2Vector<PMString>& jobIDs) override;
  void UpdateWordsFlowJob(const K2Vector<PMString>& jobIDs, const UIDRef& documentRef) override;
  void ReplaceWordsFlowJob(const K2Vector<PMString>& jobIDs, const UIDRef& documentRef) override;

  // --- the detail pane's layout, the panel preferences and sorting (CJobsPanelControllerLayout.cpp) ---
  void CollapsePreviewSection() override;
  void CollapseStandardMetaDataSection() override;
  void CollapseNoteSection() override;
  // Each section whose collapse toggle shows: previews, fields, notes.
  void CollapseAllSection();
  // Moves the widget's frame down by `delta` (up when negative).
  void MovePanel(WidgetID widgetID, const PMReal& delta) override;
  void ResizeJobsPanel(const PMReal& width, const PMReal& height) override;
  void HandlePanelResizeAction() override;
  // The notes stacked from the top, 10 apart, each fitted to its text.
  void ResizeNotesList();
  // Beside the tree, the pane is kept at least 280 wide.
  void ConstrainSplitter();
  // A third of the preview area after several previews that overflow it.
  PMReal CalculateWhiteSpaceWidth();
  void ProcessLoadPreferences() override;
  // The stored sort (column and direction), sections collapsed, the pane as
  // stored, the default size and the header rebuilt.
  void HandleAfterLoad();
  void InitializeHeaderRow() override;
  void RemoveCustomMetaData() override;
  CQZColumnInfo GetNthVisibleColumnHeaderData(int32 index) override;
  // -1 without a model or its column info.
  int32 GetVisibleSortColumnIndex(IQZJobsModel* model);
  void SetSortOrder() override;
  void RestoreDetailPanelState() override;
  void HideJobsDetailPanel() override;

  // --- selections for job operations and the breadcrumb (CJobsPanelControllerSelections.cpp) ---
  K2Vector<PMString> GetJobsToDuplicate() override;
  K2Vector<PMString> GetJobsToAssign() override;
  K2Vector<PMString> GetTopLevelSelectedJobs() override;
  bool16 IsNodeExpanded(const PMString& jobID) override;
  void ShowBreadcrumb() override;
  void ShowBreadcrumbWithText(const PMString& text) override;
  void ShowOutcomeLine(const PMString& text) override;
  void EndOutcomeLine() override;
  PMString GetBreadcrumb(const PMString& jobID);
  PMString GetBreadcrumbForMultipleJobs();

  // --- a job's row, the previews, a text job's counts, a dialog over the panel (CJobsPanelControllerRest.cpp) ---
  void InvalidateJobNode(const PMString& jobID) override;
  // Nothing without a selection; "%JobName%" in the title becomes the first
  // selected job's name.
  void UpdateTitleAndOpenDialog(const PMString& titleKey, int32 dialogRsrcID) override;


 private:
  static void LogInfo(const char* method, const PMString& text);
  // How many selected jobs a question about all of them reads at a time.
  static constexpr size_t kSelectionSlice = 4096;
  // The jobs tree's selection; nullptr without the tree or its controller.
  InterfacePtr<ITreeViewController> QueryTreeController();
  // The selected jobs as the tree has them now (GetSelectedJobs without a hold).
  K2Vector<PMString> ReadSelectedJobs(int16 withChildren, int16 bareIds);
  // The jobs of those rows, as BuildJobs gives them.
  K2Vector<PMString> JobsOfNodes(const std::vector<NodeID>& nodes, int16 withChildren, int16 bareIds);
  // The held reading goes; the next question within the hold reads again.
  void DropHeldSelection();
  // The orientation the pane is laid out by: the stored one, the one it
  // shows in now (the stored one where its palette has room for it), or
  // the splitter's as it is.
  enum class PaneOrientation { kStored, kToShow, kAsShown };
  // Shows, hides or turns the pane as `act` says; nothing without the splitter.
  template <class Act>
  void WithDetailPaneLayout(Act act, PaneOrientation which);
  // The stored orientation, or below the tree where the panel's palette
  // has too little room for the pane beside it (QZJobInfoPanelLogic).
  int32 DetailPaneOrientationToShow(IControlView& panel);
  // The breadcrumb line shows the text (the count line giving way).
  void ShowLine(const PMString& text);

  CQZAssignmentDataTO fAssignmentData;
  K2Vector<CQZTransitionTO> fTransitionTOList;
  K2Vector<CQZTargetMediaTO> fTargetMediaTOList;
  // The records of the jobs selected when an edit began, held by value:
  // GetEditedJobTOs hands out copies, so no caller frees the panel's own.
  K2Vector<CQZJobTO> fJobsToEdit;
  bool16 fUpdatesCancelled = kFalse;
  // A note the server took for this job, to be scrolled into view when the
  // notes listed anew hold it, and the notes listed before it was posted.
  PMString fNoteAddedToJob;
  K2Vector<PMString> fNotesBeforeAdd;
  // The selection's reading while held (HoldSelection): how many holds are
  // open, and the bare job IDs once read in them.
  int32 fSelectionHolds = 0;
  bool fHeldSelectionRead = false;
  K2Vector<PMString> fHeldSelection;
  // The outcome the line shows (ShowOutcomeLine) and the selection it was
  // shown over: the panel's own redrawing (a model change after the very
  // action it tells of) keeps it, so a person can read it; another
  // selection, another line or the person's own refresh ends it.
  bool fHasOutcome = false;
  PMString fOutcome;
  K2Vector<PMString> fOutcomeSelection;
};
