// The count of the jobs a jobs panel's rows show and the command that runs it from the
// host's queue.
#include "QZUIHierarchyCount.h"

#include <set>
#include <string>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "IControlView.h"
#include "IIntData.h"
#include "IJobsPanelController.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "WidgetIDs.h"

namespace {

// The jobs an expanded row shows below it, at any depth, added to `seen`.
// A job met again (under a second parent, or in a loop the server's records
// should not hold) is neither counted nor opened twice.
void QZUIHierarchyCountAddChildJobs(const PMString& jobID, const std::function<bool(const PMString&)>& isExpanded,
                                    const std::function<K2Vector<PMString>(const PMString&)>& childrenOf,
                                    std::set<std::string>& seen) {
  if (!isExpanded(jobID)) return;
  for (const PMString& child : childrenOf(jobID))
    if (seen.insert(child.GetUTF8String()).second) QZUIHierarchyCountAddChildJobs(child, isExpanded, childrenOf, seen);
}

int32 CountPanelRows(IControlView* panel) {
  InterfacePtr<IQZJobsModel> model(panel, IID_IQZJOBSMODEL);
  if (!model) return 0;
  // Whether a row is open is the panel controller's to say: it knows the
  // node its tree makes for a job.
  InterfacePtr<IJobsPanelController> controller(panel, IID_IJOBSPANELCONTROLLER);
  const int32 topLevel = CJobsUIUtils::GetJobsCount(model, PMString(), kFalse);
  return QZUIHierarchyCount::Count(
      topLevel, [&](int32 index) { return CJobsUIUtils::GetJobID(model, index, PMString()); },
      [&](const PMString& jobID) { return controller && controller->IsNodeExpanded(jobID); },
      [&](const PMString& jobID) { return CJobsUIUtils::GetChildrenJobIDs(jobID, panel); });
}

class CQZUICountHierarchyTotal : public Command {
 public:
  explicit CQZUICountHierarchyTotal(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    InterfacePtr<IIntData> panelID(this, IID_IQZUIPANELIDDATA);
    IControlView* panel = panelID ? CJobsPanelUtils::GetJobsPanelView(panelID->Get()) : nullptr;
    if (!panel) return;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    try {
      if (utils && utils->IsLoggedIn()) {
        const int32 count = CountPanelRows(panel);
        InterfacePtr<IIntData> stored(panel, IID_IQZUIJOBSCOUNTDATA);
        if (stored) stored->Set(count);
      }
    } catch (const std::exception& error) {
      QZUIUtils::HandleException(error);
    }
    // Told whether counted or not: a panel shown while logged out empties its count.
    InterfacePtr<ISubject> subject(panel, IID_ISUBJECT);
    if (subject) subject->Change(kQZUICountHierarchyTotalCmdBoss, kQZUIJobsPanelProtocol, nullptr);
  }
};

}  // namespace

int32 QZUIHierarchyCount::Count(int32 topLevel, const std::function<PMString(int32)>& topLevelJobID,
                                const std::function<bool(const PMString&)>& isExpanded,
                                const std::function<K2Vector<PMString>(const PMString&)>& childrenOf) {
  if (topLevel <= 0) return topLevel;
  // A job shown in more than one row (at the top and inside its open
  // folder) is one job: the line above the rows counts jobs, not rows.
  std::set<std::string> seen;
  for (int32 index = 0; index < topLevel; ++index) seen.insert(topLevelJobID(index).GetUTF8String());
  for (int32 index = 0; index < topLevel; ++index)
    QZUIHierarchyCountAddChildJobs(topLevelJobID(index), isExpanded, childrenOf, seen);
  return static_cast<int32>(seen.size());
}

bool QZUIHierarchyCount::Schedule(int32 panelWidgetID) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQZUICountHierarchyTotalCmdBoss));
  InterfacePtr<IIntData> panelID(cmd, IID_IQZUIPANELIDDATA);
  if (!cmd || !panelID) return false;
  panelID->Set(panelWidgetID);
  return CmdUtils::ScheduleCommand(cmd, ICommand::kNormalPriority) == kSuccess;
}

CREATE_PMINTERFACE(CQZUICountHierarchyTotal, kQZUICountHierarchyTotalImpl)
