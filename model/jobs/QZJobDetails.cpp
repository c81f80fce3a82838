#include "QZJobDetails.h"

#include <atomic>
#include <exception>
#include <string>

#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IQZServerFacade.h"
#include "IQZServerResponseData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZJobListReply.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUnknownJobs.h"
#include "QZWorkspaceData.h"
#include "QuzaraException.h"

namespace qzjobs {

namespace {
std::atomic<uint64> gFailedBatches{0};
}  // namespace

uint64 FailedJobDetailBatches() { return gFailedBatches.load(); }

namespace {
// A successful reply that leaves out a job asked for says the server has no
// such job. An ID that was never sent (not a number) is no such answer.
void RememberUnanswered(const K2Vector<PMString>& asked, int32 batch, const K2Vector<CQZJobTO>& jobs, size_t from) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  const int32 count = static_cast<int32>(asked.size());
  for (int32 i = batch * kJobDetailsBatchSize; i < count && i < (batch + 1) * kJobDetailsBatchSize; ++i) {
    CQZJobTO probe;
    probe.SetJobID(asked[static_cast<size_t>(i)]);
    if (!utils->IsNumeric(probe.GetTrueJobID())) continue;
    const PMString id = probe.GetTrueJobID();
    bool answered = false;
    for (size_t j = from; j < jobs.size() && !answered; ++j) answered = jobs[j].GetTrueJobID() == id;
    if (!answered) QZUnknownJobs::Remember(id);
  }
}
}  // namespace

PMString GetJobIDsInBatch(const K2Vector<PMString>& jobIDs, int32 batch, const PMString& className) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  PMString joined;
  const int32 count = static_cast<int32>(jobIDs.size());
  for (int32 i = batch * kJobDetailsBatchSize; i < count && i < (batch + 1) * kJobDetailsBatchSize; ++i) {
    PMString id = jobIDs[static_cast<size_t>(i)];
    const int32 at = id.IndexOfString("@");
    if (at >= 0) id = id.Substring(0, at);
    if (utils && !utils->IsNumeric(id)) {
      PMString message("JobID is not Numeric!, JobID is ");
      message.Append(jobIDs[static_cast<size_t>(i)]);
      ModelLogError(className, "GetJobIDsInBatch", message);
      continue;
    }
    if (!joined.IsEmpty()) joined.Append(",");
    joined.Append(FileUtils::PMStringToURL(id));
  }
  return joined;
}

K2Vector<CQZJobTO> GetJobDetails(const K2Vector<PMString>& jobIDs, const PMString& className) {
  ModelLogInfo(className, "GetJobDetails", PMString());
  K2Vector<CQZJobTO> jobs;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return jobs;
  const PMString baseURL = utils->GetBaseURL();
  // A job the server has just said it does not have is not asked about again
  // in the same step.
  K2Vector<PMString> asked;
  for (const PMString& id : jobIDs)
    if (!QZUnknownJobs::IsUnknown(id)) asked.push_back(id);
  const int32 count = static_cast<int32>(asked.size());
  for (int32 batch = 0; batch * kJobDetailsBatchSize < count; ++batch) {
    try {
      PMString query("jobIdentifier=");
      query.Append(GetJobIDsInBatch(asked, batch, className));
      query.Append("&filterLinks=false");
      const std::string reply = facade->CallServlet(baseURL, "/home/rest/job/details.xml", query, IQZServerFacade::kMethodGet);
      if (!CQZMXmlUtils::IsSuccess(PMString(reply))) {
        ++gFailedBatches;
        ModelLogError(className, "GetJobDetails", PMString(reply));
        // The server's reason stays with its last refusal, for whoever has
        // to tell why the jobs did not come. A refusal in JSON is read as
        // JSON: read as XML its message would be lost.
        InterfacePtr<IQZServerResponseData> record(
            QueryWorkspaceData<IQZServerResponseData>(IID_IQZSERVERERRORRESPONSEDATA));
        if (record && !reply.empty() && reply.front() == '{')
          record->SetJSONResponse(PMString::Verbatim(reply));
        else
          utils->CreateServerResponseData(PMString::Verbatim(reply), IID_IQZSERVERERRORRESPONSEDATA);
        continue;
      }
      const size_t before = jobs.size();
      for (CQZJobTO& job : JobsOfListReply(reply, ListShape::kFlat).jobs) jobs.push_back(std::move(job));
      RememberUnanswered(asked, batch, jobs, before);
    } catch (const QuzaraException& failure) {
      // Passed on as it came: a request that never reached the server stays
      // told as such to whoever would read the server back.
      ++gFailedBatches;
      ModelLogError(className, "GetJobDetails", PMString(failure.what()));
      throw;
    } catch (const std::exception& failure) {
      ++gFailedBatches;
      ModelLogError(className, "GetJobDetails", PMString(failure.what()));
      throw QuzaraException(failure.what());
    } catch (...) {
      ++gFailedBatches;
      ModelLogError(className, "GetJobDetails", "Caught exception!");
    }
  }
  return jobs;
}

}  // namespace qzjobs
