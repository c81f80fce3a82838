#include "PlugIn.h"

void RegisterQuzaraUIStrings();

namespace {
class QuzaraUIPlugIn final : public IPlugIn {
 public:
  const char* GetName() const override { return "QuzaraUI"; }
};
}  // namespace

QZ_PLUGIN_EXPORT IPlugIn* GetPlugIn() {
  static QuzaraUIPlugIn plugIn;
  static const bool stringsRegistered = (RegisterQuzaraUIStrings(), true);
  (void)stringsRegistered;
  return &plugIn;
}
