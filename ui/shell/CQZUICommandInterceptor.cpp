// The plug-in's interceptor of the host's command processor. It holds no
// data: every command goes to QZUICommandInterception, which decides.
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "ICommandInterceptor.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "QZUICommandInterception.h"
#include "QZUIID.h"

namespace {

// Hooks the plug-in into the host's command processor. Install creates one interceptor, registers
// it and keeps a reference; Remove takes that object off and drops the reference, after which
// Install can run again. Processed and scheduled commands are passed on for a decision, while the
// other two routes report "not handled" and leave the command to the host.
class CQZUICommandInterceptor : public CPMUnknown<ICommandInterceptor> {
 public:
  using CPMUnknown::CPMUnknown;
  InterceptResult InterceptProcessCommand(ICommand* cmd) override {
    return QZUICommandInterception::InterceptProcessCommand(cmd);
  }
  InterceptResult InterceptScheduleCommand(ICommand* cmd) override {
    return QZUICommandInterception::InterceptScheduleCommand(cmd);
  }
  InterceptResult InterceptExecuteDynamic(ICommand*) override { return kCmdNotHandled; }
  void InstallSelf() override {}
  void DeinstallSelf() override {}
  InterceptResult InterceptExecuteImmediate(ICommand*) override { return kCmdNotHandled; }
};
CREATE_PMINTERFACE(CQZUICommandInterceptor, kQZUICommandInterceptorImpl)

InterfacePtr<ICommandProcessor> Processor() {
  ISession* session = GetExecutionContextSession();
  return session ? InterfacePtr<ICommandProcessor>(session, PMIID(ICommandProcessor::kDefaultIID))
                 : InterfacePtr<ICommandProcessor>();
}

// The one interceptor this plug-in installed, kept so that the very same
// object comes off at shutdown.
InterfacePtr<ICommandInterceptor>& Installed() {
  // Allocated once and never deleted, so no destructor releases the interceptor during process
  // exit, when the host may already be gone.
  static auto* installed = new InterfacePtr<ICommandInterceptor>();
  return *installed;
}

}  // namespace

namespace QZUICommandInterceptorInstall {

void Install() {
  InterfacePtr<ICommandProcessor> processor = Processor();
  // A second call changes nothing, which keeps a single interceptor on the processor.
  if (!processor || Installed()) return;
  InterfacePtr<ICommandInterceptor> interceptor(CreateObject2<ICommandInterceptor>(kQZUICommandInterceptorBoss));
  if (!interceptor) return;
  processor->InstallInterceptor(interceptor.get());
  Installed() = std::move(interceptor);
}

void Remove() {
  if (!Installed()) return;
  // Without a processor there is nothing to take the object off; the reference is dropped all the
  // same.
  if (InterfacePtr<ICommandProcessor> processor = Processor()) processor->DeinstallInterceptor(Installed().get());
  Installed().reset();
}

bool16 IsInstalled() { return Installed() ? kTrue : kFalse; }

}  // namespace QZUICommandInterceptorInstall
