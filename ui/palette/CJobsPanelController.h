#pragma once
// The jobs panel's controller (see IJobsPanelController). Declared here so
// that tests of the palette can reach its members.
#include "CPMUnknown.h"
#include "IJobsPanelController.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "QZCustomMetaDataMerge.h"
#include "QZUIPaletteNotBuilt.h"

class CQZNoteTO;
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
  void AddNoteNodeWidget(const CQZNoteTO& note);
  PMPoint GetNoteNodeLeftTop(IPanelControlData& notes);
  void SetNoteFields(IControlView* noteWidget, const CQZNoteTO& note);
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
  void ClearCustomMetaData() override;
  // The rows rebuilt for the selected jobs, read once; nothing without a selection.
  void SetCustomMetaData();
  // While the pane shows and no edit is open: the custom metadata rows for
  // the selection (the standard fields are not filled yet). During an edit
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
  // The edited value as the server stores it: drop-downs, check boxes, text
  // and number boxes, radio buttons and files so far.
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
  // Dates and lists of several values are not edited here yet.
  void InitializeCustomMetaDataEditWidgets(int32 type, const CQZCustomMetaDataValueTO& value,
                                           const K2Vector<PMString>& allowed, IControlView* row, bool16 same);
  // The detail pane at least 460 wide while edited, the panel widened with it.
  void ResizeDetailPanel();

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

  // --- not built yet: each answers its neutral value and logs once ---
  void AddNoteToJob() override { NotBuilt("AddNoteToJob"); }
  void BuildMediaTypesWithState(K2Vector<PMString>& /*names*/, K2Vector<PMString>& /*states*/) override { NotBuilt("BuildMediaTypesWithState"); }
  bool16 CanRestoreVersion() override { return NotBuilt("CanRestoreVersion", kFalse); }
  bool16 CheckAccessRightsForEdit() override { return NotBuilt("CheckAccessRightsForEdit", kFalse); }
  bool16 CheckForJobInEditMode() override { return NotBuilt("CheckForJobInEditMode", kFalse); }
  void ClearSearch() override { NotBuilt("ClearSearch"); }
  void CollapseStandardMetaDataSection() override { NotBuilt("CollapseStandardMetaDataSection"); }
  void CollapseNoteSection() override { NotBuilt("CollapseNoteSection"); }
  void CollapsePreviewSection() override { NotBuilt("CollapsePreviewSection"); }
  void DeSelectAllJobs(int16 /*notify*/) override { NotBuilt("DeSelectAllJobs"); }
  K2Vector<PMString> GetJobsToAssign() override { return NotBuilt("GetJobsToAssign", K2Vector<PMString>()); }
  K2Vector<PMString> GetJobsToDuplicate() override { return NotBuilt("GetJobsToDuplicate", K2Vector<PMString>()); }
  CQZColumnInfo GetNthVisibleColumnHeaderData(int32 /*index*/) override { return NotBuilt("GetNthVisibleColumnHeaderData", CQZColumnInfo()); }
  K2Vector<PMString> GetTopLevelSelectedJobs() override { return NotBuilt("GetTopLevelSelectedJobs", K2Vector<PMString>()); }
  void HandleConvertedDocs(const K2Vector<PMString>& /*jobIDs*/) override { NotBuilt("HandleConvertedDocs"); }
  int16 HandleJobLock(int16 /*lock*/) override { return NotBuilt("HandleJobLock", 0); }
  void HandlePanelResizeAction() override { NotBuilt("HandlePanelResizeAction"); }
  void HideJobsDetailPanel() override { NotBuilt("HideJobsDetailPanel"); }
  void InitializeHeaderRow() override { NotBuilt("InitializeHeaderRow"); }
  void InvalidateJobNode(const PMString& /*jobID*/) override { NotBuilt("InvalidateJobNode"); }
  bool16 IsCheckinInProcess() override { return NotBuilt("IsCheckinInProcess", kFalse); }
  bool16 IsCMDModified() override { return NotBuilt("IsCMDModified", kFalse); }
  bool16 IsCMDModified(IControlView* /*rowView*/) override { return NotBuilt("IsCMDModified", kFalse); }
  bool16 IsNodeExpanded(const PMString& /*nodeKey*/) override { return NotBuilt("IsNodeExpanded", kFalse); }
  void MovePanel(WidgetID /*widgetID*/, const PMReal& /*amount*/) override { NotBuilt("MovePanel"); }
  void ProcessLoadPreferences() override { NotBuilt("ProcessLoadPreferences"); }
  void RemoveCustomMetaData() override { NotBuilt("RemoveCustomMetaData"); }
  void ReplaceWordsFlowJob(const K2Vector<PMString>& /*jobIDs*/, const UIDRef& /*documentRef*/) override { NotBuilt("ReplaceWordsFlowJob"); }
  void ResizeJobsPanel(const PMReal& /*width*/, const PMReal& /*height*/) override { NotBuilt("ResizeJobsPanel"); }
  void RestoreDetailPanelState() override { NotBuilt("RestoreDetailPanelState"); }
  void RestoreToVersion(const PMString& /*jobID*/, const PMString& /*versionID*/) override { NotBuilt("RestoreToVersion"); }
  void RevertToPrevious() override { NotBuilt("RevertToPrevious"); }
  void SetJobName() override { NotBuilt("SetJobName"); }
  void SetMetaDataDuringAutoAttach(const K2Vector<CQZJobTO>& /*jobs*/) override { NotBuilt("SetMetaDataDuringAutoAttach"); }
  void SetMetaDataValue(WidgetID /*valueWidgetID*/, WidgetID /*multipleValuesWidgetID*/, const PMString& /*text*/, int16 /*same*/) override { NotBuilt("SetMetaDataValue"); }
  void SetSortOrder() override { NotBuilt("SetSortOrder"); }
  void ShowBreadcrumb() override { NotBuilt("ShowBreadcrumb"); }
  void ShowBreadcrumbWithText(const PMString& /*text*/) override { NotBuilt("ShowBreadcrumbWithText"); }
  void ToggleFromEditMode() override { NotBuilt("ToggleFromEditMode"); }
  void ToggleNameEditMode(int16 /*on*/) override { NotBuilt("ToggleNameEditMode"); }
  void ToggleNoteEditMode(int16 /*on*/) override { NotBuilt("ToggleNoteEditMode"); }
  void ToggleStandardMetaDataEditMode(int16 /*on*/) override { NotBuilt("ToggleStandardMetaDataEditMode"); }
  void UpdateTitleAndOpenDialog(const PMString& /*titleKey*/, int32 /*dialogRsrcID*/) override { NotBuilt("UpdateTitleAndOpenDialog"); }
  void UpdateWordsFlowJob(const K2Vector<PMString>& /*jobIDs*/, const UIDRef& /*documentRef*/) override { NotBuilt("UpdateWordsFlowJob"); }
  bool16 ValidateCMDFields() override { return NotBuilt("ValidateCMDFields", kFalse); }
  void ValidateJobDetailsPanel() override { NotBuilt("ValidateJobDetailsPanel"); }
  void SaveJobName(int16 /*requested*/) override { NotBuilt("SaveJobName"); }

 private:
  template <class T>
  static T NotBuilt(const char* operation, T neutral) {
    qzui::LogNotBuilt("CJobsPanelController", operation);
    return neutral;
  }
  static void NotBuilt(const char* operation);
  static void LogInfo(const char* method, const PMString& text);
  // The jobs tree's selection; nullptr without the tree or its controller.
  InterfacePtr<ITreeViewController> QueryTreeController();
  // Shows, hides or turns the pane as `act` says; nothing without the splitter.
  template <class Act>
  void WithDetailPaneLayout(Act act);

  CQZAssignmentDataTO fAssignmentData;
  K2Vector<CQZTransitionTO> fTransitionTOList;
  K2Vector<CQZTargetMediaTO> fTargetMediaTOList;
  // The records of the jobs selected when an edit began, held by value:
  // GetEditedJobTOs hands out copies, so no caller frees the panel's own.
  K2Vector<CQZJobTO> fJobsToEdit;
  bool16 fUpdatesCancelled = kFalse;
};
