#pragma once
// The action IDs a dynamic menu has made, each with a value of its own (a
// UID in the host's terms), so that the menu's next rebuild removes exactly
// those. Kept on the menu component's boss.
#include <vector>

#include "IPMUnknown.h"
#include "UIDRef.h"
#include "WidgetIDs.h"

class IActionIDToUIDData : public IPMUnknown {
 public:
  enum { kDefaultIID = 0xD2D0 };
  // An ID recorded already takes the new value.
  virtual void Add(ActionID actionID, UID value) = 0;
  virtual void Remove(ActionID actionID) = 0;
  virtual int32 Length() const = 0;
  virtual bool16 Contains(ActionID actionID) const = 0;
  // kInvalidUID when the ID is not recorded.
  virtual UID Get(ActionID actionID) const = 0;
};
constexpr PMIID IID_IACTIONIDTOUIDDATA{IActionIDToUIDData::kDefaultIID};
constexpr ImplementationID kActionIDToUIDDataImpl{0x09D0};
