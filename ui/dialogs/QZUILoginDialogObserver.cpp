// The login dialog's own buttons: Cancel (which during single sign-on only
// goes back to the first view), Back, and the can't-access link.
#include "CDialogObserver.h"
#include "ComponentModel.h"
#include "IDialogController.h"
#include "IQZUtils.h"
#include "QZUIID.h"
#include "QZUILoginDialogController.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {
// Turns clicks on three widgets of the login dialog into a call on its controller, a page to open
// or a close. AutoAttach and AutoDetach work from one list, kWatched, and Update routes each
// message by the widget that sent it. No state is kept here: which view is up and whether the
// session is logged in are asked at the moment of the click.
constexpr const char* kQZUILoginDialogObserverClassName = "QZUILoginDialogObserver";

class QZUILoginDialogObserver : public CDialogObserver {
 public:
  explicit QZUILoginDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    QZUILoginDialogController* controller = Controller();
    if (!controller) return;
    switch (WidgetOf(theSubject)) {
      case kQZUILoginCancelButtonWidgetID:
        // A button counts as clicked when its state turns true; its other state messages are
        // ignored.
        if (theChange == kTrueStateMessage) HandleCancelButton(controller);
        break;
      case kQZUILoginBackButtonWidgetID:
        if (theChange == kTrueStateMessage) controller->GoToFirstView();
        break;
      case kQZUILoginCantAccessWidgetID:
        OpenCantAccessURL();
        break;
      default:
        break;
    }
  }

  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    for (WidgetID id : kWatched) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
  }

  // Walks the same list as AutoAttach, so a widget added to kWatched is attached and detached
  // together.
  void AutoDetach() override {
    CDialogObserver::AutoDetach();
    for (WidgetID id : kWatched) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
  }

 private:
  static constexpr WidgetID kWatched[] = {kQZUILoginCantAccessWidgetID, kQZUILoginBackButtonWidgetID,
                                          kQZUILoginCancelButtonWidgetID};

  // Null when the boss carries a controller of another class, and Update then stops. The pointer
  // holds no reference of its own, so use it within the message and do not store it.
  QZUILoginDialogController* Controller() {
    InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
    return dynamic_cast<QZUILoginDialogController*>(controller.get());
  }

  // With the single sign-on view up and nobody logged in, the dialog stays open; on another view,
  // or once logged in, it closes. A missing IQZUtils counts as not logged in.
  void HandleCancelButton(QZUILoginDialogController* controller) {
    QZUIUtils::LogInfo(kQZUILoginDialogObserverClassName, "HandleCancelButton", "");
    InterfacePtr<IQZUtils> utils = UtilsBoss::Query<IQZUtils>(IID_IQZUTILS);
    // The browser sign-in is abandoned, not the dialog: back to the start.
    if (controller->IsWidgetVisible(kQZUILoginSAMLViewWidgetID) && !(utils && utils->IsLoggedIn())) {
      controller->GoToFirstView();
      return;
    }
    // Closing as cancelled runs the controller's UserCancelled (the logout).
    CloseDialog(kFalse);
  }

  void OpenCantAccessURL() {
    InterfacePtr<IQZUtils> utils = UtilsBoss::Query<IQZUtils>(IID_IQZUTILS);
    if (!utils) return;
    QZUIUtils::ShowURL(QZUIUtils::BuildServerPageURL(utils->GetQuzaraServer(), "/home/sign-in/#resetPassword"));
  }
};
}  // namespace

CREATE_PMINTERFACE(QZUILoginDialogObserver, kQZUILoginDialogObserverImpl)
