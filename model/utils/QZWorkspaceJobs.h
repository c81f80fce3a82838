#pragma once
// The session workspace's own jobs model, which most utility operations ask.
#include <memory>

#include "CQZJobTO.h"
#include "IQZJobsModel.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZWorkspaceData.h"

namespace qzutils {

inline InterfacePtr<IQZJobsModel> WorkspaceJobsModel() {
  return QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
}

// A copy of the job as the workspace's model finds it (fetched when it must
// be); null without a model or a job. The model keeps its own record.
inline std::unique_ptr<CQZJobTO> CopyOfWorkspaceJob(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model = WorkspaceJobsModel();
  return std::unique_ptr<CQZJobTO>(model ? IQZJobsModel::Known(model->FindJob(jobID)) : nullptr);
}

}  // namespace qzutils
