#pragma once
// A document's place gun: items loaded to be placed with the next clicks.
// Each loaded item is a page item of the document's database that lies on no
// page yet, fed by a link to its resource as the place command feeds a frame
// (ILinkManager::GetLinksOfObject of the item finds it). Loaded items are not
// the document's content: they and their links are not among its links or
// page items, loading and unloading neither modify the document nor count as
// an undo step, and they are not saved. Placing makes a frame of its own.
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "UIDRef.h"
#include "URI.h"

// The classes of the loaded items and of the links that feed them. Their IDs
// come from a block set aside for the host's later bosses, above the
// plug-ins' ranges.
constexpr ClassID kPlaceGunItemBoss{0x1AA670};
constexpr ClassID kPlaceGunLinkBoss{0x1AA671};

class IPlaceGun : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IPLACEGUN.Get() };
  // The error code of an import the user cancelled.
  enum : ErrorCode { kImportCancelled = 2 };
  // Loads the resources, replacing what was loaded (an item loaded before
  // for a resource stays, with its UID, for that resource). kFailure for an
  // empty list or an empty URI in it (nothing is loaded then). With full UI
  // (K2::kFullUI) the import options of each resource not loaded yet are
  // shown (HostAlerts, buttons "OK" and "Cancel"); a cancel loads nothing
  // and answers kImportCancelled.
  virtual ErrorCode LoadPlaceGun(const K2Vector<URI>& resources, int32 uiFlags) = 0;
  virtual bool16 IsLoaded() const = 0;
  virtual int32 GetItemCount() const = 0;
  // The resource of the n-th loaded item (its link's); the empty URI out of
  // range.
  virtual URI GetNthItem(int32 n) const = 0;
  // The n-th loaded item, in the document's database; kInvalidUID out of
  // range.
  virtual UID GetNthItemUID(int32 n) const = 0;
  // Unloads the first item of the resource: the item and its link leave the
  // document's database. kFailure when it is not loaded.
  virtual ErrorCode Unload(const URI& resource) = 0;
  // Unloads everything.
  virtual void Abort() = 0;
  // The loaded items turn: forward, the current (0th) goes last and the
  // next becomes current; backward, the last becomes current.
  virtual void Advance(bool16 forward) = 0;
};

// The place gun utilities (utilities boss).
class IPlaceGunUtils : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x7316 };
  virtual void AdvancePlaceGun(IPlaceGun* gun, bool16 forward) = 0;
  // Unloads the current item; `placed` tells whether it was placed (accepted
  // for the caller's sake: the placed frame is one of its own, and the
  // item goes either way).
  virtual ErrorCode UnloadCurrentItem(IPlaceGun* gun, bool16 placed) = 0;
};
