#include "QZJobProfiles.h"

#include "CQZMXmlUtils.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZServices.h"

namespace qzjobs {

// The IDs go out form-encoded: an ID holding "&" or "=" would otherwise cut
// the request into other parameters and change some other job or profile.
PMString SaveProfileDetails(const PMString& className, const PMString& jobID, const PMString& profileID) {
  ModelLogInfo(className, "SaveProfileDetails", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  const IQZServerFacade::ParameterMap parameters{{"jobIdentifier", jobID.GetUTF8String()},
                                                 {"dnaIdentifier", profileID.GetUTF8String()},
                                                 {"filterLinks", "false"}};
  return PMString(
      facade->CallServlet(utils->GetBaseURL(), "/home/rest/job/setDNA.xml", parameters, IQZServerFacade::kMethodPost));
}

PMString SetProfile(IQZJobsModel& model, const PMString& className, const PMString& jobID,
                    const PMString& profileID) {
  const PMString reply = SaveProfileDetails(className, jobID, profileID);
  if (!CQZMXmlUtils::IsSuccess(reply)) {
    // An empty message reads as success to the caller: a refusal without a
    // text (or no reply at all) still answers an error. The answer is what
    // the person reads, as it stands: the server's words, or ours from the
    // table, never a key (the dialog that shows it takes it as it is).
    PMString message = CQZMXmlUtils::GetMessage(reply);
    if (message.IsEmpty()) message = HostStrings::Translate("0x1a4f00kCommunicatingErrorKey");
    message.SetTranslatable(kFalse);
    return message;
  }
  const K2Vector<CQZJobTO> jobs = model.BuildJobTOArray(reply);
  if (!jobs.empty()) model.UpdateJobs(K2Vector<CQZJobTO>{jobs[0]});
  if (InterfacePtr<IQZUtils> utils = QZServices::Utils())
    utils->Broadcast(kQZMJobProfileSetMsg, jobs);
  return PMString();
}

}  // namespace qzjobs
