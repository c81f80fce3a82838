// Lock, unlock and the assignee test, enough for saving and checking in until
// the job request side lands (it replaces this file).
#include <memory>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZTransferData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace {

constexpr int32 kLockChangedMessage = 0x1A4F20;

InterfacePtr<IQZUtils> Utils() { return UtilsBoss::Query<IQZUtils>(IID_IQZUTILS); }

// Returns an empty string when either service is missing, and Lock and UnLock both test for an
// empty reply before parsing it, so that case counts as a refusal. The caller gives the parameter
// name because the two endpoints differ: check-out takes "jobIdentifiers", cancel takes
// "jobIdentifier".
PMString Post(const char* path, const char* name, const PMString& jobID) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(UtilsBoss::Query<IQZServerFacade>(IID_IQZSERVERFACADE));
  if (!utils || !facade) return PMString();
  PMString query(name);
  query.Append("=");
  query.Append(FileUtils::PMStringToURL(jobID));
  query.Append("&filterLinks=false");
  return PMString(facade->CallServlet(utils->GetBaseURL(), path, query, IQZServerFacade::kMethodPost));
}

}  // namespace

int16 CQZJobTO::Lock() {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return 0;
  int16 locked = 1;
  if (utils->GetUserID() != fCheckOutBy.GetCheckOutByID()) {
    const PMString reply = Post("/home/rest/job/checkOutJobs.xml", "jobIdentifiers", fJobID);
    locked = !reply.IsEmpty() && CQZMXmlUtils::IsSuccess(reply) ? 1 : 0;
    if (!locked) utils->CreateServerResponseData(reply, IID_IQZSERVERERRORRESPONSEDATA);
  }
  // Set before the job is put in the broadcast list, and the broadcast goes out after a refused
  // check-out too.
  fJobLocked = locked;
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(CQZJobTO(this));
  utils->Broadcast(kLockChangedMessage, jobs);
  return locked;
}

int16 CQZJobTO::UnLock() {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return 0;
  int16 result = 1;
  // Lock leaves fCheckOutBy as it was, so a locked job whose recorded holder is someone else was
  // checked out by Lock, and that check-out is cancelled here. A job the user held beforehand
  // loses its local flag and stays checked out.
  if (fJobLocked && utils->GetUserID() != fCheckOutBy.GetCheckOutByID()) {
    const PMString reply = Post("/home/rest/job/cancelCheckout.xml", "jobIdentifier", fJobID);
    if (!reply.IsEmpty() && CQZMXmlUtils::IsSuccess(reply)) {
      fJobLocked = 0;
    } else {
      // fJobLocked stays set on this path, so a later UnLock sends the cancel again.
      utils->CreateServerResponseData(reply, IID_IQZSERVERERRORRESPONSEDATA);
      result = 0;
    }
  } else {
    fJobLocked = 0;
  }
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(CQZJobTO(this));
  utils->Broadcast(kLockChangedMessage, jobs);
  return result;
}

int16 CQZJobTO::IsAssigneeChanged(const PMString& assigneeID) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZJobsModel> model(utils ? utils->GetJobsModel(-1) : nullptr);
  if (!model) return 0;
  const std::unique_ptr<CQZJobTO> copy(model->FindJob(GetTrueJobID()));
  // A null copy gives an empty assignee, so a non-empty assigneeID then counts as changed.
  const PMString modelAssignee = copy ? copy->GetAssignedTo()->GetAssignedToID() : PMString();
  const bool changed = modelAssignee != assigneeID;
  return changed ? 1 : 0;
}

void CJobFileManager::SetTransferData(const CQZJobTO& job, const CQZJobTO* nameSource) {
  InterfacePtr<IQZTransferData> transfers(QueryWorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
  if (!transfers) return;
  transfers->SetTransferData(job.GetJobID(), 1);
  // The upload is recorded under the job's own ID even when nameSource supplies the name.
  transfers->SetUploadName(job.GetJobID(), nameSource ? nameSource->GetJobName() : job.GetJobName());
}
