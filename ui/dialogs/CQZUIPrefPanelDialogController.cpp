// The controller of the plug-in's panel in the host's preferences dialog:
// fills the widgets from the user's preferences (read through IQZUtils) and
// writes them back to the workspace's IQZQuzaraPreference, which stores them
// on the server. Logged out, the panel shows its resource states and only
// the verbose-logging box, a setting of this workstation, is applied.
#include <exception>

#include "CDialogController.h"
#include "ComponentModel.h"
#include "IControlView.h"
#include "IQZQuzaraPreference.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "QZUIID.h"
#include "QZUIPrefPanelValues.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

namespace {
constexpr const char* kClassName = "CQZUIPrefPanelDialogController";
namespace values = QZUIPrefPanelValues;

class CQZUIPrefPanelDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;

  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::LogInfo(kClassName, "InitializeDialogFields", PMString());
    InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
    const bool16 loggedIn = utils && utils->IsLoggedIn();
    const bool16 inCopy = QZUIUtils::IsIncopyApplication();
    ShowOrHideHandlelayoutClosePrefWidgets(inCopy);
    ShowOrHideWidget(kQZUIPrefInDesignOnlyWidgetID, inCopy ? kFalse : kTrue);
    EnableOrDisableWidget(kQZUIPrefModifyUserPreferencesButtonWidgetID, loggedIn);
    EnableOrDisableWidget(kQZUIPrefLoggedInOnlyWidgetID, loggedIn);
    EnableOrDisableWidget(kQZUIPrefResetLocalPreferencesButtonWidgetID, loggedIn ? kFalse : kTrue);
    if (!loggedIn) return;
    SetWidgetTriState(kQZUIPrefShowJobToolTipsWidgetID, utils->CanShowJobToolTips());
    SetWidgetTriState(kQZUIPrefLaunchDocumentPanelWidgetID, utils->CanLaunchDocumentPanel());
    SetWidgetTriState(kQZUIPrefNewAssignmentNotificationWidgetID, utils->IsNewAssignmentNotificationEnabled());
    SetWidgetTriState(kQZUIPrefVerboseLoggingWidgetID, utils->IsVerboseLoggingEnabled());
    InitializeDownloadPreferences(*utils);
    InitializeHandlelayoutClosingPreferences(*utils);
    InitializeAutomaticallyRefreshPanelPref(*utils);
    InitializeLinkingBehaviourPref(*utils);
    SetText(kQZUIPrefExcludeFileExtensionsWidgetID, utils->GetExcludeFileExtensions());
    SetText(kQZUIPrefFileLocationsWidgetID, utils->GetFileLocations());
  }

  // The panel never refuses.
  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    QZUIUtils::LogInfo(kClassName, "ApplyDialogFields", PMString());
    SaveWorkStationPref();
    InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
    if (!utils || !utils->IsLoggedIn()) return;
    try {
      SavePreferences();
    } catch (const std::exception&) {
      // A save the server refused leaves the values changed for this
      // session; the host's dialog closes as usual.
    }
  }

 private:
  static InterfacePtr<IQZQuzaraPreference> Preferences() {
    return QZUIWorkspaceObjects::Query<IQZQuzaraPreference>();
  }

  IControlView* GetWidgetControlView(WidgetID widgetID) const { return FindWidget(widgetID); }

  void ShowOrHideHandlelayoutClosePrefWidgets(int16 show) {
    ShowOrHideWidget(kQZUIPrefInCopyOnly1WidgetID, show);
    ShowOrHideWidget(kQZUIPrefInCopyOnly2WidgetID, show);
  }

  void ShowOrHideWidget(WidgetID widgetID, int16 show) {
    IControlView* view = GetWidgetControlView(widgetID);
    if (!view) return;
    if (show)
      view->Show(kTrue);
    else
      view->Hide();
  }

  void EnableOrDisableWidget(WidgetID widgetID, int16 enable) {
    IControlView* view = GetWidgetControlView(widgetID);
    if (!view) return;
    if (enable)
      view->Enable(kTrue, kTrue);
    else
      view->Disable();
  }

  void SetWidgetTriState(WidgetID widgetID, int16 selected) {
    InterfacePtr<ITriStateControlData> state(GetWidgetControlView(widgetID), IID_ITRISTATECONTROLDATA);
    if (state) state->SetState(selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, kTrue, kTrue);
  }

  int16 GetWidgetTriState(WidgetID widgetID) const {
    InterfacePtr<ITriStateControlData> state(GetWidgetControlView(widgetID), IID_ITRISTATECONTROLDATA);
    return state && state->GetState() == ITriStateControlData::kSelected ? kTrue : kFalse;
  }

  // Server texts: shown as they are.
  void SetText(WidgetID widgetID, PMString text) {
    text.SetTranslatable(kFalse);
    InterfacePtr<ITextControlData> data(GetWidgetControlView(widgetID), IID_ITEXTCONTROLDATA);
    if (data) data->SetString(text, kTrue, kTrue);
  }

  PMString GetText(WidgetID widgetID) const {
    InterfacePtr<ITextControlData> data(GetWidgetControlView(widgetID), IID_ITEXTCONTROLDATA);
    return data ? data->GetString() : PMString();
  }

  void InitializeDownloadPreferences(IQZUtils& utils) {
    const int32 option = values::PlacedAssetOption(utils.GetDownloadPlacedAssetPreference());
    SetWidgetTriState(kQZUIPrefPlacedAssetsOption1WidgetID, option == 1);
    SetWidgetTriState(kQZUIPrefPlacedAssetsOption0WidgetID, option == 0);
  }

  void InitializeHandlelayoutClosingPreferences(IQZUtils& utils) {
    const int32 option = values::LayoutClosingOption(utils.GetHandleLayoutClosingPreference());
    SetWidgetTriState(kQZUIPrefLayoutClosingOption0WidgetID + option, kTrue);
  }

  void InitializeAutomaticallyRefreshPanelPref(IQZUtils& utils) {
    IControlView* dropDown = GetWidgetControlView(kQZUIPrefRefreshIntervalWidgetID);
    const int32 stored = utils.GetRefreshTimerPreference();
    const int32 index =
        stored >= 1 && stored <= 3 ? QZUIUtils::GetDropDownIndex(values::RefreshKey(stored), dropDown) : 0;
    QZUIUtils::SelectIndex(dropDown, index, kTrue);
  }

  void InitializeLinkingBehaviourPref(IQZUtils& utils) {
    IControlView* dropDown = GetWidgetControlView(kQZUIPrefPasteBehaviourWidgetID);
    QZUIUtils::SelectIndex(dropDown,
                           QZUIUtils::GetDropDownIndex(values::PasteKey(utils.GetTextFramePasteBehaviour()), dropDown),
                           kTrue);
  }

  // Verbose logging is this workstation's: applied at once, logged in or
  // not.
  void SaveWorkStationPref() {
    InterfacePtr<IQZQuzaraPreference> preferences = Preferences();
    if (!preferences) return;
    preferences->SetVerboseCommunicationsLoggingEnabled(GetWidgetTriState(kQZUIPrefVerboseLoggingWidgetID));
    preferences->ApplyVerboseCommunicationsLogging();
  }

  void SavePreferences() {
    InterfacePtr<IQZQuzaraPreference> preferences = Preferences();
    if (!preferences) return;
    preferences->SetShowJobToolTips(GetWidgetTriState(kQZUIPrefShowJobToolTipsWidgetID));
    preferences->SetLaunchDocumentPanel(GetWidgetTriState(kQZUIPrefLaunchDocumentPanelWidgetID));
    preferences->SetDownloadPlacedAssetPreference(GetWidgetTriState(kQZUIPrefPlacedAssetsOption0WidgetID) ? 0 : 1);
    SetAutomaticallyRefreshPanelPref(preferences);
    SetlinkBehaviourOnPastePref(preferences);
    preferences->SetNewAssignmentNotificationEnabled(GetWidgetTriState(kQZUIPrefNewAssignmentNotificationWidgetID));
    preferences->SetVerboseCommunicationsLoggingEnabled(GetWidgetTriState(kQZUIPrefVerboseLoggingWidgetID));
    const int32 closing = GetWidgetTriState(kQZUIPrefLayoutClosingOption1WidgetID)   ? 1
                          : GetWidgetTriState(kQZUIPrefLayoutClosingOption2WidgetID) ? 2
                                                                                    : 0;
    preferences->SetHandleLayoutClosingPreference(closing);
    preferences->SetExcludeFileExtensions(GetText(kQZUIPrefExcludeFileExtensionsWidgetID));
    preferences->SetFileLocations(GetText(kQZUIPrefFileLocationsWidgetID));
    preferences->SavePreferences();
  }

  void SetAutomaticallyRefreshPanelPref(InterfacePtr<IQZQuzaraPreference>& preferences) {
    preferences->SetAutomaticallyRefreshPanelTimer(
        values::RefreshValue(QZUIUtils::GetDDSelectedName(GetWidgetControlView(kQZUIPrefRefreshIntervalWidgetID))));
  }

  void SetlinkBehaviourOnPastePref(InterfacePtr<IQZQuzaraPreference>& preferences) {
    preferences->SetTextFramePasteBehaviour(
        values::PasteValue(QZUIUtils::GetDDSelectedName(GetWidgetControlView(kQZUIPrefPasteBehaviourWidgetID))));
  }
};
}  // namespace

CREATE_PMINTERFACE(CQZUIPrefPanelDialogController, kQZUIPrefPanelDialogControllerImpl)
