// The relink command: relinks or reloads the placed items of jobs from the
// command queue, after the process or model that asked for it has finished.
#include <exception>
#include <typeinfo>

#include "CPMUnknown.h"
#include "Command.h"
#include "ComponentModel.h"
#include "IQZMRelinkData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"

// Carries a list of jobs and a reload flag to the command below, which passes both to UpdateLinks
// when it runs. The list is held by value, so later changes to the caller's vector do not reach
// it. Both must be set before the command runs, since Do reads them only then.
class CQZMRelinkData : public CPMUnknown<IQZMRelinkData> {
 public:
  explicit CQZMRelinkData(IPMUnknown* boss) : CPMUnknown<IQZMRelinkData>(boss) {}
  void SetJobs(const K2Vector<CQZJobTO>& jobs) override { fJobs = jobs; }
  K2Vector<CQZJobTO> GetJobs() const override { return fJobs; }
  int32 GetReloadFlag() const override { return fReload; }
  void SetReloadFlag(int32 reload) override { fReload = reload; }

 private:
  K2Vector<CQZJobTO> fJobs;
  // A command whose flag was never set therefore passes kTrue.
  int32 fReload = 1;
};

CREATE_PMINTERFACE(CQZMRelinkData, kQZMRelinkDataImpl)

class CQZMRelinkLinkCmd : public Command {
 public:
  explicit CQZMRelinkLinkCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    InterfacePtr<IQZMRelinkData> data(this, IID_IQZMRELINKDATA);
    InterfacePtr<IQZUtils> utils = qzcommands::Utils();
    // Tested before the try, because the handler uses utils unchecked.
    if (!data || !utils) return;
    try {
      // Only 0 gives kFalse; 1, 2 or -1 all give kTrue.
      utils->UpdateLinks(data->GetJobs(), data->GetReloadFlag() != 0 ? kTrue : kFalse);
    } catch (const std::exception& e) {
      utils->HandleException(e);
    }
  }
};

CREATE_PMINTERFACE(CQZMRelinkLinkCmd, kQZMRelinkLinkCmdImpl)
