#pragma once
// The jobs panels' shared helpers (static): creating and naming the panels,
// finding them, their edit state across panels, the comparisons of a
// multi-selection, and small helpers for a panel's tree, columns and widgets.
// The job operations, the shell, the actions and the dialogs use them; the
// jobs palette implements them. Declared here, among what the UI areas offer
// one another, so no area below the palette includes it.
#include "CQZColumnInfo.h"
#include "CQZCustomMetaDataValueTO.h"
#include "CQZJobTO.h"
#include "IControlView.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "PMRect.h"
#include "PMString.h"
#include "WidgetIDs.h"

class CJobsPanelUtils {
 public:
  // --- creation and registration
  static void CreateFilterPanels();
  static void CreatePanel(const PMString& menuName, ActionID actionID, WidgetID widgetID, const PMString& menuPath,
                          int32 position, bool16 documentPanel);
  static void CreateRemarksPanel(const PMString& menuName, ActionID actionID, WidgetID widgetID, const PMString& menuPath,
                                 int32 position);
  static void AddActionAreaForFilterActions();

  // --- names and menus
  static void SetPanelTitleAndMenuName(InterfacePtr<IControlView> panel, const PMString& name);
  static ActionID GetPanelActionID(IControlView* panel);
  static ActionID GetPanelMenuActionID(InterfacePtr<IPanelMgr>& panels, WidgetID widgetID);
  static PMString GetPanelName(WidgetID widgetID);
  static void RepositionMenuItem(WidgetID widgetID);
  static void RepositionMenuItem(ActionID actionID, InterfacePtr<IQZJobsModel> model);
  // The menus list each filter panel showing a filter, and of those showing
  // none only the first (all of them read "Filter"). Run whenever a filter
  // panel is retitled or its menu item moved.
  static void ListOneEmptyFilterPanel();

  // --- looking panels up
  static IControlView* GetJobsPanelView(int32 widgetID);
  static IJobsPanelController* GetJobsPanelController(WidgetID widgetID);
  static int32 GetQuzaraPanelID();
  static K2Vector<WidgetID> GetVisiblePanelIDs();
  static K2Vector<WidgetID> GetPanelIDs();
  static bool16 IsDocumentFilter(WidgetID widgetID);
  static bool16 CanAddPanel(WidgetID widgetID);
  static bool16 CanAddPanel(const PMString& label);
  static bool16 IsPanelWithWidgetIDVisible(WidgetID widgetID);

  // --- showing, hiding and resetting
  static void BringPanelToFront(WidgetID widgetID);
  static void CloseAllPanels();
  static void SetDefaultPanel();
  static void SetFilter(WidgetID widgetID, const PMString& filterName);
  static void ResetPanelNames();
  // Names the first filter panel while it shows no filter, its title and its
  // menu entry alike: after the user's own jobs when nobody is logged in,
  // "Filter" as the other empty panels in a session.
  static void TitleFirstEmptyPanel();
  static void ResetClosedFilterPanel(const PMString& filterID);

  // --- preferences across panels
  static K2Vector<PMString> GetActivePanels();
  static void SetActivePanels();
  static void SaveAllActivePanelPreferences();
  static void ApplyPanelPreferences();

  // --- the active-document panel
  static void SetActiveDocFilterID(InterfacePtr<IPanelMgr>& panels, WidgetID widgetID);
  static void SetActiveDocFilterID(InterfacePtr<IControlView>& panel);
  static PMString GetActiveDocumentFilterPanelName();
  static void SetActiveDocumentFilterMenuAndPaletteName();
  static void NotifyRefreshDocumentPanel();
  static void NotifyActiveDocPanelObserver();
  static void ShowOrHideActiveDocumentFilterPanel();
  static void OpenActiveDocumentPanel();
  static bool16 IsActiveDocumentPanelOpen();
  static PMString GetActiveDocumentPaletteName();
  static void ResetActiveDocPanel();

  // --- new-assignment poll time
  static int64 GetLastResultTime();
  static void SetPanelsLastResultTime();

  // --- edit state across panels
  static bool16 IsJobInEditModeInAnyPanel(const PMString& jobID);
  static bool16 IsAnyPanelInEditMode();
  static void ToggleAllPanelsEditMode();
  static void DiscardJobEdits(const PMString& jobID);
  static void DiscardJobEdits(const K2Vector<PMString>& jobIDs);
  static bool16 CanDiscardJobEdits();
  static bool16 CanRefreshAll();
  // True when the caller must stop because the user keeps writing the note.
  static bool16 ValidateNoteEdit(InterfacePtr<IJobsPanelController>& controller, WidgetID widgetID);

  // --- multi-selection comparisons: each job from the second on against the value
  static bool16 IsSameJob(const PMString& value, const K2Vector<CQZJobTO*>& jobs);
  static bool16 IsSameProfile(const PMString& value, const K2Vector<CQZJobTO*>& jobs);
  static bool16 IsSameStatus(const PMString& value, const K2Vector<CQZJobTO*>& jobs);
  static bool16 IsSameAssignee(const PMString& value, const K2Vector<CQZJobTO*>& jobs);
  static bool16 IsSameWorkingFile(const PMString& value, const K2Vector<CQZJobTO*>& jobs);
  static bool16 IsSameMediaType(const PMString& value, const K2Vector<CQZJobTO*>& jobs);
  static K2Vector<CQZCustomMetaDataValueTO> CombineCustomMetaData(const K2Vector<CQZJobTO*>& jobs);

  // --- tree, columns and sort
  // The job's node path ID: its ID, then "@" and each ancestor's, nearest first.
  static PMString MakeJobID(const PMString& jobID, InterfacePtr<IControlView>& panel);
  static void MoveColumn(InterfacePtr<IControlView>& view, int32 from, int32 to);
  static CQZColumnInfo GetNthVisibleColumnHeaderData(IControlView* view, int32 n);
  static void SetSortDirection(const PMString& column, IQZJobsModel::QZJobSortOrder order);
  static void DeSelectAllJobs(bool16 notify);
  static IControlView* GetJobsTreeConrolView();
  static IControlView* GetWidgetControlView(WidgetID widgetID);
  static void ResizeJobsPanel(int32 width, int32 height);

  // --- widgets of a panel
  static void ShowOrHideWidget(InterfacePtr<IPanelControlData>& panel, WidgetID widgetID, bool16 show);
  static void EnableOrDisableWidget(InterfacePtr<IPanelControlData>& panel, WidgetID widgetID, bool16 enable);
  static void ClearPanelWidgets(InterfacePtr<IPanelControlData>& panel);
  static PMRect GetEnclosingRect(InterfacePtr<IPanelControlData>& panel);
  static void PopulateCMDDropDown(IControlView* dropDown, const K2Vector<PMString>& values);
  static void SetFocus(IControlView* control);
  static void ClearSearchBox(InterfacePtr<IJobsPanelController>& controller);

  // --- commands
  static bool16 CountJobs(int32 widgetID);
  static bool16 RefreshPanelCmd(int32 widgetID);
};
