// The jobs model's change polling: which of the jobs placed in a document
// changed on the server since the client's copies were taken, which of
// them need their placed items updated, and the per-job questions of the
// placed-item update.
#include <memory>

#include "CQZJobsModel.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZTextHelpers.h"

using QZServices::Utils;

namespace {

constexpr const char* kFetchJobsIfModifiedPath = "/home/rest/job/fetchJobsIfModified.xml";

}  // namespace

std::vector<InterfacePtr<IQZJobsModel>> CQZJobsModel::PollingModels() {
  std::vector<InterfacePtr<IQZJobsModel>> models;
  InterfacePtr<IQZJobsModel> workspaceModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  InterfacePtr<IQZUtils> utils(Utils());
  if (ui && utils) {
    for (int32 panelID : ui->GetPanelIDs()) {
      InterfacePtr<IQZJobsModel> panelModel(utils->GetJobsModel(panelID));
      if (!panelModel || panelModel.get() == workspaceModel.get()) continue;
      bool seen = false;
      for (const auto& model : models) seen = seen || model.get() == panelModel.get();
      if (!seen) models.push_back(std::move(panelModel));
    }
  }
  if (workspaceModel) models.insert(models.begin(), std::move(workspaceModel));
  return models;
}

// The same candidates as the newest-copy lookup (the models' lists, then
// this model's extra list), but the oldest one wins: the server is asked
// for anything newer than what any view of the client still shows. The
// models' own records are read in place: a poll of a layout with hundreds
// of placed jobs must not copy every record of every panel.
const CQZJobTO* CQZJobsModel::GetEarliestJobCopy(const PMString& jobID,
                                                 const std::vector<InterfacePtr<IQZJobsModel>>& models,
                                                 std::unique_ptr<CQZJobTO>& held) {
  const CQZJobTO* kept = nullptr;
  uint64 keptDate = 0;
  std::vector<std::unique_ptr<CQZJobTO>> copies;
  auto consider = [&](const CQZJobTO* candidate) {
    if (!candidate) return;
    const uint64 date = qz::ConvertStringToUInt64(candidate->GetUTCModifiedDateString());
    if (kept && date >= keptDate) return;
    kept = candidate;
    keptDate = date;
  };
  for (const auto& model : models) {
    if (auto* own = dynamic_cast<CQZJobsModel*>(model.get())) {
      consider(own->ReadInIndex(jobID));
    } else {
      // A model of another kind answers through its interface, with a copy.
      copies.emplace_back(model->FindJobInList(jobID));
      consider(copies.back().get());
    }
  }
  if (!jobID.IsEmpty()) consider(ReadInExtraIndex(jobID));
  for (auto& copy : copies)
    if (copy.get() == kept) held = std::move(copy);
  return kept;
}

PMString CQZJobsModel::BuildJobTimeList(const K2Vector<PMString>& jobIDs) {
  InterfacePtr<IQZUtils> utils(Utils());
  const std::vector<InterfacePtr<IQZJobsModel>> models = PollingModels();
  // A story component changes with its article: the article is asked for
  // too. Only IDs the caller gave are examined; a job whose copy is no story
  // is passed over before its parents are looked up.
  K2Vector<PMString> ids(jobIDs);
  const size_t listed = ids.size();
  for (size_t i = 0; i < listed; ++i) {
    std::unique_ptr<CQZJobTO> held;
    const CQZJobTO* copy = GetEarliestJobCopy(ids[i], models, held);
    if (copy && !CJobFileManager::IsInCopyFile(copy->GetWorkFile())) continue;
    if (!IsArticleComponentICMLJob(ids[i])) continue;
    const PMString parentID = GetParentJobID(ids[i]);
    if (utils && !parentID.IsEmpty() && !utils->IsStringInList(ids, parentID)) ids.push_back(parentID);
  }
  // Each date is read as soon as its copy is found: a copy may sit in a
  // list that a later lookup changes.
  std::string list;
  for (const PMString& id : ids) {
    std::unique_ptr<CQZJobTO> held;
    const CQZJobTO* copy = GetEarliestJobCopy(id, models, held);
    if (!copy) continue;
    if (!list.empty()) list += ',';
    list += id.GetUTF8String();
    list += ':';
    list += copy->GetUTCModifiedDateString().GetUTF8String();
  }
  return PMString(list.c_str());
}

std::string CQZJobsModel::RequestModifiedJobs(const K2Vector<PMString>& jobIDs) {
  const PMString timeList = BuildJobTimeList(jobIDs);
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (timeList.IsEmpty() || !utils || !facade) return std::string();
  // IDs and dates go encoded as one value: an ID holding "&" or "=" must not
  // end the list or start a parameter of its own.
  PMString query("jobTimeList=");
  query.Append(FileUtils::PMStringToURL(timeList));
  query.Append("&filterLinks=false");
  return facade->CallServlet(utils->GetBaseURL(), kFetchJobsIfModifiedPath, query, IQZServerFacade::kMethodPost);
}

std::string CQZJobsModel::FetchModifiedJobsOfJob(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  if (!job) return std::string();
  K2Vector<PMString> ids = job->GetPlacedJobsList();
  if (CJobFileManager::GetApplicationName().Contains("incopy")) ids.push_back(jobID);
  return RequestModifiedJobs(ids);
}

K2Vector<CQZJobTO> CQZJobsModel::FetchModfiedJobs(const PMString& jobID) {
  ModelLogInfo(ClassName(), "FetchModfiedJobs", PMString());
  const PMString reply(FetchModifiedJobsOfJob(jobID));
  return CQZMXmlUtils::IsSuccess(reply) ? BuildJobTOArray(reply) : K2Vector<CQZJobTO>();
}

K2Vector<CQZJobTO> CQZJobsModel::RemoveUpToDateJobs(K2Vector<CQZJobTO>& jobs) {
  K2Vector<CQZJobTO> upToDate;
  InterfacePtr<IQZUtils> utils(Utils());
  for (size_t i = jobs.size(); i-- > 0;) {
    const CQZJobTO* copy = ReadJob(jobs[i].GetJobID(), kTrue);
    if (!copy) continue;
    if (jobs[i].GetRevisionNumber() > copy->GetRevisionNumber() && utils &&
        utils->IsStatusAccessible(copy->GetStatusTORefID()))
      continue;
    upToDate.push_back(jobs[i]);
    jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return upToDate;
}

K2Vector<PMString> CQZJobsModel::UpdatePlacedItemsForActiveQuzaraDoc(const PMString& jobID) {
  ModelLogInfo(ClassName(), "UpdatePlacedItemsForActiveQuzaraDoc", PMString());
  K2Vector<CQZJobTO> modified = FetchModfiedJobs(jobID);
  if (modified.empty()) return K2Vector<PMString>();
  K2Vector<CQZJobTO> upToDate = RemoveUpToDateJobs(modified);
  InterfacePtr<IQZUtils> utils(Utils());
  // Every model takes the server's records, also of the jobs that need no
  // update of their placed items.
  if (utils) utils->Broadcast(kQZMJobsModifiedMsg, K2Vector<CQZJobTO>(modified));
  DownloadAndUpdateLinks(jobID, modified);
  const K2Vector<PMString> names = BuildJobNames(K2Vector<CQZJobTO>(modified));
  if (!upToDate.empty()) {
    if (utils) utils->Broadcast(kQZMJobsUpdatedMsg, K2Vector<CQZJobTO>(upToDate));
    for (CQZJobTO& job : upToDate) job.UpdatePlacedICMLState();
  }
  return names;
}

// A job neither this model nor the server knows is left out: it has no
// placed items that could be updated.
bool16 CQZJobsModel::CanUpdateJobs(const K2Vector<PMString>& jobIDs) {
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = ReadJob(id, kTrue);
    if (job && !job->CanUpdatePlacedJob()) return kFalse;
  }
  return kTrue;
}

K2Vector<PMString> CQZJobsModel::GetDocJobsToUpdate(const K2Vector<PMString>& jobIDs) {
  ModelLogInfo(ClassName(), "GetDocJobsToUpdate", PMString());
  K2Vector<PMString> docJobs;
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = ReadJob(id, kTrue);
    if (!job) continue;
    for (const PMString& docJobID : job->GetLinkedDocJobs())
      if (!docJobID.IsEmpty()) docJobs.push_back(docJobID);
  }
  return docJobs;
}

// A placed job the server changed needs a download only when its local file
// is out of date; a text job is brought up to date by its own layout.
K2Vector<PMString> CQZJobsModel::GetPlacedJobsToUpdate(const K2Vector<PMString>& jobIDs) {
  K2Vector<PMString> toUpdate;
  const PMString reply(RequestModifiedJobs(jobIDs));
  if (!CQZMXmlUtils::IsSuccess(reply)) return toUpdate;
  const K2Vector<CQZJobTO> changed = BuildJobTOArray(reply);
  K2Vector<CQZJobTO> kept;
  for (const PMString& id : jobIDs) {
    if (id.IsEmpty()) continue;
    std::unique_ptr<CQZJobTO> job;
    for (const CQZJobTO& candidate : changed)
      if (candidate.GetJobID() == id) {
        job = std::make_unique<CQZJobTO>(candidate);
        break;
      }
    if (!job) job.reset(IQZJobsModel::Known(FindJob(id)));
    if (!job || job->GetJobID().IsEmpty()) continue;
    if (job->IsTextJob() || !job->CanDownload(job->GetLocalFile())) continue;
    kept.push_back(*job);
    toUpdate.push_back(job->GetTrueJobID());
  }
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->Broadcast(kQZMJobsUpdatedMsg, kept);
  return toUpdate;
}

// What the model holds, not fetched: a record fetched now would be the
// server's and hide that the model lacked the job.
K2Vector<PMString> CQZJobsModel::GetModifiedJobIDs(const K2Vector<CQZJobTO>& jobs) {
  K2Vector<PMString> ids;
  for (const CQZJobTO& given : jobs) {
    const CQZJobTO* copy = ReadJob(given.GetJobID(), kFalse);
    if (!copy || copy->GetUTCModifiedDateString() != given.GetUTCModifiedDateString()) ids.push_back(given.GetJobID());
  }
  return ids;
}
