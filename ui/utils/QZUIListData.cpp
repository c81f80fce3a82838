// The job lists and the pressed button a dialog's boss carries.
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IQZMIntData.h"
#include "IQZUIJobListData.h"
#include "QZUIID.h"

namespace {
class QZUIJobIDListData : public CPMUnknown<IQZUIJobIDListData> {
 public:
  explicit QZUIJobIDListData(IPMUnknown* boss) : CPMUnknown<IQZUIJobIDListData>(boss) {}
  void Set(const K2Vector<PMString>& jobIDs) override { jobIDs_ = jobIDs; }
  // Hands out a reference to the member, so a later Set changes what the holder sees; copy the
  // list to keep it, as the layout drop helper does.
  const K2Vector<PMString>& Get() const override { return jobIDs_; }

 private:
  K2Vector<PMString> jobIDs_;
};

class CQZJobTOListData : public CPMUnknown<IQZJobTOListData> {
 public:
  explicit CQZJobTOListData(IPMUnknown* boss) : CPMUnknown<IQZJobTOListData>(boss) {}
  // Appends and keeps duplicates, unlike the Set of the ID list; a second call adds to the first
  // one's jobs.
  void AddJobs(const K2Vector<CQZJobTO>& jobs) override { jobs_.insert(jobs_.end(), jobs.begin(), jobs.end()); }
  // Returns a copy, so edits to the result do not reach the stored records.
  K2Vector<CQZJobTO> GetJobs() const override { return jobs_; }

 private:
  K2Vector<CQZJobTO> jobs_;
};

// The UI's own integer data: the model's implementation is not the UI's to
// create.
class QZUIIntData : public CPMUnknown<IQZMIntData> {
 public:
  explicit QZUIIntData(IPMUnknown* boss) : CPMUnknown<IQZMIntData>(boss) {}
  void Set(int32 value) override { value_ = value; }
  int32 Get() const override { return value_; }

 private:
  // Reads as 0 until Set is called.
  int32 value_ = 0;
};
}  // namespace

CREATE_PMINTERFACE(QZUIJobIDListData, kQZUIJobIDListDataImpl)
CREATE_PMINTERFACE(CQZJobTOListData, kQZUIJobTOListDataImpl)
CREATE_PMINTERFACE(QZUIIntData, kQZUIIntDataImpl)
