/*
 * Keeps the job IDs of running check-ins in a plain list in memory. Adding appends without looking
 * for duplicates, while removing takes out every match, so one removal or abort ends all entries
 * of a job. Abort sets no mark: it removes the ID, and CanContinueCheckIn then answers false.
 */
#include <algorithm>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IQZMCheckinJobsData.h"
#include "K2Vector.h"

// One entry per running check-in of a job; IDs compare with case.
class CQZMCheckinJobsData : public CPMUnknown<IQZMCheckinJobsData> {
 public:
  explicit CQZMCheckinJobsData(IPMUnknown* boss) : CPMUnknown<IQZMCheckinJobsData>(boss) {}

  void AbortCheckInProcess(const PMString& jobID) override {
    if (ContainsJob(jobID)) RemoveJob(jobID);
  }
  void AddJobToCheckinProcess(const PMString& jobID) override { fJobs.Append(jobID); }
  bool16 CanContinueCheckIn(const PMString& jobID) const override { return ContainsJob(jobID); }
  void ClearJobs() override { fJobs.clear(); }
  bool16 ContainsJob(const PMString& jobID) const override {
    return std::any_of(fJobs.begin(), fJobs.end(), [&](const PMString& entry) { return entry.IsEqual(jobID, kTrue) != 0; })
               ? kTrue
               : kFalse;
  }
  void RemoveJob(const PMString& jobID) override {
    // An empty ID removes nothing, so an empty entry, if ever added, stays until ClearJobs.
    if (jobID.IsEmpty()) return;
    fJobs.erase(std::remove_if(fJobs.begin(), fJobs.end(),
                               [&](const PMString& entry) { return entry.IsEqual(jobID, kTrue) != 0; }),
                fJobs.end());
  }

 private:
  K2Vector<PMString> fJobs;
};

CREATE_PMINTERFACE(CQZMCheckinJobsData, kQZMCheckinJobsDataImpl)
