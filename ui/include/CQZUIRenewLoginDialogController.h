#pragma once
// The renew-login dialog's controller: an expired session is renewed with
// the password alone, for the user and tenant the session had.
#include "CDialogController.h"

class CQZUIRenewLoginDialogController : public CDialogController {
 public:
  explicit CQZUIRenewLoginDialogController(IPMUnknown* boss);
  ~CQZUIRenewLoginDialogController() override;

  void UserCancelled() override;
  void InitializeDialogFields(IActiveContext* context) override;
  WidgetID ValidateDialogFields(IActiveContext* context) override;
  void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) override;

  // 0 when the step passed, else the widget to select (the dialog stays open).
  WidgetID Validate();
  WidgetID RenewLogin();

  // True while a renew-login dialog exists: a second expiry report then
  // opens no second dialog.
  static bool16 m_RenewDialogActive;

 private:
  void SetSucceeded(bool16 value);
};
