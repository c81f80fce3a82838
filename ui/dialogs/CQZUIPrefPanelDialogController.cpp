// The controller of the plug-in's panel in the host's preferences dialog:
// its steps are QZPrefPanelLogic's, over the panel's widgets, the user
// preferences read through IQZUtils, and the workspace's IQZQuzaraPreference
// that stores them on the server.
#include "CDialogController.h"
#include "ComponentModel.h"
#include "IControlView.h"
#include "IQZQuzaraPreference.h"
#include "IQZUtils.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "QZPrefPanelLogic.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

namespace {
// Feeds the preferences panel's logic with what the host offers. When the host fills or applies
// the panel, CQZUIPrefPanelDialogController builds a short-lived HostPrefPanel and hands it the
// step; QZPrefPanelLogic reaches widgets and stored values through the overrides. Settings are
// read through IQZUtils but written through IQZQuzaraPreference, so the two directions use
// different interfaces. Nothing is kept here between calls.
constexpr const char* kCQZUIPrefPanelDialogControllerClassName = "CQZUIPrefPanelDialogController";

// The logic on the host: `dialog` finds the panel's widgets.
class HostPrefPanel : public QZPrefPanelLogic {
 public:
  using Finder = IControlView* (*)(const void* dialog, WidgetID widgetID);
  // `dialog` is held untyped and not owned: it must outlive this object and be of the type `find`
  // casts it back to.
  HostPrefPanel(const void* dialog, Finder find) : dialog_(dialog), find_(find) {}

 protected:
  bool16 IsLoggedIn() override {
    InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
    // Without the utilities interface the person counts as logged out.
    return utils && utils->IsLoggedIn();
  }
  bool16 IsInCopy() override { return QZUIUtils::IsIncopyApplication(); }
  // Without utilities the caller gets Values as constructed, not an error. A field added to Values
  // needs a line here and one in SavePreferences, or it is read without being saved or saved
  // without being read.
  Values ReadPreferences() override {
    Values stored;
    InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
    if (!utils) return stored;
    stored.showJobToolTips = utils->CanShowJobToolTips();
    stored.launchDocumentPanel = utils->CanLaunchDocumentPanel();
    stored.newAssignmentNotification = utils->IsNewAssignmentNotificationEnabled();
    stored.verboseLogging = utils->IsVerboseLoggingEnabled();
    stored.downloadPlacedAsset = utils->GetDownloadPlacedAssetPreference();
    stored.layoutClosing = utils->GetHandleLayoutClosingPreference();
    stored.refreshTimer = utils->GetRefreshTimerPreference();
    stored.textFramePaste = utils->GetTextFramePasteBehaviour();
    stored.excludeFileExtensions = utils->GetExcludeFileExtensions();
    stored.fileLocations = utils->GetFileLocations();
    return stored;
  }
  // Verbose logging is this workstation's: applied at once.
  void SaveWorkStationPref(bool16 verboseLogging) override {
    InterfacePtr<IQZQuzaraPreference> preferences = Preferences();
    if (!preferences) return;
    // Set before applying, so that the apply step finds the new value. SavePreferences is not
    // called here; the full save below sets this flag again with the rest.
    preferences->SetVerboseCommunicationsLoggingEnabled(verboseLogging);
    preferences->ApplyVerboseCommunicationsLogging();
  }
  void SavePreferences(const Values& shown) override {
    InterfacePtr<IQZQuzaraPreference> preferences = Preferences();
    if (!preferences) return;
    preferences->SetShowJobToolTips(shown.showJobToolTips);
    preferences->SetLaunchDocumentPanel(shown.launchDocumentPanel);
    preferences->SetDownloadPlacedAssetPreference(shown.downloadPlacedAsset);
    preferences->SetAutomaticallyRefreshPanelTimer(shown.refreshTimer);
    preferences->SetTextFramePasteBehaviour(shown.textFramePaste);
    preferences->SetNewAssignmentNotificationEnabled(shown.newAssignmentNotification);
    preferences->SetVerboseCommunicationsLoggingEnabled(shown.verboseLogging);
    preferences->SetHandleLayoutClosingPreference(shown.layoutClosing);
    preferences->SetExcludeFileExtensions(shown.excludeFileExtensions);
    preferences->SetFileLocations(shown.fileLocations);
    // Comes after the ten setters, so that one save takes in all the values shown.
    preferences->SavePreferences();
  }

  // A widget the dialog lacks is skipped, here and in EnableOrDisableWidget.
  void ShowOrHideWidget(WidgetID widgetID, int16 show) override {
    IControlView* view = Find(widgetID);
    if (!view) return;
    if (show)
      view->Show(kTrue);
    else
      view->Hide();
  }
  void EnableOrDisableWidget(WidgetID widgetID, int16 enable) override {
    IControlView* view = Find(widgetID);
    if (!view) return;
    if (enable)
      view->Enable(kTrue, kTrue);
    else
      view->Disable();
  }
  void SetWidgetTriState(WidgetID widgetID, int16 selected) override {
    InterfacePtr<ITriStateControlData> state(Find(widgetID), IID_ITRISTATECONTROLDATA);
    if (state)
      state->SetState(selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, kTrue, kTrue);
  }
  // Only kSelected reads as kTrue: another state or a missing widget gives kFalse.
  int16 GetWidgetTriState(WidgetID widgetID) override {
    InterfacePtr<ITriStateControlData> state(Find(widgetID), IID_ITRISTATECONTROLDATA);
    return state && state->GetState() == ITriStateControlData::kSelected ? kTrue : kFalse;
  }
  // Gives -1 when the list itself is missing, so that this can't be taken for entry 0.
  int32 GetDropDownIndex(WidgetID widgetID, const PMString& key) override {
    IControlView* view = Find(widgetID);
    return view ? QZUIUtils::GetDropDownIndex(key, view) : -1;
  }
  void SelectIndex(WidgetID widgetID, int32 index) override { QZUIUtils::SelectIndex(Find(widgetID), index, kTrue); }
  PMString GetDDSelectedName(WidgetID widgetID) override { return QZUIUtils::GetDDSelectedName(Find(widgetID)); }
  // Server texts: shown as they are.
  void SetText(WidgetID widgetID, const PMString& text) override {
    // Copied because `text` is const and the flag has to change before the string reaches the
    // widget.
    PMString shown(text);
    shown.SetTranslatable(kFalse);
    InterfacePtr<ITextControlData> data(Find(widgetID), IID_ITEXTCONTROLDATA);
    if (data) data->SetString(shown, kTrue, kTrue);
  }
  // A missing widget reads as empty text, the same as a field left blank.
  PMString GetText(WidgetID widgetID) override {
    InterfacePtr<ITextControlData> data(Find(widgetID), IID_ITEXTCONTROLDATA);
    return data ? data->GetString() : PMString();
  }

 private:
  static InterfacePtr<IQZQuzaraPreference> Preferences() {
    return QZUIWorkspaceObjects::Query<IQZQuzaraPreference>();
  }
  IControlView* Find(WidgetID widgetID) const { return find_(dialog_, widgetID); }

  const void* dialog_;
  Finder find_;
};

class CQZUIPrefPanelDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;

  // The context is not used, so a caller without one can pass nullptr, as the panel's observer
  // does to refill the fields after a reset.
  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::LogInfo(kCQZUIPrefPanelDialogControllerClassName, "InitializeDialogFields", PMString());
    Panel().InitializeDialogFields();
  }
  // The panel never refuses.
  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    QZUIUtils::LogInfo(kCQZUIPrefPanelDialogControllerClassName, "ApplyDialogFields", PMString());
    Panel().ApplyDialogFields();
  }

 private:
  HostPrefPanel Panel() const {
    // The lambda captures nothing, so it converts to the plain pointer Finder. It gets `this` back
    // as a const void* and must cast it to this same class: changing one type without the other
    // would be undefined behaviour.
    return HostPrefPanel(this, [](const void* self, WidgetID widgetID) {
      return static_cast<const CQZUIPrefPanelDialogController*>(self)->FindWidget(widgetID);
    });
  }
};
}  // namespace

CREATE_PMINTERFACE(CQZUIPrefPanelDialogController, kQZUIPrefPanelDialogControllerImpl)
