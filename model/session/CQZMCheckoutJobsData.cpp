#include <algorithm>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IQZMCheckoutJobsData.h"
#include "K2Vector.h"

namespace {
bool16 Holds(const K2Vector<PMString>& list, const PMString& jobID) {
  for (const PMString& entry : list)
    if (entry.IsEqual(jobID, kTrue)) return kTrue;
  return kFalse;
}

// Removes every occurrence, keeping the order of the others.
void RemoveAll(K2Vector<PMString>& list, const PMString& jobID) {
  if (jobID.IsEmpty()) return;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const PMString& entry) { return entry.IsEqual(jobID, kTrue) != 0; }),
             list.end());
}
}  // namespace

// The check-out list may hold a job more than once (one entry per running
// check-out); the aborted list holds each job once. An abort mark belongs to
// the download that was running: it goes when that download takes it, when
// the job leaves the check-out list or a new check-out of it starts, so it
// can never stop a later one. Emptying the check-out list (at log-out) keeps
// the marks: a download still running must stop as the user asked.
class CQZMCheckoutJobsData : public CPMUnknown<IQZMCheckoutJobsData> {
 public:
  explicit CQZMCheckoutJobsData(IPMUnknown* boss) : CPMUnknown<IQZMCheckoutJobsData>(boss) {}

  void AbortCheckoutProcess(const PMString& jobID) override {
    if (Holds(fCheckoutJobs, jobID) && !Holds(fAbortedJobs, jobID)) fAbortedJobs.Append(jobID);
  }
  void AddJobToCheckoutProcess(const PMString& jobID) override {
    RemoveAll(fAbortedJobs, jobID);
    fCheckoutJobs.Append(jobID);
  }
  bool16 CanAbortDownload(const PMString& jobID) const override { return Holds(fAbortedJobs, jobID); }
  void ClearJobs() override { fCheckoutJobs.clear(); }
  bool16 ContainsJob(const PMString& jobID) const override { return Holds(fCheckoutJobs, jobID); }
  void RemoveJob(const PMString& jobID) override {
    RemoveAll(fCheckoutJobs, jobID);
    RemoveAll(fAbortedJobs, jobID);
  }
  void RemoveFromDownloadProcess(const PMString& jobID) override { RemoveAll(fAbortedJobs, jobID); }

 private:
  K2Vector<PMString> fCheckoutJobs;
  K2Vector<PMString> fAbortedJobs;
};

CREATE_PMINTERFACE(CQZMCheckoutJobsData, kQZMCheckoutJobsDataImpl)
