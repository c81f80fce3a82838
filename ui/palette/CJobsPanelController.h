#pragma once
// The jobs panel's controller (see IJobsPanelController). Declared here so
// that tests of the palette can reach its members.
#include "CPMUnknown.h"
#include "IJobsPanelController.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "QZUIPaletteNotBuilt.h"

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

  // --- not built yet: each answers its neutral value and logs once ---
  void AddNoteToJob() override { NotBuilt("AddNoteToJob"); }
  void BuildCustomMetaData(const CQZJobTO& /*job*/, const K2Vector<CQZJobTO>& /*jobs*/) override { NotBuilt("BuildCustomMetaData"); }
  void BuildMediaTypesWithState(K2Vector<PMString>& /*names*/, K2Vector<PMString>& /*states*/) override { NotBuilt("BuildMediaTypesWithState"); }
  void BuildNotes(const CQZJobTO& /*job*/) override { NotBuilt("BuildNotes"); }
  PMReal CalculatePreviewPaneWidth() override { return NotBuilt("CalculatePreviewPaneWidth", PMReal(0)); }
  bool16 CanRestoreVersion() override { return NotBuilt("CanRestoreVersion", kFalse); }
  bool16 CheckAccessRightsForEdit() override { return NotBuilt("CheckAccessRightsForEdit", kFalse); }
  bool16 CheckForJobInEditMode() override { return NotBuilt("CheckForJobInEditMode", kFalse); }
  void ClearCustomMetaData() override { NotBuilt("ClearCustomMetaData"); }
  void ClearJobsDetailPanel() override { NotBuilt("ClearJobsDetailPanel"); }
  void ClearNotes() override { NotBuilt("ClearNotes"); }
  void ClearPanelWidgets(IPanelControlData* /*panelData*/) override { NotBuilt("ClearPanelWidgets"); }
  void ClearSearch() override { NotBuilt("ClearSearch"); }
  void CollapseAndDisableNoteSection() override { NotBuilt("CollapseAndDisableNoteSection"); }
  void CollapseStandardMetaDataSection() override { NotBuilt("CollapseStandardMetaDataSection"); }
  void CollapseNoteSection() override { NotBuilt("CollapseNoteSection"); }
  void CollapsePreviewSection() override { NotBuilt("CollapsePreviewSection"); }
  void DeSelectAllJobs(int16 /*notify*/) override { NotBuilt("DeSelectAllJobs"); }
  void DisableSectionWidgets() override { NotBuilt("DisableSectionWidgets"); }
  IControlView* FindFocusedPreviewWidget() override { return NotBuilt("FindFocusedPreviewWidget", nullptr); }
  PMString GetCharacters(const PMString& /*jobID*/) override { return NotBuilt("GetCharacters", PMString()); }
  int32 GetCustomMetaDataType(IPanelControlData* /*rowData*/) override { return NotBuilt("GetCustomMetaDataType", 0); }
  IControlView* GetCustomMetaDataValueWidget(IPanelControlData* /*rowData*/, const CQZCustomMetaDataValueTO& /*value*/) override { return NotBuilt("GetCustomMetaDataValueWidget", nullptr); }
  K2Vector<PMString> GetJobsToAssign() override { return NotBuilt("GetJobsToAssign", K2Vector<PMString>()); }
  K2Vector<PMString> GetJobsToDuplicate() override { return NotBuilt("GetJobsToDuplicate", K2Vector<PMString>()); }
  PMString GetMetaDataEditedValue(IControlView* /*valueView*/, int32 /*type*/) override { return NotBuilt("GetMetaDataEditedValue", PMString()); }
  CQZColumnInfo GetNthVisibleColumnHeaderData(int32 /*index*/) override { return NotBuilt("GetNthVisibleColumnHeaderData", CQZColumnInfo()); }
  K2Vector<PMString> GetSelectedJobsByDisplayOrder(int16 /*withChildren*/) override { return NotBuilt("GetSelectedJobsByDisplayOrder", K2Vector<PMString>()); }
  K2Vector<CQZJobTO*> GetSelectedJobTOs() override { return NotBuilt("GetSelectedJobTOs", K2Vector<CQZJobTO*>()); }
  PMString GetTextBoxValue(IControlView* /*view*/) override { return NotBuilt("GetTextBoxValue", PMString()); }
  K2Vector<PMString> GetTopLevelSelectedJobs() override { return NotBuilt("GetTopLevelSelectedJobs", K2Vector<PMString>()); }
  PMString GetWords(const PMString& /*jobID*/) override { return NotBuilt("GetWords", PMString()); }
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
  void MagnifyPreview(const PMString& /*jobID*/, int16 /*scroll*/) override { NotBuilt("MagnifyPreview"); }
  void MagnifyPreview(const PMPoint& /*where*/) override { NotBuilt("MagnifyPreview"); }
  void MagnifyPreviewWidget(IControlView* /*view*/, int16 /*scroll*/) override { NotBuilt("MagnifyPreviewWidget"); }
  void MovePanel(WidgetID /*widgetID*/, const PMReal& /*amount*/) override { NotBuilt("MovePanel"); }
  void NotifyDetailPaneScrollEvent(IControlView* /*view*/) override { NotBuilt("NotifyDetailPaneScrollEvent"); }
  void NotifyRefreshPreviews() override { NotBuilt("NotifyRefreshPreviews"); }
  void PositionPreviewCountWidget(IPanelControlData* /*panelData*/) override { NotBuilt("PositionPreviewCountWidget"); }
  void ProcessLoadPreferences() override { NotBuilt("ProcessLoadPreferences"); }
  void ProcessMagnifyPreview() override { NotBuilt("ProcessMagnifyPreview"); }
  int32 ReleaseJobs(const K2Vector<CQZJobTO*>& /*jobs*/) override { return NotBuilt("ReleaseJobs", 0); }
  void RemoveCustomMetaData() override { NotBuilt("RemoveCustomMetaData"); }
  void ReplaceWordsFlowJob(const K2Vector<PMString>& /*jobIDs*/, const UIDRef& /*documentRef*/) override { NotBuilt("ReplaceWordsFlowJob"); }
  void ResizeCustomMetaDataSection() override { NotBuilt("ResizeCustomMetaDataSection"); }
  void ResizeNoteSection() override { NotBuilt("ResizeNoteSection"); }
  void ResizeJobsPanel(const PMReal& /*width*/, const PMReal& /*height*/) override { NotBuilt("ResizeJobsPanel"); }
  void ResizePanel(WidgetID /*widgetID*/, const PMRect& /*rect*/) override { NotBuilt("ResizePanel"); }
  void RestoreDetailPanelState() override { NotBuilt("RestoreDetailPanelState"); }
  void RestoreToVersion(const PMString& /*jobID*/, const PMString& /*versionID*/) override { NotBuilt("RestoreToVersion"); }
  void RevertToPrevious() override { NotBuilt("RevertToPrevious"); }
  void SetJobName() override { NotBuilt("SetJobName"); }
  void SetMetaData() override { NotBuilt("SetMetaData"); }
  void SetMetaDataDuringAutoAttach(const K2Vector<CQZJobTO>& /*jobs*/) override { NotBuilt("SetMetaDataDuringAutoAttach"); }
  void SetMetaDataValue(WidgetID /*valueWidgetID*/, WidgetID /*multipleValuesWidgetID*/, const PMString& /*text*/, int16 /*same*/) override { NotBuilt("SetMetaDataValue"); }
  void SetNotes(const K2Vector<CQZJobTO*>& /*jobs*/) override { NotBuilt("SetNotes"); }
  void SetPreviewWidgetSize(const PMReal& /*width*/, const PMReal& /*height*/) override { NotBuilt("SetPreviewWidgetSize"); }
  void SetSortOrder() override { NotBuilt("SetSortOrder"); }
  void SetTextBoxValue(IControlView* /*view*/, const PMString& /*text*/) override { NotBuilt("SetTextBoxValue"); }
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
  void SetJobsToEdit() override { NotBuilt("SetJobsToEdit"); }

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
  K2Vector<CQZJobTO*> fJobsToEdit;
  bool16 fUpdatesCancelled = kFalse;
};
