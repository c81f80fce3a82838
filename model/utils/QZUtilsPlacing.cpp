// The utility service's placement of jobs: the documents area places, the
// service answers its questions about the jobs and records its codes.
#include <memory>

#include "CQZJobTO.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "ModelLog.h"
#include "QZMScriptFacade.h"
#include "QZPlacing.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZUtils.h"
#include "QZWorkspaceJobs.h"

namespace {

using qzutils::WorkspaceJobsModel;


// Answers what QZPlacing asks while it places: most questions go back to the utility service, the
// promise file comes from a copy of the workspace's job, the placing itself goes to the jobs model
// and scripts go to the script facade. An instance lives on the stack for one call and holds the
// service by reference, so it must not be kept after that call.
class UtilsPlacementSupport : public QZPlacing::Support {
 public:
  explicit UtilsPlacementSupport(IQZUtils& utils) : fUtils(utils) {}
  bool16 IsJobDeleted(const PMString& jobID) override { return fUtils.IsJobDeleted(jobID); }
  bool16 DoesJobAcceptFiles(const PMString& jobID) override { return fUtils.DoesJobAcceptFiles(jobID); }
  bool16 HasAssets(const PMString& jobID) override { return fUtils.HasAssets(jobID); }
  bool16 DownloadJob(const PMString& jobID) override { return fUtils.DownloadJob(jobID, PMString(), 1); }
  PMString GetLocalFile(const PMString& jobID) override { return fUtils.GetLocalFile(jobID); }
  PMString GetPromiseFile(const PMString& jobID) override {
    const std::unique_ptr<CQZJobTO> job = qzutils::CopyOfWorkspaceJob(jobID);
    // A job the workspace cannot find gives an empty path, not an error.
    return job ? job->GetPromiseFile() : PMString();
  }
  ErrorCode Place(K2Vector<PMString>& jobIDs, UIDList& frames, bool16 intoFrames) override {
    // The model is queried for each placement; without one the result is kFailure and jobIDs and
    // frames stay as they were. Only intoFrames is the caller's choice, the 0 and the last kFalse
    // are fixed.
    InterfacePtr<IQZJobsModel> model = WorkspaceJobsModel();
    return model ? model->Place(jobIDs, frames, 0, intoFrames, kFalse) : ErrorCode(kFailure);
  }
  void SetErrorCode(int32 code) override { fUtils.SetErrorCode(code); }
  ErrorCode RunPlacementScript(const PMString& script, K2Vector<IScript*>& placed) override {
    return QZMScriptFacade::RunPlaceJobOnPageScript(script, placed);
  }

 private:
  IQZUtils& fUtils;
};

}  // namespace

bool16 QZUtils::HasAssets(const PMString& jobID) {
  const std::unique_ptr<CQZJobTO> job = qzutils::CopyOfWorkspaceJob(jobID);
  // The copy can be null, so it is tested before it is used; an unknown job reads the same as a
  // job without assets.
  return job && job->HasAssets() ? kTrue : kFalse;
}

bool16 QZUtils::PlaceJob(const PMString& jobID, IDataBase* db, UID item) {
  UtilsPlacementSupport support(*this);
  return QZPlacing::PlaceJob(support, jobID, db, item);
}

ErrorCode QZUtils::PlaceJobWithScript(K2Vector<IScript*>& scriptResult, IDataBase* db, UID page,
                                      const PMString& jobID, const PMString& placePoint, const PMString& layerName,
                                      int16 showOptions, int16 autoflow, const PMString& properties) {
  ModelLogInfo(ClassName(), "PlaceJobWithScript", PMString());
  UtilsPlacementSupport support(*this);
  return QZPlacing::PlaceJobWithScript(support, scriptResult, db, page, jobID, placePoint, layerName, showOptions, autoflow,
                                       properties);
}

bool16 QZUtils::CreateLinkForFrame(const PMString& jobID, IDataBase* db, UID frame) {
  ModelLogInfo(ClassName(), "CreateLinkForFrame", PMString());
  InterfacePtr<IQZJobsModel> model = WorkspaceJobsModel();
  // A missing model and a link the model did not create both give kFalse, so the caller cannot
  // tell them apart.
  return model && model->CreateLinkForFrame(jobID, db, frame) ? kTrue : kFalse;
}

// After a layout's save or revision the jobs placed in it are read again from
// the server, told to every panel, and their placed items relinked to the
// files downloaded for them.
void QZUtils::UpdatePlacedJobs(const CQZJobTO& layoutJob, IQZJobsModel* jobsModel) {
  ModelLogInfo(ClassName(), "UpdatePlacedJobs", PMString());
  // A model handed in is queried for its own interface, so this pointer holds a reference apart
  // from the caller's; only a null argument falls back to GetJobsModel.
  InterfacePtr<IQZJobsModel> model = jobsModel ? InterfacePtr<IQZJobsModel>(jobsModel, IID_IQZJOBSMODEL)
                                               : InterfacePtr<IQZJobsModel>(GetJobsModel(-1));
  if (!model) return;
  // The controller is queried from the model, so both are interfaces of the same boss and work on
  // the same jobs.
  InterfacePtr<IQZJobsController> controller(model.get(), IID_IQZJOBSCONTROLLER);
  if (!controller) return;
  const K2Vector<PMString> placedIDs = layoutJob.GetPlacedJobsList();
  if (placedIDs.empty()) return;
  const K2Vector<CQZJobTO> placed = controller->GetJobDetails(placedIDs);
  // When no details come back, nothing is broadcast, downloaded or relinked.
  if (placed.empty()) return;
  Broadcast(IQZJobsController::kJobsUpdatedMsg, placed);
  model->DownloadForeground(GetJobVersionKeys(placed), -1);
  // Relinking has to stay after the download, because the links are to point at the files it
  // brings.
  UpdateLinks(placed, kFalse);
}

void QZUtils::WarnInAccessiblePlacedJobs(IDataBase* db, UID document) {
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (!documents || !db) return;
  // The document leads to its job ID and that to the workspace's copy of the layout; a document
  // whose job is not found there gives no warning.
  const std::unique_ptr<CQZJobTO> layout = qzutils::CopyOfWorkspaceJob(documents->GetItemJobID(UIDRef(db, document)));
  if (layout && layout->HasInAccessiblePlacedJobs())
    ShowBackgroundMessage("0x1a4f00kQZMInAccesiblePlacedJobsAlertKey", PMString(), kQZUIMessageDialogRsrcID);
}
