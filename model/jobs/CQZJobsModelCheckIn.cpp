// The jobs model's check-in, versions and WordsFlow updates.
#include "CQZJobsModel.h"
#include "QZServices.h"

using QZServices::Utils;

void CQZJobsModel::CheckIn(const K2Vector<PMString>&, int32, const PMString&) { qzmodel::NotBuiltIn(kClassName, "CheckIn"); }

bool16 CQZJobsModel::CheckIn(const CQZMCreateOrUpdateJobData&) { return qzmodel::NotBuiltIn(kClassName, "CheckIn", kFalse); }

void CQZJobsModel::SaveVersion(const K2Vector<PMString>&, int32, int16) { qzmodel::NotBuiltIn(kClassName, "SaveVersion"); }

PMString CQZJobsModel::RestoreToVersion(const PMString& jobID, const PMString& versionName) {
  ModelLogInfo(ClassName(), "RestoreToVersion", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  const PMString body = PMString("jobIdentifier=") + FileUtils::PMStringToURL(jobID) + "&versionName=" + FileUtils::PMStringToURL(versionName) +
                        "&filterLinks=false";
  const PMString reply(facade->CallServlet(utils->GetBaseURL(), "/home/rest/job/restoreToVersion.xml", body,
                                           IQZServerFacade::kMethodPost));
  if (!CQZMXmlUtils::IsSuccess(reply)) {
    ModelLogError(ClassName(), "RestoreToVersion", PMString("strResponse = ") + reply);
    return reply;
  }
  if (const CQZJobTO* job = LookUpJob(jobID, kTrue)) CJobFileManager::Delete(CQZJobTO(*job));
  const K2Vector<CQZJobTO> jobs = BuildJobTOArray(reply);
  const bool layout = std::any_of(jobs.begin(), jobs.end(), [](const CQZJobTO& job) {
    return CJobFileManager::IsInDesignFile(job.GetWorkFile());
  });
  if (layout) {
    utils->ListJobs();
    utils->Broadcast(kVersionRestoredMsg, PMString());
  } else {
    utils->UpdateAssignedJobs(jobs);
  }
  if (!jobs.empty()) ReloadPlacedJob(jobs[0]);
  return reply;
}

void CQZJobsModel::SetCanCloseOnCheckin(const K2Vector<PMString>&, int16) { qzmodel::NotBuiltIn(kClassName, "SetCanCloseOnCheckin"); }

K2Vector<CQZJobTO> CQZJobsModel::GetJobsToCheckIn(const K2Vector<PMString>&, int16) {
  return qzmodel::NotBuiltIn(kClassName, "GetJobsToCheckIn", K2Vector<CQZJobTO>());
}

void CQZJobsModel::CheckInForeground(const K2Vector<PMString>&, int32) { qzmodel::NotBuiltIn(kClassName, "CheckInForeground"); }

void CQZJobsModel::AddToArticleCheckInData(const PMString&) { qzmodel::NotBuiltIn(kClassName, "AddToArticleCheckInData"); }

int16 CQZJobsModel::CheckInJobForScriptCall(const PMString&, const PMString&, const PMString&, const PMString&, int16, int16,
                              const IDFile&, const PMString&, const PMString&) {
  return qzmodel::NotBuiltIn(kClassName, "CheckInJobForScriptCall", int16(0));
}

void CQZJobsModel::UpdateDesign(const PMString&) { qzmodel::NotBuiltIn(kClassName, "UpdateDesign"); }

void CQZJobsModel::SetUpdateDesignFlag(const PMString&, int16) { qzmodel::NotBuiltIn(kClassName, "SetUpdateDesignFlag"); }

bool16 CQZJobsModel::IsUpdateDesignFlagSet(const PMString&) { return qzmodel::NotBuiltIn(kClassName, "IsUpdateDesignFlagSet", kFalse); }
