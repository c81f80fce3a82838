#include "PlugIn.h"

void RegisterQuzaraModelStrings();

namespace {
class QuzaraModelPlugIn final : public IPlugIn {
 public:
  const char* GetName() const override { return "QuzaraModel"; }
};
}  // namespace

QZ_PLUGIN_EXPORT IPlugIn* GetPlugIn() {
  static QuzaraModelPlugIn plugIn;
  static const bool stringsRegistered = (RegisterQuzaraModelStrings(), true);
  (void)stringsRegistered;
  return &plugIn;
}
