// The plug-in's panel in the host's preferences dialog: its creator names
// the panel's resource, and its observer serves the panel's three buttons.
#include "CDialogObserver.h"
#include "ComponentModel.h"
#include "IDialogController.h"
#include "IQZUtils.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "SelectableDialogs.h"
#include "IResponder.h"
#include "UtilsBoss.h"

namespace {
constexpr const char* kCQZUIPreferencePanelClassName = "CQZUIPreferencePanelObserver";

InterfacePtr<IQZUtils> Utils() { return UtilsBoss::Query<IQZUtils>(IID_IQZUTILS); }

class CQZUIPreferencePanelObserver : public CDialogObserver {
 public:
  explicit CQZUIPreferencePanelObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

  // The panel is hosted in the host's own dialog, whose OK and Cancel are
  // not this panel's: only the three buttons are watched.
  void AutoAttach() override {
    for (WidgetID id : kButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
  }
  void AutoDetach() override {
    for (WidgetID id : kButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
  }

  void Update(ClassID theChange, ISubject* theSubject, PMIID, void*) override {
    if (theChange != kTrueStateMessage) return;
    switch (WidgetOf(theSubject)) {
      case kQZUIPrefResetPrefsButtonWidgetID: ShowConfirmation(); break;
      case kQZUIPrefUserProfileButtonWidgetID: ModifyUserPreferences(); break;
      case kQZUIPrefResetServerButtonWidgetID: ResetLocalPreferences(); break;
      default: break;
    }
  }

 private:
  static constexpr WidgetID kButtons[] = {kQZUIPrefResetPrefsButtonWidgetID, kQZUIPrefUserProfileButtonWidgetID,
                                          kQZUIPrefResetServerButtonWidgetID};

  void ShowConfirmation() {
    QZUIUtils::LogInfo(kCQZUIPreferencePanelClassName, "ShowConfirmation", "");
    // The panel offers the button only logged in; a session that ended
    // while the panel stayed open leaves nothing of the account's to reset,
    // and no server to save the defaults on.
    InterfacePtr<IQZUtils> utils = Utils();
    if (!utils || !utils->IsLoggedIn()) return;
    // The reset drops the person's settings: asked where Return declines.
    if (!QZUIUtils::ShowMessageDialog("0x1aa100kQZUIConfirmationBoxTitleKey",
                                      "0x1aa100kQZUIPreferenceConfirmationMsgKey", kQZUIConfirmationDialogRsrcID))
      return;
    QZUIUtils::ResetPreferences();
    // The panel shows the defaults at once.
    InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
    if (controller) controller->InitializeDialogFields(nullptr);
  }

  void ModifyUserPreferences() {
    QZUIUtils::LogInfo(kCQZUIPreferencePanelClassName, "ModifyUserPreferences", "");
    InterfacePtr<IQZUtils> utils = Utils();
    if (!utils) return;
    QZUIUtils::ShowURL(
        QZUIUtils::BuildServerPageURL(utils->GetQuzaraServer(), "/home/sign-in/?clientType=user_profile#profile"));
  }

  void ResetLocalPreferences() {
    QZUIUtils::LogInfo(kCQZUIPreferencePanelClassName, "ResetLocalPreferences", "");
    InterfacePtr<IQZUtils> utils = Utils();
    if (!utils) return;
    // A live session talks to the stored server: clearing it now would leave
    // the session without an address. It can be reset once logged out.
    if (utils->IsLoggedIn()) {
      QZUIUtils::ShowMessageDialog("0x1aa100kQZUIResetServerTitleKey", "0x1aa100kQZUIResetServerLoggedInMsgKey",
                                   kQZUIMessageDialogRsrcID);
      return;
    }
    utils->SetBaseURLCommand(PMString(), PMString());
  }
};
// The host's preferences dialog asks its panel creators for their panels.
class CQZUIPrefPanelCreator : public CPanelCreator {
 public:
  using CPanelCreator::CPanelCreator;
  int32 GetPanelRsrcID() const override { return kQZUIPrefPanelRsrcID; }
};

class CQZUIPrefPanelService : public CPMUnknown<CServiceProvider> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return PMString("Quzara preferences panel"); }
  ServiceID GetServiceID() const override { return kPreferencesPanelService; }
};
}  // namespace

CREATE_PMINTERFACE(CQZUIPreferencePanelObserver, kQZUIPrefPanelObserverImpl)
CREATE_PMINTERFACE(CQZUIPrefPanelCreator, kQZUIPrefPanelCreatorImpl)
CREATE_PMINTERFACE(CQZUIPrefPanelService, kQZUIPrefPanelServiceImpl)
