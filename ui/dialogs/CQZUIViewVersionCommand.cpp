// The view-version command and its data: scheduled by the manage-versions
// dialog, it hands the chosen version to the model, which reports a deleted
// job or downloads that version and opens it read-only.
#include "CPMUnknown.h"
#include "Command.h"
#include "ComponentModel.h"
#include "IQZUtils.h"
#include "IQZViewVersionData.h"
#include "QZServices.h"
#include "QZUIUtils.h"

namespace {

class CQZViewVersionData : public CPMUnknown<IQZViewVersionData> {
 public:
  using CPMUnknown::CPMUnknown;
  CQZVersionInfoTO GetVersionTO() const override { return fVersion; }
  void SetVersionTO(const CQZVersionInfoTO& version) override { fVersion = version; }

 private:
  CQZVersionInfoTO fVersion;
};

class CQZUIViewVersionCommand : public Command {
 public:
  explicit CQZUIViewVersionCommand(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    QZUIUtils::LogInfo("CQZUIViewVersionCommand", "Do", "");
    InterfacePtr<IQZViewVersionData> data(this, IID_IQZVIEWVERSIONDATA);
    InterfacePtr<IQZUtils> utils = QZServices::Utils();
    if (data && utils) utils->VerifyVersionJob(data->GetVersionTO());
  }
};

}  // namespace

CREATE_PMINTERFACE(CQZViewVersionData, kQZUIViewVersionDataImpl)
CREATE_PMINTERFACE(CQZUIViewVersionCommand, kQZUIViewVersionCmdImpl)
