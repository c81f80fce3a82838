#pragma once
#include "HostIDs.h"
#include "IPMUnknown.h"

class IWorkspace;

// The running session of the host application.
class ISession : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISESSION.Get() };
  // The session's workspace with one reference, or nullptr (no workspace yet).
  virtual IWorkspace* QueryWorkspace() const = 0;
};

// The session of the calling context (borrowed; nullptr outside a host session).
ISession* GetExecutionContextSession();

// The workspace holds the session-wide data interfaces of the plug-ins.
class IWorkspace : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IWORKSPACE.Get() };
};
