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

// The job a row shows: a row's ID may carry a suffix from "~" on (a copy
// of the job standing at the top of the tree), the job's own ID is the part
// before it.
std::string QZUIHierarchyCountJobOf(const PMString& rowID) {
  const std::string id = rowID.GetUTF8String();
  const size_t tilde = id.find('~');
  return tilde == std::string::npos || tilde == 0 ? id : id.substr(0, tilde);
}

// The jobs an expanded row shows below it, at any depth, added to `jobs`.
// A row met again (under a second parent, or in a loop the server's records
// should not hold) is not opened twice; a job shown in two rows counts once.
void QZUIHierarchyCountAddChildJobs(const PMString& rowID, const std::function<bool(const PMString&)>& isExpanded,
                                    const std::function<K2Vector<PMString>(const PMString&)>& childrenOf,
                                    std::set<std::string>& opened, std::set<std::string>& jobs) {
  if (!isExpanded(rowID) || !opened.insert(rowID.GetUTF8String()).second) return;
  for (const PMString& child : childrenOf(rowID)) {
    jobs.insert(QZUIHierarchyCountJobOf(child));
    QZUIHierarchyCountAddChildJobs(child, isExpanded, childrenOf, opened, jobs);
  }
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
  std::set<std::string> jobs;
  std::set<std::string> opened;
  for (int32 index = 0; index < topLevel; ++index) jobs.insert(QZUIHierarchyCountJobOf(topLevelJobID(index)));
  for (int32 index = 0; index < topLevel; ++index)
    QZUIHierarchyCountAddChildJobs(topLevelJobID(index), isExpanded, childrenOf, opened, jobs);
  return static_cast<int32>(jobs.size());
}

bool QZUIHierarchyCount::Schedule(int32 panelWidgetID) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQZUICountHierarchyTotalCmdBoss));
  InterfacePtr<IIntData> panelID(cmd, IID_IQZUIPANELIDDATA);
  if (!cmd || !panelID) return false;
  panelID->Set(panelWidgetID);
  return CmdUtils::ScheduleCommand(cmd, ICommand::kNormalPriority) == kSuccess;
}

CREATE_PMINTERFACE(CQZUICountHierarchyTotal, kQZUICountHierarchyTotalImpl)
