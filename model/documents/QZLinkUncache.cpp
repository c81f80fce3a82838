// Dropping the host's cached copies of a document's weblinks, through the
// uncache-link command, so that the document shows the working files again.
#include "CmdUtils.h"
#include "ICommand.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZLinkUpkeep.h"
#include "QZMLinkCommandIDs.h"

namespace QZLinkUpkeep {

void UnCacheWebLinks(const UIDRef& doc) {
  ModelLogInfo(PMString("CQZMDocumentUtils"), "UnCacheWebLinks", PMString());
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZMUncacheLinkCmdBoss));
  if (!command) return;
  command->SetItemList(UIDList(doc));
  command->SetUndoability(ICommand::kRegularUndo);
  CmdUtils::ProcessCommand(command.get());
}

}  // namespace QZLinkUpkeep
