// The utility service's placement of jobs: the documents area places, the
// service answers its questions about the jobs and records its codes.
#include <memory>

#include "CQZJobTO.h"
#include "IQZJobsModel.h"
#include "ModelLog.h"
#include "QZPlacing.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

namespace {

InterfacePtr<IQZJobsModel> WorkspaceJobsModel() { return QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL); }

std::unique_ptr<CQZJobTO> FindJob(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model = WorkspaceJobsModel();
  return std::unique_ptr<CQZJobTO>(model ? model->FindJob(jobID) : nullptr);
}

class UtilsPlacementSupport : public QZPlacing::Support {
 public:
  explicit UtilsPlacementSupport(IQZUtils& utils) : fUtils(utils) {}
  bool16 IsJobDeleted(const PMString& jobID) override { return fUtils.IsJobDeleted(jobID); }
  bool16 DoesJobAcceptFiles(const PMString& jobID) override { return fUtils.DoesJobAcceptFiles(jobID); }
  bool16 HasAssets(const PMString& jobID) override { return fUtils.HasAssets(jobID); }
  bool16 DownloadJob(const PMString& jobID) override { return fUtils.DownloadJob(jobID, PMString(), 1); }
  PMString GetLocalFile(const PMString& jobID) override { return fUtils.GetLocalFile(jobID); }
  PMString GetPromiseFile(const PMString& jobID) override {
    const std::unique_ptr<CQZJobTO> job = FindJob(jobID);
    return job ? job->GetPromiseFile() : PMString();
  }
  ErrorCode Place(K2Vector<PMString>& jobIDs, UIDList& frames) override {
    InterfacePtr<IQZJobsModel> model = WorkspaceJobsModel();
    return model ? model->Place(jobIDs, frames, 0, kFalse, kFalse) : ErrorCode(kFailure);
  }
  void SetErrorCode(int32 code) override { fUtils.SetErrorCode(code); }

 private:
  IQZUtils& fUtils;
};

}  // namespace

bool16 QZUtils::HasAssets(const PMString& jobID) {
  const std::unique_ptr<CQZJobTO> job = FindJob(jobID);
  return job && job->HasAssets() ? kTrue : kFalse;
}

bool16 QZUtils::PlaceJob(const PMString& jobID, IDataBase* db, UID item) {
  UtilsPlacementSupport support(*this);
  return QZPlacing::PlaceJob(support, jobID, db, item);
}

ErrorCode QZUtils::PlaceJobWithScript(K2Vector<IScript*>& scriptResult, IDataBase* db, UID page,
                                      const PMString& jobID, const PMString& placePoint, const PMString& layerName,
                                      int16 showOptions, int16 autoflow, const PMString& properties) {
  // The host's runner hands back no placed objects.
  (void)scriptResult;
  ModelLogInfo(ClassName(), "PlaceJobWithScript", PMString());
  UtilsPlacementSupport support(*this);
  return QZPlacing::PlaceJobWithScript(support, db, page, jobID, placePoint, layerName, showOptions, autoflow,
                                       properties);
}
