#pragma once
// The login dialog's controller: one dialog, four views (user name, password,
// single sign-on, tenant), and OK runs the step of the visible view. A step
// answers the widget to select while the dialog stays open, or 0 to let it
// close, so the whole login runs inside one modal dialog.
#include "CDialogController.h"
#include "IControlView.h"
#include "K2Vector.h"
#include "KeyValuePair.h"
#include "PMString.h"

class QZUILoginDialogController : public CDialogController {
 public:
  using TenantList = K2Vector<KeyValuePair<PMString, PMString>>;

  explicit QZUILoginDialogController(IPMUnknown* boss) : CDialogController(boss) {}

  void UserCancelled() override;
  void InitializeDialogFields(IActiveContext* context) override;
  WidgetID ValidateDialogFields(IActiveContext* context) override;
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {}

  // What the observer asks of the controller (Back, Cancel).
  virtual void GoToFirstView();
  virtual int16 IsWidgetVisible(WidgetID widgetID);

 private:
  // --- views (QZUILoginDialogController.cpp) ---
  void ShowUsernameView(const PMString& userName, int16 remember);
  void ShowLoginView();
  void ShowPasswordView();
  void ShowTenantSelectionView();
  void ShowSAMLLoginView();
  void SetQZServer(IControlView* viewPanel);
  void PopulateRegionDropDown(const PMString& regionName, IControlView* viewPanel);
  static int32 GetSelectIndex(const K2Vector<PMString>& labels, const PMString& regionName);
  void PopulateSelectTenantDropDownList(const TenantList& tenants);
  void SetTitle(const char* key);
  void SetOKButton(const PMString& text, bool16 visible);
  void EnableOrDisableWidget(WidgetID widgetID, bool16 enable, IControlView* viewPanel = nullptr);
  void SetWidgetState(WidgetID widgetID, bool16 visible, IControlView* viewPanel = nullptr);
  IControlView* FindIn(WidgetID widgetID, IControlView* viewPanel) const;
  void SetBoxText(WidgetID widgetID, const PMString& text, IControlView* viewPanel = nullptr);

  // --- steps (QZUILoginDialogSteps.cpp) ---
  void SetRegion();
  WidgetID StartLogin();
  WidgetID ProcessStartLogin();
  WidgetID HandleQZLogin();
  WidgetID HandleLogin(const PMString& userName, const PMString& password);
  bool16 IsLoginSuccess();
  WidgetID ShowTenants();
  void ShowLoginURL();
  WidgetID HandleSetTenant();
  bool16 SetTenant(const PMString& tenantName);
  WidgetID HandleSAMLLogin();
  WidgetID ContinueSAMLLogin();
  void SetLoginSuccess(int16 flag);
  void ShowLoginError(const PMString& message);
  // Hands the user name and remember flag to the model once a login is done.
  void CompleteLogin();

  PMString fUserName;
  int16 fRemember = 0;
  PMString fToken;
};
