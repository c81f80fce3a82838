#pragma once
// Start-up and shutdown services: a plug-in's boss that carries a service
// provider (IK2ServiceProvider, IResponder.h) naming kStartupShutdownService
// and an IStartupShutdownService. The host calls every such service's
// Startup once when it has loaded its plug-ins (before any palette shows),
// and its Shutdown once when it quits (after the last document closed),
// both in the order the boss classes are declared.
#include "HostIDs.h"
#include "IPMUnknown.h"

constexpr uint32 kStartupShutdownService = 0x0D01;

class IStartupShutdownService : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0D02 };
  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
};

namespace HostStartup {
// Calls Startup of every service, once per session; later calls do
// nothing. A service that throws is reported on stderr and the others still
// start.
void Startup();
// Calls Shutdown of every service once, only after Startup ran.
void Shutdown();
bool16 HasStarted();
bool16 HasShutDown();
}  // namespace HostStartup
