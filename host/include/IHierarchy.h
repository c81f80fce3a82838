#pragma once
// Where a page item sits among the others: the group that holds it, and the
// members a group holds. An item that lies directly on its page has no
// parent; only a group (kGroupItemBoss) has members.
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IHierarchy : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IHIERARCHY.Get() };
  // The group that holds the item; kInvalidUID for an item directly on its page.
  virtual UID GetParentUID() const = 0;
  virtual void SetParentUID(UID parent) = 0;
  // The members in stacking order, the backmost first.
  virtual int32 GetChildCount() const = 0;
  // The n-th member; kInvalidUID out of range.
  virtual UID GetChildUID(int32 n) const = 0;
  virtual void AppendChild(UID child) = 0;
};

// The spreads of a document, in order. A document starts with one spread,
// its root object, holding every page; each spread added later
// (HostLayout::AddSpread) takes the pages from its first page up to the
// next spread's first page.
class ISpreadList : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISPREADLIST.Get() };
  virtual int32 GetSpreadCount() const = 0;
  // The n-th spread's UID; kInvalidUID out of range.
  virtual UID GetNthSpreadUID(int32 n) const = 0;
  // Starts a new spread at the page `firstPage` (a page of the document
  // other than its first, that starts no spread yet); kInvalidUID otherwise.
  virtual UID AddSpread(UID firstPage) = 0;
};
