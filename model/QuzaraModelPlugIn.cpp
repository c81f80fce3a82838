#include "PlugIn.h"

namespace {
class QuzaraModelPlugIn final : public IPlugIn {
 public:
  const char* GetName() const override { return "QuzaraModel"; }
};
}  // namespace

QZ_PLUGIN_EXPORT IPlugIn* GetPlugIn() {
  static QuzaraModelPlugIn plugIn;
  return &plugIn;
}
