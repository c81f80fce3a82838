// The jobs model: the job list behind one view of the server's jobs.
#include <memory>
#include <typeinfo>

#include "CPMUnknown.h"
#include "CQZLinkTO.h"
#include "CQZTransferProgress.h"
#include "ComponentModel.h"
#include "IQZJobsModel.h"
#include "ModelLog.h"

class CQZJobsModel : public CPMUnknown<IQZJobsModel> {
 public:
  explicit CQZJobsModel(IPMUnknown* boss) : CPMUnknown<IQZJobsModel>(boss) {}

  CQZJobTO* FindJob(const PMString& jobID) override {
    const CQZJobTO* job = GetJobByID(WithoutAtSuffix(jobID));
    return job ? new CQZJobTO(*job) : nullptr;
  }

  PMString GetTrueFileName(const PMString& jobID) override {
    PMString message(" - strJobID : ");
    message.Append(jobID);
    ModelLogInfo(ClassName(), "GetTrueFileName", message);
    const CQZJobTO* job = GetJobByID(WithoutAtSuffix(jobID));
    return job ? job->GetTrueFileName() : PMString();
  }

  void AddLinksTransferInfo(CQZJobTO job, CQZTransferProgress& progress) override {
    ModelLogInfo(ClassName(), "AddLinksTransferInfo", PMString());
    const CQZLinkListTO links = job.GetLinkListTO();
    for (int32 i = 0; i < links.GetLinksCount(); ++i) {
      const CQZJobTO* linked = FindInList(fJobList, links.GetLinkJobID(i));
      if (!linked || !linked->CanDownloadLinkJob(job)) continue;
      progress.AddTotalFiles(1);
      progress.AddTotalBytes(linked->GetTrueFileSize());
      progress.SetValue(linked->GetJobID(), linked->GetJobName());
    }
  }

  void UpdateJobs(const K2Vector<CQZJobTO>& jobs) override {
    for (const CQZJobTO& job : jobs) {
      bool replaced = false;
      for (CQZJobTO& held : fJobList) {
        if (held.GetJobID() == job.GetJobID()) {
          held = job;
          replaced = true;
          break;
        }
      }
      if (!replaced) fJobList.Append(job);
    }
  }

 private:
  PMString ClassName() const { return PMString(typeid(*this).name()); }

  static PMString WithoutAtSuffix(const PMString& jobID) {
    const int32 at = jobID.IndexOfString("@");
    return at >= 0 ? jobID.Substring(0, at) : jobID;
  }

  static const CQZJobTO* FindInList(const K2Vector<CQZJobTO>& list, const PMString& jobID) {
    for (const CQZJobTO& job : list) {
      if (job.GetJobID() == jobID) return &job;
    }
    return nullptr;
  }

  // The model's own list first, then the jobs it was asked for beyond it.
  // (Fetching a missing job from the server comes with the job requests.)
  const CQZJobTO* GetJobByID(const PMString& jobID) const {
    if (jobID.IsEmpty()) return nullptr;
    if (const CQZJobTO* job = FindInList(fJobList, jobID)) return job;
    return FindInList(fExtraJobList, jobID);
  }

  K2Vector<CQZJobTO> fJobList;
  K2Vector<CQZJobTO> fExtraJobList;
};

CREATE_PMINTERFACE(CQZJobsModel, kQZMJobsModelImpl)
