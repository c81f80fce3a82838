#pragma once
#include "InterfacePtr.h"

// The host's utilities boss: one per session, carrying the plug-ins' services.
namespace UtilsBoss {
// The interface `iid` of the utilities boss with one reference, or nullptr.
IPMUnknown* QueryUtils(PMIID iid);

template <class T>
InterfacePtr<T> Query(PMIID iid = PMIID(T::kDefaultIID)) {
  return InterfacePtr<T>(static_cast<T*>(QueryUtils(iid)));
}
}  // namespace UtilsBoss
