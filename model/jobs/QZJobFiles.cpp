#include "QZServices.h"
#include "QZJobFiles.h"

#include <memory>

#include "CJobFileManager.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZJobDetails.h"
#include "QZMID.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace QZJobFiles {

namespace {

const char kClassName[] = "7QZUtils";

}  // namespace

K2Vector<CQZJobTO> GetCheckedOutJobs() {
  ModelLogInfo(kClassName, "GetCheckedOutJobs", PMString());
  K2Vector<CQZJobTO> jobs;
  CJobFileManager::FetchCheckedOutJobs(&jobs);
  return jobs;
}

// Without includeKnownJobs only the jobs no jobs model holds are fetched.
// The fetched records are broadcast as updated jobs: every jobs model takes
// them and the panels hear of it.
void FetchJobsAndUpdate(const K2Vector<PMString>& jobIDs, int16 includeKnownJobs) {
  ModelLogInfo(kClassName, "FetchJobsAndUpdate", PMString());
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!jobsModel || !utils) return;
  K2Vector<PMString> wanted;
  for (const PMString& id : jobIDs) {
    if (!includeKnownJobs) {
      bool held = false;
      for (CQZJobTO* copy : utils->FindJobInAllModels(id)) {
        const std::unique_ptr<CQZJobTO> owned(copy);
        held = true;
      }
      if (held) continue;
    }
    wanted.push_back(id);
  }
  if (wanted.empty()) return;
  const K2Vector<CQZJobTO> jobs = qzjobs::GetJobDetails(wanted, kClassName);
  if (!jobs.empty()) utils->Broadcast(IQZJobsController::kJobsUpdatedMsg, jobs);
}

}  // namespace QZJobFiles
