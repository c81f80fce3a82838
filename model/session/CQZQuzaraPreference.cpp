#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IQZQuzaraPreference.h"

// The user's client preferences; so far only the verbose-logging switch.
class CQZQuzaraPreference : public CPMUnknown<IQZQuzaraPreference> {
 public:
  explicit CQZQuzaraPreference(IPMUnknown* boss) : CPMUnknown<IQZQuzaraPreference>(boss) {}

  bool16 IsVerboseCommunicationsLoggingEnabled() const override { return fVerboseLogging; }
  void SetVerboseCommunicationsLoggingEnabled(bool16 enabled) override { fVerboseLogging = enabled; }

 private:
  bool16 fVerboseLogging = kFalse;
};

CREATE_PMINTERFACE(CQZQuzaraPreference, kQZMQuzaraPreferenceImpl)
