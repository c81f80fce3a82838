// The handle-exception command: a failure caught anywhere in the model (an
// idle task, a timer, another command) reaches the user from the main loop.
#include <typeinfo>
#include <utility>

#include "Command.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "HostAlerts.h"
#include "IBoolData.h"
#include "IQZMIntData.h"
#include "IQZUIFacade.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMReportCommandIDs.h"
#include "QZUIDialogRsrcIDs.h"
#include "QuzaraException.h"

class CQZMHandleExceptionCmd : public Command {
 public:
  explicit CQZMHandleExceptionCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    InterfacePtr<IStringData> text(this, IID_ISTRINGDATA);
    if (!text) return;
    // The failure as it was caught: its text, and what it carried as data.
    QuzaraException::Facts facts;
    if (InterfacePtr<IQZMIntData> code = InterfacePtr<IQZMIntData>(this, IID_IQZMEXCEPTIONCODEDATA)) facts.code = code->Get();
    if (InterfacePtr<IStringData> words = InterfacePtr<IStringData>(this, IID_IQZMEXCEPTIONWORDSDATA))
      facts.words = words->Get().GetUTF8String();
    if (InterfacePtr<IQZMIntData> status = InterfacePtr<IQZMIntData>(this, IID_IQZMEXCEPTIONSTATUSDATA))
      facts.httpStatus = status->Get();
    if (InterfacePtr<IBoolData> refused = InterfacePtr<IBoolData>(this, IID_IQZMEXCEPTIONREFUSEDDATA))
      facts.serverRefused = refused->Get() != kFalse;
    QuzaraException error(text->Get().GetUTF8String(), std::move(facts));
    InterfacePtr<IQZUIFacade> ui(qzcommands::WorkspaceData<IQZUIFacade>(IID_IQZUIFACADE));
    if (ui) {
      ui->HandleException(error);
      return;
    }
    // Without the UI plug-in (a headless host, a script) the user still has
    // to learn of it: the host's own alert shows the text. A server refusal
    // is told in the server's words (its XML or JSON reply's, carried as
    // data), not its markup. Any other text is shown as it came.
    PMString title("0x1a4f00kQZMErrorOccurredDlgTitleKey");
    title.Translate();
    title.SetTranslatable(kFalse);
    PMString message = CQZMXmlUtils::FailureWords(error);
    if (message.IsEmpty()) message = text->Get();
    message.SetTranslatable(kFalse);
    HostAlerts::ShowAlert(title, message, kQZUIMessageDialogRsrcID);
  }
};

CREATE_PMINTERFACE(CQZMHandleExceptionCmd, kQZMHandleExceptionCmdImpl)
