// The preference command: the verbose-communications-logging preference is
// written back inside a command, so that the host records the change of the
// workspace's persistent value.
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "IQZQuzaraPreference.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMID.h"

class CQZMQuzaraPreferenceCommand : public Command {
 public:
  explicit CQZMQuzaraPreferenceCommand(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    InterfacePtr<IQZQuzaraPreference> preferences(qzcommands::WorkspaceData<IQZQuzaraPreference>());
    if (!preferences) return;
    preferences->SetVerboseCommunicationsLoggingEnabled(preferences->IsVerboseCommunicationsLoggingEnabled());
  }
};

CREATE_PMINTERFACE(CQZMQuzaraPreferenceCommand, kQZMQuzaraPreferenceCommandImpl)
