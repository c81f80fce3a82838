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
  // Each time the host loads it: a host that loads it again (a test
  // program's cases, each with the string tables it began with) reads its
  // words as the first load did.
  RegisterQuzaraModelStrings();
  return &plugIn;
}
