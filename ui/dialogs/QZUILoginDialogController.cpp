// The login dialog's views: which of the four is shown, what its widgets
// hold, and the region or server the login goes to. The steps OK runs are in
// QZUILoginDialogSteps.cpp.
#include "QZUILoginDialogController.h"

#include "ComponentModel.h"
#include "IDialogMgr.h"
#include "IDropDownListController.h"
#include "IHostApplication.h"
#include "IPanelControlData.h"
#include "IQZUtils.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {
constexpr const char* kQZUILoginDialogControllerClassName = "QZUILoginDialogController";
// Looked up anew at each use, and callers test the result, so the views can still switch when no
// utils interface is found.
InterfacePtr<IQZUtils> QZUILoginDialogControllerUtils() { return UtilsBoss::Query<IQZUtils>(IID_IQZUTILS); }
}  // namespace

// --- the host's slots ---

void QZUILoginDialogController::UserCancelled() {
  QZUIUtils::LogInfo(kQZUILoginDialogControllerClassName, "UserCancelled", "");
  // Whatever session the dialog had built so far is dropped with it.
  if (InterfacePtr<IQZUtils> utils = QZUILoginDialogControllerUtils()) utils->Logout();
}

// Picks the view the dialog opens on. A session already logged in through SAML goes straight to
// HandleSAMLLogin; otherwise the user name view opens with the saved name and remember flag.
void QZUILoginDialogController::InitializeDialogFields(IActiveContext*) {
  QZUIUtils::LogInfo(kQZUILoginDialogControllerClassName, "InitializeDialogFields", "");
  InterfacePtr<IQZUtils> utils = QZUILoginDialogControllerUtils();
  if (!utils) return;
  const int16 remember = utils->GetSavedLoginFlag() ? 1 : 0;
  const PMString userName = utils->GetUsername();
  if (utils->IsLoggedIn() && utils->IsSAMLLogin()) {
    // Both fields are set before HandleSAMLLogin because this path returns without
    // ShowUsernameView, so no widget gets these values here.
    fUserName = userName;
    fRemember = remember;
    HandleSAMLLogin();
    return;
  }
  ShowUsernameView(userName, remember);
}

// Goes back to the user name view with the values held in the fields, not the saved settings.
// Unlike ShowUsernameView, it shows the name even when remember is off, and leaves the login type
// and the region list alone.
void QZUILoginDialogController::GoToFirstView() {
  QZUIUtils::LogInfo(kQZUILoginDialogControllerClassName, "GoToFirstView", "");
  ShowLoginView();
  IControlView* view = FindWidget(kQZUILoginUserNameViewWidgetID);
  SetBoxText(kQZUILoginUserNameWidgetID, fUserName, view);
  SetTriStateControlData(kQZUILoginRememberWidgetID, fRemember ? kTrue : kFalse, kTrue);
  SetQZServer(view);
}

// A widget that can't be found counts as hidden.
int16 QZUILoginDialogController::IsWidgetVisible(WidgetID widgetID) {
  IControlView* widget = FindWidget(widgetID);
  return widget && widget->IsVisible() ? kTrue : kFalse;
}

// --- views ---

void QZUILoginDialogController::ShowUsernameView(const PMString& userName, int16 remember) {
  InterfacePtr<IQZUtils> utils = QZUILoginDialogControllerUtils();
  if (utils) utils->SetLoginType(0);
  ShowLoginView();
  // Comes before SetQZServer, which in region mode fills the drop-down from GetRegions.
  if (utils) utils->CacheRegionList();
  SetTriStateControlData(kQZUILoginRememberWidgetID, remember ? kTrue : kFalse, kTrue);
  IControlView* view = FindWidget(kQZUILoginUserNameViewWidgetID);
  // Without the remember flag the box is emptied, even if the utils returned a user name.
  SetBoxText(kQZUILoginUserNameWidgetID, remember ? userName : PMString(), view);
  SetQZServer(view);
}

// Puts the dialog in its starting state, with the other three views and the Back button hidden. It
// fills neither the user name nor the server, so its callers do that afterwards.
void QZUILoginDialogController::ShowLoginView() {
  SetWidgetState(kQZUILoginUserNameViewWidgetID, kTrue);
  SetWidgetState(kQZUILoginPasswordViewWidgetID, kFalse);
  // Clears a password typed earlier, so it doesn't stay in the hidden view after a return to the
  // first one.
  SetBoxText(kQZUILoginPasswordWidgetID, PMString());
  SetWidgetState(kQZUILoginSAMLViewWidgetID, kFalse);
  SetWidgetState(kQZUILoginTenantViewWidgetID, kFalse);
  SetOKButton(PMString("0x1aa100kQZUIContinueKey", PMString::kTranslateDuringCall), kTrue);
  SetWidgetState(kQZUILoginBackButtonWidgetID, kFalse);
  SetTitle("0x1aa100kQZUILoginDialogTitleKey");
}

// Shows the name and region again, greyed, beside the password. The name comes from fUserName,
// which must be set before this call.
void QZUILoginDialogController::ShowPasswordView() {
  SetWidgetState(kQZUILoginUserNameViewWidgetID, kFalse);
  SetWidgetState(kQZUILoginPasswordViewWidgetID, kTrue);
  SetWidgetState(kQZUILoginTenantViewWidgetID, kFalse);
  SetWidgetState(kQZUILoginSAMLViewWidgetID, kFalse);
  // The user name box has the same widget ID in this view and in the user name view, so lookups
  // are limited to this view's panel.
  IControlView* view = FindWidget(kQZUILoginPasswordViewWidgetID);
  SetQZServer(view);
  // Must follow SetQZServer, which enables this drop-down in region mode; the other way round, the
  // region could be changed here.
  EnableOrDisableWidget(kQZUILoginRegionDropDownWidgetID, kFalse, view);
  SetBoxText(kQZUILoginUserNameWidgetID, fUserName, view);
  EnableOrDisableWidget(kQZUILoginUserNameWidgetID, kFalse, view);
  SetOKButton(PMString("0x1aa100kQZUILogInButtonKey", PMString::kTranslateDuringCall), kTrue);
  SetWidgetState(kQZUILoginBackButtonWidgetID, kTrue);
}

void QZUILoginDialogController::ShowTenantSelectionView() {
  SetWidgetState(kQZUILoginUserNameViewWidgetID, kFalse);
  SetWidgetState(kQZUILoginPasswordViewWidgetID, kFalse);
  SetWidgetState(kQZUILoginSAMLViewWidgetID, kFalse);
  SetWidgetState(kQZUILoginBackButtonWidgetID, kFalse);
  SetWidgetState(kQZUILoginTenantViewWidgetID, kTrue);
  SetOKButton(PMString("0x1aa100kQZUILogInButtonKey", PMString::kTranslateDuringCall), kTrue);
  SetTitle("0x1aa100kQZUILoginSelectTenantKey");
  InterfacePtr<IQZUtils> utils = QZUILoginDialogControllerUtils();
  if (!utils) return;
  const TenantList tenants = utils->GetServerTenantList();
  PopulateSelectTenantDropDownList(tenants);
  // Hands over the same list the rows were built from, in the same order, so a row index also fits
  // this list.
  utils->SetTenantList(tenants);
}

// OK is hidden here, though its text is still set. The title and the Back button keep the state
// the previous view gave them.
void QZUILoginDialogController::ShowSAMLLoginView() {
  SetWidgetState(kQZUILoginUserNameViewWidgetID, kFalse);
  SetWidgetState(kQZUILoginPasswordViewWidgetID, kFalse);
  SetWidgetState(kQZUILoginSAMLViewWidgetID, kTrue);
  SetWidgetState(kQZUILoginTenantViewWidgetID, kFalse);
  SetOKButton(PMString("0x1aa100kQZUILogInButtonKey", PMString::kTranslateDuringCall), kFalse);
}

void QZUILoginDialogController::SetQZServer(IControlView* viewPanel) {
  InterfacePtr<IQZUtils> utils = QZUILoginDialogControllerUtils();
  if (!utils || !viewPanel) return;
  const PMString regionName = utils->GetRegionName();
  PMString baseURL = utils->GetBaseURL();
  baseURL.SetTranslatable(kFalse);
  // A region name wins over a base URL, and having neither also means region mode. Only an empty
  // region name with a base URL set shows the server group.
  const bool16 regionMode = !regionName.IsEmpty() || baseURL.IsEmpty();
  SetWidgetState(kQZUILoginServerGroupWidgetID, regionMode ? kFalse : kTrue, viewPanel);
  SetBoxText(kQZUILoginServerURLWidgetID, regionMode ? PMString() : baseURL, viewPanel);
  // In server mode the drop-down is greyed but not hidden, and its rows are not refilled.
  EnableOrDisableWidget(kQZUILoginRegionDropDownWidgetID, regionMode, viewPanel);
  if (regionMode) PopulateRegionDropDown(regionName, viewPanel);
}

void QZUILoginDialogController::PopulateRegionDropDown(const PMString& regionName, IControlView* viewPanel) {
  InterfacePtr<IQZUtils> utils = QZUILoginDialogControllerUtils();
  IControlView* dropDown = FindIn(kQZUILoginRegionDropDownWidgetID, viewPanel);
  InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
  if (!utils || !list) return;
  const K2Vector<PMString> labels = utils->GetRegions();
  // SetQZServer runs again on view changes, so old rows go first or the regions would be listed
  // twice.
  QZUIUtils::ClearDropDownList(dropDown);
  for (PMString label : labels) {
    label.SetTranslatable(kFalse);
    list->AddString(label, IStringListControlData::kEnd, kTrue, kFalse);
  }
  // The length test is needed because GetSelectIndex returns 0 even for an empty list.
  if (list->Length() > 0) QZUIUtils::SelectIndex(dropDown, GetSelectIndex(labels, regionName), kTrue);
}

// Turns the region name into its label and finds that label's row: with labels A, B, C and label B
// it returns 1. The first match wins, and no match gives row 0.
int32 QZUILoginDialogController::GetSelectIndex(const K2Vector<PMString>& labels, const PMString& regionName) {
  InterfacePtr<IQZUtils> utils = QZUILoginDialogControllerUtils();
  const PMString label = utils ? utils->GetRegionByName(regionName) : PMString();
  for (int32 i = 0; i < static_cast<int32>(labels.size()); ++i)
    if (labels[i] == label) return i;
  return 0;
}

void QZUILoginDialogController::PopulateSelectTenantDropDownList(const TenantList& tenants) {
  IControlView* dropDown = FindWidget(kQZUILoginTenantDropDownWidgetID);
  InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
  if (!list) return;
  QZUIUtils::ClearDropDownList(dropDown);
  for (const auto& tenant : tenants) {
    PMString name = tenant.Key();
    name.SetTranslatable(kFalse);
    list->AddString(name, IStringListControlData::kEnd, kTrue, kFalse);
  }
  // Preselects the first tenant; with no tenants the list stays empty and nothing is selected.
  if (!tenants.empty()) QZUIUtils::SelectIndex(dropDown, 0, kTrue);
}

void QZUILoginDialogController::SetTitle(const char* key) {
  // This dialog's own window, even while a message is shown over it.
  InterfacePtr<IDialogMgr> dialogs = QueryHostApplication<IDialogMgr>();
  // Open dialogs are matched by comparing their panel with this object's own control view; if none
  // matches, no title changes.
  InterfacePtr<IControlView> self(this, IID_ICONTROLVIEW);
  if (!dialogs || !self) return;
  for (IDialog* dialog : dialogs->GetOpenDialogs())
    if (dialog->GetDialogPanel() == self.get()) dialog->SetTitle(PMString(key, PMString::kTranslateDuringCall));
}

void QZUILoginDialogController::SetOKButton(const PMString& text, bool16 visible) {
  SetTextControlData(kOKButtonWidgetID, text);
  SetWidgetState(kOKButtonWidgetID, visible);
}

void QZUILoginDialogController::EnableOrDisableWidget(WidgetID widgetID, bool16 enable, IControlView* viewPanel) {
  IControlView* widget = FindIn(widgetID, viewPanel);
  if (!widget) return;
  if (enable)
    widget->Enable();
  else
    widget->Disable();
}

void QZUILoginDialogController::SetWidgetState(WidgetID widgetID, bool16 visible, IControlView* viewPanel) {
  IControlView* widget = FindIn(widgetID, viewPanel);
  if (!widget) return;
  if (visible)
    widget->Show();
  else
    widget->Hide();
}

// Without a panel the whole dialog is searched. With one, a failed lookup gives null and doesn't
// fall back to the dialog, so a widget of the same ID in another view is never changed by mistake.
IControlView* QZUILoginDialogController::FindIn(WidgetID widgetID, IControlView* viewPanel) const {
  if (!viewPanel) return FindWidget(widgetID);
  InterfacePtr<IPanelControlData> panel(viewPanel, IID_IPANELCONTROLDATA);
  return panel ? panel->FindWidget(widgetID) : nullptr;
}

void QZUILoginDialogController::SetBoxText(WidgetID widgetID, const PMString& text, IControlView* viewPanel) {
  InterfacePtr<ITextControlData> data(FindIn(widgetID, viewPanel), IID_ITEXTCONTROLDATA);
  if (!data) return;
  // Works on a copy marked as not translatable, so a user name or URL is shown as it is and not
  // looked up as a string key.
  PMString shown = text;
  shown.SetTranslatable(kFalse);
  data->SetString(shown, kTrue, kTrue);
}

// Ties the class to its implementation ID, through which a boss can create it.
CREATE_PMINTERFACE(QZUILoginDialogController, kQZUILoginDialogControllerImpl)
