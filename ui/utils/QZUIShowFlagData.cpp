// The do-not-show-again flags on the workspace: a prompt appears only while
// its flag is true, so each starts true and the user's tick turns it off.
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IBoolData.h"
#include "QZUIID.h"

namespace {
class QZUIShowFlagData : public CPMUnknown<IBoolData> {
 public:
  explicit QZUIShowFlagData(IPMUnknown* boss) : CPMUnknown<IBoolData>(boss) {}
  void Set(bool16 value) override { value_ = value; }
  bool16 Get() const override { return value_; }

 private:
  bool16 value_ = kTrue;
};
}  // namespace

CREATE_PMINTERFACE(QZUIShowFlagData, kQZUIShowFlagImpl)
