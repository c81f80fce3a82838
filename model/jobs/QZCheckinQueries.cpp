/*
 * Asks the server about jobs by servlet call and turns the replies into job records. The two
 * single-job questions share one request and one reader of the reply, and differ in how they hand
 * back the result and in what happens on a refusal. The question about new assignments sends its
 * own request, checks for success and then has the workspace's jobs model read the list. Where the
 * utilities or the server facade cannot be had, no request goes out.
 */
#include "QZCheckinQueries.h"

#include <string>

#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZJobCreation.h"
#include "QZOwnJobChanges.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"

namespace QZCheckinQueries {

namespace {

const char kClassName[] = "7QZUtils";
const char kCanCheckInPath[] = "/home/rest/job/canCheckIn.xml";
const char kAssignedAfterPath[] = "/home/rest/job/fetchJobsAssignedAfter.xml";

// The jobs of a successful reply, read by the workspace jobs model.
K2Vector<CQZJobTO> JobsOf(const PMString& reply) {
  // Without a workspace jobs model the result is an empty list too, so a caller cannot tell that
  // case from a reply that lists no jobs.
  if (!CQZMXmlUtils::IsSuccess(reply)) return K2Vector<CQZJobTO>();
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  return model ? model->BuildJobTOArray(reply) : K2Vector<CQZJobTO>();
}

// The job a successful reply holds: a reply without one is no job, and
// logged.
bool JobOf(const char* method, const PMString& reply, CQZJobTO& job) {
  return qzjobs::JobOfReply(kClassName, method, reply, job);
}

// Gives back the raw reply for the caller to judge; `method` serves only to label the log lines.
// An empty text means a service was not available and nothing was sent.
PMString AskCanCheckIn(const char* method, const PMString& jobID) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  // The ID is URL-encoded: it cannot carry a parameter of its own.
  PMString query("jobIdentifier=");
  query.Append(FileUtils::PMStringToURL(jobID));
  // Appended after the ID has been encoded, so this ampersand remains a separator: for the ID 42
  // the query is jobIdentifier=42&filterLinks=false.
  query.Append("&filterLinks=false");
  const PMString base = utils->GetBaseURL();
  ModelLogDebug(kClassName, method, PMString(" - strBaseUrl :") + base);
  ModelLogDebug(kClassName, method, PMString(" - strServletpath :") + PMString(kCanCheckInPath));
  ModelLogDebug(kClassName, method, PMString(" - strParams :") + query);
  return PMString::Verbatim(facade->CallServlet(base, kCanCheckInPath, query, IQZServerFacade::kMethodPost));
}

}  // namespace

K2Vector<CQZJobTO*> GetLatestJobTOFromServer(const PMString& jobID) {
  CQZJobTO job;
  K2Vector<CQZJobTO*> latest;
  // The list holds one record at most. It is allocated only once a job has been read, so a failed
  // question leaves nothing to delete.
  if (JobOf("GetLatestJobTOFromServer", AskCanCheckIn("GetLatestJobTOFromServer", jobID), job))
    latest.push_back(new CQZJobTO(job));
  return latest;
}

CQZJobTO ValidateCanCheckin(const PMString& jobID) {
  CQZJobTO job;
  const PMString reply = AskCanCheckIn("ValidateCanCheckin", jobID);
  // The reply is kept in a variable because a refusal needs it a second time, for the error data
  // set up below.
  if (JobOf("ValidateCanCheckin", reply, job)) return job;
  // The server's reason for the refusal is what the user reads with it.
  if (InterfacePtr<IQZUtils> utils = QZServices::Utils())
    utils->CreateServerResponseData(reply, IID_IQZSERVERERRORRESPONSEDATA);
  // A new record is returned instead of `job`, so nothing the failed reading may have put there
  // reaches the caller.
  return CQZJobTO();
}

K2Vector<CQZJobTO> GetNewJobAssignments(int64 afterTimeMs) {
  ModelLogInfo(kClassName, "GetNewJobAssignments", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return K2Vector<CQZJobTO>();
  // The time goes out as plain decimal digits: 1700000000000 is sent as "1700000000000".
  const PMString reply = PMString::Verbatim(facade->CallServlet(
      utils->GetBaseURL(), kAssignedAfterPath,
      IQZServerFacade::ParameterMap{{"assignedAfter", std::to_string(afterTimeMs)}, {"filterLinks", "false"}},
      IQZServerFacade::kMethodPost));
  if (!CQZMXmlUtils::IsSuccess(reply)) {
    ModelLogError(kClassName, "GetNewJobAssignments", PMString("strResponse = ") + reply);
    return K2Vector<CQZJobTO>();
  }
  // The jobs pass through the own-changes filter last, so the result can be empty even when the
  // server listed some.
  return QZOwnJobChanges::WithoutOwnChanges(JobsOf(reply));
}

}  // namespace QZCheckinQueries
