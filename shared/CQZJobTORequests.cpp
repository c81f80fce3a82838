// The job's own requests that change or ask its check-out state, and the
// edit lock built on them. Every value sent is URL-encoded: job IDs may carry
// characters ("&", "+", "=", "~", letters beyond ASCII) that would otherwise
// split or change the request.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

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
#include "QZWriteRoad.h"
#include "QZWrites.h"

namespace {

// name "=" encoded value
PMString Pair(const char* name, const PMString& value) {
  PMString pair(name);
  pair.Append("=");
  pair.Append(FileUtils::PMStringToURL(value));
  return pair;
}

// The lock's look at the server after a lost reply: the job read back
// held by the user (`held`) or not; cannot tell when it cannot be read.
QZWriteRoad::Look LookAtHolder(const PMString& jobID, bool held) {
  return [jobID, held] {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!utils) return QZWriteRoad::Found::kCannotTell;
    try {
      std::vector<std::unique_ptr<CQZJobTO>> owned;
      for (CQZJobTO* record : utils->GetLatestJobTOFromServer(jobID)) owned.emplace_back(record);
      if (owned.empty() || !owned[0]) return QZWriteRoad::Found::kCannotTell;
      const bool userHolds = owned[0]->IsJobCheckedOutBycurrentUser() != 0;
      return userHolds == held ? QZWriteRoad::Found::kMade : QZWriteRoad::Found::kNotMade;
    } catch (const std::exception& e) {
      utils->Log("ERROR", "CQZJobTO", "LookAtHolder", PMString::Verbatim(e.what()));
      return QZWriteRoad::Found::kCannotTell;
    }
  };
}

// Where a lock's change was not made (or is not known), what its callers
// read of it: the server's own reply when one came, else the road's words
// as an error reply, in the session's record of the last error.
void RecordFailure(const QZWriteRoad::Outcome& outcome) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  const int32 code = outcome.reply.code > 0 ? outcome.reply.code : -1;
  const PMString reply =
      outcome.reply.Refused() && !outcome.reply.thrown ? PMString(outcome.reply.text) : utils->GetErrorResponse(outcome.words, code);
  utils->CreateServerResponseData(reply, IID_IQZSERVERERRORRESPONSEDATA);
}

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

PMString CQZJobTO::CancelCheckout() { return PMString(CancelCheckoutReply().Answer()); }

QZServerReply CQZJobTO::CancelCheckoutReply() const {
  LogRequest("CancelCheckout", "INFO", PMString());
  PMString query = Pair("jobIdentifier", M().fJobID);
  query.Append("&filterLinks=false");
  return SendJobReply("CancelCheckout", QZWrites::Spec(QZWrites::Write::kCancelCheckOut).path, query,
                      IQZServerFacade::kMethodPost);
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
    // On the road of the writes: a lost reply is settled by who holds the
    // job on the server now.
    const QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
        QZWrites::Write::kCheckOut, [this] { return CheckOutReply(); }, LookAtHolder(GetJobID(), true));
    if (!outcome.Made()) {
      LogRequest("Lock", "ERROR", outcome.Replied() || outcome.reply.Refused() ? PMString(outcome.reply.text) : outcome.words);
      RecordFailure(outcome);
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
    const QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
        QZWrites::Write::kCancelCheckOut, [this] { return CancelCheckoutReply(); }, LookAtHolder(GetJobID(), false));
    // The server's records where its reply came; read back, this record.
    if (outcome.Replied()) reply = PMString(outcome.reply.text);
    if (!outcome.Made()) {
      LogRequest("UnLock", "ERROR", outcome.reply.Refused() ? PMString(outcome.reply.text) : outcome.words);
      RecordFailure(outcome);
      reply = PMString();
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
