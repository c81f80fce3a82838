#include "PlugIn.h"
#include "QZUIID.h"

void RegisterQuzaraUIStrings();

namespace {
class QuzaraUIPlugIn final : public IPlugIn {
 public:
  const char* GetName() const override { return "QuzaraUI"; }
  // The toolbox folder lies beside the plug-in's file: the host records it
  // under this ID.
  uint32 GetPlugInID() const override { return kQZUIPluginID; }
};
}  // namespace

QZ_PLUGIN_EXPORT IPlugIn* GetPlugIn() {
  static QuzaraUIPlugIn plugIn;
  // Each time the host loads it: a host that loads it again (a test
  // program's cases, each with the string tables it began with) reads its
  // words as the first load did.
  RegisterQuzaraUIStrings();
  return &plugIn;
}
