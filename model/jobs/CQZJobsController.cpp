// The jobs controller: the UI's operations on jobs, handed to the jobs model
// of its own boss or sent to the server itself.
#include <algorithm>
#include <memory>
#include <typeinfo>

#include "CPMUnknown.h"
#include "CQZMCreateOrUpdateJobData.h"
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
#include "QZHeldJobLinks.h"
#include "QZJobDetails.h"
#include "QZRecordXml.h"
#include "QZWorkspaceData.h"
#include "QZMID.h"
#include "UtilsBoss.h"

namespace {

// The pointer can be empty, so each caller tests it before use.
InterfacePtr<IQZUtils> Utils() { return UtilsBoss::Query<IQZUtils>(IID_IQZUTILS); }

// The records of the child elements of a successful reply's "resultList".
template <class Record>
K2Vector<Record> ResultRecords(const PMString& reply) {
  K2Vector<Record> records;
  // A refused reply, one that does not parse and one without a "resultList" all end in the same
  // empty list. A caller who must tell a refusal from an empty result needs the raw reply.
  if (!CQZMXmlUtils::IsSuccess(reply)) return records;
  std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(reply);
  IIDXMLDOMNode* resultList = document ? CQZMXmlUtils::GetNodeByName("resultList", document.get()) : nullptr;
  // The nodes are reached through `document`, which therefore has to stay alive until the last
  // record is built.
  if (resultList)
    qz::ForEachChildElement(resultList, [&records](IIDXMLDOMNode* child) { records.push_back(Record(child)); });
  return records;
}

}  // namespace

// Most operations ask Model() for the jobs model at each call and fall back on a neutral answer
// (0, kFalse, nullptr, an empty text or list) when the boss has none. Operations that talk to the
// server themselves build a query, a body or a parameter map, send it through the server facade
// and get the reply as XML text, which CQZMXmlUtils and the model's BuildJobTOArray take apart.
// Changes are then announced through IQZUtils::Broadcast. The one piece of state kept between
// calls is fCurrentJob.
class CQZJobsController : public CPMUnknown<IQZJobsController> {
 public:
  explicit CQZJobsController(IPMUnknown* boss) : CPMUnknown<IQZJobsController>(boss) {}

  void ListJobs(int32 mode) override {
    Log("ListJobs");
    // The login test comes first: without a session the model is not asked and its list stays as
    // it is.
    InterfacePtr<IQZUtils> utils(Utils());
    if (!utils || !utils->IsLoggedIn()) return;
    if (InterfacePtr<IQZJobsModel> model = Model()) model->ListJobs(mode, kFalse);
  }

  // Works on the model of the workspace, not on the one of this boss, and makes no login test of
  // its own. MoveJobs and MoveToRoot use it to refresh the list after their moves.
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

  // The caller owns the job returned and must delete it; the methods of this class put it into a
  // unique_ptr at once. nullptr also stands for a boss without a model.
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

  // Gives one name per ID in the same order, so the two lists match by index. Without a model the
  // names are empty texts, but the length still fits.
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

  // Answers the text "0", not an empty one, when the job is not found, so that a caller can show
  // it as a count. GetWords keeps the same rule.
  PMString GetCharacters(const PMString& jobID) override {
    std::unique_ptr<CQZJobTO> job(FindJob(jobID));
    return job ? job->GetCharacters() : PMString("0");
  }

  PMString GetWords(const PMString& jobID) override {
    std::unique_ptr<CQZJobTO> job(FindJob(jobID));
    return job ? job->GetWords() : PMString("0");
  }

  // Keeps a copy of the first job in the list with that ID. When no job matches, the job held
  // before stays the current one; ClearCurrentJob is the way to drop it.
  void SetCurrentJob(const K2Vector<CQZJobTO>& jobs, const PMString& jobID) override {
    for (const CQZJobTO& job : jobs) {
      if (job.GetJobID() != jobID) continue;
      fCurrentJob = job;
      return;
    }
  }

  // Only the ID is emptied, because an empty ID is what marks "no current job" for HasCurrentJob
  // and UpdateCurrentJobLinks. The other fields keep their old values until SetCurrentJob replaces
  // the whole copy.
  void ClearCurrentJob() override { fCurrentJob.SetJobID(PMString()); }
  bool16 HasCurrentJob() override { return fCurrentJob.GetJobID().IsEmpty() ? kFalse : kTrue; }
  K2Vector<PMString> GetNewLinkIDs() override { return QZHeldJobLinks::GetNewLinkIDs(fCurrentJob); }
  void UpdateCurrentJobLinks(const PMString& jobID, const K2Vector<PMString>& linkIDs) override {
    InterfacePtr<IQZUtils> utils(Utils());
    // Acts only for the job that is held at this moment. The test for an empty ID is needed on its
    // own, as an empty `jobID` would otherwise equal the ID of a cleared job.
    if (!utils || fCurrentJob.GetJobID().IsEmpty() || fCurrentJob.GetJobID() != jobID) return;
    // The held copy may be older than the model's job, so the model is asked again. If the job is
    // gone from it, the held job stays current and nothing is broadcast.
    std::unique_ptr<CQZJobTO> fresh(FindJob(jobID));
    if (!fresh) return;
    // TakeLinks works with the held job, so it has to run before ClearCurrentJob; the job held is
    // given up only after the broadcast.
    QZHeldJobLinks::TakeLinks(*fresh, linkIDs, fCurrentJob);
    utils->Broadcast(-1, K2Vector<CQZJobTO>{*fresh});
    ClearCurrentJob();
  }

  // Wraps the one ID in a list for the overload below. The job returned is a new copy that the
  // caller owns, or nullptr when no details came back. With `broadcast` set, the list is sent out
  // even when it is empty.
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

  // Only tells listeners about the job described by the XML; the model is not called here. XML
  // that does not parse or has no "JobTO" element is dropped without a broadcast.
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
    // Only the first ID of the list is asked about. For the IDs 7 and 9 with `includeCurrent` set,
    // the query is "jobIdentifier=7&inclCurrent=true".
    PMString query("jobIdentifier=");
    query.Append(FileUtils::PMStringToURL(jobIDs[0]));
    query.Append("&inclCurrent=");
    query.Append(includeCurrent ? "true" : "false");
    return ResultRecords<CQZTransitionTO>(Get("/home/rest/job/transitions.xml", query));
  }

  K2Vector<CQZTargetMediaTO> GetMediaTypeList() override {
    Log("GetMediaTypeList");
    // The list comes from the configuration kept on the workspace, so this call sends no request;
    // without configuration data it is empty.
    InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>(IID_IQZCONFIGURATIONDATA));
    return configuration ? configuration->GetTargetMediaList() : K2Vector<CQZTargetMediaTO>();
  }

  PMString GetProfiles(const PMString& jobID) override {
    Log("GetProfiles");
    return Get("/home/rest/job/dnas.xml", PMString("jobIdentifier=") + FileUtils::PMStringToURL(jobID));
  }

  // Sends the same request as GetProfiles and parses the reply. A refusal gives an empty list
  // here, so a caller who wants the server's message has to use GetProfiles.
  K2Vector<CQZReferenceTO> GetProfileList(const PMString& jobID) override {
    Log("GetProfileList");
    return ResultRecords<CQZReferenceTO>(GetProfiles(jobID));
  }

  PMString FetchAllVersions(const PMString& jobID) override {
    Log("FetchAllVersions");
    return Get("/home/rest/job/fetchAllVersions.xml", PMString("jobIdentifier=") + FileUtils::PMStringToURL(jobID) + "&filterLinks=false");
  }

  // The parsed form of FetchAllVersions, in the order of the reply's elements. RevertToPrevious
  // depends on that order.
  K2Vector<CQZVersionInfoTO> GetAllVersions(const PMString& jobID) override {
    Log("GetAllVersions");
    return ResultRecords<CQZVersionInfoTO>(FetchAllVersions(jobID));
  }

  // --- handed to the model of this boss ------------------------------------

  K2Vector<PMString> BuildJobNames(const K2Vector<CQZJobTO>& jobs) override {
    Log("BuildJobNames");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->BuildJobNames(jobs) : K2Vector<PMString>();
  }
  int32 CanOpenReadOnly(const K2Vector<PMString>& jobIDs) override {
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->CanOpenReadOnly(jobIDs) : 0;
  }
  void DownloadAndUpdateLinks(const PMString& jobID, const K2Vector<CQZJobTO>& jobs) override {
    Log("DownloadAndUpdateLinks");
    if (InterfacePtr<IQZJobsModel> model = Model()) model->DownloadAndUpdateLinks(jobID, jobs);
  }
  bool16 IsHavingChildren(const K2Vector<PMString>& jobIDs) override {
    Log("IsHavingChildren");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->IsHavingChildren(jobIDs) : kFalse;
  }
  K2Vector<PMString> GetDocJobsToUpdate(const K2Vector<PMString>& jobIDs) override {
    Log("GetDocJobsToUpdate");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->GetDocJobsToUpdate(jobIDs) : K2Vector<PMString>();
  }
  PMString GetJobIcon(const PMString& jobID) override {
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->GetJobIcon(jobID) : PMString();
  }
  K2Vector<CQZJobTO> FetchModfiedJobs(const PMString& jobTimes) override {
    Log("FetchModfiedJobs");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->FetchModfiedJobs(jobTimes) : K2Vector<CQZJobTO>();
  }
  int32 CanCheckout(const K2Vector<PMString>& jobIDs) override {
    return Count("CanCheckout", "nCanCheckoutJobsCount : ", [&](IQZJobsModel& m) { return m.CanCheckout(jobIDs); });
  }
  int32 CanAssign(const K2Vector<PMString>& jobIDs) override {
    return Count("CanAssign", "nCanAssignJobsCount : ", [&](IQZJobsModel& m) { return m.CanAssign(jobIDs); });
  }
  int32 IsAnyJobLocked(const K2Vector<PMString>& jobIDs) override {
    return Count("IsAnyJobLocked", "nIsAnyJobLockedJobsCount : ",
                 [&](IQZJobsModel& m) { return m.IsAnyJobLocked(jobIDs); });
  }
  int32 CanHaveNewChildren(const PMString& jobID) override {
    Log("CanHaveNewChildren");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->CanHaveNewChildren(jobID, PMString()) : 0;
  }
  int32 CanSaveVersion(const K2Vector<PMString>& jobIDs) override {
    return Count("CanSaveVersion", "nCanSaveVersionJobsCount : ",
                 [&](IQZJobsModel& m) { return m.CanSaveVersion(jobIDs); });
  }
  int32 CanCheckIn(const K2Vector<PMString>& jobIDs) override {
    return Count("CanCheckIn", "nCanCheckInJobsCount : ", [&](IQZJobsModel& m) { return m.CanCheckIn(jobIDs); });
  }
  int32 CanConvertFileName(const K2Vector<PMString>& jobIDs) override {
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->CanConvertFileName(jobIDs) : 0;
  }
  bool16 CanUpdateJobs(const K2Vector<PMString>& jobIDs) override {
    return Flag("CanUpdateJobs", "bCanUpdate : ", [&](IQZJobsModel& m) { return m.CanUpdateJobs(jobIDs); });
  }
  int32 CanAbortCheckout(const K2Vector<PMString>& jobIDs) override {
    return Count("CanAbortCheckout", "nCanAbortCheckoutCount : ",
                 [&](IQZJobsModel& m) { return m.CanAbortCheckout(jobIDs); });
  }
  PMString GetPreviewFile(const PMString& jobID) override {
    Log("GetPreviewFile");
    InterfacePtr<IQZJobsModel> model = Model();
    const PMString path = model ? model->GetPreviewFile(jobID) : PMString();
    Log("GetPreviewFile", PMString("strPreviewFile : ") + path);
    return path;
  }
  PMString AddNoteToJob(const PMString& note, const PMString& jobID) override {
    Log("AddNoteToJob", PMString("strNoteContent : ") + note);
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->AddNoteToJob(note, jobID) : PMString();
  }
  PMString RemoveNoteFromJob(const PMString& noteID, const PMString& jobID) override {
    Log("RemoveNoteFromJob");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->RemoveNoteFromJob(noteID, jobID) : PMString();
  }
  // The model answers with a number, and anything above 0 becomes kTrue: an answer of 1 for a list
  // of three jobs is enough.
  bool16 CanEdit(const K2Vector<PMString>& jobIDs) override {
    return Flag("CanEdit", "bCanEdit : ", [&](IQZJobsModel& m) { return m.CanEdit(jobIDs) > 0; });
  }
  K2Vector<PMString> GetCheckedOutByUsers(const K2Vector<PMString>& jobIDs) override {
    Log("GetCheckedOutByUsers");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->GetCheckedOutByUsers(jobIDs) : K2Vector<PMString>();
  }
  // Without a model nothing was saved: the caller must not take it for done.
  bool16 SaveJobDetails(const CQZMCreateOrUpdateJobData& data, int32 option) override {
    Log("SaveJobDetails");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->SaveJobDetails(data, option) : kFalse;
  }
  bool16 SaveJobName(CQZJobTO* job, int32 option) override {
    Log("SaveJobName");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->SaveJobName(job, option) : kFalse;
  }
  PMString GetHierarchy(const PMString& jobID) override {
    Log("GetHierarchy");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->GetHierarchy(jobID) : PMString();
  }
  void UpdateFromHierarchy(const PMString& reply) override {
    Log("UpdateFromHierarchy");
    if (InterfacePtr<IQZJobsModel> model = Model()) model->UpdateFromHierarchy(reply);
  }
  int32 CanPlace(const K2Vector<PMString>& jobIDs) override {
    return Count("CanPlace", "", [&](IQZJobsModel& m) { return m.CanPlace(jobIDs); });
  }
  PMString RestoreToVersion(const PMString& jobID, const PMString& versionName) override {
    Log("RestoreToVersion");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->RestoreToVersion(jobID, versionName) : PMString();
  }
  bool16 CanRestoreVersion(const PMString& jobID) override {
    return Flag("CanRestoreVersion", "", [&](IQZJobsModel& m) { return m.CanRestoreVersion(jobID); });
  }
  bool16 CanRevertToPrevious(const PMString& jobID) override {
    return Flag("CanRevertToPrevious", "", [&](IQZJobsModel& m) { return m.CanRevertToPrevious(jobID); });
  }
  bool16 CanManageVersions(const PMString& jobID) override {
    return Flag("CanManageVersions", "", [&](IQZJobsModel& m) { return m.CanManageVersions(jobID); });
  }
  bool16 CanUpdateWFJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) override {
    return Flag("CanUpdateWFJob", "", [&](IQZJobsModel& m) { return m.CanUpdateWFJob(jobIDs, value, option); });
  }
  bool16 CanReplaceWFJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) override {
    return Flag("CanReplaceWFJob", "", [&](IQZJobsModel& m) { return m.CanReplaceWFJob(jobIDs, value, option); });
  }
  // Unlike the tests written with Flag, the result is not logged; a missing model gives kFalse,
  // the same as a refusal by the model.
  bool16 UpdateWordsFlowJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) override {
    Log("UpdateWordsFlowJob");
    InterfacePtr<IQZJobsModel> model = Model();
    return model && model->UpdateWordsFlowJob(jobIDs, value, option) ? kTrue : kFalse;
  }
  bool16 ReplaceWordsFlowJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) override {
    Log("ReplaceWordsFlowJob");
    InterfacePtr<IQZJobsModel> model = Model();
    return model && model->ReplaceWordsFlowJob(jobIDs, value, option) ? kTrue : kFalse;
  }
  void SetCanCloseOnCheckin(const K2Vector<PMString>& jobIDs, int16 flag) override {
    Log("SetCanCloseOnCheckin");
    if (InterfacePtr<IQZJobsModel> model = Model()) model->SetCanCloseOnCheckin(jobIDs, flag);
  }
  K2Vector<PMString> UpdatePlacedItemsForActiveQuzaraDoc(const PMString& text) override {
    Log("UpdatePlacedItemsForActiveQuzaraDoc");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->UpdatePlacedItemsForActiveQuzaraDoc(text) : K2Vector<PMString>();
  }

  // --- check-out and check-in ----------------------------------------------

  // The jobs that can be checked out go to the model's check-out; the
  // others (held by the user or by somebody else) are opened, after it.
  int32 Checkout(const K2Vector<PMString>& jobIDs, int32 option) override {
    Log("Checkout");
    int32 count = 0;
    if (InterfacePtr<IQZJobsModel> model = Model()) {
      K2Vector<PMString> toCheckOut;
      K2Vector<PMString> toOpen;
      // Splits the IDs into the two lists that the next steps use; both start empty, and `jobIDs`
      // itself is left alone.
      model->BuildJobsByCheckoutState(jobIDs, toCheckOut, toOpen);
      // The count returned comes from this call alone. Jobs opened by the next line do not add to
      // it.
      count = model->Checkout(toCheckOut, option);
      OpenFiles(toOpen, kTrue, 0);
    }
    LogValue("Checkout", "nCheckedOutJobsCount : ", count);
    return count;
  }

  PMString RevertToPrevious(const PMString& jobID) override {
    Log("RevertToPrevious");
    const K2Vector<CQZVersionInfoTO> versions = GetAllVersions(jobID);
    // With fewer than two versions there is nothing to go back to: an empty text is returned and
    // no restore is asked for.
    if (versions.size() < 2) return PMString();
    // Index 1 is taken as the previous version, which requires a list that runs from newest to
    // oldest, as nothing here sorts it. For versions 3, 2, 1 in that order, version 2 is restored.
    return RestoreToVersion(jobID, versions[1].GetVersionName());
  }

  void CheckIn(const K2Vector<PMString>& jobIDs) override {
    Log("CheckIn");
    if (InterfacePtr<IQZJobsModel> model = Model()) model->CheckIn(jobIDs, -1, PMString());
  }
  // The model's answer is passed on, so that a caller can tell a check-in
  // that never started from one that did.
  bool16 CheckIn(const CQZMCreateOrUpdateJobData& data) override {
    Log("CheckIn");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->CheckIn(CQZMCreateOrUpdateJobData(data)) : kFalse;
  }
  int32 AbortCheckout(const K2Vector<PMString>& jobIDs) override {
    return Count("AbortCheckout", "nAbortCheckoutCount : ",
                 [&](IQZJobsModel& m) { return m.AbortCheckout(jobIDs, kTrue, kTrue); });
  }
  // The number returned is that of the jobs handed to the model, not of versions known to be
  // saved: three IDs give 3. Without a model Count never runs the lambda and the answer is 0.
  int32 SaveVersion(const K2Vector<PMString>& jobIDs, int32 panelID, int16 notify) override {
    return Count("SaveVersion", "nSaveVersionJobsCount : ", [&](IQZJobsModel& m) {
      m.SaveVersion(jobIDs, panelID, notify);
      return static_cast<int32>(jobIDs.size());
    });
  }
  // Opens the files in list order, one call per job. No outcome is looked at, so the loop goes on
  // to the next file in any case.
  void OpenFiles(const K2Vector<PMString>& jobIDs, int16 flag, int32 uiFlags) override {
    Log("OpenFiles");
    InterfacePtr<IQZJobsModel> model = Model();
    if (!model) return;
    for (const PMString& id : jobIDs) model->OpenFile(id, flag, uiFlags, kFalse);
  }
  int32 Lock(const K2Vector<PMString>& jobIDs) override {
    Log("Lock");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->Lock(jobIDs) : 0;
  }
  int32 UnLock(const K2Vector<PMString>& jobIDs) override {
    Log("UnLock");
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->UnLock(jobIDs) : 0;
  }
  void OpenCheckedoutJob(const PMString& jobID, int16 flag, int32 option) override {
    Log("OpenCheckedoutJob");
    if (InterfacePtr<IQZJobsModel> model = Model()) model->OpenCheckedoutJob(jobID, flag, option);
  }
  PMString DoDeleteJobs(const K2Vector<PMString>& jobIDs) override {
    Log("DoDeleteJobs");
    InterfacePtr<IQZUtils> utils(Utils());
    InterfacePtr<IQZServerFacade> facade(UtilsBoss::Query<IQZServerFacade>(IID_IQZSERVERFACADE));
    if (!utils || !facade) return PMString();
    std::string ids;
    // The comma goes before each ID but the first, so 7 and 9 become "7,9" and one request covers
    // all the jobs.
    for (const PMString& id : jobIDs) ids += (ids.empty() ? "" : ",") + id.GetUTF8String();
    // The raw reply is handed back, since DeleteJobs still needs its error code and the jobs it
    // names.
    return PMString(facade->CallServlet(utils->GetBaseURL(), "/home/rest/job/removeJob.xml",
                                        IQZServerFacade::ParameterMap{{"jobIdentifier", ids}},
                                        IQZServerFacade::kMethodDelete));
  }

  // --- assignment ----------------------------------------------------------

  CQZAssignmentDataTO* GetAssignedToList(const K2Vector<PMString>& jobIDs) override {
    Log("GetAssignedToList");
    // With no IDs the query is empty and the request names no job at all.
    const PMString query = jobIDs.empty() ? PMString() : PMString("jobIdentifierList=") + JoinStrings(jobIDs, ",");
    // The result is never nullptr: even an empty reply is wrapped in a new object. The caller owns
    // it.
    return new CQZAssignmentDataTO(Get("/home/rest/job/assignmentData.xml", query));
  }

  // The assignee and the note are typed by people: encoded, so that "&" or
  // "=" in them cannot start a parameter of their own.
  PMString AssignJobs(const PMString& assignee, const K2Vector<PMString>& jobIDs, bool16 notifyAssignee,
                      const PMString& note) override {
    Log("AssignJobs");
    InterfacePtr<IQZJobsModel> model = Model();
    // Stops before anything is sent, because the model is needed afterwards to turn the reply into
    // the jobs that UpdateAssignedJobs takes.
    if (!model) return PMString();
    // For the jobs 7 and 9, the assignee "editor1", notification on and the note " ok ", the body
    // becomes "jobIdentifier=7,9&assignee=editor1&notifyAssignee=true&note=ok&filterLinks=false".
    PMString body("jobIdentifier=");
    body.Append(JoinStrings(jobIDs, ","));
    body.Append("&assignee=");
    body.Append(FileUtils::PMStringToURL(assignee));
    body.Append("&notifyAssignee=");
    body.Append(notifyAssignee ? "true" : "false");
    const PMString stripped = Stripped(note);
    // A note of nothing but white space is treated as no note, and the parameter is left out.
    if (!stripped.IsEmpty()) {
      body.Append("&note=");
      body.Append(FileUtils::PMStringToURL(stripped));
    }
    body.Append("&filterLinks=false");
    const PMString reply = Post("/home/rest/job/assignAndAddNote.xml", body);
    if (CQZMXmlUtils::IsSuccess(reply))
      if (InterfacePtr<IQZUtils> utils = Utils()) utils->UpdateAssignedJobs(model->BuildJobTOArray(reply));
    // A text that is not empty does not mean failure: after a successful assignment this can be
    // the server's warning.
    return UserMessage(reply);
  }

  // --- deleting, renaming, duplicating and moving ---------------------------

  // Only the jobs the reply names as deleted are cleaned up: when the server
  // says some were deleted before, the ones it kept still have their
  // documents and local files.
  PMString DeleteJobs(const K2Vector<PMString>& jobIDs) override {
    Log("DeleteJobs");
    const PMString reply = DoDeleteJobs(jobIDs);
    InterfacePtr<IQZUtils> utils(Utils());
    // The cleanup runs before the broadcast, so listeners are told only once the deleted jobs have
    // been taken out of the model and the utilities' records. Control then goes on to the last
    // return, which hands back a warning if there is one.
    if (CQZMXmlUtils::IsSuccess(reply)) {
      PostDeleteJobProcess(GetJobIDsFromReply(reply));
      if (utils) utils->Broadcast(kJobsDeletedMsg, PMString());
    }
    // This refusal counts as settled: the user gets an alert, the jobs named in the reply are
    // cleaned up, and the empty text returned leaves the caller no second message to show.
    if (CQZMXmlUtils::GetErrorCode(reply) == kAlreadyDeletedCode) {
      if (utils)
        utils->ShowAlert("0x1aa100kQZUIDeleteJobDialogTitleKey", "0x1a4f00kQZMJobsAlreadyDeletedMsgKey", kMessageDialog);
      PostDeleteJobProcess(GetJobIDsFromReply(reply));
      return PMString();
    }
    return UserMessage(reply);
  }

  // Returns the server's reply unchanged in every case, because ConvertFileName tests it for
  // success and takes the message from it.
  PMString RenameWorkingFile(const PMString& jobID, const PMString& fileName) override {
    Log("RenameWorkingFile");
    const PMString reply =
        Post("/home/rest/job/renameWorkingFile.xml", PMString("jobIdentifier=") + jobID + "&fileName=" + FileUtils::PMStringToURL(fileName));
    if (!CQZMXmlUtils::IsSuccess(reply)) return reply;
    std::unique_ptr<CQZJobTO> job(ParseJobFromReply(reply));
    // The rename has gone through on the server even if its job cannot be read from the reply;
    // then there is no job to pass on, and links and listeners are left as they are.
    if (!job) return reply;
    K2Vector<CQZJobTO> jobs;
    jobs.push_back(*job);
    if (InterfacePtr<IQZUtils> utils = Utils()) {
      // The links are updated before the broadcast, so listeners that react to it find them
      // already changed.
      utils->UpdateLinks(jobs, kTrue);
      utils->Broadcast(kWorkingFileRenamedMsg, jobs);
    }
    return reply;
  }

  PMString DuplicateJobs(const K2Vector<PMString>& jobIDs, int16 children, const PMString& newParentID,
                         int16 assertDuplicate) override {
    Log("DuplicateJobs");
    PMString result;
    K2Vector<PMString> names;
    K2Vector<CQZJobTO> duplicates;
    // Each job is a request of its own, and the first refusal ends the loop without undoing
    // earlier ones. With three IDs and the second refused, `names` holds one name, the third job
    // is never sent, the first duplicate is still broadcast, and the refusal is returned.
    for (const PMString& id : jobIDs) {
      PMString body("jobIdentifier=");
      body.Append(id);
      // Without a new parent the parameter is left out rather than sent empty.
      if (!newParentID.IsEmpty()) body.Append(PMString("&newParentIdentifer=") + newParentID);
      // Only the value 1 asks for the children; any other number sends "false". `assertDuplicate`
      // is read differently: any number but 0 counts as yes.
      body.Append(children == 1 ? "&children=true" : "&children=false");
      body.Append(assertDuplicate ? "&assertDuplicate=true" : "&assertDuplicate=false");
      body.Append("&filterLinks=false");
      result = Post("/home/rest/job/duplicateJob.xml", body);
      if (!CQZMXmlUtils::IsSuccess(result)) {
        // The refusal has to be stored before ReportDuplicatedJobs runs, which reads the stored
        // message back and adds the names to it.
        if (InterfacePtr<IQZUtils> utils = Utils())
          utils->CreateServerResponseData(result, IID_IQZDUPLICATEDJOBSRESPONSEDATA);
        ReportDuplicatedJobs(names);
        break;
      }
      names.push_back(GetJobName(id));
      // A success whose job cannot be read still counts in `names` but adds nothing to the
      // broadcast, so the two lists may differ in length.
      if (std::unique_ptr<CQZJobTO> duplicate{ParseJobFromReply(result)}) duplicates.push_back(*duplicate);
    }
    if (!duplicates.empty())
      if (InterfacePtr<IQZUtils> utils = Utils()) utils->Broadcast(kJobsDuplicatedMsg, duplicates);
    return result;
  }

  // Sends a single move and returns the raw reply without telling anyone. An empty `newParentID`
  // stands for the root, which is how MoveToRoot calls it. `assertMove` is set only for the second
  // try, after the user has agreed.
  PMString MoveJob(const PMString& jobID, const PMString& newParentID, int16 assertMove) override {
    Log("MoveJob");
    InterfacePtr<IQZUtils> utils(Utils());
    InterfacePtr<IQZServerFacade> facade(UtilsBoss::Query<IQZServerFacade>(IID_IQZSERVERFACADE));
    if (!utils || !facade) return PMString();
    const IQZServerFacade::ParameterMap parameters{{"assertMove", assertMove ? "true" : "false"},
                                                   {"jobIdentifier", jobID.GetUTF8String()},
                                                   {"newParentJobIdentifier", newParentID.GetUTF8String()}};
    return PMString(
        facade->CallServlet(utils->GetBaseURL(), "/home/rest/job/moveJob.xml", parameters, IQZServerFacade::kMethodPost));
  }

  // The list is refreshed and the panels told even when no move went
  // through: a refused move may still have changed what the server holds.
  PMString MoveJobs(const K2Vector<PMString>& jobIDs, const PMString& newParentID) override {
    Log("MoveJobs");
    PMString result;
    for (const PMString& id : jobIDs) {
      result = MoveJob(id, newParentID, kFalse);
      if (!CQZMXmlUtils::IsSuccess(result)) ConfirmAndRetryMove(id, newParentID, result);
    }
    // The list is reloaded before the broadcast, so that listeners who read it on the message see
    // the new order of jobs.
    ListWorkSpaceJobs(1);
    if (InterfacePtr<IQZUtils> utils = Utils()) utils->Broadcast(kJobsMovedMsg, PMString());
    return result;
  }

  PMString MoveToRoot(const K2Vector<PMString>& jobIDs) override {
    Log("MoveToRoot");
    InterfacePtr<IQZUtils> utils(Utils());
    if (!utils) return PMString();
    PMString result;
    int32 moved = 0;
    for (const PMString& id : jobIDs) {
      std::unique_ptr<CQZJobTO> job(FindJob(id));
      // A job the model does not know is only logged; the remaining IDs are still handled.
      if (!job) {
        ModelLogInfo(ClassName(), "MoveToRoot", PMString("Could not find JobTO for JobID: ") + id);
        continue;
      }
      const PMString name = job->GetJobName();
      // Only the name is needed from here on, so the job is freed before the alerts and the server
      // calls.
      job.reset();
      // The name is tested before any request: a job whose name is taken gets an alert, stays
      // where it is, and does not count as moved.
      if (utils->IsJobNameInUse(name)) {
        utils->ShowAlert(PMString(), HostStrings::Translate("0x1aa100kQZUIJobNameExistMessageKey"), kMessageDialog);
        continue;
      }
      result = MoveJob(id, PMString(), kFalse);
      // The right side runs only when the first try failed, so the user is asked at most once per
      // job. A move that succeeds at either try is counted.
      if (CQZMXmlUtils::IsSuccess(result) || ConfirmAndRetryMove(id, PMString(), result)) {
        ++moved;
        continue;
      }
      PMString message = HostStrings::Translate("0x1aa100kQZUIMoveJobsFailureMessageKey");
      message = utils->ReplaceFirst(message, "%jobname1%", name);
      message = utils->ReplaceFirst(message, "%jobname2%", name);
      utils->ShowAlert("0x1aa100kQZUIMoveJobAlertKey", message, kMoveAlertDialog);
    }
    // One refresh and one broadcast cover the whole list, and only if something moved. With three
    // jobs, one name taken and one move refused, `moved` is 1 and both happen once; with 0 neither
    // does.
    if (moved > 0) {
      ListWorkSpaceJobs(1);
      utils->Broadcast(kJobsMovedMsg, PMString());
    }
    return result;
  }

  // Narrows the list step by step before renaming: first the IDs without details are sorted out,
  // then the jobs that are checked out, then the layouts with held stories. The remaining jobs are
  // renamed one by one, and the alerts about refused ones come at the end.
  void ConvertFileName(const K2Vector<PMString>& jobIDs) override {
    Log("ConvertFileName");
    InterfacePtr<IQZUtils> utils(Utils());
    if (!utils) return;
    K2Vector<CQZJobTO> jobs = GetJobDetails(jobIDs);

    // An ID for which no details came back counts as deleted: asked for 7, 8 and 9 and given 7 and
    // 9, the step reports 8. These jobs are also cleaned up, which is why the step depends on a
    // model.
    if (Model()) {
      K2Vector<PMString> deleted;
      for (const PMString& id : jobIDs)
        if (std::none_of(jobs.begin(), jobs.end(), [&id](const CQZJobTO& job) { return job.GetJobID() == id; }))
          deleted.push_back(id);
      // One alert covers all deleted jobs, with a text of its own for exactly one.
      if (!deleted.empty()) {
        utils->ShowAlert("0x1a4f00kQZMRenameConflictTitleKey",
                         HostStrings::Translate(deleted.size() == 1 ? "0x1a4f00kQZMJobDeletedMsgKey"
                                                                    : "0x1a4f00kQZMMultipleJobDeletedMsgKey"),
                         kMessageDialog);
        PostDeleteJobProcess(deleted);
      }
    }

    // Held jobs keep their names: the holder's copy would lose its file.
    K2Vector<CQZJobTO> refused;
    K2Vector<PMString> heldNames;
    // Runs backwards because erase shifts the elements behind `i`, which have been visited
    // already. With jobs 0 to 3 and 1 and 2 held, the visits are 3, 2, 1, 0 and none is skipped.
    // The cast before the subtraction makes an empty list start at -1, so the loop does not run.
    // The names gathered are in reverse order.
    for (int32 i = static_cast<int32>(jobs.size()) - 1; i >= 0; --i) {
      if (!jobs[i].IsJobCheckedOut()) continue;
      heldNames.push_back(jobs[i].GetJobName());
      refused.push_back(jobs[i]);
      jobs.erase(jobs.begin() + i);
    }

    // Filled only after the held jobs have left `jobs`. Without a model it stays empty, and no
    // second alert appears.
    K2Vector<PMString> layoutNames;
    if (InterfacePtr<IQZJobsModel> model = Model())
      layoutNames = QZHeldJobLinks::TakeLayoutsWithHeldStories(*model, jobs, refused);

    for (const CQZJobTO& job : jobs) {
      const PMString converted = job.GetConvertFileName();
      // A file that already has its converted name costs no request and no broadcast.
      if (job.GetTrueFileName() == converted) continue;
      const PMString reply = RenameWorkingFile(job.GetJobID(), converted);
      // RenameWorkingFile has by then updated the links and told the listeners. A failed rename
      // shows its own alert, and the loop goes on with the next job.
      if (CQZMXmlUtils::IsSuccess(reply)) continue;
      const PMString message = CQZMXmlUtils::GetMessage(reply);
      ModelLogError(ClassName(), "ConvertFileName", PMString("strMessage = ") + message);
      utils->ShowAlert(PMString(), message, kMessageDialog);
    }

    ShowRenameConflict(*utils, "0x1a4f00kQZMRenameConflictErrorMsgkey", heldNames);
    ShowRenameConflict(*utils, "0x1a4f00kQZMRenameConflictPlacedJobErrorMsgkey", layoutNames);
    // Only the refused jobs are sent here, since each renamed one was already broadcast by
    // RenameWorkingFile.
    if (!refused.empty()) utils->Broadcast(kJobsUpdatedMsg, refused);
  }

 private:
  static constexpr int32 kMessageDialog = 40400;
  // One alert naming the refused jobs of one kind; none for no names.
  static void ShowRenameConflict(IQZUtils& utils, const char* key, const K2Vector<PMString>& names) {
    if (names.empty()) return;
    PMString text = HostStrings::Translate(key);
    text.Append("\n");
    text.Append(utils.BuildStringFromList(names, "\n"));
    utils.ShowAlert("0x1a4f00kQZMRenameConflictTitleKey", text, kMessageDialog);
  }
  static constexpr int32 kMoveAlertDialog = 40600;
  static constexpr int32 kQuestionDialog = 60400;
  // The one error code after which DeleteJobs still cleans up and answers with an empty text.
  static constexpr int32 kAlreadyDeletedCode = 5007;

  // Puts the separator between the items, not after the last: 7 and 9 with "," give "7,9", and an
  // empty list gives an empty text. The items are not encoded, so a caller who builds a request
  // must pass ones that need no encoding.
  static PMString JoinStrings(const K2Vector<PMString>& list, const PMString& separator) {
    PMString joined;
    // Marks the text as data, so that the host does not look it up as a string key.
    joined.SetTranslatable(kFalse);
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0) joined.Append(separator);
      joined.Append(list[i]);
    }
    return joined;
  }

  static PMString Stripped(const PMString& text) {
    // Works on UTF-8 bytes. The characters searched for are all ASCII, and no byte of a multi-byte
    // character falls in that range, so no character is cut in half.
    const std::string utf8 = text.GetUTF8String();
    const char* space = " \t\r\n\f\v";
    const size_t begin = utf8.find_first_not_of(space);
    if (begin == std::string::npos) return PMString();
    // Both ends are inclusive, hence the + 1: for " ok " the first is 1 and the last 2, which
    // gives a length of 2 and the text "ok".
    return PMString(utf8.substr(begin, utf8.find_last_not_of(space) - begin + 1).c_str());
  }

  // The warning of a success, or of a refusal without a message; else the
  // refusal's message.
  static PMString UserMessage(const PMString& reply) {
    const PMString message = CQZMXmlUtils::GetMessage(reply);
    if (CQZMXmlUtils::IsSuccess(reply) || message.IsEmpty()) return CQZMXmlUtils::GetWarningMessage(reply);
    return message;
  }

  // The server answers with its job element either named for the record or
  // in the form of its job lists; either is taken.
  CQZJobTO* ParseJobFromReply(const PMString& reply) const {
    // The job list form is tried first and needs the model; the search for a "JobTO" element
    // follows when that gives no job or there is no model. Only the first job is used. The caller
    // owns the result, which is nullptr when neither form fits.
    if (InterfacePtr<IQZJobsModel> model = Model()) {
      const K2Vector<CQZJobTO> jobs = model->BuildJobTOArray(reply);
      if (!jobs.empty()) return new CQZJobTO(jobs[0]);
    }
    std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(reply);
    IIDXMLDOMNode* element = document ? CQZMXmlUtils::GetNodeByName("JobTO", document.get()) : nullptr;
    return element ? new CQZJobTO(element) : nullptr;
  }

  // The server's refusal is followed by the names duplicated before it.
  static void ReportDuplicatedJobs(const K2Vector<PMString>& names) {
    // With nothing duplicated before the refusal, the stored server message stays as it is.
    if (names.empty()) return;
    InterfacePtr<IQZUtils> utils(Utils());
    if (!utils) return;
    // Builds the message, the heading and then one name per line, and writes the whole text back
    // to the record it was read from.
    PMString text = utils->GetServerResponseMessage(IID_IQZDUPLICATEDJOBSRESPONSEDATA);
    text.Append("\n");
    text.Append(HostStrings::Translate("0x1a4f00kQZMJobsDuplicatedMessageKey"));
    text.Append("\n");
    text.Append(JoinStrings(names, "\n"));
    utils->SetServerResponseMessage(IID_IQZDUPLICATEDJOBSRESPONSEDATA, text);
  }

  K2Vector<PMString> GetJobIDsFromReply(const PMString& reply) const {
    K2Vector<PMString> ids;
    InterfacePtr<IQZJobsModel> model = Model();
    // Without a model the reply cannot be read, so no ID comes back and nothing gets cleaned up
    // for it.
    if (!model) return ids;
    for (const CQZJobTO& job : model->BuildJobTOArray(reply)) ids.push_back(job.GetJobID());
    return ids;
  }

  void PostDeleteJobProcess(const K2Vector<PMString>& jobIDs) const {
    Log("PostDeleteJobProcess");
    InterfacePtr<IQZJobsModel> model = Model();
    if (!model) return;
    // The model handles each job by itself first; the utilities then drop the whole list from
    // their records and from the place gun in one call each.
    for (const PMString& id : jobIDs) model->PostDeleteJobProcess(id);
    if (InterfacePtr<IQZUtils> utils = Utils()) {
      utils->RemoveJobs(jobIDs);
      utils->UnloadPlaceGunJobs(jobIDs);
    }
  }

  // Asks when the server wants the move confirmed, and on yes sends it again
  // asserted; whether the job moved.
  bool16 ConfirmAndRetryMove(const PMString& jobID, const PMString& newParentID, const PMString& reply) {
    // A refusal that asks for no confirmation is final: no question is shown and no second request
    // sent.
    if (!CQZMXmlUtils::IsWarningWithPromt(reply)) return kFalse;
    InterfacePtr<IQZUtils> utils(Utils());
    // On "no" the answer follows from the first reply. Both callers come here only with a reply
    // that was not a success, so the job counts as not moved.
    if (!utils || !utils->ShowAlert(PMString(), CQZMXmlUtils::GetMessage(reply), kQuestionDialog))
      return CQZMXmlUtils::IsSuccess(reply);
    // The second try goes straight to MoveJob, so a further warning is not asked about again but
    // counts as a failure.
    return CQZMXmlUtils::IsSuccess(MoveJob(jobID, newParentID, kTrue));
  }

  // Sends `body` as given, so callers encode typed values before they append them. An empty text
  // is returned when the utilities or the facade are missing.
  static PMString Post(const char* path, const PMString& body) {
    InterfacePtr<IQZUtils> utils(Utils());
    InterfacePtr<IQZServerFacade> facade(UtilsBoss::Query<IQZServerFacade>(IID_IQZSERVERFACADE));
    if (!utils || !facade) return PMString();
    return PMString(facade->CallServlet(utils->GetBaseURL(), path, body, IQZServerFacade::kMethodPost));
  }

  // The form of typeid's name is up to the compiler, so the class name in the log can differ
  // between platforms.
  PMString ClassName() const { return PMString(typeid(*this).name()); }
  void Log(const char* method, const PMString& message = PMString()) const {
    ModelLogInfo(ClassName(), method, message);
  }

  // An operation that counts: its entry, the model's count (0 without a
  // model) and the count after `prefix`, written also without a model.
  template <class Ask>
  int32 Count(const char* method, const char* prefix, Ask&& ask) const {
    Log(method);
    InterfacePtr<IQZJobsModel> model = Model();
    // `ask` receives a reference and runs only when there is a model, so the lambdas need no null
    // test of their own.
    const int32 count = model ? ask(*model) : 0;
    LogValue(method, prefix, count);
    return count;
  }
  // The same for a yes-or-no answer, written "True" or "False".
  template <class Ask>
  bool16 Flag(const char* method, const char* prefix, Ask&& ask) const {
    Log(method);
    InterfacePtr<IQZJobsModel> model = Model();
    // Turns whatever the model answers into exactly kTrue or kFalse; a missing model counts as no.
    const bool16 answer = model && ask(*model) ? kTrue : kFalse;
    Log(method, PMString(prefix) + PMString(answer ? "True" : "False"));
    return answer;
  }
  // With the prefix "nCanAssignJobsCount : " and a count of 2, the entry reads
  // "nCanAssignJobsCount : 2"; an empty prefix leaves the bare number.
  void LogValue(const char* method, const char* prefix, int32 count) const {
    PMString message(prefix);
    message.AppendNumber(count);
    Log(method, message);
  }

  // The model of this boss only: a panel's controller never falls back on
  // another model.
  InterfacePtr<IQZJobsModel> Model() const { return InterfacePtr<IQZJobsModel>(this, IID_IQZJOBSMODEL); }

  // The counterpart of Post for reading: `query` has to arrive encoded and without a leading "?",
  // as the callers here pass it.
  static PMString Get(const char* path, const PMString& query) {
    InterfacePtr<IQZUtils> utils(Utils());
    InterfacePtr<IQZServerFacade> facade(UtilsBoss::Query<IQZServerFacade>(IID_IQZSERVERFACADE));
    if (!utils || !facade) return PMString();
    return PMString(facade->CallServlet(utils->GetBaseURL(), path, query, IQZServerFacade::kMethodGet));
  }

  // A copy made by SetCurrentJob that does not follow later changes in the model. An empty job ID
  // means that no job is held.
  CQZJobTO fCurrentJob;
};

// Ties the class to its implementation ID, by which the host's object model creates it for a boss.
CREATE_PMINTERFACE(CQZJobsController, kQZMJobsControllerImpl)
