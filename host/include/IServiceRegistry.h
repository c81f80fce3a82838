#pragma once
#include "HostIDs.h"
#include "IPMUnknown.h"

// The session's registry of service providers (interface 0x120 of the session).
class IServiceRegistry : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISERVICEREGISTRY.Get() };
  // A provider boss for the service and class, with one reference, or nullptr.
  virtual IPMUnknown* QueryServiceProviderByClassID(uint32 serviceID, ClassID providerClass) const = 0;
  // The provider bosses that declare `serviceID` among their service IDs
  // (IK2ServiceProvider, IResponder.h), in the order their boss classes are
  // declared. Each is made the first time a service is asked for and kept
  // by the registry until the session ends.
  virtual int32 GetServiceProviderCount(uint32 serviceID) = 0;
  // The n-th of them with one reference; nullptr out of range.
  virtual IPMUnknown* QueryNthServiceProvider(uint32 serviceID, int32 n) = 0;
};
