// The job's own requests that change or ask its check-out state, and the
// edit lock built on them. Every value sent is URL-encoded: job IDs may carry
// characters ("&", "+", "=", "~", letters beyond ASCII) that would otherwise
// split or change the request.
#include <memory>
#include <string>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUploadReply.h"
#include "QZWrites.h"

namespace {

// name "=" encoded value
PMString Pair(const char* name, const PMString& value) {
  PMString pair(name);
  pair.Append("=");
  pair.Append(FileUtils::PMStringToURL(value));
  return pair;
}

bool IsGoodReply(const PMString& reply) { return !reply.IsEmpty() && CQZMXmlUtils::IsSuccess(reply); }

}  // namespace

void CQZJobTO::LogRequest(const char* method, const PMString& level, const PMString& text) const {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->Log(level, typeid(*this).name(), method, text);
}

QZServerReply CQZJobTO::SendJobReply(const char* operation, const char* servletPath, const PMString& query,
                                     int32 method) const {
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!facade || !utils) return QZServerReply::Make(QZServerReply::Outcome::kNotSent, "", false);
  const PMString baseURL = utils->GetBaseURL();
  const char* className = typeid(*this).name();
  utils->Log("DEBUG", className, operation, PMString(" - strBaseUrl :") + baseURL);
  utils->Log("DEBUG", className, operation, PMString(" - strServletpath :") + servletPath);
  utils->Log("DEBUG", className, operation, PMString(" - strParams :") + query);
  return facade->ServletReply(baseURL, servletPath, query, method);
}

PMString CQZJobTO::SendJobRequest(const char* operation, const char* servletPath, const PMString& query,
                                  int32 method) const {
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!facade || !utils) return PMString();
  const PMString baseURL = utils->GetBaseURL();
  const char* className = typeid(*this).name();
  utils->Log("DEBUG", className, operation, PMString(" - strBaseUrl :") + baseURL);
  utils->Log("DEBUG", className, operation, PMString(" - strServletpath :") + servletPath);
  utils->Log("DEBUG", className, operation, PMString(" - strParams :") + query);
  // A request that never reached the server fails as QZNotSentException,
  // so that a caller that would read the job back knows there is nothing
  // there to learn.
  return PMString(facade->CallServlet(baseURL, servletPath, query, method));
}

PMString CQZJobTO::CheckOut() { return PMString(CheckOutReply().Answer()); }

QZServerReply CQZJobTO::CheckOutReply() const {
  LogRequest("CheckOut", "INFO", PMString());
  PMString query = Pair("jobIdentifiers", M().fJobID);
  query.Append("&filterLinks=false");
  return SendJobReply("CheckOut", "/home/rest/job/checkOutJobs.xml", query, IQZServerFacade::kMethodPost);
}

PMString CQZJobTO::CancelCheckout() {
  LogRequest("CancelCheckout", "INFO", PMString());
  PMString query = Pair("jobIdentifier", M().fJobID);
  query.Append("&filterLinks=false");
  return SendJobRequest("CancelCheckout", "/home/rest/job/cancelCheckout.xml", query, IQZServerFacade::kMethodPost);
}

// The fields go as a map: a multipart field needs no URL-encoding, and a
// form text would be split at an "&" or "=" inside the job ID.
PMString CQZJobTO::CheckIn() { return PMString(QZUploadReply::Answer(CheckInReply(), GetJobID())); }

QZServerReply CQZJobTO::CheckInReply() {
  LogRequest("CheckIn", "INFO", PMString());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!facade || !utils) return QZServerReply::Make(QZServerReply::Outcome::kNotSent, "", false);
  IQZServerFacade::ParameterMap fields{{"filterLinks", "false"}, {"jobIdentifier", M().fJobID.GetUTF8String()}};
  return facade->MultipartReply(utils->GetBaseURL(), QZWrites::Spec(QZWrites::Write::kCheckIn).path,
                                std::move(fields), K2Vector<PMString>(), this);
}

PMString CQZJobTO::GetJobPermissions() {
  LogRequest("GetJobPermissions", "INFO", PMString());
  return SendJobRequest("GetJobPermissions", "/home/rest/job/permissions.xml", Pair("jobIdentifier", M().fJobID),
                        IQZServerFacade::kMethodGet);
}

PMString CQZJobTO::GetLinkedJobs() {
  PMString query = Pair("jobIdentifier", M().fJobID);
  query.Append("&filterLinks=false");
  return SendJobRequest("GetLinkedJobs", "/home/rest/job/linkedTo.xml", query, IQZServerFacade::kMethodGet);
}

int16 CQZJobTO::Lock() {
  LogRequest("Lock", "INFO", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // Nobody and an unknown user are not the same user: a job that nobody
  // holds is checked out before it counts as locked.
  const PMString userID = utils ? utils->GetUserID() : PMString();
  const PMString holderID = MD().fCheckOutBy.GetCheckOutByID();
  int16 locked = 1;
  if (userID.IsEmpty() || userID != holderID) {
    const PMString reply = CheckOut();
    if (!IsGoodReply(reply)) {
      LogRequest("Lock", "ERROR", reply);
      if (utils) utils->CreateServerResponseData(reply, IID_IQZSERVERERRORRESPONSEDATA);
      locked = 0;
    }
  }
  M().fJobLocked = locked != 0;
  BroadcastLockEvent(PMString());
  if (utils) LogRequest("Lock", "INFO", PMString("bLocked : ") + utils->GetBoolAsString(locked));
  return locked;
}

int16 CQZJobTO::UnLock() {
  LogRequest("UnLock", "INFO", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  PMString reply;
  int16 lockFlag = 0;
  int16 result = 1;
  const PMString userID = utils ? utils->GetUserID() : PMString();
  const bool heldBeforeLock = !userID.IsEmpty() && userID == MD().fCheckOutBy.GetCheckOutByID();
  if (M().fJobLocked && !heldBeforeLock) {
    reply = CancelCheckout();
    if (!IsGoodReply(reply)) {
      LogRequest("UnLock", "ERROR", reply);
      if (utils) utils->CreateServerResponseData(reply, IID_IQZSERVERERRORRESPONSEDATA);
      lockFlag = 1;
      result = 0;
    }
  }
  M().fJobLocked = lockFlag != 0;
  BroadcastLockEvent(reply);
  if (utils) LogRequest("UnLock", "INFO", PMString("bUnLocked : ") + utils->GetBoolAsString(result));
  return result;
}

void CQZJobTO::BroadcastLockEvent(const PMString& reply) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  K2Vector<CQZJobTO> jobs;
  if (reply.IsEmpty())
    jobs.push_back(CQZJobTO(this));
  else
    jobs = utils->BuildJobTOArray(reply);
  utils->Broadcast(kQZMJobLockChangedMsg, jobs);
}

int16 CQZJobTO::IsAssigneeChanged(const PMString& assigneeID) const {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZJobsModel> jobsModel(utils ? utils->GetJobsModel(-1) : nullptr);
  if (!jobsModel) return 0;
  std::unique_ptr<CQZJobTO> copy(IQZJobsModel::Known(jobsModel->FindJob(GetTrueJobID())));
  const PMString modelAssignee = copy ? copy->GetAssignedTo()->GetAssignedToID() : PMString();
  return modelAssignee != assigneeID ? 1 : 0;
}

void CQZJobTO::DownloadLinkedJobs(int32 panelWidgetID) {
  LogRequest("DownloadLinkedJobs", "INFO", PMString());
  if (!CJobFileManager::IsInDesignFile(GetWorkFile())) return;
  MD().fLinkListTO.DownloadLinkedJobs(panelWidgetID, CQZJobTO(*this));
}
