// The jobs model's read-only copies, earlier versions and previews.
//
// The copies' paths are the job record's (CQZJobTO::GetReadOnlyFilePath and
// GetReadOnlyPrevVersionFilePath): every name from the server in them passes
// through CJobFileManager::GetSafePathSegment, so a copy lies in its job's
// folder whatever the server calls the file or the version.
#include "CQZJobsModel.h"
#include "IQZMProcessData.h"
#include "QZServices.h"

using QZServices::Utils;

namespace {
constexpr int16 kSmallPreview = 0;
}  // namespace

void CQZJobsModel::OpenReadOnly(const K2Vector<PMString>& jobIDs) {
  ModelLogInfo(ClassName(), "OpenReadOnly", PMString());
  K2Vector<CQZJobTO> jobs;
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = LookUpJob(id, kTrue);
    if (job && job->CanOpenReadOnly()) jobs.push_back(*job);
  }
  QZJobDownloads::InstallDownloadProcess(jobs, QZJobDownloads::GetPanelID(*this), IQZMProcessData::kReadOnlyMode,
                                         kTrue);
}

void CQZJobsModel::ViewVersion(const CQZJobTO& job) {
  ModelLogInfo(ClassName(), "ViewVersion", PMString());
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(job);
  QZJobDownloads::InstallDownloadProcess(jobs, std::nullopt, IQZMProcessData::kPreviousVersionMode, kTrue);
}

PMString CQZJobsModel::GetReadOnlyFilePath(const PMString& jobID, const PMString& versionNumber) {
  ModelLogInfo(ClassName(), "GetReadOnlyFilePath", PMString());
  ModelLogDebug(ClassName(), "GetReadOnlyFilePath", PMString(" - strJobID : ") + jobID);
  CQZJobTO* job = LookUpJob(jobID, kTrue);
  if (!job) return PMString();
  if (versionNumber.IsEmpty()) return job->GetReadOnlyFilePath();
  job->SetVersionNumber(versionNumber);
  return job->GetReadOnlyPrevVersionFilePath();
}

PMString CQZJobsModel::GetPreviewFile(const PMString& jobID) {
  const CQZJobTO* job = LookUpJob(jobID, kTrue);
  if (!job) return PMString();
  try {
    return job->GetJobPreviewFile(kSmallPreview);
  } catch (...) {
    // The stored preview is no longer served: the job's current record
    // names the one to fetch, and every model takes that record.
  }
  const std::unique_ptr<CQZJobTO> fresh(FetchJobDetails(WithoutAtSuffix(jobID)));
  if (!fresh) return PMString();
  PMString path;
  try {
    path = fresh->GetJobPreviewFile(kSmallPreview);
  } catch (const std::exception& failure) {
    ModelLogError(ClassName(), "GetPreviewFile", PMString(failure.what()));
  }
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) {
    K2Vector<CQZJobTO> jobs;
    jobs.push_back(*fresh);
    utils->Broadcast(IQZJobsController::kJobsUpdatedMsg, jobs);
    utils->RelinkLinkCommand(jobs, kTrue);
  }
  return path;
}
