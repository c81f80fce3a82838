// The jobs controller's lists, lookups, the current job, details, statuses, profiles and versions.
#include "CQZJobsController.h"

using qzjobscontroller::ResultRecords;
using QZServices::Utils;

// Answers questions about jobs by asking the IQZJobsModel on the controller's own boss or a server
// path, and remembers one current job between calls. ListJobs does nothing until a user is logged
// in. Where a model or a job is not found, the lookups give empty text, an empty list, null or "0"
// rather than an error. SetCurrentJob copies a record into fCurrentJob; GetNewLinkIDs and
// UpdateCurrentJobLinks then work on that copy, so the call order is set, update, clear. Server
// replies are turned into typed records by ResultRecords.
void CQZJobsController::ListJobs(int32 mode) {
  Log("ListJobs");
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils || !utils->IsLoggedIn()) return;
  if (InterfacePtr<IQZJobsModel> model = Model()) model->ListJobs(mode, kFalse);
}

// Goes to the workspace's model instead of this boss's own and passes kTrue, so that with no
// filter set the model still loads the user's jobs. ListJobs above passes kFalse, and a view
// without a filter then keeps its list.
void CQZJobsController::ListWorkSpaceJobs(int32 mode) {
  Log("ListWorkSpaceJobs");
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (model) model->ListJobs(mode, kTrue);
}

void CQZJobsController::ClearJobs() {
  Log("ClearJobs");
  if (InterfacePtr<IQZJobsModel> model = Model()) model->Clear();
}

void CQZJobsController::ClearSearch() {
  Log("ClearSearch");
  if (InterfacePtr<IQZJobsModel> model = Model()) model->ClearSearch();
}

void CQZJobsController::SetSearchString(const PMString& searchText) {
  Log("SetSearchString", PMString("strSearchString : ") + searchText);
  if (InterfacePtr<IQZJobsModel> model = Model()) model->SetSearchString(searchText);
}

K2Vector<PMString> CQZJobsController::GetChildrenJobIDs(const PMString& jobID) {
  Log("GetChildrenJobIDs");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->GetChildrenJobIDs(jobID) : K2Vector<PMString>();
}

// The caller owns the record it receives and must free it; GetCharacters and GetWords do so with a
// unique_ptr.
CQZJobTO* CQZJobsController::FindJob(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? IQZJobsModel::Known(model->FindJob(jobID)) : nullptr;
}

PMString CQZJobsController::GetJobAssignee(const PMString& jobID) {
  Log("GetJobAssignee");
  InterfacePtr<IQZJobsModel> model = Model();
  const PMString assignee = model ? model->GetJobAssignee(jobID) : PMString();
  Log("GetJobAssignee", PMString("strAssignee : ") + assignee);
  return assignee;
}

PMString CQZJobsController::GetJobName(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model = Model();
  const PMString name = model ? model->GetJobName(jobID) : PMString();
  Log("GetJobName", PMString("strJobName : ") + name);
  return name;
}

K2Vector<PMString> CQZJobsController::GetJobNames(const K2Vector<PMString>& jobIDs) {
  Log("GetJobNames");
  K2Vector<PMString> names;
  // An unknown ID adds an empty name, so names[i] belongs to jobIDs[i].
  for (const PMString& id : jobIDs) names.push_back(GetJobName(id));
  return names;
}

PMString CQZJobsController::GetMediaType(const PMString& jobID) {
  Log("GetMediaType");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->GetMediaType(jobID) : PMString();
}

K2Vector<PMString> CQZJobsController::BuildJobIDs(const K2Vector<CQZJobTO>& jobs) {
  Log("BuildJobIDs");
  K2Vector<PMString> ids;
  for (const CQZJobTO& job : jobs) ids.push_back(job.GetJobID());
  return ids;
}

PMString CQZJobsController::GetCharacters(const PMString& jobID) {
  std::unique_ptr<CQZJobTO> job(FindJob(jobID));
  return job ? job->GetCharacters() : PMString("0");
}

PMString CQZJobsController::GetWords(const PMString& jobID) {
  std::unique_ptr<CQZJobTO> job(FindJob(jobID));
  return job ? job->GetWords() : PMString("0");
}

// The first record with the ID is copied. When none matches, the earlier current job stays as it
// was.
void CQZJobsController::SetCurrentJob(const K2Vector<CQZJobTO>& jobs, const PMString& jobID) {
  for (const CQZJobTO& job : jobs) {
    if (job.GetJobID() != jobID) continue;
    fCurrentJob = job;
    return;
  }
}

// Only the ID is emptied. HasCurrentJob tests nothing else, so the other fields of the old record
// may remain.
void CQZJobsController::ClearCurrentJob() { fCurrentJob.SetJobID(PMString()); }

bool16 CQZJobsController::HasCurrentJob() { return fCurrentJob.GetJobID().IsEmpty() ? kFalse : kTrue; }

K2Vector<PMString> CQZJobsController::GetNewLinkIDs() { return QZHeldJobLinks::GetNewLinkIDs(fCurrentJob); }

void CQZJobsController::UpdateCurrentJobLinks(const PMString& jobID, const K2Vector<PMString>& linkIDs) {
  InterfacePtr<IQZUtils> utils(Utils());
  // The links are taken only for the job that is still current; a late answer for another job is
  // dropped.
  if (!utils || fCurrentJob.GetJobID().IsEmpty() || fCurrentJob.GetJobID() != jobID) return;
  std::unique_ptr<CQZJobTO> fresh(FindJob(jobID));
  if (!fresh) return;
  // The held record is used here, so ClearCurrentJob has to come after this step and not before.
  QZHeldJobLinks::TakeLinks(*fresh, linkIDs, fCurrentJob);
  utils->Broadcast(-1, K2Vector<CQZJobTO>{*fresh});
  ClearCurrentJob();
}

// Wraps the list form for one ID. The caller owns the returned copy, which is null when no details
// came back, and a broadcast sends the whole list even if it is empty.
CQZJobTO* CQZJobsController::GetJobDetails(const PMString& jobID, int16 broadcast) {
  Log("GetJobDetails");
  K2Vector<PMString> ids;
  ids.push_back(jobID);
  const K2Vector<CQZJobTO> jobs = GetJobDetails(ids);
  if (broadcast)
    if (InterfacePtr<IQZUtils> utils = Utils()) utils->Broadcast(-1, jobs);
  return jobs.empty() ? nullptr : new CQZJobTO(jobs[0]);
}

K2Vector<CQZJobTO> CQZJobsController::GetJobDetails(const K2Vector<PMString>& jobIDs) {
  return qzjobs::GetJobDetails(jobIDs, ClassName());
}

void CQZJobsController::UpdateJob(const PMString& jobXML) {
  Log("UpdateJob");
  std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(jobXML);
  // The node lives inside the document, so the document must stay alive until CQZJobTO has been
  // built from it.
  IIDXMLDOMNode* element = document ? CQZMXmlUtils::GetNodeByName("JobTO", document.get()) : nullptr;
  if (!element) return;
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(CQZJobTO(element));
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->Broadcast(-1, jobs);
}

// Only the first ID is sent. For "42" with the current status wanted, the query is
// "jobIdentifier=42&inclCurrent=true".
K2Vector<CQZTransitionTO> CQZJobsController::GetStatusList(const K2Vector<PMString>& jobIDs, int16 includeCurrent) {
  Log("GetStatusList");
  if (jobIDs.empty()) return K2Vector<CQZTransitionTO>();
  PMString query("jobIdentifier=");
  query.Append(FileUtils::PMStringToURL(jobIDs[0]));
  query.Append("&inclCurrent=");
  query.Append(includeCurrent ? "true" : "false");
  return ResultRecords<CQZTransitionTO>(Get("/home/rest/job/transitions.xml", query));
}

K2Vector<CQZTargetMediaTO> CQZJobsController::GetMediaTypeList() {
  Log("GetMediaTypeList");
  InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>(IID_IQZCONFIGURATIONDATA));
  return configuration ? configuration->GetTargetMediaList() : K2Vector<CQZTargetMediaTO>();
}

PMString CQZJobsController::GetProfiles(const PMString& jobID) {
  Log("GetProfiles");
  return Get("/home/rest/job/dnas.xml", PMString("jobIdentifier=") + FileUtils::PMStringToURL(jobID));
}

K2Vector<CQZReferenceTO> CQZJobsController::GetProfileList(const PMString& jobID) {
  Log("GetProfileList");
  return ResultRecords<CQZReferenceTO>(GetProfiles(jobID));
}

PMString CQZJobsController::FetchAllVersions(const PMString& jobID) {
  Log("FetchAllVersions");
  return Get("/home/rest/job/fetchAllVersions.xml", PMString("jobIdentifier=") + FileUtils::PMStringToURL(jobID) + "&filterLinks=false");
}

K2Vector<CQZVersionInfoTO> CQZJobsController::GetAllVersions(const PMString& jobID) {
  Log("GetAllVersions");
  return ResultRecords<CQZVersionInfoTO>(FetchAllVersions(jobID));
}

CREATE_PMINTERFACE(CQZJobsController, kQZMJobsControllerImpl)
