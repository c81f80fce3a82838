// The document's remarks adornments drawn again, page by page, from the
// command queue after the document observer saw its pages change.
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "IQZRemarksUtil.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMObserverIDs.h"
#include "UtilsBoss.h"

class CQZMAddRemarksAdornmentCmd : public Command {
 public:
  explicit CQZMAddRemarksAdornmentCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    const UIDList* items = GetItemList();
    InterfacePtr<IQZRemarksUtil> remarks(UtilsBoss::Query<IQZRemarksUtil>());
    if (!items || items->Length() == 0 || !remarks) return;
    // The adornment is the UI's: the remarks utility has each page get one.
    const UIDRef document = items->GetRef(0);
    remarks->AddRemarksAdornment(document.GetDataBase(), document.GetUID());
  }
};
CREATE_PMINTERFACE(CQZMAddRemarksAdornmentCmd, kQZMAddRemarksAdornmentCmdImpl)

namespace {
const bool gAddRemarksAdornmentBossRegistered = [] {
  ComponentRegistry::RegisterBossTable("QuzaraModel", {{kQZMAddRemarksAdornmentCmdBoss,
                                                        "kQZMAddRemarksAdornmentCmdBoss",
                                                        {{IID_ICOMMAND, kQZMAddRemarksAdornmentCmdImpl}}}});
  return true;
}();
}  // namespace
