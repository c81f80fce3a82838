// Small pieces of session state on the workspace that the model and the UI
// share: the running-process counter, the article check-in queue and the
// jobs open read-only. None of it is written to disk.
#include <algorithm>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IQZMArticleCheckInQueue.h"
#include "IQZMIntData.h"
#include "IQZMOpenReadOnlyJobs.h"
#include "K2Vector.h"
#include "QZMWorkspaceStateIDs.h"

namespace {

bool CQZMWorkspaceListsHolds(const K2Vector<PMString>& list, const PMString& jobID) {
  return std::find(list.begin(), list.end(), jobID) != list.end();
}

// Keeps each ID at most once and in the order first added, so a single Remove is enough however
// often a job was added.
void AddOnce(K2Vector<PMString>& list, const PMString& jobID) {
  if (!CQZMWorkspaceListsHolds(list, jobID)) list.push_back(jobID);
}

void Remove(K2Vector<PMString>& list, const PMString& jobID) {
  // remove moves the kept entries forward in order and erase cuts off the rest; an ID that is not
  // in the list changes nothing.
  list.erase(std::remove(list.begin(), list.end(), jobID), list.end());
}

}  // namespace

// An integer that starts at 0 (the running-process counter).
class CQZMCounterData : public CPMUnknown<IQZMIntData> {
 public:
  explicit CQZMCounterData(IPMUnknown* boss) : CPMUnknown<IQZMIntData>(boss) {}
  // Stores the value as given and does no counting: to go from 2 to 3 a caller reads 2 with Get
  // and passes 3 to Set.
  void Set(int32 value) override { fValue = value; }
  int32 Get() const override { return fValue; }

 private:
  int32 fValue = 0;
};
CREATE_PMINTERFACE(CQZMCounterData, kQZMCounterDataImpl)

class CQZMArticleCheckInQueue : public CPMUnknown<IQZMArticleCheckInQueue> {
 public:
  explicit CQZMArticleCheckInQueue(IPMUnknown* boss) : CPMUnknown<IQZMArticleCheckInQueue>(boss) {}
  void AddJob(const PMString& jobID) override {
    // Empty IDs are ignored, and a job already queued keeps its place: adding A, B, A leaves A, B.
    if (!jobID.IsEmpty()) AddOnce(fJobs, jobID);
  }
  void Clear() override { fJobs.clear(); }
  // Returns a copy, so a caller can walk the result while jobs are added or the queue is cleared.
  K2Vector<PMString> GetJobs() const override { return fJobs; }

 private:
  K2Vector<PMString> fJobs;
};
CREATE_PMINTERFACE(CQZMArticleCheckInQueue, kQZMArticleCheckInQueueImpl)

class CQZMOpenReadOnlyJobs : public CPMUnknown<IQZMOpenReadOnlyJobs> {
 public:
  explicit CQZMOpenReadOnlyJobs(IPMUnknown* boss) : CPMUnknown<IQZMOpenReadOnlyJobs>(boss) {}
  // Current and previous versions are tracked in separate lists, so a job can be in both, and
  // removing it from one leaves the other as it is.
  void AddToOpenReadOnlyJobs(const PMString& jobID) override { AddOnce(fJobs, jobID); }
  void AddToOpenReadOnlyPrevVersionJobs(const PMString& jobID) override { AddOnce(fPrevVersionJobs, jobID); }
  bool16 IsOpenReadOnly(const PMString& jobID) const override { return CQZMWorkspaceListsHolds(fJobs, jobID) ? kTrue : kFalse; }
  bool16 IsOpenReadOnlyPrevVersion(const PMString& jobID) const override {
    return CQZMWorkspaceListsHolds(fPrevVersionJobs, jobID) ? kTrue : kFalse;
  }
  void RemoveFromOpenReadOnlyJobs(const PMString& jobID) override { Remove(fJobs, jobID); }
  void RemoveFromOpenReadOnlyPrevVersionJobs(const PMString& jobID) override { Remove(fPrevVersionJobs, jobID); }
  void ClearOpenReadOnlyJobs() override { fJobs.clear(); }

 private:
  K2Vector<PMString> fJobs;
  // Changed only by its own add and remove methods; ClearOpenReadOnlyJobs empties just fJobs.
  K2Vector<PMString> fPrevVersionJobs;
};
CREATE_PMINTERFACE(CQZMOpenReadOnlyJobs, kQZMOpenReadOnlyJobsImpl)
