#include "QZPrefPanelLogic.h"

#include <exception>

#include "QZUIID.h"
#include "QZUIPrefPanelValues.h"

namespace values = QZUIPrefPanelValues;

const WidgetID QZPrefPanelLogic::kAccountPreferenceWidgets[] = {
    kQZUIPrefShowJobToolTipsWidgetID,      kQZUIPrefLaunchDocumentPanelWidgetID,
    kQZUIPrefPlacedAssetsOption0WidgetID,  kQZUIPrefPlacedAssetsOption1WidgetID,
    kQZUIPrefRefreshIntervalWidgetID,      kQZUIPrefPasteBehaviourWidgetID,
    kQZUIPrefNewAssignmentNotificationWidgetID, kQZUIPrefLayoutClosingOption0WidgetID,
    kQZUIPrefLayoutClosingOption1WidgetID, kQZUIPrefLayoutClosingOption2WidgetID,
    kQZUIPrefPlacedAssetsRowWidgetID,      kQZUIPrefRefreshIntervalRowWidgetID,
    kQZUIPrefPasteBehaviourRowWidgetID};

void QZPrefPanelLogic::InitializeDialogFields() {
  const bool16 loggedIn = IsLoggedIn();
  const bool16 inCopy = IsInCopy();
  ShowOrHideWidget(kQZUIPrefInCopyOnly1WidgetID, inCopy);
  ShowOrHideWidget(kQZUIPrefInCopyOnly2WidgetID, inCopy);
  ShowOrHideWidget(kQZUIPrefInDesignOnlyWidgetID, inCopy ? kFalse : kTrue);
  EnableOrDisableWidget(kQZUIPrefModifyUserPreferencesButtonWidgetID, loggedIn);
  EnableOrDisableWidget(kQZUIPrefLoggedInOnlyWidgetID, loggedIn);
  EnableOrDisableWidget(kQZUIPrefResetLocalPreferencesButtonWidgetID, loggedIn ? kFalse : kTrue);
  // What Reset preferences sets back (the jobs panels' layouts and the
  // account's preferences) is kept with the account and saved to the
  // server: logged out there is nothing of it shown to reset, and nowhere to
  // save the defaults.
  EnableOrDisableWidget(kQZUIPrefResetPrefsButtonWidgetID, loggedIn);
  // Logged out, only detailed logging can be kept (on this computer): the
  // controls of the preferences kept with the account take no change that
  // would be dropped when the panel is applied, and a line says why.
  for (const WidgetID kept : kAccountPreferenceWidgets) EnableOrDisableWidget(kept, loggedIn);
  ShowOrHideWidget(kQZUIPrefLogInToChangeWidgetID, loggedIn ? kFalse : kTrue);
  if (loggedIn) Fill(ReadPreferences());
}

void QZPrefPanelLogic::Fill(const Values& stored) {
  SetWidgetTriState(kQZUIPrefShowJobToolTipsWidgetID, stored.showJobToolTips);
  SetWidgetTriState(kQZUIPrefLaunchDocumentPanelWidgetID, stored.launchDocumentPanel);
  SetWidgetTriState(kQZUIPrefNewAssignmentNotificationWidgetID, stored.newAssignmentNotification);
  SetWidgetTriState(kQZUIPrefVerboseLoggingWidgetID, stored.verboseLogging);
  // Radio buttons: selecting one clears its cluster's others.
  const int32 placed = values::PlacedAssetOption(stored.downloadPlacedAsset);
  SetWidgetTriState(kQZUIPrefPlacedAssetsOption1WidgetID, placed == 1);
  SetWidgetTriState(kQZUIPrefPlacedAssetsOption0WidgetID, placed == 0);
  SetWidgetTriState(kQZUIPrefLayoutClosingOption0WidgetID + values::LayoutClosingOption(stored.layoutClosing), kTrue);
  const int32 refresh = stored.refreshTimer;
  SelectIndex(kQZUIPrefRefreshIntervalWidgetID,
              refresh >= 1 && refresh <= 3
                  ? GetDropDownIndex(kQZUIPrefRefreshIntervalWidgetID, values::RefreshKey(refresh))
                  : 0);
  SelectIndex(kQZUIPrefPasteBehaviourWidgetID,
              GetDropDownIndex(kQZUIPrefPasteBehaviourWidgetID, values::PasteKey(stored.textFramePaste)));
  SetText(kQZUIPrefExcludeFileExtensionsWidgetID, stored.excludeFileExtensions);
  SetText(kQZUIPrefFileLocationsWidgetID, stored.fileLocations);
}

QZPrefPanelLogic::Values QZPrefPanelLogic::Read() {
  Values shown;
  shown.showJobToolTips = GetWidgetTriState(kQZUIPrefShowJobToolTipsWidgetID);
  shown.launchDocumentPanel = GetWidgetTriState(kQZUIPrefLaunchDocumentPanelWidgetID);
  shown.downloadPlacedAsset = GetWidgetTriState(kQZUIPrefPlacedAssetsOption0WidgetID) ? 0 : 1;
  shown.refreshTimer = values::RefreshValue(GetDDSelectedName(kQZUIPrefRefreshIntervalWidgetID));
  shown.textFramePaste = values::PasteValue(GetDDSelectedName(kQZUIPrefPasteBehaviourWidgetID));
  shown.newAssignmentNotification = GetWidgetTriState(kQZUIPrefNewAssignmentNotificationWidgetID);
  shown.verboseLogging = GetWidgetTriState(kQZUIPrefVerboseLoggingWidgetID);
  shown.layoutClosing = GetWidgetTriState(kQZUIPrefLayoutClosingOption1WidgetID)   ? 1
                        : GetWidgetTriState(kQZUIPrefLayoutClosingOption2WidgetID) ? 2
                                                                                  : 0;
  shown.excludeFileExtensions = GetText(kQZUIPrefExcludeFileExtensionsWidgetID);
  shown.fileLocations = GetText(kQZUIPrefFileLocationsWidgetID);
  return shown;
}

void QZPrefPanelLogic::ApplyDialogFields() {
  SaveWorkStationPref(GetWidgetTriState(kQZUIPrefVerboseLoggingWidgetID));
  if (!IsLoggedIn()) return;
  try {
    SavePreferences(Read());
  } catch (const std::exception&) {
    // Refused by the server: the values stay changed for this session.
  }
}
