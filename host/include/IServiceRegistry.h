#pragma once
#include "HostIDs.h"
#include "IPMUnknown.h"

// The session's registry of service providers (interface 0x120 of the session).
class IServiceRegistry : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0120 };
  // A provider boss for the service and class, with one reference, or nullptr.
  virtual IPMUnknown* QueryServiceProviderByClassID(uint32 serviceID, ClassID providerClass) const = 0;
};
