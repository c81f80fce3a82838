// The download process's parameters: the jobs it downloads, each held by
// value, and what it does with them. Filled once by the jobs model before the
// process is installed, read by the process's idle task when it runs.
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IQZMProcessData.h"

class CQZMProcessData : public CPMUnknown<IQZMProcessData> {
 public:
  explicit CQZMProcessData(IPMUnknown* boss) : CPMUnknown<IQZMProcessData>(boss) {}

  void AddJob(const CQZJobTO& job) override { fJobs.push_back(job); }
  void AddJobs(const K2Vector<CQZJobTO>& jobs) override { fJobs.insert(fJobs.end(), jobs.begin(), jobs.end()); }
  K2Vector<CQZJobTO> GetJobs() const override { return fJobs; }
  int32 GetDownloadMode() const override { return fMode; }
  void SetDownloadMode(int32 mode) override { fMode = mode; }

 private:
  K2Vector<CQZJobTO> fJobs;
  int32 fMode = kCheckOutMode;
};

CREATE_PMINTERFACE(CQZMProcessData, kQZMProcessDataImpl)
