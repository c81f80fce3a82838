/*
 * Puts a low-priority command in the queue which, once run, sends the auto-refresh message to the
 * workspace.
 */
#include <typeinfo>

#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "ModelLog.h"
#include "QZAutoRefreshCmd.h"
#include "QZCommandSupport.h"
#include "QZMWorkspaceStateIDs.h"

class CQZMAutoRefreshPanelCmd : public Command {
 public:
  explicit CQZMAutoRefreshPanelCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    qzcommands::NotifyWorkspace(kQZMAutoRefreshMsg, nullptr);
  }
};

CREATE_PMINTERFACE(CQZMAutoRefreshPanelCmd, kQZMAutoRefreshPanelCmdImpl)

bool QZAutoRefreshCmd::Schedule() {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQZMAutoRefreshPanelCmdBoss));
  if (!cmd) return false;
  // Without a workspace, Do() would have nothing to notify, so nothing is queued.
  if (!qzcommands::Workspace()) return false;
  // Do() reads no items, so the list stays empty.
  cmd->SetItemList(UIDList());
  cmd->SetUndoability(ICommand::kRegularUndo);
  // True means queued, not that the message has gone out.
  return CmdUtils::ScheduleCommand(cmd, ICommand::kLowPriority) == kSuccess;
}
