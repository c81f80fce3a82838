// Whether the user may act on given jobs: the workspace's jobs model judges
// each job, the status rights come from the session (QZUtilsRights.cpp).
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "ModelLog.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

namespace {

InterfacePtr<IQZJobsModel> JobsModel() { return QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL); }

// These pass an empty status on to the preference data, and a session
// without one grants nothing.
template <class F>
bool16 StatusTest(F&& f) {
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  return prefs && f(*prefs) ? kTrue : kFalse;
}

template <class F>
bool16 AnyJob(const K2Vector<PMString>& jobIDs, F&& f) {
  InterfacePtr<IQZJobsModel> model(JobsModel());
  if (!model) return kFalse;
  for (const PMString& jobID : jobIDs)
    if (f(*model, jobID)) return kTrue;
  return kFalse;
}

}  // namespace

bool16 QZUtils::IsCheckOutAllowedForStatus(const PMString& statusID) {
  return StatusTest([&](IQZMPrefData& p) { return p.CanCheckOut(statusID); });
}

bool16 QZUtils::IsReadOnlyAccessAllowedForStatus(const PMString& statusID) {
  return StatusTest([&](IQZMPrefData& p) { return p.CanAccessReadOnly(statusID); });
}

bool16 QZUtils::IsAnyJobCheckOutAllowed(const K2Vector<PMString>& jobIDs) {
  return AnyJob(jobIDs, [](IQZJobsModel& m, const PMString& id) { return m.IsCheckOutAllowedByStatus(id) != 0; });
}

bool16 QZUtils::IsAnyJobReadOnlyAccessAllowed(const K2Vector<PMString>& jobIDs) {
  return AnyJob(jobIDs, [](IQZJobsModel& m, const PMString& id) { return m.IsReadOnlyAccessAllowedByStatus(id) != 0; });
}

bool16 QZUtils::CanEdit(const PMString& jobID) {
  ModelLogInfo(ClassName(), "CanEdit", PMString("strJobID = ") + jobID);
  InterfacePtr<IQZJobsModel> model(JobsModel());
  if (!model) return kFalse;
  const bool16 canEdit = model->CanEdit(K2Vector<PMString>{jobID}) > 0 ? kTrue : kFalse;
  ModelLogInfo(ClassName(), "CanEdit", PMString("bCanEdit = ") + GetBoolAsString(canEdit));
  return canEdit;
}

bool16 QZUtils::CanCheckOut(const PMString& jobID) {
  ModelLogInfo(ClassName(), "CanCheckOut", PMString("strJobID = ") + jobID);
  InterfacePtr<IQZJobsModel> model(JobsModel());
  if (!model) return kFalse;
  const bool16 canCheckOut = model->CanCheckOut(jobID) ? kTrue : kFalse;
  ModelLogInfo(ClassName(), "CanCheckOut", PMString("bCanCheckOut = ") + GetBoolAsString(canCheckOut));
  return canCheckOut;
}

// The layout job and the editable job need not be the same one.
bool16 QZUtils::CanEditJobs(const K2Vector<PMString>& jobIDs) {
  bool16 hasLayout = kFalse;
  for (const PMString& jobID : jobIDs) {
    if (!IsLayoutJob(jobID)) continue;
    hasLayout = kTrue;
    break;
  }
  if (!hasLayout) return kFalse;
  for (const PMString& jobID : jobIDs)
    if (CanEdit(jobID)) return kTrue;
  return kFalse;
}

// Asked before a job's document closes: nothing to hold it back without a
// jobs model, and never while a modal dialog waits for the user.
bool16 QZUtils::CanClose(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model(JobsModel());
  if (!model) return kTrue;
  if (!model->CanConfirmForClose(jobID)) return kFalse;
  return IsModalDialogOpen() ? kFalse : kTrue;
}
