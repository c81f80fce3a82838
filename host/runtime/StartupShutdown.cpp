// Calls the plug-ins' start-up and shutdown services.
#include <cstdio>
#include <exception>

#include "IResponder.h"
#include "ISession.h"
#include "IServiceRegistry.h"
#include "IStartupShutdownService.h"
#include "InterfacePtr.h"
#include "LoopHooks.h"

namespace {

// Per session: HostRuntime::ResetShell clears them when a session starts.
bool gStarted = false;
bool gShut = false;

// Runs the call on each registered service in registry order. A std::exception is reported to
// stderr and the loop goes on, so one failing plug-in does not keep the others from their turn.
template <class F>
void ForEachService(const char* what, F call) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IServiceRegistry> registry(session, IID_ISERVICEREGISTRY);
  if (!registry) return;
  const int32 count = registry->GetServiceProviderCount(kStartupShutdownService);
  for (int32 i = 0; i < count; ++i) {
    InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(kStartupShutdownService, i));
    InterfacePtr<IStartupShutdownService> service(provider.get(), PMIID(IStartupShutdownService::kDefaultIID));
    if (!service) continue;
    try {
      call(service.get());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "host: a %s service failed: %s\n", what, e.what());
    }
  }
}

}  // namespace

namespace HostStartup {

void Startup() {
  if (!GetExecutionContextSession() || gStarted) return;
  // Set before the services run: a service that calls Startup again returns at once, and one that
  // failed is not retried. HasStarted is therefore already true during start-up.
  gStarted = true;
  ForEachService("start-up", [](IStartupShutdownService* s) { s->Startup(); });
}

void Shutdown() {
  // Does nothing without an earlier Startup, and runs once: gStarted stays set afterwards, so
  // gShut is what stops a second pass.
  if (!GetExecutionContextSession() || !gStarted || gShut) return;
  gShut = true;
  ForEachService("shutdown", [](IStartupShutdownService* s) { s->Shutdown(); });
}

bool16 HasStarted() { return gStarted; }
bool16 HasShutDown() { return gShut; }

}  // namespace HostStartup

namespace HostRuntime {
// Clears both flags together, so that Startup and then Shutdown can run again; it calls no service
// itself.
void ResetStartup() {
  gStarted = false;
  gShut = false;
}
void ResetShell() {
  ResetShellCommands();
  ResetSelection();
  ResetLayoutViews();
  ResetTools();
  ResetShellActions();
  ResetLinksPanel();
  ResetWorkspacePalettes();
}
}  // namespace HostRuntime
