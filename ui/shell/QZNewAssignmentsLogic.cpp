#include "QZNewAssignmentsLogic.h"

namespace {
// Names from the server are shown as they are, never looked up as keys.
PMString QZNewAssignmentsLogicShown(PMString text) {
  text.SetTranslatable(kFalse);
  return text;
}
}  // namespace

void QZNewAssignmentsLogic::InitializeDialogFields() {
  K2Vector<CQZJobTO> jobs;
  if (!GetJobs(jobs)) return;
  if (ClearRows()) {
    for (const CQZJobTO& job : jobs)
      AddRow(QZNewAssignmentsLogicShown(job.GetJobName()), QZNewAssignmentsLogicShown(job.GetAssigneeName()), QZNewAssignmentsLogicShown(job.GetTrueFileName()));
    RedrawList();
  }
  SetPanelsLastResultTime();
  ClearPendingFlag();
}
