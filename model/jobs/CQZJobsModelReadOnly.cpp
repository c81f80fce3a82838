// The jobs model's read-only copies, earlier versions and previews.
//
// The copies' paths are the job record's (CQZJobTO::GetReadOnlyFilePath and
// GetReadOnlyPrevVersionFilePath): every name from the server in them passes
// through CJobFileManager::GetSafePathSegment (the job ID through
// GetJobFolderName), so a copy lies in its job's folder whatever the server
// calls the file or the version.
#include "CJobFileManager.h"
#include "CQZJobsModel.h"
#include "IQZMProcessData.h"
#include "QZServices.h"

using QZServices::Utils;

namespace {
constexpr int16 kSmallPreview = 0;
constexpr int16 kLargePreview = 1;

// A text or Word document has no page worth a large picture.
int16 DetailPreviewKind(const CQZJobTO& job) {
  return job.IsTextFile() || CJobFileManager::IsDocXFile(job.GetTrueFileName()) ? kSmallPreview : kLargePreview;
}

// A preview that cannot be fetched is no preview: the pane shows none
// rather than the failure reaching the panel.
PMString PreviewOf(const CQZJobTO& job, const char* caller) {
  try {
    return job.GetJobPreviewFile(DetailPreviewKind(job));
  } catch (const std::exception& failure) {
    ModelLogError(PMString("12CQZJobsModel"), caller, PMString(failure.what()));
  }
  return PMString();
}
}  // namespace

void CQZJobsModel::OpenReadOnly(const K2Vector<PMString>& jobIDs) {
  ModelLogInfo(ClassName(), "OpenReadOnly", PMString());
  K2Vector<CQZJobTO> jobs;
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = ReadJob(id, kTrue);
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
  const CQZJobTO* job = ReadJob(jobID, kTrue);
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

PMString CQZJobsModel::GetJobPreviewFile(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  if (!job) return PMString();
  const PMString path = PreviewOf(*job, "GetJobPreviewFile");
  return path.IsEmpty() ? FetchJobPreviewFile(jobID) : path;
}

PMString CQZJobsModel::FetchJobPreviewFile(const PMString& jobID) {
  const std::unique_ptr<CQZJobTO> fresh(FetchJobDetails(WithoutAtSuffix(jobID)));
  if (!fresh) return PMString();
  const PMString path = PreviewOf(*fresh, "FetchJobPreviewFile");
  UpdateJob(*fresh);
  return path;
}

int32 CQZJobsModel::GetPreviewCount(const PMString& jobID, int16 kind) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GetPreviewCount(kind) : 0;
}

void CQZJobsModel::SavePreviews(CQZJobTO& job, const PMString& documentPath) {
  // The upload logs its own failures; the revision stands either way.
  job.ExportPreview(1, documentPath);
  job.UploadPreviews();
}
