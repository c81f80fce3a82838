#pragma once
// Observers of a document's database, kept by the document (its
// IDatabaseObserverList, on the object at the root of the database) for as
// long as it is open. A plug-in attaches the observers it needs and detaches
// them before it changes what they would take for the user's changes. The
// list does not own its observers: an observer detaches before it goes.
//
// The database tells its observers, in the order they were attached and
// each only of the kinds of change it asks for, what happens to it once the
// document is open (never while it is read or closed):
// - SetDirty: an object's data changed (its labels, geometry, text, link);
// - NewUID: an object was made;
// - DeleteUID: an object is being removed, still readable; DestroyDeletedUID
//   follows once its UID names nothing. This host destroys a removed object
//   at once and never brings one back, so UndeleteUID is never told;
// - BeginTransaction / EndTransaction: the outermost transaction began or
//   ended; EndTransaction says whether the document is modified then;
// - SetModified: the modified state was set, or a change marked it.
// An observer may attach or detach observers while it is told.
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IDataBase;

class IDatabaseObserver : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0E14 };
  // The kinds of change, as bits of GetObservedChanges.
  enum : uint32 {
    kDirtyChanges = 1u << 0,
    kNewUIDChanges = 1u << 1,
    kDeleteUIDChanges = 1u << 2,
    kUndeleteUIDChanges = 1u << 3,
    kDestroyUIDChanges = 1u << 4,
    kTransactionChanges = 1u << 5,
    kModifiedChanges = 1u << 6,
  };
  // What an observer is told; each does nothing unless it is overridden.
  virtual void SetDirty(IDataBase* /*db*/, UID /*uid*/) {}
  virtual void NewUID(IDataBase* /*db*/, UID /*uid*/, ClassID /*cls*/) {}
  virtual void DeleteUID(IDataBase* /*db*/, UID /*uid*/) {}
  virtual void UndeleteUID(IDataBase* /*db*/, UID /*uid*/) {}
  virtual void DestroyDeletedUID(IDataBase* /*db*/, UID /*uid*/) {}
  virtual void BeginTransaction(IDataBase* /*db*/) {}
  virtual void EndTransaction(IDataBase* /*db*/, bool16 /*modified*/) {}
  virtual void SetModified(IDataBase* /*db*/, bool16 /*modified*/) {}
  // Told when it has been added to the database's observers.
  virtual void AttachedTo(IDataBase* /*db*/) {}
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
