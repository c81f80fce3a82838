#pragma once
// What the new-assignments dialog's controller
// (CQZUINewJobAssignmentsDlgController) does when it opens, apart from the
// host's widgets and the model: a subclass gives it the dialog's jobs, its
// list, the jobs panels and the model's pending flag.
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"

class QZNewAssignmentsLogic {
 public:
  virtual ~QZNewAssignmentsLogic() = default;

  // One row per job, in the order given (twins too), then every filtered
  // panel's new-assignment time moves to now and the pending flag clears,
  // so the same assignments are not announced twice. A dialog without job
  // data does nothing.
  void InitializeDialogFields();

 protected:
  // False when the dialog carries no job data.
  virtual bool GetJobs(K2Vector<CQZJobTO>& jobs) = 0;
  // False when the dialog has no list.
  virtual bool ClearRows() = 0;
  virtual void AddRow(const PMString& jobName, const PMString& assignee, const PMString& fileName) = 0;
  virtual void RedrawList() = 0;
  virtual void SetPanelsLastResultTime() = 0;
  virtual void ClearPendingFlag() = 0;
};
