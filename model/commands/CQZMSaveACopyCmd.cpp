// Save a copy of a document file as a new job, from the command queue. Taking
// the copy over as a job is not built yet: the command says so and fails.
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMID.h"
#include "QZNotBuilt.h"

class CQZMSaveACopyCmd : public Command {
 public:
  explicit CQZMSaveACopyCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    InterfacePtr<IStringData> path(this, IID_IQZMSAVEACOPYDATA);
    ModelLogInfo(PMString(typeid(*this).name()), "Do", path ? path->Get() : PMString());
    ErrorUtils::PMSetGlobalErrorCode(qzmodel::NotBuiltIn("CQZMSaveACopyCmd", "Do", kFailure));
  }
};

CREATE_PMINTERFACE(CQZMSaveACopyCmd, kQZMSaveACopyCmdImpl)
