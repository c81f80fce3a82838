/*
 * Holds one integer in memory for the object it is attached to; until the first Set, Get answers
 * -1.
 */
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IQZMIntData.h"

class CQZMIntData : public CPMUnknown<IQZMIntData> {
 public:
  explicit CQZMIntData(IPMUnknown* boss) : CPMUnknown<IQZMIntData>(boss) {}

  void Set(int32 value) override { fValue = value; }
  int32 Get() const override { return fValue; }

 private:
  int32 fValue = -1;  // as a panel widget ID: no panel
};

CREATE_PMINTERFACE(CQZMIntData, kQZMIntDataImpl)
