#include "PlugIn.h"

namespace {
class QuzaraUIPlugIn final : public IPlugIn {
 public:
  const char* GetName() const override { return "QuzaraUI"; }
};
}  // namespace

QZ_PLUGIN_EXPORT IPlugIn* GetPlugIn() {
  static QuzaraUIPlugIn plugIn;
  return &plugIn;
}
