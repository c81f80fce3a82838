// The background-message command: shows a message from the main loop, so an
// idle task or a process step can report without showing a dialog itself.
#include <exception>
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "HostAlerts.h"
#include "IQZMIntData.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"

class CQZMShowBackgroundMsgCmd : public Command {
 public:
  explicit CQZMShowBackgroundMsgCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    InterfacePtr<IStringData> message(this, IID_IQZMBGMESSAGEDATA);
    InterfacePtr<IStringData> titleData(this, IID_IQZMBGTITLEDATA);
    InterfacePtr<IQZMIntData> dialogID(this, IID_IQZMBGDIALOGIDDATA);
    if (!message || !titleData || !dialogID) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    // A report that cannot be shown is not reported again: nothing would
    // show that either.
    try {
      Show(titleData->Get(), message->Get(), dialogID->Get());
    } catch (const std::exception&) {
    }
  }

 private:
  static void Show(PMString title, const PMString& text, int32 dialogID) {
    // The message keeps the state its sender gave it: a server's text comes
    // marked as shown as it stands, the model's own report of a code without
    // a message is the code's string key. Callers name the title by its
    // string key: it is translated here, once, and then shown as it stands.
    title.Translate();
    title.SetTranslatable(kFalse);
    InterfacePtr<IQZUtils> utils = qzcommands::Utils();
    if (utils && utils->IsUIPluginLoaded()) {
      utils->ShowAlert(title, text, dialogID);
      return;
    }
    // Without the UI plug-in (a headless host, a script) the user still has
    // to learn of it: the host's own alert shows it.
    HostAlerts::ShowAlert(title, text, dialogID);
  }
};

CREATE_PMINTERFACE(CQZMShowBackgroundMsgCmd, kQZMShowBackgroundMsgCmdImpl)
