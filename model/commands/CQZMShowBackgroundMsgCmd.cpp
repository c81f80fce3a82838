// The background-message command: shows a message from the main loop, so an
// idle task or a process step can report without showing a dialog itself.
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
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
    if (!message || !titleData || !dialogID) return;
    // Callers name the title by its string key: it is translated here, once,
    // and then shown as it stands so the alert never translates it again.
    PMString title = titleData->Get();
    title.Translate();
    title.SetTranslatable(kFalse);
    InterfacePtr<IQZUtils> utils = qzcommands::Utils();
    if (utils && utils->IsUIPluginLoaded()) {
      utils->ShowAlert(title, message->Get(), dialogID->Get());
      return;
    }
    // Without the UI plug-in (a headless host, a script) the user still has
    // to learn of it: the host's own alert shows it.
    HostAlerts::ShowAlert(title, message->Get(), dialogID->Get());
  }
};

CREATE_PMINTERFACE(CQZMShowBackgroundMsgCmd, kQZMShowBackgroundMsgCmdImpl)
