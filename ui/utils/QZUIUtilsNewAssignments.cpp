// Telling the user of jobs newly assigned to them: asked of the server by
// time, or handed over by a jobs model that found them, and shown in the
// new-assignments dialog.
#include <string>

#include "CJobsUIUtils.h"
#include "IQZUtils.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

namespace {
constexpr const char* kQZUIUtilsNewAssignmentsClassName = "QZUIUtils";
constexpr const char* kMethod = "ShowNewJobAssignmentsPopup";

PMString Decimal(const char* label, int64 value) {
  return PMString::Verbatim(std::string(label) + std::to_string(value));
}
}  // namespace

void QZUIUtils::ShowNewJobAssignmentsPopup(int64 lastResultTime) {
  LogInfo(kQZUIUtilsNewAssignmentsClassName, kMethod, PMString());
  LogInfo(kQZUIUtilsNewAssignmentsClassName, kMethod, Decimal("nLastResultTime = ", lastResultTime));
  // A renewed session asks again with the same time; the entries above are
  // written once.
  RunWithRetry([lastResultTime] {
    InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
    if (!utils || lastResultTime == 0 || !utils->IsNewAssignmentNotificationEnabled()) return;
    const int64 serverTime = utils->GetServerTime(lastResultTime);
    LogInfo(kQZUIUtilsNewAssignmentsClassName, kMethod, Decimal("LastResultTime based on ServerTime = ", serverTime));
    LogInfo(kQZUIUtilsNewAssignmentsClassName, kMethod, PMString("Calling server to get New Job Assignments"));
    const K2Vector<CQZJobTO> jobs = utils->GetNewJobAssignments(serverTime);
    LogInfo(kQZUIUtilsNewAssignmentsClassName, kMethod, Decimal("ResultList size = ", static_cast<int64>(jobs.size())));
    if (!jobs.empty()) ShowNewJobAssignmentsPopup(jobs);
  });
}

void QZUIUtils::ShowNewJobAssignmentsPopup(K2Vector<CQZJobTO> jobs) {
  // The dialog keeps its resource's title; its controller does the rest.
  CJobsUIUtils::ShowDialog(kQZUINewAssignmentsDialogRsrcID, jobs, PMString(), 0);
}
