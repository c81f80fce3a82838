#pragma once
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

// An object reference on a boss (host IID 0x1004; kUIDDataImpl serves plug-in
// IIDs too). The invalid reference until set.
class IUIDData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IUIDDATA.Get() };
  virtual void Set(const UIDRef& ref) = 0;
  virtual void Set(IDataBase* db, UID uid) = 0;
  virtual UIDRef GetRef() const = 0;
  virtual UID Get() const = 0;
  virtual IDataBase* GetItemDataBase() const = 0;
};
