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
  static const bool stringsRegistered = (RegisterQuzaraUIStrings(), true);
  (void)stringsRegistered;
  return &plugIn;
}
