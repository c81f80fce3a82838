#include "QZJobProfiles.h"

#include "CQZMXmlUtils.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZWriteLooks.h"
#include "QZWriteRoad.h"

namespace qzjobs {

namespace {

// The profile change on the road of the writes: a reply lost after the
// server changed the profile is read back from the job's record.
QZWriteRoad::Outcome SendProfile(const PMString& jobID, const PMString& profileID, K2Vector<CQZJobTO>* readBack) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  // The IDs go out form-encoded: an ID holding "&" or "=" would otherwise
  // cut the request into other parameters and change some other job or
  // profile.
  const IQZServerFacade::ParameterMap parameters{{"jobIdentifier", jobID.GetUTF8String()},
                                                 {"dnaIdentifier", profileID.GetUTF8String()},
                                                 {"filterLinks", "false"}};
  const PMString base = utils ? utils->GetBaseURL() : PMString();
  return QZWriteRoad::Take(
      QZWrites::Write::kProfile,
      [&] {
        return facade->ServletReply(base, "/home/rest/job/setDNA.xml", parameters, IQZServerFacade::kMethodPost);
      },
      LookAtJobs(K2Vector<PMString>{jobID}, [profileID](const CQZJobTO& job) { return job.GetDNARefID() == profileID; },
                 readBack));
}

}  // namespace

PMString SaveProfileDetails(const PMString& className, const PMString& jobID, const PMString& profileID) {
  ModelLogInfo(className, "SaveProfileDetails", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  K2Vector<CQZJobTO> readBack;
  QZWriteRoad::Outcome outcome = SendProfile(jobID, profileID, &readBack);
  return PMString(std::move(outcome.reply).Answer());
}

PMString SetProfile(IQZJobsModel& model, const PMString& className, const PMString& jobID,
                    const PMString& profileID) {
  ModelLogInfo(className, "SetProfile", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return HostStrings::Translate("0x1a4f00kCommunicatingErrorKey");
  K2Vector<CQZJobTO> readBack;
  const QZWriteRoad::Outcome outcome = SendProfile(jobID, profileID, &readBack);
  // The answer is what the person reads, as it stands: the server's words,
  // or the road's, never a key (the dialog that shows it takes it as it
  // is); empty when the profile was changed.
  if (!outcome.Made()) {
    // A failure its callers heard thrown (a refusal at an error status, a
    // reply lost) still is, now in the road's words: the script's call
    // tells the refusal by its code, a lost reply by the transport's.
    if (outcome.reply.thrown) QZWriteRoad::ThrowFailure(outcome);
    return outcome.words;
  }
  K2Vector<CQZJobTO> jobs = outcome.Replied() ? model.BuildJobTOArray(PMString(outcome.reply.text)) : readBack;
  if (!jobs.empty()) model.UpdateJobs(K2Vector<CQZJobTO>{jobs[0]});
  utils->Broadcast(kQZMJobProfileSetMsg, jobs);
  return PMString();
}

}  // namespace qzjobs
