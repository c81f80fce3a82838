// Small implementations the palette, the adornments and the remarks panels
// use: the command that stores a frame's adornment icon, the command that
// signals a panel's job tree, the idle mouse watcher that records the user's
// activity, and the remarks panels' views with their size limits.
#include "QZUIPanelCommands.h"

#include <algorithm>

#include "CmdUtils.h"
#include "Command.h"
#include "CJobsPanelUtils.h"
#include "ComponentModel.h"
#include "DVControlView.h"
#include "ErrorUtils.h"
#include "HostTools.h"
#include "IControlView.h"
#include "IJobsPanelController.h"
#include "IQZUtils.h"
#include "ISubject.h"
#include "QZServices.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "IDataBase.h"
#include "IQZAdornmentUtils.h"
#include "IQZAdornments.h"
#include "IStringData.h"
#include "InterfacePtr.h"
#include "QZUIID.h"
#include "UIDRef.h"
#include "UtilsBoss.h"
#include "WidgetIDs.h"

namespace {

// "Set Icon path": the icon path of one page item's job-state adornment,
// the adornment added when the item has none yet.
class CQZSetIconPathCmd : public Command {
 public:
  using Command::Command;
  void Do() override {
    InterfacePtr<IStringData> path(this, IID_ISTRINGDATA);
    const UIDList* items = GetItemList();
    if (!path || !items || items->Length() != 1) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    const UIDRef item = items->GetRef(0);
    InterfacePtr<IQZAdornments> data = InstantiateInterface<IQZAdornments>(item, IID_IQZADORNMENTS);
    if (!data) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    data->SetIconPath(path->Get());
    if (InterfacePtr<IQZAdornmentUtils> utils = UtilsBoss::Query<IQZAdornmentUtils>(IID_IQZADORNMENTUTILS))
      utils->AddFrameAdornment(item);
  }
};

void SignalTree(IControlView* view) {
  InterfacePtr<ISubject> subject(view, IID_ISUBJECT);
  if (subject) subject->Change(kQZUIUpdateJobDetailsCmdBoss, IID_ITREEVIEWCONTROLLER, nullptr);
}

// Signals the job tree of the jobs panel its item list names. No observer of
// this system acts on the change: the tree's own observer refreshes the
// detail pane on the selection change instead.
class CQZUIUpdateJobDetailsCmd : public Command {
 public:
  using Command::Command;
  void Do() override {
    QZUIUtils::LogInfo(PMString("CQZUIUpdateJobDetailsCmd"), PMString("Do"), PMString());
    const UIDList* items = GetItemList();
    if (!items || items->Length() < 1) return;
    IControlView* panel = CJobsPanelUtils::GetJobsPanelView((*items)[0].Get());
    InterfacePtr<IJobsPanelController> controller(panel, IID_IJOBSPANELCONTROLLER);
    if (!controller) return;
    SignalTree(controller->GetWidgetControlView(kQZUIJobsTreeWidgetID));
  }
  void NotifyObserver(IControlView* view) { SignalTree(view); }
};

// Records the user's activity while the mouse moves: the model's automatic
// refresh waits while the user is away. The host asks again 250 ms later at
// the soonest, so a moving mouse costs one clock read and one store a
// quarter second.
class CQZUIIdleMouseWatcher : public CIdleMouseWatcher {
 public:
  using CIdleMouseWatcher::CIdleMouseWatcher;
  int32 MouseMoved(const PMPoint&) override {
    if (InterfacePtr<IQZUtils> utils = QZServices::Utils())
      utils->SetLastActivityTime(utils->GetCurrentTimeInMilliseconds());
    return 250;
  }
};

// The remarks panel: never narrower than 345 nor lower than 520 points.
class CQZRemarksPanelControlView : public CIDErasablePanelView {
 public:
  using CIDErasablePanelView::CIDErasablePanelView;
  PMPoint ConstrainDimensions(const PMPoint& dimensions) const override {
    return PMPoint(std::clamp(dimensions.X().GetValue(), 345.0, 10000.0),
                   std::clamp(dimensions.Y().GetValue(), 520.0, 10000.0));
  }
};

// The remark reply panel: the host's panel view (it draws within its own
// bounds, as every view of this host does).
class CQZUIRemarksReplyPanelControlView : public DVPanelView {
 public:
  using DVPanelView::DVPanelView;
};

}  // namespace

bool QZUIUpdateJobDetails::Schedule(int32 panelWidgetID) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQZUIUpdateJobDetailsCmdBoss));
  if (!cmd) return false;
  UIDList items;
  items.Append(UID(panelWidgetID));
  cmd->SetItemList(items);
  return CmdUtils::ScheduleCommand(cmd, ICommand::kLowPriority) == kSuccess;
}

void QZUIUpdateJobDetails::NotifyObserver(IControlView* view) { SignalTree(view); }

CREATE_PMINTERFACE(CQZSetIconPathCmd, kQZSetIconPathCmdImpl)
CREATE_PMINTERFACE(CQZUIUpdateJobDetailsCmd, kQZUIUpdateJobDetailsCmdImpl)
CREATE_PMINTERFACE(CQZUIIdleMouseWatcher, kQZUIIdleMouseWatcherImpl)
CREATE_PMINTERFACE(CQZRemarksPanelControlView, kQZUIRemarksPanelControlViewImpl)
CREATE_PMINTERFACE(CQZUIRemarksReplyPanelControlView, kQZUIRemarksReplyPanelCtrlViewImpl)
