#pragma once
// Observers of a document's database, kept by the document (its
// IDatabaseObserverList, on the object at the root of the database) for as
// long as it is open. A plug-in attaches the observers it needs and detaches
// them before it changes what they would take for the user's changes. The
// list does not own its observers: an observer detaches before it goes.
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IDataBase;

class IDatabaseObserver : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0E14 };
  // Told when it has been added to the database's observers.
  virtual void AttachedTo(IDataBase* db) = 0;
  // The kinds of change it wants to hear of, as a mask; all of them by
  // default.
  virtual uint32 GetObservedChanges() const { return 0xFFFFFFFF; }
};

class IDatabaseObserverList : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0E15 };
  // Adds the observer once and tells it; kFailure for null.
  virtual ErrorCode AddObserver(IDatabaseObserver* observer) = 0;
  // kFailure when it was not attached.
  virtual ErrorCode RemoveObserver(IDatabaseObserver* observer) = 0;
  virtual bool16 IsObserving(const IDatabaseObserver* observer) const = 0;
  virtual int32 GetObserverCount() const = 0;
};
