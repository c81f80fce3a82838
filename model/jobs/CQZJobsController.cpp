// The jobs controller: the UI's operations on jobs, handed to the jobs model
// of its own boss or sent to the server itself.
#include <memory>
#include <typeinfo>

#include "CPMUnknown.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "IIDXMLDOMNode.h"
#include "IQZConfigurationData.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZJobDetails.h"
#include "QZRecordXml.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace {

InterfacePtr<IQZUtils> Utils() { return UtilsBoss::Query<IQZUtils>(IID_IQZUTILS); }

// The records of the child elements of a successful reply's "resultList".
template <class Record>
K2Vector<Record> ResultRecords(const PMString& reply) {
  K2Vector<Record> records;
  if (!CQZMXmlUtils::IsSuccess(reply)) return records;
  std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(reply);
  IIDXMLDOMNode* resultList = document ? CQZMXmlUtils::GetNodeByName("resultList", document.get()) : nullptr;
  if (resultList)
    qz::ForEachChildElement(resultList, [&records](IIDXMLDOMNode* child) { records.push_back(Record(child)); });
  return records;
}

// Values go into queries URL-encoded, so an ID cannot carry a parameter of
// its own.
PMString Encoded(const PMString& value) { return FileUtils::PMStringToURL(value); }

}  // namespace

class CQZJobsController : public CPMUnknown<IQZJobsController> {
 public:
  explicit CQZJobsController(IPMUnknown* boss) : CPMUnknown<IQZJobsController>(boss) {}

  void ListJobs(int32 mode) override {
    Log("ListJobs");
    InterfacePtr<IQZUtils> utils(Utils());
    if (!utils || !utils->IsLoggedIn()) return;
    if (InterfacePtr<IQZJobsModel> model = Model()) model->ListJobs(mode, kFalse);
  }

  void ListWorkSpaceJobs(int32 mode) override {
    Log("ListWorkSpaceJobs");
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    if (model) model->ListJobs(mode, kTrue);
  }

  void ClearJobs() override {
    Log("ClearJobs");
    if (InterfacePtr<IQZJobsModel> model = Model()) model->Clear();
  }

  void ClearSearch() override {
    Log("ClearSearch");
    if (InterfacePtr<IQZJobsModel> model = Model()) model->ClearSearch();
  }

  void SetSearchString(const PMString& searchText) override {
    Log("SetSearchString", PMString("strSearchString : ") + searchText);
    if (InterfacePtr<IQZJobsModel> model = Model()) model->SetSearchString(searchText);
  }

  K2Vector<PMString> GetChildrenJobIDs(const PMString& jobID) override {
    Log("GetChildrenJobIDs");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->GetChildrenJobIDs(jobID) : K2Vector<PMString>();
  }

  CQZJobTO* FindJob(const PMString& jobID) override {
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->FindJob(jobID) : nullptr;
  }

  PMString GetJobAssignee(const PMString& jobID) override {
    Log("GetJobAssignee");
    InterfacePtr<IQZJobsModel> model = Model();
    const PMString assignee = model ? model->GetJobAssignee(jobID) : PMString();
    Log("GetJobAssignee", PMString("strAssignee : ") + assignee);
    return assignee;
  }

  PMString GetJobName(const PMString& jobID) override {
    InterfacePtr<IQZJobsModel> model = Model();
    const PMString name = model ? model->GetJobName(jobID) : PMString();
    Log("GetJobName", PMString("strJobName : ") + name);
    return name;
  }

  K2Vector<PMString> GetJobNames(const K2Vector<PMString>& jobIDs) override {
    Log("GetJobNames");
    K2Vector<PMString> names;
    for (const PMString& id : jobIDs) names.push_back(GetJobName(id));
    return names;
  }

  PMString GetMediaType(const PMString& jobID) override {
    Log("GetMediaType");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->GetMediaType(jobID) : PMString();
  }

  K2Vector<PMString> BuildJobIDs(const K2Vector<CQZJobTO>& jobs) override {
    Log("BuildJobIDs");
    K2Vector<PMString> ids;
    for (const CQZJobTO& job : jobs) ids.push_back(job.GetJobID());
    return ids;
  }

  PMString GetCharacters(const PMString& jobID) override {
    std::unique_ptr<CQZJobTO> job(FindJob(jobID));
    return job ? job->GetCharacters() : PMString("0");
  }

  PMString GetWords(const PMString& jobID) override {
    std::unique_ptr<CQZJobTO> job(FindJob(jobID));
    return job ? job->GetWords() : PMString("0");
  }

  void SetCurrentJob(const K2Vector<CQZJobTO>& jobs, const PMString& jobID) override {
    for (const CQZJobTO& job : jobs) {
      if (job.GetJobID() != jobID) continue;
      fCurrentJob = job;
      return;
    }
  }

  void ClearCurrentJob() override { fCurrentJob.SetJobID(PMString()); }
  bool16 HasCurrentJob() override { return fCurrentJob.GetJobID().IsEmpty() ? kFalse : kTrue; }

  CQZJobTO* GetJobDetails(const PMString& jobID, int16 broadcast) override {
    Log("GetJobDetails");
    K2Vector<PMString> ids;
    ids.push_back(jobID);
    const K2Vector<CQZJobTO> jobs = GetJobDetails(ids);
    if (broadcast)
      if (InterfacePtr<IQZUtils> utils = Utils()) utils->Broadcast(-1, jobs);
    return jobs.empty() ? nullptr : new CQZJobTO(jobs[0]);
  }

  K2Vector<CQZJobTO> GetJobDetails(const K2Vector<PMString>& jobIDs) override {
    return qzjobs::GetJobDetails(jobIDs, ClassName());
  }

  void UpdateJob(const PMString& jobXML) override {
    Log("UpdateJob");
    std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(jobXML);
    IIDXMLDOMNode* element = document ? CQZMXmlUtils::GetNodeByName("JobTO", document.get()) : nullptr;
    if (!element) return;
    K2Vector<CQZJobTO> jobs;
    jobs.push_back(CQZJobTO(element));
    if (InterfacePtr<IQZUtils> utils = Utils()) utils->Broadcast(-1, jobs);
  }

  // An empty list has no first job to ask about: nothing is sent.
  K2Vector<CQZTransitionTO> GetStatusList(const K2Vector<PMString>& jobIDs, int16 includeCurrent) override {
    Log("GetStatusList");
    if (jobIDs.empty()) return K2Vector<CQZTransitionTO>();
    PMString query("jobIdentifier=");
    query.Append(Encoded(jobIDs[0]));
    query.Append("&inclCurrent=");
    query.Append(includeCurrent ? "true" : "false");
    return ResultRecords<CQZTransitionTO>(Get("/home/rest/job/transitions.xml", query));
  }

  K2Vector<CQZTargetMediaTO> GetMediaTypeList() override {
    Log("GetMediaTypeList");
    InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>(IID_IQZCONFIGURATIONDATA));
    return configuration ? configuration->GetTargetMediaList() : K2Vector<CQZTargetMediaTO>();
  }

  PMString GetProfiles(const PMString& jobID) override {
    Log("GetProfiles");
    return Get("/home/rest/job/dnas.xml", PMString("jobIdentifier=") + Encoded(jobID));
  }

  K2Vector<CQZReferenceTO> GetProfileList(const PMString& jobID) override {
    Log("GetProfileList");
    return ResultRecords<CQZReferenceTO>(GetProfiles(jobID));
  }

  PMString FetchAllVersions(const PMString& jobID) override {
    Log("FetchAllVersions");
    return Get("/home/rest/job/fetchAllVersions.xml", PMString("jobIdentifier=") + Encoded(jobID) + "&filterLinks=false");
  }

  K2Vector<CQZVersionInfoTO> GetAllVersions(const PMString& jobID) override {
    Log("GetAllVersions");
    return ResultRecords<CQZVersionInfoTO>(FetchAllVersions(jobID));
  }

  PMString RestoreToVersion(const PMString& jobID, const PMString& versionName) override {
    Log("RestoreToVersion");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->RestoreToVersion(jobID, versionName) : PMString();
  }

  PMString RevertToPrevious(const PMString& jobID) override {
    Log("RevertToPrevious");
    const K2Vector<CQZVersionInfoTO> versions = GetAllVersions(jobID);
    if (versions.size() < 2) return PMString();
    return RestoreToVersion(jobID, versions[1].GetVersionName());
  }

  void CheckIn(const K2Vector<PMString>& jobIDs) override {
    Log("CheckIn");
    if (InterfacePtr<IQZJobsModel> model = Model()) model->CheckIn(jobIDs, -1, PMString());
  }

  bool16 CheckIn(const CQZMCreateOrUpdateJobData& data) override {
    Log("CheckIn");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->CheckIn(CQZMCreateOrUpdateJobData(data)) : kFalse;
  }

  bool16 SaveJobDetails(const CQZMCreateOrUpdateJobData& data, int32 option) override {
    Log("SaveJobDetails");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->SaveJobDetails(data, option) : kFalse;
  }

 private:
  PMString ClassName() const { return PMString(typeid(*this).name()); }
  void Log(const char* method, const PMString& message = PMString()) const {
    ModelLogInfo(ClassName(), method, message);
  }

  // The model of this boss only: a panel's controller never falls back on
  // another model.
  InterfacePtr<IQZJobsModel> Model() const { return InterfacePtr<IQZJobsModel>(this, IID_IQZJOBSMODEL); }

  static PMString Get(const char* path, const PMString& query) {
    InterfacePtr<IQZUtils> utils(Utils());
    InterfacePtr<IQZServerFacade> facade(UtilsBoss::Query<IQZServerFacade>(IID_IQZSERVERFACADE));
    if (!utils || !facade) return PMString();
    return PMString(facade->CallServlet(utils->GetBaseURL(), path, query, IQZServerFacade::kMethodGet));
  }

  CQZJobTO fCurrentJob;
};

CREATE_PMINTERFACE(CQZJobsController, kQZMJobsControllerImpl)
