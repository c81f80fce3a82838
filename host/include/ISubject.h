#pragma once
#include <algorithm>
#include <vector>

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IObserver;

// What the lazy model changes of one protocol, piled up until the command
// queue ran empty, were about: each object once per kind of change, in the
// order first told. An object kind and a change kind are the protocol's
// (the link model's: kLinkObject or kLinkResourceObject, kAdded, kDeleted or
// kModified).
class LazyNotificationData {
 public:
  enum ChangeKind : int32 { kAdded = 0, kDeleted = 1, kModified = 2 };
  struct Entry {
    int32 objectKind;
    UID uid;
    int32 changeKind;
    bool operator==(const Entry& o) const {
      return objectKind == o.objectKind && uid == o.uid && changeKind == o.changeKind;
    }
  };
  void Add(const Entry& entry) {
    for (const Entry& e : entries_)
      if (e == entry) return;
    entries_.push_back(entry);
  }
  const std::vector<Entry>& GetEntries() const { return entries_; }

  // The changes of ISubject::LazyChange (a protocol's message IDs, say),
  // each once and in ascending order, so that what piled up is told once
  // per ID whatever the order it came in.
  void AddChangedItem(ClassID changed) {
    auto at = std::lower_bound(changedItems_.begin(), changedItems_.end(), changed,
                               [](ClassID a, ClassID b) { return a.Get() < b.Get(); });
    if (at != changedItems_.end() && at->Get() == changed.Get()) return;
    changedItems_.insert(at, changed);
  }
  const std::vector<ClassID>& GetChangedItems() const { return changedItems_; }

  bool IsEmpty() const { return entries_.empty() && changedItems_.empty(); }

 private:
  std::vector<Entry> entries_;
  std::vector<ClassID> changedItems_;
};

// A subject that tells attached observers of changes, synchronously, on the
// calling thread.
class ISubject : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISUBJECT.Get() };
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
  // change is gone by then); each lazily attached observer of the protocol
  // is told of them all in one LazyUpdate, the IDs in the data's changed
  // items in that same order.
  virtual void LazyChange(ClassID theChange, PMIID protocol) = 0;

  // Lazy attachment: the observer hears of the protocol's lazy model changes
  // in IObserver::LazyUpdate, all that piled up told in one call with their
  // data, once the command queue has run empty (or at the next turn of the
  // main loop when no command runs). Not owned, as above.
  virtual void AttachLazyObserver(IObserver* observer, PMIID protocol) = 0;
  virtual void DetachLazyObserver(IObserver* observer, PMIID protocol) = 0;
  virtual bool16 IsLazilyAttached(IObserver* observer, PMIID protocol) const = 0;
  // Whether any lazy observer of the protocol is attached (so that a change
  // nobody hears need not be gathered).
  virtual bool16 HasLazyObservers(PMIID protocol) const = 0;
  // A lazy model change of an object, gathered for the lazy observers of the
  // protocol; nothing when none is attached.
  virtual void ModelChange(PMIID protocol, const LazyNotificationData::Entry& entry) = 0;
};

class IObserver : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IOBSERVER.Get() };
  virtual void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) = 0;
  // The lazy model changes of a protocol the observer is lazily attached to;
  // `data` lives for the call only.
  virtual void LazyUpdate(ISubject* /*theSubject*/, PMIID /*protocol*/, const LazyNotificationData* /*data*/) {}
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
