// A pasted frame whose link points at a job's file: registered as a placement
// of that job, or unlinked, as the user's paste preference says.
#include <exception>
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "IQZMDocumentUtils.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMLinkCommandIDs.h"

class CQZMProcessCopyPasteLinkCmd : public Command {
 public:
  explicit CQZMProcessCopyPasteLinkCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    InterfacePtr<IQZUtils> utils = qzcommands::Utils();
    try {
      const UIDList* items = GetItemList();
      InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
      if (!items || items->Length() == 0 || !documents || !utils) return;
      const UIDRef item = items->GetRef(0);
      // A file in no job folder is none of the workflow's business.
      if (documents->GetItemLinkJobID(item).IsEmpty()) return;
      if (utils->GetTextFramePasteBehaviour() != 0)
        documents->ProcessPlacedItem(item);
      else
        documents->UnlinkItems(UIDList(item));
      if (documents->IsManagedFrame(item)) utils->ClearUndoStack(item);
    } catch (const std::exception& e) {
      if (utils) utils->HandleException(e);
    }
  }
};
CREATE_PMINTERFACE(CQZMProcessCopyPasteLinkCmd, kQZMProcessCopyPasteLinkCmdImpl)

namespace {
const bool gCopyPasteBossRegistered = [] {
  ComponentRegistry::RegisterBossTable("QuzaraModel", {{kQZMProcessCopyPasteLinkCmdBoss,
                                                        "kQZMProcessCopyPasteLinkCmdBoss",
                                                        {{IID_ICOMMAND, kQZMProcessCopyPasteLinkCmdImpl}}}});
  return true;
}();
}  // namespace
