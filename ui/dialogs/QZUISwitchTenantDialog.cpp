// The switch-tenant dialog: the current tenant, a drop-down of the user's
// tenants, and OK switches. A failed switch leaves no half session: the
// session value is dropped and a fresh login is asked for.
#include <exception>

#include "QZCloseDialogWatch.h"
#include "CJobsPanelUtils.h"
#include "CDialogController.h"
#include "CDialogObserver.h"
#include "ComponentModel.h"
#include "HostAlerts.h"
#include "IControlView.h"
#include "IQZServerResponseData.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "QZMID.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {
constexpr const char* kQZUISwitchTenantDialogControllerName = "QZUISwitchTenantDialogController";

using TenantList = K2Vector<KeyValuePair<PMString, PMString>>;

InterfacePtr<IQZUtils> QZUISwitchTenantDialogUtils() { return UtilsBoss::Query<IQZUtils>(IID_IQZUTILS); }

InterfacePtr<IWorkspace> Workspace() {
  ISession* session = GetExecutionContextSession();
  return InterfacePtr<IWorkspace>(session ? session->QueryWorkspace() : nullptr);
}

// The tenant a switch is under way to, for as long as it is: whichever way
// the switch ends, the panels count again and say what holds then (the new
// tenant's jobs, or that the person is logged out).
class SwitchingScope {
 public:
  explicit SwitchingScope(const PMString& tenantName) { QZUIUtils::SetTenantSwitchingTo(tenantName); }
  ~SwitchingScope() {
    QZUIUtils::SetTenantSwitchingTo(PMString());
    for (WidgetID panel : CJobsPanelUtils::GetPanelIDs()) CJobsPanelUtils::CountJobs(panel);
  }
  SwitchingScope(const SwitchingScope&) = delete;
  SwitchingScope& operator=(const SwitchingScope&) = delete;
};

class QZUISwitchTenantDialogController : public CDialogController {
 public:
  explicit QZUISwitchTenantDialogController(IPMUnknown* boss) : CDialogController(boss) {}

  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::RunWithRetry([this] {
      QZUIUtils::LogInfo(kQZUISwitchTenantDialogControllerName, "InitializeDialogFields", "");
      InterfacePtr<IQZUtils> utils = QZUISwitchTenantDialogUtils();
      if (!utils) return;
      PMString current = utils->GetTenantName();
      current.SetTranslatable(kFalse);
      SetTextControlData(kQZUISwitchTenantCurrentWidgetID, current);
      utils->GetTenantListFromServer();
      fTenants = BuildTenantList();
      PopulateTenantDropDownList(fTenants);
      // The person opened the dialog to leave the tenant they are in: the
      // first other one is offered, so OK switches at once.
      const int32 other = FirstOtherTenant(fTenants, utils->GetTenantID());
      if (other >= 0) SelectDropDownListElement(kQZUISwitchTenantDropDownWidgetID, other);
    });
  }

  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    QZUIUtils::RunWithRetry([this] { Switch(); });
  }

 private:
  void Switch() {
    QZUIUtils::LogInfo(kQZUISwitchTenantDialogControllerName, "ApplyDialogFields", "");
    InterfacePtr<IQZUtils> utils = QZUISwitchTenantDialogUtils();
    if (!utils) return;
    // The tenant of the row the user chose: two tenants may share a name.
    const int32 index = GetSelectedDropDownListElement(kQZUISwitchTenantDropDownWidgetID);
    if (index < 0 || index >= static_cast<int32>(fTenants.size())) return;
    const PMString tenantName = fTenants[index].Key();
    const PMString tenantID = fTenants[index].Value();
    bool16 switched = kFalse;
    {
      // Between the logout and the login of the switch the panels list
      // nothing: they say where the switch goes while it goes.
      SwitchingScope switching(tenantName);
      utils->Broadcast(kQZMTenantSwitchedMsg, PMString());
      switched = utils->SwitchTenant(tenantID);
    }
    if (switched) {
      utils->SetTenantName(tenantName);
      utils->SetTenantList(fTenants);
      return;
    }
    CAlert::ErrorAlert(QZUIUtils::GetMessage(IID_IQZTENANTLISTRESPONSEDATA.Get()));
    utils->SetSessionID(PMString());
    utils->Broadcast(kQZMDeferredLoginMsg, PMString());
  }

  static int32 FirstOtherTenant(const TenantList& tenants, const PMString& currentID) {
    for (size_t i = 0; i < tenants.size(); ++i)
      if (tenants[i].Value() != currentID) return static_cast<int32>(i);
    return -1;
  }

  TenantList BuildTenantList() {
    InterfacePtr<IWorkspace> workspace = Workspace();
    InterfacePtr<IQZServerResponseData> reply(workspace.get(), IID_IQZTENANTLISTRESPONSEDATA);
    if (!reply) return TenantList();
    if (!reply->IsSuccess()) {
      PMString message = reply->GetMessage();
      message.SetTranslatable(kFalse);
      CAlert::ErrorAlert(message);
    }
    return reply->GetResultList();
  }

  void PopulateTenantDropDownList(const TenantList& tenants) {
    IControlView* dropDown = FindWidget(kQZUISwitchTenantDropDownWidgetID);
    InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
    if (!list) return;
    QZUIUtils::ClearDropDownList(dropDown);
    for (const auto& tenant : tenants) {
      PMString name = tenant.Key();
      name.SetTranslatable(kFalse);
      list->AddString(name, IStringListControlData::kEnd, kTrue, kFalse);
    }
  }

  TenantList fTenants;
};

class QZUISwitchTenantDialogObserver : public CDialogObserver {
 public:
  explicit QZUISwitchTenantDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    AttachToWidget(kQZUISwitchTenantDropDownWidgetID, IID_IDROPDOWNLISTCONTROLLER);
    // OK as the box opens: a tenant is offered unless the user has no other.
    EnableOK(ChosenTenant().IsEmpty() ? kFalse : kTrue);
    fCloseWatch.Attach(this);
  }

  void AutoDetach() override {
    CDialogObserver::AutoDetach();
    fCloseWatch.Detach(this);
  }

  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    if (QZCloseDialogWatch::IsClose(protocol)) {
      CloseDialog(kFalse);
      return;
    }
    if (protocol == IID_IDROPDOWNLISTCONTROLLER && WidgetOf(theSubject) == kQZUISwitchTenantDropDownWidgetID) {
      EnableOK(ChosenTenant().IsEmpty() ? kFalse : kTrue);
    }
  }

 private:
  PMString ChosenTenant() {
    IPanelControlData* panel = GetPanelControlData();
    return QZUIUtils::GetDDSelectedName(panel ? panel->FindWidget(kQZUISwitchTenantDropDownWidgetID) : nullptr);
  }

  void EnableOK(bool16 enable) {
    IPanelControlData* panel = GetPanelControlData();
    IControlView* ok = panel ? panel->FindWidget(kOKButtonWidgetID) : nullptr;
    if (!ok) return;
    if (enable)
      ok->Enable();
    else
      ok->Disable();
  }

  QZCloseDialogWatch fCloseWatch;
};
}  // namespace

CREATE_PMINTERFACE(QZUISwitchTenantDialogController, kQZUISwitchTenantDialogControllerImpl)
CREATE_PMINTERFACE(QZUISwitchTenantDialogObserver, kQZUISwitchTenantDialogObserverImpl)
