#pragma once
// The jobs panels made at run time, on the session workspace: one UID per
// panel in the order they were made. Kept in memory with the workspace, never
// saved. Our host's panels are not database objects, so a panel's UID is its
// widget ID.
#include "IPMUnknown.h"
#include "QZUIID.h"
#include "UIDRef.h"

class IQZUIDynamicPanelListData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZUIDYNAMICPANELLISTDATA.Get() };
  // Appends the UID; one already in the list is appended again.
  virtual void AddPanelID(UID panel) = 0;
  // The UID at `index`; kInvalidUID when the index is not below the count.
  virtual UID GetPanelID(int32 index) const = 0;
  virtual int32 GetPanelsCount() const = 0;
};
