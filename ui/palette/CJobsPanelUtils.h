#pragma once
// The fixed set of jobs panels: five filter panels, the active-document panel
// and the remarks panel, made once at start-up. Which panels exist, their
// widget IDs, menu actions, menu paths, positions and titles; binding a saved
// filter to a filter panel and taking it off; finding a panel, its controller
// or jobs model by widget ID; the last new-assignment poll across panels.
// No state: every function asks the host's panel, action and menu managers.
#include "IControlView.h"
#include "IJobsPanelController.h"
#include "IQZJobsModel.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "PMString.h"
#include "WidgetIDs.h"

constexpr WidgetID kQZUIActiveDocumentPanelWidgetID = 0x1B551A;
constexpr WidgetID kQZUIFilterPanel1WidgetID = 0x1B551B;
constexpr WidgetID kQZUIFilterPanel5WidgetID = 0x1B551F;
constexpr WidgetID kQZUIRemarksPanelWidgetID = 0x1B55CB;
constexpr WidgetID kQZUIDefaultJobsPanelWidgetID = 0x1AA128;
constexpr ActionID kQZUIFilterPanel1ActionID = 0x1AA11F;
constexpr ActionID kQZUIActiveDocumentPanelActionID = 0x1AA11E;
constexpr ActionID kQZUIRemarksPanelActionID = 0x1AA1B3;
constexpr int32 kQZUIJobsPanelRsrcID = 301;
constexpr int32 kQZUIActiveDocumentPanelRsrcID = 401;
constexpr int32 kQZUIRemarksPanelRsrcID = 63395;

class CJobsPanelUtils {
 public:
  // --- creation ---
  // The six jobs panels, then the remarks panel; a panel that exists is not
  // made again (the active-document panel is only re-bound to the front
  // document).
  static void CreateFilterPanels();
  static void CreatePanel(const PMString& menuName, ActionID actionID, WidgetID widgetID, const PMString& menuPath,
                          int32 position, bool16 documentPanel);
  static void CreateRemarksPanel(const PMString& menuName, ActionID actionID, WidgetID widgetID,
                                 const PMString& menuPath, int32 position);
  static void AddActionAreaForFilterActions();

  // --- names and menus ---
  static ActionID GetPanelActionID(WidgetID widgetID);
  // "<widget ID in decimal>,<name>": the name is the panel action's
  // translated name less everything up to the first ":" and the character
  // after it. Empty for an unknown panel.
  static PMString GetPanelName(WidgetID widgetID);
  // Both palette labels and the panel action's name.
  static void SetPanelTitleAndMenuName(WidgetID widgetID, const PMString& name);

  // --- looking panels up ---
  // Filter panels 1 to 5, then the active-document panel.
  static K2Vector<WidgetID> GetPanelIDs();
  // The panel of that ID (0: the default jobs panel's), borrowed; nullptr.
  static IControlView* GetJobsPanelView(int32 widgetID);
  static InterfacePtr<IJobsPanelController> GetJobsPanelController(WidgetID widgetID);
  static InterfacePtr<IQZJobsModel> GetJobsModel(WidgetID widgetID);
  // The first filter panel that exists; -1 when none does.
  static int32 GetQuzaraPanelID();
  // A label that carries a saved filter: neither the placeholder title nor
  // the none text.
  static bool16 CanAddPanel(const PMString& label);
  static bool16 CanAddPanel(WidgetID widgetID);
  // Names of the filter panels that carry a saved filter and are no document
  // filter, in panel order.
  static K2Vector<PMString> GetActivePanels();

  // --- filters ---
  // Binds the saved filter of that name to the panel and lists its jobs.
  static void SetFilter(WidgetID widgetID, const PMString& filterName);
  // Takes the filter off the hidden filter panels that show it.
  static void ResetClosedFilterPanel(const PMString& filterID);

  // --- the active-document panel ---
  static void SetActiveDocFilterID(WidgetID widgetID);
  static PMString GetActiveDocumentFilterPanelName();
  static void ShowOrHideActiveDocumentFilterPanel();

  // --- new-assignment poll time ---
  // The earliest non-zero poll time of the panels that show a filter; 0 when
  // none was polled. A panel never polled (0) does not erase the others.
  static int64 GetLastResultTime();
  static void SetPanelsLastResultTime();
};
