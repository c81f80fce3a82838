#pragma once
#include "HostIDs.h"
#include "IPMUnknown.h"

class IObserver;

// A subject that tells attached observers of changes, synchronously, on the
// calling thread.
class ISubject : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0130 };
  // Observers are not owned: they detach before they go.
  virtual void AttachObserver(IObserver* observer, PMIID protocol) = 0;
  virtual void DetachObserver(IObserver* observer, PMIID protocol) = 0;
  virtual bool16 IsAttached(IObserver* observer, PMIID protocol) const = 0;
  // `changedBy` stays the caller's: it has to live until the call returns,
  // and an observer copies what it keeps and never frees it, so that the
  // value is freed once whether none, one or several observers are attached.
  virtual void Change(ClassID theChange, PMIID protocol, void* changedBy = nullptr) = 0;
  // A change told later: lazy changes pile up until the command queue has
  // run empty, then each observer of the protocol is told of each changed
  // ID once, in ascending order of ID, with no changedBy (whatever made the
  // change is gone by then).
  virtual void LazyChange(ClassID theChange, PMIID protocol) = 0;
};

class IObserver : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0131 };
  virtual void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) = 0;
  // An observer that lives on an object's boss attaches itself to the
  // subjects it watches, and detaches again; one that is attached by hand has
  // nothing to do.
  virtual void AutoAttach() {}
  virtual void AutoDetach() {}
};

// Base for observers that are not on a boss: plain objects with a no-op
// reference count, owned by whoever made them.
class CObserver : public IObserver {
 public:
  IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
  void AddRef() const override {}
  void Release() const override {}
};
