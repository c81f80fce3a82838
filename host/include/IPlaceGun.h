#pragma once
// A document's place gun: files loaded to be placed with the next clicks.
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "URI.h"

class IPlaceGun : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0E13 };
  // The error code of an import the user cancelled.
  enum : ErrorCode { kImportCancelled = 2 };
  // Loads the resources, replacing what was loaded. kFailure for an empty
  // list or an empty URI in it (nothing is loaded then). With full UI
  // (K2::kFullUI) the import options of each resource not loaded yet are
  // shown (HostAlerts, buttons "OK" and "Cancel"); a cancel loads nothing
  // and answers kImportCancelled.
  virtual ErrorCode LoadPlaceGun(const K2Vector<URI>& resources, int32 uiFlags) = 0;
  virtual bool16 IsLoaded() const = 0;
  virtual int32 GetItemCount() const = 0;
  // The n-th loaded resource; the empty URI out of range.
  virtual URI GetNthItem(int32 n) const = 0;
  // Unloads one resource; kFailure when it is not loaded.
  virtual ErrorCode Unload(const URI& resource) = 0;
  // Unloads everything.
  virtual void Abort() = 0;
  // The loaded resources turn: forward, the current (0th) goes last and the
  // next becomes current; backward, the last becomes current.
  virtual void Advance(bool16 forward) = 0;
};

// The place gun utilities (utilities boss).
class IPlaceGunUtils : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x7316 };
  virtual void AdvancePlaceGun(IPlaceGun* gun, bool16 forward) = 0;
  // Unloads the current resource; `placed` tells whether it was placed
  // (accepted for the caller's sake: it goes either way).
  virtual ErrorCode UnloadCurrentItem(IPlaceGun* gun, bool16 placed) = 0;
};
