// The jobs model: the job list behind one view of the server's jobs.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <rapidjson/document.h>

#include "CJobFileManager.h"
#include "CPMUnknown.h"
#include "CQZJobCompare.h"
#include "CQZLinkTO.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "CQZMXmlUtils.h"
#include "CQZTransferProgress.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "HostSession.h"
#include "QZWorkspaceData.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMNotifyObserverData.h"
#include "IQZServerFacade.h"
#include "IQZUIFacade.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZJobAbort.h"
#include "QZJobDownloads.h"
#include "QZJobPlacement.h"
#include "QZJobCreation.h"
#include "QZNotBuilt.h"
#include "QZWordFiles.h"
#include "QZJobDetails.h"
#include "QZJobHierarchy.h"
#include "QZJobListReply.h"
#include "QZJobLinks.h"
#include "QZJobLinkRemoval.h"
#include "QZJobProfiles.h"
#include "QZJobsModelChecks.h"
#include "UtilsBoss.h"

namespace {

// The label passed to qzmodel::NotBuiltIn. The log calls use ClassName() instead, which is the
// runtime type's name, so the two can read differently in a log.
const char kClassName[] = "CQZJobsModel";
// These two IDs have list roads of their own in ListJobs: the first copies the workspace's list,
// the second asks the server for the root view. SearchJobs turns them into the myJobs parameter,
// "true" for the first and "false" for the second.
const char* const kMyJobsFilterID = "MyJobsFilterID";
const char* const kAllJobsFilterID = "AllJobsFilterID";
// Reported to scripts as a path that names no job.
constexpr int32 kPathNotFoundError = 1001;

// Lookups that reach beyond the model's list keep their finds here; a
// session that looks up many jobs it never lists must not grow without end.
constexpr size_t kExtraJobLimit = 256;

// Null when the service cannot be found, so the callers test the pointer before they use it.
InterfacePtr<IQZUtils> Utils() { return UtilsBoss::Query<IQZUtils>(IID_IQZUTILS); }

// Cuts the ID at its first "@": "123@2" gives "123" and "123" stays as it is. "@2" gives an empty
// ID, which the lookups treat as no job.
PMString WithoutAtSuffix(const PMString& jobID) {
  const int32 at = jobID.IndexOfString("@");
  return at >= 0 ? jobID.Substring(0, at) : jobID;
}

}  // namespace

// Holds a sorted tree of jobs in fJobList and, in fExtraJobList, records found elsewhere. ListJobs
// picks a source by search text and filter; BuildFlat and BuildFromHierarchy then replace the
// list, stamp the times, sort and notify. Per-job questions go through LookUpJob, which tries this
// model, other models and then the server. The pointers it gives lead into the model's own
// vectors, so they must not be freed or kept across a call that changes a list. Code that changes
// the tree of fJobList must call InvalidateIndex.
class CQZJobsModel : public CPMUnknown<IQZJobsModel> {
 public:
  explicit CQZJobsModel(IPMUnknown* boss) : CPMUnknown<IQZJobsModel>(boss) {}

  // --- list fetching ---------------------------------------------------------

  void ListJobs(int32 hierarchyMode, bool16 loadUserJobs) override {
    InterfacePtr<IQZUtils> utils(Utils());
    if (!utils || !utils->IsLoggedIn()) return;
    // A search text outranks the filter, which SearchJobs then uses only to narrow the search. The
    // text is passed as a separate string, so the request does not depend on the field staying
    // unchanged.
    if (!fSearchString.IsEmpty()) return SearchJobs(PMString(fSearchString), hierarchyMode);
    if (fFilterID == kMyJobsFilterID) return CopyMyJobListFromWorkSpace();
    if (fFilterID == kAllJobsFilterID) return ProcessAllJobs(1);
    if (fFilterID.IsEmpty()) {
      // With neither search nor filter, the user's jobs are loaded only on request; otherwise the
      // list is left exactly as it is, with no notification.
      if (loadUserJobs) ListJobsForUser(hierarchyMode);
      return;
    }
    RunFilter(PMString());
  }

  // Loads the root view of all jobs. The arguments are evaluated first, so the request is over
  // before BuildFromHierarchy empties the lists. Jobs assigned to the user below a root are also
  // added as roots.
  void ProcessAllJobs(int32 notify) override {
    BuildFromHierarchy(SendListRequest("/home/rest/job/viewRoot.xml", HierarchyParameters()), kTrue,
                       notify != 0 ? kTrue : kFalse);
  }

  // Empties the lists and drops the filter, but keeps the search text, the sort settings, the
  // stored reply and the result times. A later ListJobs with a search text still set will
  // therefore search again.
  void Clear() override {
    ModelLogInfo(ClassName(), "Clear", PMString());
    ClearLists();
    fFilterID = PMString();
    NotifyObserver(kJobsModelChangedMsg);
  }

  // The text must be emptied before the listing, or ListJobs would run the same search again.
  // Because kFalse is passed, a model without a filter keeps the search's hits in its list.
  void ClearSearch() override {
    SetSearchString(PMString());
    ListJobs(1, kFalse);
  }

  // The list roads read UTF-8 bytes, so the wide text is encoded once here.
  void Create(const PMString& reply) override { BuildFlat(reply.GetUTF8String()); }

  void CreateFromHierarchy(const PMString& reply, bool16 addAssignedToRoot, bool16 notify) override {
    BuildFromHierarchy(reply.GetUTF8String(), addAssignedToRoot, notify);
  }

  // Reads the jobs from serverResponse, resultList, first entry, children. Unlike the XML roads it
  // neither sorts, stamps the result times, keeps the reply nor notifies observers, so a caller
  // that needs any of these must do it.
  void CreateFromHierarchy_JSON(const PMString& reply) override {
    ModelLogInfo(ClassName(), "CreateFromHierarchy_JSON", PMString());
    rapidjson::Document document;
    const std::string text = reply.GetUTF8String();
    document.Parse(text.c_str(), text.size());
    // Emptied before the checks, so a reply that cannot be parsed or has another shape leaves an
    // empty list and not the old one.
    ClearLists();
    if (document.HasParseError() || !document.IsObject()) return;
    const auto response = document.FindMember("serverResponse");
    // RapidJSON asserts when a value is used as a type it does not have, so the type is tested at
    // each level before the next one is read.
    if (response == document.MemberEnd() || !response->value.IsObject()) return;
    const auto resultList = response->value.FindMember("resultList");
    if (resultList == response->value.MemberEnd() || !resultList->value.IsArray()) return;
    const auto& results = resultList->value;
    if (results.Empty() || !results[0].IsObject()) return;
    const auto children = results[0].FindMember("children");
    if (children == results[0].MemberEnd() || !children->value.IsArray()) return;
    for (const auto& job : children->value.GetArray()) fJobList.push_back(CQZJobTO(job));
    InvalidateIndex();
  }

  // Only parses: the jobs of the reply are returned as separate records and the model's own lists
  // are not touched.
  K2Vector<CQZJobTO> BuildJobTOArray(const PMString& reply) override {
    ModelLogInfo(ClassName(), "BuildJobTOArray", PMString());
    return qzjobs::JobsOfListReply(reply.GetUTF8String(), qzjobs::ListShape::kFlat).jobs;
  }

  // Counts the children of one job, or the roots when no parent is named. A parent that cannot be
  // found also gives the root count, so the answer alone does not show that the parent exists.
  int32 GetJobCount(const PMString& parentID, bool16 fetchChildren) override {
    const int32 rootCount = static_cast<int32>(fJobList.size());
    if (parentID.IsEmpty()) return rootCount;
    // The children are loaded before the parent is looked up and counted; the other way round, the
    // count would miss them.
    if (fetchChildren) FetchSubJobs(parentID);
    const CQZJobTO* parent = LookUpJob(parentID, kTrue);
    return parent ? parent->GetChildCount() : rootCount;
  }

  // Wraps the code and this model in a command and schedules it instead of calling observers
  // directly. The observers get the model itself, not a copy of its list, so the lists should be
  // complete when this is called.
  void NotifyObserver(int32 code) override {
    ModelLogInfo(ClassName(), "NotifyObserver", PMString());
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZMNotifyObserverCmdBoss));
    if (!command) return;
    InterfacePtr<IQZMNotifyObserverData> data(command.get(), IID_IQZMNOTIFYOBSERVERDATA);
    if (data) data->Set(code, this);
    command->SetUndoability(ICommand::kAutoUndo);
    CmdUtils::ScheduleCommand(command.get(), ICommand::kNormalPriority);
  }

  // --- view --------------------------------------------------------------------

  void SetFilterID(const PMString& filterID) override { fFilterID = filterID; }
  // Only the active document panel's model is given its filter this way.
  void SetActiveDocFilterID(const PMString& filterID) override {
    fFilterID = filterID;
    fActiveDocModel = true;
  }
  PMString GetFilterID() override { return fFilterID; }
  // Only stores the text. The search runs at the next ListJobs, and an empty text turns searching
  // off.
  void SetSearchString(const PMString& searchText) override { fSearchString = searchText; }
  PMString GetSearchString() override { return fSearchString; }
  void SetSortColumn(const PMString& columnKey) override { fSortColumn = columnKey; }
  PMString GetSortColumn() override { return fSortColumn; }
  void SetSortDirection(int32 order) override { fSortOrder = order; }
  int32 GetSortDirection() override { return fSortOrder; }
  // Builds a new string from the stored bytes at each call, which is costly for a long reply.
  PMString GetJobListXML() override { return PMString(fJobListXML); }
  int64 GetLastResultTime() override { return fLastResultTime; }
  void SetAssigneeLastResultTime(int64 time) override {
    PMString message("nAssigneeLastResultTime = ");
    message.AppendNumber(time);
    ModelLogInfo(ClassName(), "SetAssigneeLastResultTime", message);
    fAssigneeLastResultTime = time;
  }
  int64 GetAssigneeLastResultTime() override { return fAssigneeLastResultTime; }
  void SetJobTO(const CQZJobTO& job) override { fJobTO = job; }
  CQZJobTO GetJobTO() override { return fJobTO; }

  // --- lookups -----------------------------------------------------------------

  CQZJobTO* FindJob(const PMString& jobID) override {
    // The caller gets its own copy and must free it, so the copy outlives later changes of the
    // lists. The lookup may ask the server.
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job ? new CQZJobTO(*job) : nullptr;
  }

  // Gives the model's own record without a copy. It must not be freed, and it is good only until a
  // list changes; a lookup of another job may be such a change.
  const CQZJobTO* PeekJob(const PMString& jobID) override { return LookUpJob(jobID, kTrue); }

  bool16 CanHaveNewChildren(const PMString& jobID, const PMString& profileID) override {
    const CQZJobTO* job = PeekJob(jobID);
    return job ? job->CanHaveNewChildren(profileID) : kFalse;
  }

  bool16 DoesChildProfileExists(const PMString& jobID, const PMString& profileID) override {
    ModelLogInfo(ClassName(), "DoesChildProfileExists", PMString());
    const CQZJobTO* job = PeekJob(jobID);
    return job ? job->DoesChildProfileExists(profileID) : kFalse;
  }

  bool16 IsProfileAllowed(const PMString& jobID, const PMString& profileID) override {
    const CQZJobTO* job = PeekJob(jobID);
    InterfacePtr<IQZUtils> utils(Utils());
    if (!job || !utils) return kFalse;
    // The allowed profiles are those the utility service lists for the job's present profile. An
    // unknown job or a missing service counts as not allowed.
    for (const CQZDNATO& profile : utils->GetProfilesForID(job->GetDNARefID()))
      if (profile.GetDNA_ID().IsEqual(profileID, kTrue)) return kTrue;
    return kFalse;
  }

  // Roots whose ID carries "~" are copies of jobs that stand deeper in the
  // tree, so they do not make a name taken at the top.
  int32 GetJobCountByName(const PMString& name) override {
    int32 count = 0;
    for (CQZJobTO& root : fJobList) {
      if (root.GetJobID().Contains("~")) continue;
      // At most one is added per root, and only if the job found under that name has no parent.
      // With roots "A", "B" and "A~0", only the first two are examined.
      const CQZJobTO* found = root.GetJobByName(name);
      if (found && !found->HasParent()) ++count;
    }
    return count;
  }

  // Asks the server whether a file of this size may be uploaded, and gives 1 for yes and 0 for no.
  // A missing service also gives 0.
  int16 CanUpload(int64 fileSize, const PMString& jobID) override {
    InterfacePtr<IQZUtils> utils(Utils());
    InterfacePtr<IQZServerFacade> facade(UtilsBoss::Query<IQZServerFacade>(IID_IQZSERVERFACADE));
    if (!utils || !facade) return 0;
    IQZServerFacade::ParameterMap parameters{{"fileSize", std::to_string(static_cast<long long>(fileSize))}};
    // Left out for an empty ID, so that the server does not receive an empty identifier.
    if (!jobID.IsEmpty()) parameters["jobIdentifier"] = jobID.GetUTF8String();
    const PMString reply(facade->CallServlet(utils->GetBaseURL(), "/home/rest/job/preUploadCheck.xml", parameters,
                                             IQZServerFacade::kMethodGet));
    // The reply is recorded whether the check passed or not, so the record belongs to the latest
    // check.
    utils->CreateServerResponseData(reply, IID_IQZSERVERERRORRESPONSEDATA);
    return CQZMXmlUtils::IsSuccess(reply) ? 1 : 0;
  }

  // Looks in fJobList alone: no extra list, no other model, no request. The ID must match exactly,
  // since an "@" suffix is not cut here. The caller owns the copy.
  CQZJobTO* FindJobInList(const PMString& jobID) override {
    const CQZJobTO* job = FindInIndex(jobID);
    return job ? new CQZJobTO(*job) : nullptr;
  }

  // Returns copies of the whole tree, so a caller can keep or change them without touching this
  // model.
  K2Vector<CQZJobTO> GetJobList() override { return fJobList; }

  // The sources go from cheap to costly: this model's tree, the models of the other panels, then a
  // server request. Each is tried only if the one before it gave no ID.
  PMString GetJobIDFromPath(const PMString& path) override {
    PMString id = GetJobIDByPath(path);
    if (id.IsEmpty()) id = FindJobIDInPanelModels(path);
    if (id.IsEmpty()) id = FetchJobIDByPath(path);
    return id;
  }

  // Walks the path name by name. "/Mag/Issue/Cover" loses its leading slash and becomes three
  // parts: the first is matched in the tree, the second among that job's children, the third among
  // the next job's children.
  PMString GetJobIDByPath(const PMString& path) override {
    PMString trimmed = path;
    if (!trimmed.IsEmpty() && trimmed.Substring(0, 1) == "/") trimmed = trimmed.Substring(1);
    InterfacePtr<IQZUtils> utils(Utils());
    if (!utils) return PMString();
    const K2Vector<PMString> parts = utils->BuildStringList(trimmed, "/");
    if (parts.empty()) return PMString();
    PMString id = GetJobIDByName(parts[0]);
    // An empty ID ends the walk at the first name that is not found, and that empty ID is the
    // answer.
    for (size_t i = 1; i < parts.size() && !id.IsEmpty(); ++i) id = GetChildJobIDByName(id, parts[i]);
    return id;
  }

  // Roots are tried in list order, and each is searched to its full depth. The ID returned is the
  // root's, even when the name belongs to a job below it.
  PMString GetJobIDByName(const PMString& name) override {
    for (CQZJobTO& root : fJobList)
      if (HoldsName(root, name)) return root.GetJobID();
    return PMString();
  }

  // Compares the names exactly and returns the first child that matches. The IDs are a separate
  // list, so lookups during the loop, which may add records to the extra list, do not disturb it.
  PMString GetChildJobIDByName(const PMString& parentID, const PMString& name) override {
    for (const PMString& id : GetChildrenJobIDs(parentID)) {
      const CQZJobTO* job = LookUpJob(id, kTrue);
      if (job && job->GetJobName() == name) return id;
    }
    return PMString();
  }

  K2Vector<PMString> GetChildrenJobIDs(const PMString& jobID) override {
    ModelLogInfo(ClassName(), "GetChildrenJobIDs", PMString());
    PMString message(" - strJobID : ");
    message.Append(jobID);
    ModelLogDebug(ClassName(), "GetChildrenJobIDs", message);
    CQZJobTO* job = LookUpJob(jobID, kTrue);
    if (!job) return K2Vector<PMString>();
    // No children may mean that they were not loaded yet, so they are loaded now. A job that truly
    // has none is asked again at each call.
    if (job->GetChildCount() == 0) {
      job->ProcessSubJobs();
      // The children just loaded are new nodes of a tree the index covers.
      InvalidateIndex();
    }
    K2Vector<PMString> ids;
    // The job pointer is still good here: InvalidateIndex drops only the index's pointers and
    // moves no record.
    for (const CQZJobTO& child : job->GetChildJobs()) ids.push_back(child.GetJobID());
    return ids;
  }

  // With an empty parent ID the index counts the roots from 0, and an index outside the list gives
  // an empty ID. Otherwise the parent record answers for its own children, and an unknown parent
  // gives an empty ID.
  PMString GetJobID(int32 index, const PMString& parentID) override {
    if (parentID.IsEmpty())
      return index >= 0 && index < static_cast<int32>(fJobList.size()) ? fJobList[static_cast<size_t>(index)].GetJobID()
                                                                         : PMString();
    const CQZJobTO* parent = LookUpJob(parentID, kTrue);
    return parent ? parent->GetChildJobID(index) : PMString();
  }

  PMString GetParentByID(const PMString& jobID) override {
    CQZJobTO placeholder;
    placeholder.SetJobID(PMString());
    for (CQZJobTO& root : fJobList)
      if (CQZJobTO* parent = root.GetParentByID(jobID, &placeholder)) return parent->GetJobID();
    return PMString();
  }

  int32 GetJobIndex(const PMString& jobID) override {
    for (size_t i = 0; i < fJobList.size(); ++i) {
      // Each root searches its own tree with its position in the list as the starting index. -1
      // means the job is not there, so the next root is tried.
      const int32 found = fJobList[i].GetJobIndex(jobID, static_cast<int32>(i));
      if (found != -1) return found;
    }
    return -1;
  }

  int32 GetChildIndex(const PMString& parentID, const PMString& childID) override {
    // A parent that can be found searches its own tree. Without one, the child is sought among the
    // roots, so an empty parent ID gives a root's position, or -1.
    if (CQZJobTO* parent = LookUpJob(parentID, kTrue)) return parent->GetJobIndex(childID, -1);
    for (size_t i = 0; i < fJobList.size(); ++i)
      if (fJobList[i].GetJobID() == childID) return static_cast<int32>(i);
    return -1;
  }

  K2Vector<PMString> GetJobNames(const K2Vector<PMString>& jobIDs) override {
    K2Vector<PMString> names;
    // One name per ID in the same order; an unknown job gives an empty name and keeps the
    // positions aligned.
    for (const PMString& id : jobIDs) names.push_back(GetJobName(id));
    return names;
  }

  PMString GetJobName(const PMString& jobID) override {
    ModelLogInfo(ClassName(), "GetJobName", PMString());
    PMString message(" - strJobID : ");
    message.Append(jobID);
    ModelLogDebug(ClassName(), "GetJobName", message);
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    const PMString name = job ? job->GetJobName() : PMString();
    PMString answer(" - strJobName : ");
    answer.Append(name);
    ModelLogDebug(ClassName(), "GetJobName", answer);
    return name;
  }

  PMString GetJobAssignee(const PMString& jobID) override {
    ModelLogInfo(ClassName(), "GetJobAssignee", PMString());
    PMString message(" - strJobID : ");
    message.Append(jobID);
    ModelLogDebug(ClassName(), "GetJobAssignee", message);
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    const PMString name = job ? job->GetAssigneeName() : PMString();
    PMString answer(" - strJobAssignee : ");
    answer.Append(name);
    ModelLogDebug(ClassName(), "GetJobAssignee", answer);
    return name;
  }

  PMString GetProfileName(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job ? job->GetProfileName() : PMString();
  }
  PMString GetStatusName(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job ? job->GetStatusName() : PMString();
  }
  PMString GetMediaType(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job ? job->GetMediaTypeValues() : PMString();
  }
  PMString GetCheckedOutByUserName(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job ? job->GetCheckedOutByUserName() : PMString();
  }
  PMString GetWorkFile(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job ? job->GetWorkFile() : PMString();
  }
  PMString GetLocalFile(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job ? job->GetLocalFile() : PMString();
  }

  bool16 IsJobPlacedInActiveDocument(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    if (!job) return kFalse;
    const PMString state = job->GetPlacementState();
    return state == "0x1a4f00kQZMPlacedJobInActiveLayoutKey" ||
           state == "0x1a4f00kQZMPlacedJobInActiveAndOtherLayoutsKey";
  }

  // True for a text job whose file name does not contain ".icml". The name is put in lower case
  // first, so "Story.ICML" counts as ICML and gives false. An unknown job gives false too.
  bool16 IsNonICMLTextJob(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job && job->IsTextFile() && LowerTrueFileName(*job).find(".icml") == std::string::npos;
  }

  bool16 IsTxtJob(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    // Looks for ".txt" anywhere in the name and not just at its end, so "notes.txt.bak" also
    // counts.
    return job && LowerTrueFileName(*job).find(".txt") != std::string::npos;
  }

  void SetCanConfirmForClose(const PMString& jobID, int16 canConfirm) override {
    if (CQZJobTO* job = LookUpJob(jobID, kTrue)) job->SetCanConfirmForClose(canConfirm);
  }
  bool16 DownloadPlacedJobs(const PMString&) override { return qzmodel::NotBuiltIn(kClassName, "DownloadPlacedJobs", kFalse); }

  PMString GetScriptJobPath(const PMString& jobID) override {
    // Goes straight to the details request and not to the held record, so the path comes from a
    // fresh answer. The unique_ptr frees the fetched record.
    std::unique_ptr<CQZJobTO> job(FetchJobDetails(jobID));
    return job && !jobID.IsEmpty() ? job->GetScriptJobPath() : PMString();
  }

  // --- operations the jobs controller hands over -----------------------------
  // Those of the check-out, check-in, version, placement and WordsFlow roads
  // run in the job processes; until they are there each says so once and
  // answers its neutral value.

  K2Vector<PMString> BuildJobNames(const K2Vector<CQZJobTO>& jobs) override {
    K2Vector<PMString> names;
    names.reserve(jobs.size());
    for (const CQZJobTO& job : jobs) names.push_back(job.GetJobName());
    return names;
  }

  // Sorts the IDs into two lists by whether the job can be checked out. Both lists are added to
  // and not emptied first, and an ID that names no job goes into neither.
  void BuildJobsByCheckoutState(const K2Vector<PMString>& jobIDs, K2Vector<PMString>& toCheckOut,
                                K2Vector<PMString>& toOpen) override {
    for (const PMString& id : jobIDs) {
      const CQZJobTO* job = LookUpJob(id, kTrue);
      if (!job) continue;
      (job->CanCheckout() ? toCheckOut : toOpen).push_back(id);
    }
  }

  // Counts the jobs that can be checked out and are not busy. Like the other counting queries
  // below, it gives a number rather than yes or no: with two of three jobs allowed the answer is
  // 2.
  int32 CanCheckout(const K2Vector<PMString>& jobIDs) override {
    const int32 count = CountJobs(jobIDs, [this](const CQZJobTO& job) {
      return job.CanCheckout() && !IsJobBusy(job.GetJobID());
    });
    LogCount("CanCheckout", " - nCanCheckoutJobsCount : ", count);
    return count;
  }
  int32 CanCheckIn(const K2Vector<PMString>& jobIDs) override {
    return CountJobs(jobIDs, [](const CQZJobTO& job) { return job.CanCheckIn(); });
  }
  int32 CanAbortCheckout(const K2Vector<PMString>& jobIDs) override {
    return CountJobs(jobIDs, [](const CQZJobTO& job) { return job.CanAbortCheckout(); });
  }
  int32 CanSaveVersion(const K2Vector<PMString>& jobIDs) override {
    return CountJobs(jobIDs, [](const CQZJobTO& job) { return job.CanSaveVersion(); });
  }
  int32 CanOpenReadOnly(const K2Vector<PMString>& jobIDs) override {
    return CountJobs(jobIDs, [](const CQZJobTO& job) { return job.CanOpenReadOnly(); });
  }
  int32 CanEdit(const K2Vector<PMString>& jobIDs) override {
    return CountJobs(jobIDs, [](const CQZJobTO& job) { return job.CanEdit(); });
  }
  int32 CanAssign(const K2Vector<PMString>& jobIDs) override {
    ModelLogInfo(ClassName(), "CanAssign", PMString());
    return CountJobs(jobIDs, [](const CQZJobTO& job) { return job.CanAssign(); });
  }
  int32 IsAnyJobLocked(const K2Vector<PMString>& jobIDs) override {
    return CountJobs(jobIDs, [](const CQZJobTO& job) { return job.IsJobLocked(); });
  }
  // Only the layout application converts names; the count stops at the
  // first found job that cannot.
  int32 CanConvertFileName(const K2Vector<PMString>& jobIDs) override {
    if (!CJobFileManager::GetApplicationName().Contains("indesign")) return 0;
    int32 count = 0;
    for (const PMString& id : jobIDs) {
      const CQZJobTO* job = LookUpJob(id, kTrue);
      if (!job) continue;
      // The list order matters: for jobs that answer yes, yes, no, yes the count is 2. An ID that
      // names no job is skipped and does not end the count.
      if (!job->CanConvertFileName()) break;
      ++count;
    }
    return count;
  }
  bool16 IsHavingChildren(const K2Vector<PMString>& jobIDs) override {
    // Stops at the first job with sub-jobs, so later IDs are then not looked up.
    for (const PMString& id : jobIDs)
      if (HasSubJobs(id)) return kTrue;
    return kFalse;
  }
  // States 4 and 5 count as busy. A job that cannot be found has state 3 from
  // GetJobCheckedoutState and is therefore not busy.
  bool16 IsJobBusy(const PMString& jobID) override {
    const int32 state = GetJobCheckedoutState(jobID, 0, UIDRef());
    return state == 4 || state == 5 ? kTrue : kFalse;
  }
  bool16 HasSubJobs(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job && job->HasSubJobs() ? kTrue : kFalse;
  }
  int32 GetJobCheckedoutState(const PMString& jobID, int16 contextTest, const UIDRef& item) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job ? job->GetJobCheckedoutState(contextTest, item) : 3;
  }
  bool16 CanRevertToPrevious(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job && job->CanRevertToPrevious() ? kTrue : kFalse;
  }
  bool16 CanManageVersions(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    // A missing job, a container and a job for which IsVornithProfile is true are refused before
    // the busy state is asked.
    if (!job || job->IsContainerOnly() || job->IsVornithProfile()) return kFalse;
    return IsJobBusy(jobID) ? kFalse : kTrue;
  }
  // The note goes to the server through the job's own record; its notes
  // follow the server's list.
  PMString AddNoteToJob(const PMString& note, const PMString& jobID) override {
    CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job ? job->AddNoteToJob(note, jobID) : PMString();
  }
  PMString RemoveNoteFromJob(const PMString& noteID, const PMString& jobID) override {
    CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job ? job->RemoveNoteFromJob(noteID) : PMString();
  }

  // Lookup() lets the placement code reach this model's records by ID through LookUpJob, with the
  // same caching and fetching as the methods here.
  int32 CanPlace(const K2Vector<PMString>& ids) override { return QZJobPlacement::CanPlace(*this, Lookup(), ids); }
  bool16 CanUpdateJobs(const K2Vector<PMString>&) override { return qzmodel::NotBuiltIn(kClassName, "CanUpdateJobs", kFalse); }
  PMString GetJobIcon(const PMString&) override { return qzmodel::NotBuiltIn(kClassName, "GetJobIcon", PMString()); }
  PMString GetPreviewFile(const PMString&) override { return qzmodel::NotBuiltIn(kClassName, "GetPreviewFile", PMString()); }
  K2Vector<PMString> GetCheckedOutByUsers(const K2Vector<PMString>& jobIDs) override {
    return qzjobs::GetCheckedOutByUsers(*this, jobIDs, ClassName());
  }
  K2Vector<PMString> GetDocJobsToUpdate(const K2Vector<PMString>&) override {
    return qzmodel::NotBuiltIn(kClassName, "GetDocJobsToUpdate", K2Vector<PMString>());
  }
  K2Vector<CQZJobTO> FetchModfiedJobs(const PMString&) override {
    return qzmodel::NotBuiltIn(kClassName, "FetchModfiedJobs", K2Vector<CQZJobTO>());
  }
  void DownloadAndUpdateLinks(const PMString&, const K2Vector<CQZJobTO>&) override {
    qzmodel::NotBuiltIn(kClassName, "DownloadAndUpdateLinks");
  }
  int32 Checkout(const K2Vector<PMString>&, int32) override { return qzmodel::NotBuiltIn(kClassName, "Checkout", int32(0)); }
  bool16 OpenFile(const PMString&, int16, int32, int16) override { return qzmodel::NotBuiltIn(kClassName, "OpenFile", kFalse); }
  void CheckIn(const K2Vector<PMString>&, int32, const PMString&) override { qzmodel::NotBuiltIn(kClassName, "CheckIn"); }
  bool16 CheckIn(const CQZMCreateOrUpdateJobData&) override { return qzmodel::NotBuiltIn(kClassName, "CheckIn", kFalse); }
  int32 AbortCheckout(const K2Vector<PMString>& jobIDs, int16 onServer, int16 closeDocuments) override {
    return qzjobs::AbortCheckout(*this, jobIDs, onServer, closeDocuments);
  }
  void SaveVersion(const K2Vector<PMString>&, int32, int16) override { qzmodel::NotBuiltIn(kClassName, "SaveVersion"); }
  int32 Lock(const K2Vector<PMString>&) override { return qzmodel::NotBuiltIn(kClassName, "Lock", int32(0)); }
  int32 UnLock(const K2Vector<PMString>&) override { return qzmodel::NotBuiltIn(kClassName, "UnLock", int32(0)); }
  void OpenCheckedoutJob(const PMString&, int16, int32) override { qzmodel::NotBuiltIn(kClassName, "OpenCheckedoutJob"); }
  bool16 SaveJobDetails(const CQZMCreateOrUpdateJobData& data, int32 checkInState) override {
    return qzjobs::SaveJobDetails(*this, data, checkInState);
  }
  // A success without a job has nothing to broadcast; reading it as a saved
  // job would spread an empty record through every list.
  bool16 SaveJobName(CQZJobTO* job, int32 checkInState) override {
    // Saves a renamed job and tells the other lists. It fetches the job's present details, saves
    // through the given record, reads the saved job from the reply and broadcasts it. The caller
    // keeps ownership of the record, and kFalse means that nothing was broadcast.
    ModelLogInfo(ClassName(), "SaveJobName", PMString());
    InterfacePtr<IQZUtils> utils(Utils());
    if (!job || !utils) return kFalse;
    K2Vector<PMString> ids;
    ids.push_back(job->GetJobID());
    const K2Vector<CQZJobTO> details = qzjobs::GetJobDetails(ids, ClassName());
    // The job may have been deleted on the server since the record was read. The user is told and
    // nothing is sent, since there is no job left to save.
    if (details.empty() || details[0].IsJobDeleted()) {
      utils->ShowAlert("0x1aa100kQZUIWarningStringKey", HostStrings::Translate("0x1a4f00kQZMJobDeletedMsgKey"), 40400);
      return kFalse;
    }
    const PMString reply = job->SaveJobDetails(PMString(), kFalse, PMString(), PMString(),
                                               static_cast<CQZJobTO::QZJobCheckInState>(checkInState), -1);
    // A refused save ends here without a broadcast, so the lists keep the old name.
    if (!CQZMXmlUtils::IsSuccess(reply)) return kFalse;
    const K2Vector<CQZJobTO> jobs = BuildJobTOArray(reply);
    if (jobs.empty()) {
      ModelLogError(ClassName(), "SaveJobName", PMString("The server's reply holds no job: ") + reply);
      return kFalse;
    }
    CQZJobTO saved = jobs[0];
    // After a save-only of a job that can be checked out for editing, the lock and the holder come
    // from the given record and not from the reply, so the broadcast does not change them in the
    // lists.
    if (checkInState == CQZJobTO::kQZJobSaveOnly && job->CanCheckoutForEdit()) {
      saved.SetJobLock(job->IsJobLocked());
      saved.SetCheckedOutBy(job->GetCheckedOutBy());
    }
    K2Vector<CQZJobTO> list;
    list.push_back(saved);
    utils->Broadcast(kJobNameSavedMsg, list);
    return kTrue;
  }
  // --- a job's subtree from the server and single-job merges (QZJobHierarchy.cpp) ---
  PMString GetHierarchy(const PMString& jobIDs) override { return qzjobs::GetHierarchy(jobIDs); }
  bool16 UpdateFromHierarchy(const PMString& reply) override {
    return qzjobs::UpdateFromHierarchy(*this, reply) ? kTrue : kFalse;
  }
  // Merges one record into the lists by the rules of MergeJob, which is given the filter and the
  // user's ID. Without the utility service the user ID is empty.
  void UpdateJob(const CQZJobTO& job) override {
    InterfacePtr<IQZUtils> utils(Utils());
    const qzjobs::MergeResult merged =
        qzjobs::MergeJob(fJobList, fExtraJobList, fFilterID, utils ? utils->GetUserID() : PMString(), job);
    // The oldest extra record goes when the merge takes the list past 256: 257 records become 256.
    // Records are appended at the back, so the first is the one held longest.
    if (merged.addedToExtra && fExtraJobList.size() > kExtraJobLimit) fExtraJobList.erase(fExtraJobList.begin());
    // The merge may change names, positions and children, so the list is sorted again; SortList
    // also drops the index, whose pointers could be stale.
    SortList();
  }
  // The local copy may hold edits not checked in: it goes only once the
  // server has restored the version, so that the restored file is fetched
  // afresh, and a refused restore leaves it as it was.
  PMString RestoreToVersion(const PMString& jobID, const PMString& versionName) override {
    ModelLogInfo(ClassName(), "RestoreToVersion", PMString());
    InterfacePtr<IQZUtils> utils(Utils());
    InterfacePtr<IQZServerFacade> facade(UtilsBoss::Query<IQZServerFacade>(IID_IQZSERVERFACADE));
    if (!utils || !facade) return PMString();
    const PMString body = PMString("jobIdentifier=") + jobID + "&versionName=" + FileUtils::PMStringToURL(versionName) +
                          "&filterLinks=false";
    const PMString reply(facade->CallServlet(utils->GetBaseURL(), "/home/rest/job/restoreToVersion.xml", body,
                                             IQZServerFacade::kMethodPost));
    // The server's refusal is returned as it came, so that the caller can read its message.
    if (!CQZMXmlUtils::IsSuccess(reply)) {
      ModelLogError(ClassName(), "RestoreToVersion", PMString("strResponse = ") + reply);
      return reply;
    }
    // This comes before the lists are refreshed below, while the held record still names the local
    // file of the replaced version. Only a copy of that record is handed on.
    if (const CQZJobTO* job = LookUpJob(jobID, kTrue)) CJobFileManager::Delete(CQZJobTO(*job));
    const K2Vector<CQZJobTO> jobs = BuildJobTOArray(reply);
    // One layout among the returned jobs is enough to choose the full refresh.
    const bool layout = std::any_of(jobs.begin(), jobs.end(), [](const CQZJobTO& job) {
      return CJobFileManager::IsInDesignFile(job.GetWorkFile());
    });
    if (layout) {
      // For a layout all lists are loaded again and the restore is announced. For other jobs it is
      // enough to put the returned records into the lists.
      utils->ListJobs();
      utils->Broadcast(kVersionRestoredMsg, PMString());
    } else {
      utils->UpdateAssignedJobs(jobs);
    }
    if (!jobs.empty()) ReloadPlacedJob(jobs[0]);
    return reply;
  }
  bool16 CanRestoreVersion(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job && job->CanRestoreVersion() ? kTrue : kFalse;
  }
  bool16 CanUpdateWFJob(const K2Vector<PMString>&, int64, int32) override {
    return qzmodel::NotBuiltIn(kClassName, "CanUpdateWFJob", kFalse);
  }
  bool16 CanReplaceWFJob(const K2Vector<PMString>&, int64, int32) override {
    return qzmodel::NotBuiltIn(kClassName, "CanReplaceWFJob", kFalse);
  }
  int16 UpdateWordsFlowJob(const K2Vector<PMString>&, int64, int32) override {
    return qzmodel::NotBuiltIn(kClassName, "UpdateWordsFlowJob", int16(0));
  }
  int16 ReplaceWordsFlowJob(const K2Vector<PMString>&, int64, int32) override {
    return qzmodel::NotBuiltIn(kClassName, "ReplaceWordsFlowJob", int16(0));
  }
  void SetCanCloseOnCheckin(const K2Vector<PMString>&, int16) override { qzmodel::NotBuiltIn(kClassName, "SetCanCloseOnCheckin"); }
  K2Vector<PMString> UpdatePlacedItemsForActiveQuzaraDoc(const PMString&) override {
    return qzmodel::NotBuiltIn(kClassName, "UpdatePlacedItemsForActiveQuzaraDoc", K2Vector<PMString>());
  }

  // --- what the utility service hands over for scripts and dialogs ----------

  PMString GetParentJobID(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    // A root has no path entries to read, and back() on an empty array is undefined, so HasParent
    // is asked first. The last entry of the path is taken as the direct parent.
    if (!job || !job->HasParent()) return PMString();
    return job->GetJobPathArray().back().GetReferenceID();
  }

  // Returns the model's own record, which the caller must not free. A path that leads nowhere
  // gives null and also sets error 1001 in the utility service.
  CQZJobTO* GetJobByPath(const PMString& path) override {
    const PMString id = GetJobIDFromPath(path);
    if (id.IsEmpty()) {
      if (InterfacePtr<IQZUtils> utils = Utils()) utils->SetErrorCode(kPathNotFoundError);
      return nullptr;
    }
    return LookUpJob(id, kTrue);
  }

  CQZJobTO* GetChildJobByName(const PMString& name, const PMString& parentJobID) override {
    const CQZJobTO* parent = LookUpJob(parentJobID, kTrue);
    // The child's path is made from the parent's path and the name, so "Mag/Issue" and "Cover"
    // give "Mag/Issue/Cover". An unknown parent gives null without setting the error code that a
    // failed path sets.
    return parent ? GetJobByPath(parent->GetJobPath("/") + "/" + name) : nullptr;
  }

  bool16 DoesNameChildJobExist(const PMString& jobID, const PMString& name) override {
    // The names of the children are compared exactly, and children that are not loaded yet are
    // loaded by the lookup.
    return GetChildJobIDByName(jobID, name).IsEmpty() ? kFalse : kTrue;
  }

  // Gives copies in the order of the IDs, each job once. "A", "A@1" and "B" give A and B, because
  // the lookup cuts the suffix and finds A again. Unknown IDs are left out.
  K2Vector<CQZJobTO> BuildJobList(const K2Vector<PMString>& jobIDs) override {
    K2Vector<CQZJobTO> jobs;
    for (const PMString& id : jobIDs) {
      const CQZJobTO* job = LookUpJob(id, kTrue);
      if (!job) continue;
      const bool listed = std::any_of(jobs.begin(), jobs.end(),
                                      [job](const CQZJobTO& held) { return held.GetJobID() == job->GetJobID(); });
      if (!listed) jobs.push_back(*job);
    }
    return jobs;
  }

  PMString GetJobFileIdentifier(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job ? job->GetFileIdentifier() : PMString();
  }

  bool16 DoesJobAcceptsFiles(const PMString& jobID) override {
    ModelLogInfo(ClassName(), "DoesJobAcceptsFiles", PMString());
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    // A job that cannot be found is treated as accepting files.
    return job ? job->CanHaveAssets() : kTrue;
  }

  bool16 IsValidStatusTransition(const PMString& transitionName, const PMString& jobID) override {
    // A transition is valid when its name can be turned into an ID for this job by way of the
    // controller on this boss.
    return qzjobs::TransitionIDByName(OwnController(), transitionName, jobID).IsEmpty() ? kFalse : kTrue;
  }

  bool16 IsValidMediaTypeList(const PMString& mediaTypeNames) override {
    return qzjobs::AreMediaTypesKnown(OwnController(), mediaTypeNames);
  }

  CQZAssignmentDataTO GetJobAssignmentData(const PMString& jobID) override {
    return qzjobs::AssignmentDataOf(OwnController(), jobID);
  }

  bool16 IsAssignedTo(const PMString& userName, const PMString& jobID) override {
    // The name counts as assigned when the job's assignment data has a user ID for it.
    return GetJobAssignmentData(jobID).GetUserID(userName).IsEmpty() ? kFalse : kTrue;
  }

  bool16 UpdateCustomMetaDataByName(const PMString& jobID, const PMString& fieldName, const PMString& value) override {
    CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job && job->UpdateCustomMetaDataByName(fieldName, value) ? kTrue : kFalse;
  }

  void ResetCheckForUpdateJobsTimestamp(const K2Vector<CQZJobTO>& jobs) override {
    ModelLogInfo(ClassName(), "ResetCheckForUpdateJobsTimestamp", PMString());
    for (const CQZJobTO& given : jobs)
      if (CQZJobTO* held = LookUpJob(given.GetJobID(), kTrue)) *held = given;
    // A whole record may bring other children than the one it replaces.
    InvalidateIndex();
  }

  // Copies the revision number and both dates into the held records and leaves their other fields
  // alone. No children change, so the index can stay as it is. The lookup may fetch a job that the
  // model does not hold.
  void ResetTimestampOfJobs(const K2Vector<CQZJobTO>& jobs) override {
    ModelLogInfo(ClassName(), "ResetTimestampOfJobs", PMString());
    for (const CQZJobTO& given : jobs) {
      CQZJobTO* held = LookUpJob(given.GetJobID(), kTrue);
      if (!held) continue;
      held->SetRevisionNumber(given.GetRevisionNumber());
      held->SetUTCModifiedDateString(given.GetUTCModifiedDateString());
      held->SetTrueFileModifiedDate(given.GetTrueFileModifiedDate());
    }
  }

  K2Vector<CQZJobTO> GetJobsToCheckIn(const K2Vector<PMString>&, int16) override {
    return qzmodel::NotBuiltIn(kClassName, "GetJobsToCheckIn", K2Vector<CQZJobTO>());
  }
  void CheckInForeground(const K2Vector<PMString>&, int32) override { qzmodel::NotBuiltIn(kClassName, "CheckInForeground"); }
  void AddToArticleCheckInData(const PMString&) override { qzmodel::NotBuiltIn(kClassName, "AddToArticleCheckInData"); }
  PMString DownloadJob(const PMString&, int16, const PMString&) override {
    return qzmodel::NotBuiltIn(kClassName, "DownloadJob", PMString());
  }
  int16 CheckOutJobForScriptCall(const PMString&, int16) override {
    return qzmodel::NotBuiltIn(kClassName, "CheckOutJobForScriptCall", int16(0));
  }
  // 0 is the refusal: a check-in that never ran must not read as one that went on.
  int16 CheckInJobForScriptCall(const PMString&, const PMString&, const PMString&, const PMString&, int16, int16,
                                const IDFile&, const PMString&, const PMString&) override {
    return qzmodel::NotBuiltIn(kClassName, "CheckInJobForScriptCall", int16(0));
  }

  // --- per-job answers of the permission queries and the panels -------------

  void SetJobOpened(const PMString& jobID, int16 force) override {
    CQZJobTO* job = LookUpJob(jobID, kTrue);
    if (!job) return;
    // With force the job is marked open without a look at the documents. Otherwise the mark
    // follows whether the document of the job's work file is visible, so the call can also clear
    // it.
    bool16 opened = force ? kTrue : kFalse;
    if (!opened) {
      InterfacePtr<IQZUtils> utils(Utils());
      opened = utils && utils->IsDocumentVisible(utils->GetDocumentByPath(job->GetWorkFile())) ? kTrue : kFalse;
    }
    job->SetJobOpened(opened);
  }

  PMString GetStatusTORefID(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job ? job->GetStatusTORefID() : PMString();
  }

  // The answer depends on the status and not on who holds the job. An unknown job or a missing
  // utility service gives 0.
  int16 IsCheckOutAllowedByStatus(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    InterfacePtr<IQZUtils> utils(Utils());
    return job && utils && utils->IsCheckOutAllowedForStatus(job->GetStatusTORefID()) ? 1 : 0;
  }

  int16 IsReadOnlyAccessAllowedByStatus(const PMString& jobID) override {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    InterfacePtr<IQZUtils> utils(Utils());
    return job && utils && utils->IsReadOnlyAccessAllowedForStatus(job->GetStatusTORefID()) ? 1 : 0;
  }

  int16 CanConfirmForClose(const PMString& jobID) override {
    ModelLogInfo(ClassName(), "CanConfirmForClose", PMString());
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    // Both are needed: the mark set by SetCanConfirmForClose and a job that can be checked in now.
    const bool16 result = job && job->CanConfirmForClose() && job->CanCheckIn() ? kTrue : kFalse;
    ModelLogInfo(ClassName(), "CanConfirmForClose", result ? "True" : "False");
    return result;
  }

  // --- links of layouts (QZJobLinks.cpp) ---
  void InterrogateLinks(IDataBase* db, UID document) override {
    QZJobLinks::InterrogateLinks(*this, db, document, ClassName());
  }
  // Replaces the whole link list of the job, so links that are not in the given list are lost. An
  // unknown job is ignored.
  void UpdateJobLinkList(const PMString& jobID, const K2Vector<CQZLinkTO>& links) override {
    CQZJobTO* job = LookUpJob(jobID, kTrue);
    if (!job) return;
    CQZLinkListTO list;
    list.SetLinkTOs(links);
    job->SetLinkListTO(list);
  }

  bool16 CanCheckOut(const PMString& jobID) override {
    ModelLogInfo(ClassName(), "CanCheckOut", PMString());
    ModelLogDebug(ClassName(), "CanCheckOut", PMString(" - strJobID : ") + jobID);
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    return job && job->CanCheckout() ? kTrue : kFalse;
  }

  // --- stories and open documents kept in step with the server -----------------

  void SetJobCheckedOutBy(const PMString& jobID, const CQZCheckOutBy& checkOutBy) override {
    // Uses HeldJob, so a record this model does not hold is left alone and no request is sent for
    // it.
    if (CQZJobTO* job = HeldJob(jobID)) job->SetCheckOutBy(checkOutBy);
  }

  // Takes over only the two dates, and only for jobs already held. ResetTimestampOfJobs also
  // copies the revision number and may fetch a job.
  void ResetJobsTimestamp(const K2Vector<CQZJobTO>& jobs) override {
    for (const CQZJobTO& given : jobs) {
      CQZJobTO* job = HeldJob(given.GetJobID());
      if (!job) continue;
      job->SetUTCModifiedDateString(given.GetUTCModifiedDateString());
      job->SetTrueFileModifiedDate(given.GetTrueFileModifiedDate());
    }
  }

  void CheckForNotCheckedOutJobs(const K2Vector<CQZJobTO>&, int16) override {
    qzmodel::NotBuiltIn(kClassName, "CheckForNotCheckedOutJobs");
  }
  void ViewVersion(const CQZJobTO&) override { qzmodel::NotBuiltIn(kClassName, "ViewVersion"); }
  void WithdrawDocument(IDataBase*, UID, const PMString&, int16, int16, int16, int16, int16) override {
    qzmodel::NotBuiltIn(kClassName, "WithdrawDocument");
  }

  // --- operations of the model that predate its lists ------------------------

  PMString GetTrueFileName(const PMString& jobID) override {
    PMString message(" - strJobID : ");
    message.Append(jobID);
    ModelLogInfo(ClassName(), "GetTrueFileName", message);
    // kFalse forbids the server request; a copy held by another model is still used.
    const CQZJobTO* job = LookUpJob(jobID, kFalse);
    return job ? job->GetTrueFileName() : PMString();
  }

  // Adds to the totals of a transfer the files of the jobs linked from this one. The counts are
  // added to what the progress object already holds, so several jobs can share one object.
  void AddLinksTransferInfo(CQZJobTO job, CQZTransferProgress& progress) override {
    ModelLogInfo(ClassName(), "AddLinksTransferInfo", PMString());
    const CQZLinkListTO links = job.GetLinkListTO();
    for (int32 i = 0; i < links.GetLinksCount(); ++i) {
      // Only the roots of this list are searched. A linked job that stands deeper, or that this
      // list lacks, adds nothing to the totals and is not fetched.
      const CQZJobTO* linked = FindRoot(links.GetLinkJobID(i));
      if (!linked || !linked->CanDownloadLinkJob(job)) continue;
      progress.AddTotalFiles(1);
      progress.AddTotalBytes(linked->GetTrueFileSize());
      progress.SetValue(linked->GetJobID(), linked->GetJobName());
    }
  }

  // Replaces the first root with the same ID, or appends the job as a new root. Deeper copies and
  // roots with a "~n" suffix have another place or ID and keep their old record. The list is not
  // sorted afterwards.
  void UpdateJobs(const K2Vector<CQZJobTO>& jobs) override {
    for (const CQZJobTO& job : jobs) {
      bool replaced = false;
      for (CQZJobTO& held : fJobList) {
        if (held.GetJobID() == job.GetJobID()) {
          held = job;
          replaced = true;
          break;
        }
      }
      if (!replaced) fJobList.push_back(job);
    }
    // Once after the loop is enough, because the loop compares the roots itself and does not use
    // the index.
    InvalidateIndex();
  }

  // --- what the utility service and the controller hand over -------------------

  K2Vector<CQZJobTO> BuildJobTOArray(const K2Vector<PMString>& jobIDs) override {
    ModelLogInfo(ClassName(), "BuildJobTOArray", PMString());
    K2Vector<CQZJobTO> jobs;
    for (const PMString& id : jobIDs)
      if (const CQZJobTO* job = LookUpJob(id, kTrue)) jobs.push_back(*job);
    return jobs;
  }

  // Every descendant is collected before anything is taken out, then one
  // walk of each list takes out all of them: removing the jobs one by one
  // would walk the tree and rebuild the index per ID.
  void RemoveJobs(const K2Vector<PMString>& jobIDs) override {
    ModelLogInfo(ClassName(), "RemoveJobs", PMString());
    // Without an index, one walk finds the listed jobs the list holds, as a
    // lookup would find them; the others are looked up one by one.
    FirstNodes held;
    if (!fIndexValid) {
      // The keys are the wanted IDs without their "@" suffix and start with a null node;
      // FindFirstNodes fills in those it meets. With a valid index the map stays empty and the
      // index serves the lookups.
      for (const PMString& id : jobIDs) held.emplace(WithoutAtSuffix(id).GetUTF16(), nullptr);
      FindFirstNodes(fJobList, held);
    }
    RemovalCounts removals;
    for (const PMString& id : jobIDs) {
      const std::u16string& key = id.GetUTF16();
      // A job already collected under an earlier ID has its descendants
      // collected with it.
      if (removals.find(key) == removals.end()) {
        const auto found = held.find(WithoutAtSuffix(id).GetUTF16());
        if (found != held.end() && found->second) {
          // The held tree is counted in place. The pointers stay good during this loop because
          // LookUpJob adds records to the extra list and not to fJobList.
          CountDescendants(*found->second, removals);
        } else {
          K2Vector<PMString> descendants;
          CollectDescendantIDs(id, descendants);
          for (const PMString& descendant : descendants) ++removals[descendant.GetUTF16()];
        }
      }
      // For the IDs "A" and "B", where B is a child of A, collecting A counts B once and this line
      // counts A once. B is then already known, so only its count rises, to 2.
      ++removals[key];
    }
    RemoveFromRoots(fJobList, removals);
    RemoveFromRoots(fExtraJobList, removals);
    // The walks move records and erase nodes, so the pointers of the index would lead to the wrong
    // jobs.
    InvalidateIndex();
    NotifyObserver(kJobsModelChangedMsg);
  }

  // A layout stays open on nothing once its job is gone, so it is closed
  // before the files go.
  void PostDeleteJobProcess(const PMString& jobID) override {
    ModelLogInfo(ClassName(), "PostDeleteJobProcess", PMString());
    const CQZJobTO* found = LookUpJob(jobID, kTrue);
    if (!found) return;
    // Copied because the held record may be moved or dropped while the document closes, and the
    // file deletion still needs its paths.
    const CQZJobTO job(*found);
    if (CJobFileManager::IsInDesignFile(job.GetWorkFile()))
      if (InterfacePtr<IQZUtils> utils = Utils()) utils->CloseDocument(jobID);
    CJobFileManager::Delete(job);
  }

  void UpdateAssignedJobs(const K2Vector<CQZJobTO>& jobs) override {
    ModelLogInfo(ClassName(), "UpdateAssignedJobs", PMString());
    UpdateJobs(jobs);
    NotifyObserver(kJobsModelChangedMsg);
  }

  // An empty filter and "0" both mean that none is selected. The active document's model answers
  // kFalse whatever its filter holds.
  bool16 IsNoFilterSelected() override {
    if (fActiveDocModel) return kFalse;
    return fFilterID.IsEmpty() || fFilterID == "0" ? kTrue : kFalse;
  }

  // The placed items live in the host's documents, which the model does not
  // reach yet; nor are job creation, revisions, exports, restores, check-ins
  // and saved details built in it.
  void ReloadPlacedJob(const CQZJobTO&) override { qzmodel::NotBuiltIn(kClassName, "ReloadPlacedJob"); }
  void ReLinkPlacedJob(const CQZJobTO&) override { qzmodel::NotBuiltIn(kClassName, "ReLinkPlacedJob"); }
  int16 CreateNewJob(const CQZMCreateOrUpdateJobData& data) override { return qzjobs::CreateNewJob(*this, data); }
  int16 CreateNewJob(const CQZMCreateOrUpdateJobData& data, const PMString& parentJobID) override {
    return qzjobs::CreateNewJobNow(*this, data, parentJobID);
  }
  int16 CreateNewRevision(const PMString& jobPath, const IDFile& file) override {
    return qzjobs::CreateNewRevision(*this, jobPath, file);
  }
  PMString CreateJobWithDetails(CQZJobTO& job, const PMString& parentJobID, int16 checkOutJob, int16 notifyAssignee,
                                const PMString& workFile, const PMString& parentJobPath) override {
    return qzjobs::CreateJobWithDetails(job, parentJobID, checkOutJob, notifyAssignee, workFile, parentJobPath);
  }
  ErrorCode ProcessScriptExportToICML(const PMString& jobID) override {
    return QZJobDownloads::ProcessScriptExportToICML(*this, jobID);
  }
  // --- downloads, ICML export, links and placement (QZJobDownloads.cpp, QZJobPlacement.cpp) ---
  void DownloadLinkedJobs(const K2Vector<CQZJobTO>& jobs, const UIDRef& item, bool16 downloadAll) override {
    QZJobDownloads::DownloadLinkedJobs(*this, jobs, item, downloadAll);
  }
  void DownloadForeground(const K2Vector<PMString>& ids, int32 panelID) override {
    QZJobDownloads::DownloadForeground(*this, ids, panelID);
  }
  void DownloadBackground(const K2Vector<PMString>& ids, int32 panelID, int32 mode) override {
    QZJobDownloads::DownloadBackground(*this, ids, panelID, mode);
  }
  void ExportToICML(const UIDRef& frame, int32 panelID) override { QZJobDownloads::ExportToICML(*this, frame, panelID); }
  void ExportToICML(const PMString& jobID, int32 panelID) override {
    QZJobDownloads::ExportToICML(*this, jobID, panelID);
  }
  bool16 IsLinkMissing(const PMString& jobID, const PMString& linkToID) override {
    return QZJobPlacement::IsLinkMissing(*this, Lookup(), jobID, linkToID);
  }
  PMString GetLinkedJobs(const PMString& jobID) override { return QZJobPlacement::GetLinkedJobs(*this, Lookup(), jobID); }
  K2Vector<CQZJobTO> GetLinkedJobTOs(const PMString& jobID) override {
    return QZJobPlacement::GetLinkedJobTOs(*this, Lookup(), jobID);
  }
  bool16 IsRelinkChildren(const PMString& jobID) override {
    return QZJobPlacement::IsRelinkChildren(*this, Lookup(), jobID);
  }
  int32 GetLinksCount(const PMString& jobID) override { return QZJobPlacement::GetLinksCount(*this, Lookup(), jobID); }
  PMString GetLinkAssetId(const PMString& jobID, int32 index) override {
    return QZJobPlacement::GetLinkAssetId(*this, Lookup(), jobID, index);
  }
  PMString GetLinkJobID(const PMString& jobID, int32 index) override {
    return QZJobPlacement::GetLinkJobID(*this, Lookup(), jobID, index);
  }
  void UpdateLinkAssetId(const PMString& jobID, int32 index, const PMString& fileName) override {
    QZJobPlacement::UpdateLinkAssetId(*this, Lookup(), jobID, index, fileName);
  }
  void UpdateLinkRef(const PMString& jobID, int32 index, const UIDRef& item) override {
    QZJobPlacement::UpdateLinkRef(*this, Lookup(), jobID, index, item);
  }
  ErrorCode Place(K2Vector<PMString>& ids, UIDList& frames, int32 uiFlags, bool16 intoFrames,
                  bool16 forceFrames) override {
    return QZJobPlacement::Place(*this, Lookup(), ids, frames, uiFlags, intoFrames, forceFrames);
  }
  void HandlePlacedItem(const PMString& layoutJobID, const PMString& placedJobID, IDataBase* database, UID item,
                        const UIDRef& link) override {
    QZJobPlacement::HandlePlacedItem(*this, Lookup(), layoutJobID, placedJobID, database, item, link);
  }
  void UpdateDesign(const PMString&) override { qzmodel::NotBuiltIn(kClassName, "UpdateDesign"); }
  void SetUpdateDesignFlag(const PMString&, int16) override { qzmodel::NotBuiltIn(kClassName, "SetUpdateDesignFlag"); }
  bool16 IsUpdateDesignFlagSet(const PMString&) override { return qzmodel::NotBuiltIn(kClassName, "IsUpdateDesignFlagSet", kFalse); }
  UIDRef GetOpenDocRef(const PMString&) override { return qzmodel::NotBuiltIn(kClassName, "GetOpenDocRef", kInvalidUIDRef); }

  // --- a job's profile, and links leaving a layout (QZJobProfiles.cpp, QZJobLinkRemoval.cpp) ---
  PMString SaveProfileDetails(const PMString& jobID, const PMString& profileID) override {
    return qzjobs::SaveProfileDetails(ClassName(), jobID, profileID);
  }
  PMString SetProfile(const PMString& jobID, const PMString& profileID) override {
    return qzjobs::SetProfile(*this, ClassName(), jobID, profileID);
  }
  void ProcessRemoveJobLink(IDataBase* db, UID item) override { qzjobs::ProcessRemoveJobLink(ClassName(), db, item); }

 private:
  // How many of the listed jobs the model finds and `allows` admits.
  template <class Allows>
  int32 CountJobs(const K2Vector<PMString>& jobIDs, Allows&& allows) {
    // An ID listed twice is counted twice, and an ID that cannot be found adds nothing. Each
    // lookup may fetch the job, so a question about many unknown jobs can cost many requests.
    int32 count = 0;
    for (const PMString& id : jobIDs)
      if (const CQZJobTO* job = LookUpJob(id, kTrue)) count += allows(*job) ? 1 : 0;
    return count;
  }
  void LogCount(const char* method, const char* prefix, int32 count) const {
    PMString message(prefix);
    message.AppendNumber(count);
    ModelLogInfo(ClassName(), method, message);
  }
  PMString ClassName() const { return PMString(typeid(*this).name()); }
  // The function object holds the this pointer, so it must not outlive the model. The pointers it
  // returns follow the rules of LookUpJob.
  QZJobPlacement::JobLookup Lookup() {
    return [this](const PMString& jobID) { return LookUpJob(jobID, kTrue); };
  }
  // Only this boss's controller: a panel's model never asks the workspace's.
  InterfacePtr<IQZJobsController> OwnController() const {
    return InterfacePtr<IQZJobsController>(this, IID_IQZJOBSCONTROLLER);
  }

  // A job the model lacks may be fetched to learn its children; one the
  // server does not return has none to collect.
  void CollectDescendantIDs(const PMString& jobID, K2Vector<PMString>& ids) {
    const CQZJobTO* job = LookUpJob(jobID, kTrue);
    if (!job) return;
    // The IDs are copied before the recursion: looking up a child may add a record to the extra
    // list and so move the job this pointer leads to.
    const K2Vector<PMString> children = job->GetChildJobIDs();
    ids.insert(ids.end(), children.begin(), children.end());
    for (const PMString& child : children) CollectDescendantIDs(child, ids);
  }

  // Only a link whose file ends in ".docx" is placed as a Word document.
  bool16 IsDocXFile(const PMString& linkPath) const {
    PMString message("LinkPath :");
    message.Append(linkPath);
    ModelLogInfo(ClassName(), "IsDocXFile", message);
    return QZWordFiles::IsDocXFile(linkPath);
  }

  // How many times each true ID is to be taken out of a list.
  using RemovalCounts = std::unordered_map<std::u16string, int32>;
  // The first job of each ID in a depth-first walk of the roots in order.
  using FirstNodes = std::unordered_map<std::u16string, const CQZJobTO*>;

  // Fills each wanted entry once. A node that is already set is not overwritten, so the job met
  // first, parent before child, wins just as it does in the index.
  static void FindFirstNodes(const K2Vector<CQZJobTO>& jobs, FirstNodes& wanted) {
    for (const CQZJobTO& job : jobs) {
      const auto hit = wanted.find(job.GetJobID().GetUTF16());
      if (hit != wanted.end() && !hit->second) hit->second = &job;
      FindFirstNodes(job.GetChildJobs(), wanted);
    }
  }

  // Goes down the tree and raises the count of each descendant by its true ID, so a copy with a
  // suffix counts for the same job. The job itself is not counted; RemoveJobs does that.
  static void CountDescendants(const CQZJobTO& job, RemovalCounts& removals) {
    for (const CQZJobTO& child : job.GetChildJobs()) {
      ++removals[child.GetTrueJobID().GetUTF16()];
      CountDescendants(child, removals);
    }
  }

  // The workspace's list and My Jobs may hold a job as several roots and
  // lose all of them. Other lists hold it once: each removal of an ID takes
  // out only the last root that is the job, and a copy of the job below an
  // earlier root than that is left where it is.
  void RemoveFromRoots(K2Vector<CQZJobTO>& roots, const RemovalCounts& removals) {
    if (removals.empty() || roots.empty()) return;
    // An empty filter marks the workspace's kind of list. Together with My Jobs it loses the
    // matching roots and descendants without a limit.
    const bool wholeList = fFilterID.IsEmpty() || fFilterID.IsEqual(kMyJobsFilterID, kTrue);
    RemovalCounts rootsTaken;
    const auto removable = [&](const std::u16string& id, int32 times) {
      // In other lists an ID may be taken as a root no more often than it was counted. With a
      // count of 1 and one root taken, the test 1 < 1 fails and the next match stays.
      if (wholeList) return true;
      const auto taken = rootsTaken.find(id);
      return taken == rootsTaken.end() || taken->second < times;
    };
    std::vector<bool> erased(roots.size(), false);
    // Walked from the back so that the last match goes first. With roots A, J, J and a count of 1
    // for J, the root at 2 goes and the one at 1 stays. The order of this walk decides which
    // copies survive.
    for (size_t i = roots.size(); i-- > 0;) {
      CQZJobTO& root = roots[i];
      const PMString rootID = root.GetTrueJobID();
      const auto hit = removals.find(rootID.GetUTF16());
      if (hit != removals.end() && removable(hit->first, hit->second)) {
        // Only marked here. Erasing at once would shift the later roots at each hit; the pass
        // below closes all gaps together.
        erased[i] = true;
        ++rootsTaken[hit->first];
        continue;
      }
      // Reached only for a root that stays. Descendants taken out here do not raise rootsTaken, so
      // the limit is counted in roots alone.
      root.RemoveDescendantsIf([&](const CQZJobTO& job) {
        const auto found = removals.find(job.GetTrueJobID().GetUTF16());
        return found != removals.end() && removable(found->first, found->second);
      });
    }
    size_t kept = 0;
    for (size_t i = 0; i < roots.size(); ++i) {
      if (erased[i]) continue;
      // Closes the gaps in one pass and keeps the order. The test avoids moving a record onto
      // itself, which happens as long as nothing has been erased before it.
      if (kept != i) roots[kept] = std::move(roots[i]);
      ++kept;
    }
    roots.resize(kept);
  }

  // --- list roads --------------------------------------------------------------

  // The roads keep the reply as the server's bytes: the records are read
  // from them one job at a time and the text is kept once, not again as a
  // wide string.
  //
  // The lists are emptied whatever the reply holds, and nothing the reading
  // asks looks at them: they are emptied first, so that the reading takes
  // the memory they leave (the old records' own and the list's room) instead
  // of fresh memory beside them.
  void BuildFlat(std::string reply) {
    ModelLogInfo(ClassName(), "Create", PMString());
    ClearLists();
    qzjobs::ListReplyJobs parsed = qzjobs::JobsOfListReply(reply, qzjobs::ListShape::kFlat, std::move(fJobList));
    // A moved-from vector has no defined contents, so it is cleared before the new list goes in or
    // the empty one is shown.
    fJobList.clear();
    // Without a result list the jobs stay empty, while the stored reply and the result times keep
    // their earlier values. The observers are told either way, since the old jobs are gone.
    if (parsed.hasResultList) {
      StampResultTimes();
      fJobList = std::move(parsed.jobs);
      SortList();
      // The reply is moved only after it has been parsed, so its text is not copied.
      fJobListXML = std::move(reply);
    }
    NotifyObserver(kJobsModelChangedMsg);
  }

  // Differs from BuildFlat in the shape it reads, in the choice to add assigned jobs as roots, and
  // in the choice to stay silent. A caller that passes kFalse for notify must see to it that the
  // views learn of the new list.
  void BuildFromHierarchy(std::string reply, bool16 addAssignedToRoot, bool16 notify) {
    ModelLogInfo(ClassName(), "CreateFromHierarchy", PMString());
    ClearLists();
    qzjobs::ListReplyJobs parsed =
        qzjobs::JobsOfListReply(reply, qzjobs::ListShape::kHierarchy, std::move(fJobList));
    fJobList.clear();
    if (parsed.hasResultList) {
      fJobListXML = std::move(reply);
      StampResultTimes();
      // A result list without jobs is still an answer: the reply and the times are kept, the list
      // stays empty, and there is nothing to add or sort.
      if (!parsed.jobs.empty()) {
        fJobList = std::move(parsed.jobs);
        // Comes before the sort, so that the added roots are placed among the others.
        if (addAssignedToRoot) AddAssignedChildrenToRoot();
        SortList();
      }
    }
    if (notify) NotifyObserver(kJobsModelChangedMsg);
  }

  static IQZServerFacade::ParameterMap HierarchyParameters() {
    return {{"filterLinks", "false"}, {"includeAncestors", "false"}, {"includeDescendants", "false"},
            {"wantsHierarchy", "true"}};
  }

  // The request is sent before any list is touched, so a failure (thrown)
  // leaves the lists and times as they were.
  std::string SendListRequest(const char* path, const IQZServerFacade::ParameterMap& parameters) {
    InterfacePtr<IQZUtils> utils(Utils());
    InterfacePtr<IQZServerFacade> facade(UtilsBoss::Query<IQZServerFacade>(IID_IQZSERVERFACADE));
    // A missing service gives an empty reply and does not throw, so the roads that follow still
    // empty the lists.
    if (!utils || !facade) return std::string();
    return facade->CallServlet(utils->GetBaseURL(), path, parameters, IQZServerFacade::kMethodGet);
  }

  void SearchJobs(const PMString& searchText, int32 hierarchyMode) {
    // The search text goes in as plain UTF-8 in the parameter map. The flag wantsHierarchy must
    // agree with the branch below, because the flat and the nested reply are read in different
    // ways.
    IQZServerFacade::ParameterMap parameters{{"filterLinks", "false"},
                                             {"includeAncestors", "false"},
                                             {"includeDescendants", "false"},
                                             {"searchquery", searchText.GetUTF8String()},
                                             {"wantsHierarchy", hierarchyMode != 0 ? "true" : "false"}};
    if (fFilterID.IsEmpty() || fFilterID == kMyJobsFilterID)
      parameters["myJobs"] = "true";
    else if (fFilterID == kAllJobsFilterID)
      parameters["myJobs"] = "false";
    else if (IsDocumentFilter())
      parameters["documentJobIdentifier"] = fFilterID.GetUTF8String();
    else
      parameters["queryIdentifier"] = fFilterID.GetUTF8String();
    std::string reply = SendListRequest("/home/rest/job/search.xml", parameters);
    // Mode 0 reads a flat list and mode 1 a tree; other modes build no list. Assigned jobs are not
    // added as roots here, so the list shows the roots as the search returned them.
    if (hierarchyMode == 0)
      BuildFlat(std::move(reply));
    else if (hierarchyMode == 1)
      BuildFromHierarchy(std::move(reply), kFalse, kTrue);
  }

  void ListJobsForUser(int32 hierarchyMode) {
    std::string reply = SendListRequest("/home/rest/job/forUser.xml", HierarchyParameters());
    // The request asks for a hierarchy in both modes, and the mode decides only how the reply is
    // read. In mode 1 the user's jobs below a root are also shown as roots.
    if (hierarchyMode == 0)
      BuildFlat(std::move(reply));
    else if (hierarchyMode == 1)
      BuildFromHierarchy(std::move(reply), kTrue, kTrue);
  }

  void CopyMyJobListFromWorkSpace() {
    ModelLogInfo(ClassName(), "CopyMyJobListFromWorkSpace", PMString());
    InterfacePtr<IQZJobsModel> workspaceModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    // Without a workspace model the present list stays, with no notification.
    if (!workspaceModel) return;
    // Copied before ClearLists, because the workspace's model may be this very model, and clearing
    // first would then lose the list. No request is sent on this road.
    K2Vector<CQZJobTO> copy = workspaceModel->GetJobList();
    ClearLists();
    fJobList = std::move(copy);
    SortList();
    NotifyObserver(kJobsModelChangedMsg);
    StampResultTimes();
  }

  // Saved queries and document filters run with the rest of the model's
  // filters; until then such a view keeps its list.
  void RunFilter(const PMString&) { qzmodel::NotBuiltIn(kClassName, "RunFilter"); }
  bool16 IsDocumentFilter() { return qzmodel::NotBuiltIn(kClassName, "IsDocumentFilter", kFalse); }
  // Loads the sub-jobs even when the job already has children, unlike GetChildrenJobIDs. The index
  // is dropped because the child nodes may be new.
  void FetchSubJobs(const PMString& jobID) {
    if (CQZJobTO* job = LookUpJob(jobID, kTrue)) {
      job->ProcessSubJobs();
      InvalidateIndex();
    }
  }

  void AddAssignedChildrenToRoot() {
    InterfacePtr<IQZUtils> utils(Utils());
    const PMString user = utils ? utils->GetUserID() : PMString();
    K2Vector<CQZJobTO> assigned;
    // The copies are collected in a list of their own, since appending to fJobList during this
    // loop could move the records under it.
    for (const CQZJobTO& root : fJobList) root.AddAssignedChildren(assigned, user);
    std::unordered_map<std::string, bool> rootIDs;
    // The IDs of the roots are gathered once before any copy is added, so the test below asks
    // about the original roots only.
    for (const CQZJobTO& root : fJobList) rootIDs.emplace(root.GetJobID().GetUTF8String(), true);
    for (size_t n = 0; n < assigned.size(); ++n) {
      CQZJobTO& job = assigned[n];
      const PMString id = job.GetJobID();
      if (rootIDs.count(id.GetUTF8String())) continue;
      // The suffix is the position in the collected list, which keeps the new IDs apart. If X is
      // already a root, X and Y give just "Y~1"; two copies of Y alone give "Y~0" and "Y~1".
      // GetJobCountByName and FetchJobDetails rely on this mark.
      PMString suffixed = id;
      suffixed.Append("~");
      suffixed.AppendNumber(static_cast<int32>(n));
      job.SetJobID(suffixed);
      fJobList.push_back(std::move(job));
    }
    InvalidateIndex();
  }

  // Sort() reads each root's key once and moves each record once; a
  // comparison sort of the records themselves would read the keys at every
  // comparison and move whole records at every swap.
  void SortList() {
    // The comparer is given this model, which holds the sort column and direction. The roots are
    // sorted first and then the children below them; as records move, the index has to go
    // afterwards.
    const CQZJobCompare compare(this);
    compare.Sort(fJobList);
    CQZJobTO::SortSubtrees(fJobList, this);
    InvalidateIndex();
  }

  void StampResultTimes() {
    InterfacePtr<IQZUtils> utils(Utils());
    // One reading of the clock serves both times, so they are equal after a load. Without the
    // utility service both become 0.
    const int64 now = utils ? utils->GetCurrentTimeInMilliseconds() : 0;
    SetLastResultTime(now);
    SetAssigneeLastResultTime(now);
  }

  void SetLastResultTime(int64 time) {
    ModelLogInfo(ClassName(), "SetLastResultTime", PMString());
    PMString message("nLastResultTime = ");
    message.AppendNumber(time);
    ModelLogInfo(ClassName(), "SetLastResultTime", message);
    fLastResultTime = time;
  }

  // Empties the lists and the index together, so that no index pointer leads to a removed job. The
  // stored reply, the filter and the search text are not part of this.
  void ClearLists() {
    qzjobs::EmptyJobList(fJobList);
    fExtraJobList.clear();
    fNewAssignmentList.clear();
    InvalidateIndex();
  }

  // --- lookups -----------------------------------------------------------------

  // The first hit of a depth-first walk of the roots in order, as the walk
  // itself would find it, without walking: the index maps every ID to its
  // first node and is rebuilt after any change of the tree.
  CQZJobTO* FindInIndex(const PMString& jobID) {
    // Built at the first lookup after a change and not at the change itself, so several changes in
    // a row cost one rebuild.
    if (!fIndexValid) {
      fIndex.clear();
      for (CQZJobTO& root : fJobList) IndexTree(root);
      fIndexValid = true;
    }
    const auto found = fIndex.find(jobID.GetUTF8String());
    return found == fIndex.end() ? nullptr : found->second;
  }

  void IndexTree(CQZJobTO& job) {
    // emplace leaves an existing key alone, so for an ID that occurs twice the first job met
    // stays. The parent is entered before its children, which gives the order of a depth-first
    // walk.
    fIndex.emplace(job.GetJobID().GetUTF8String(), &job);
    // GetChildJobs gives a const view, but the nodes belong to fJobList, which is not const, so
    // the cast adds no access that the model does not already have.
    for (const CQZJobTO& child : job.GetChildJobs()) IndexTree(const_cast<CQZJobTO&>(child));
  }

  // Must follow any change that adds, removes or moves a record in fJobList, since the index holds
  // plain pointers to the nodes. Changing a field other than the ID does not need it.
  void InvalidateIndex() {
    fIndexValid = false;
    fIndex.clear();
  }

  // The model's own record of the job, in its list or its extra list; never
  // another model's copy, never fetched.
  CQZJobTO* HeldJob(const PMString& requestedID) {
    const PMString jobID = WithoutAtSuffix(requestedID);
    if (jobID.IsEmpty()) return nullptr;
    // The list goes first, so a job that stands in both places is answered from the tree and not
    // from an older find.
    if (CQZJobTO* found = FindInIndex(jobID)) return found;
    return qzjobs::FindInTrees(fExtraJobList, jobID);
  }

  // Tries this model, then the newest copy in the other models, then the server if fetch is set.
  // What it finds outside is kept in the extra list, so the next lookup of the ID ends at HeldJob.
  // Null means an empty ID or a job that was not found, or a fetch without a login.
  CQZJobTO* LookUpJob(const PMString& requestedID, bool16 fetch) {
    if (CQZJobTO* held = HeldJob(requestedID)) return held;
    const PMString jobID = WithoutAtSuffix(requestedID);
    if (jobID.IsEmpty()) return nullptr;
    std::unique_ptr<CQZJobTO> candidate(FindNewestJobCopy(jobID));
    if (!candidate && fetch) {
      InterfacePtr<IQZUtils> utils(Utils());
      // The server is not asked before a login; such a lookup simply finds nothing, and nothing is
      // stored, so it can succeed later.
      if (!utils || !utils->IsLoggedIn()) return nullptr;
      candidate.reset(FetchJobDetails(jobID));
    }
    if (!candidate) return nullptr;
    // Room is made before the new record goes in: at 256 the oldest is erased, leaving 255, and
    // the push makes it 256 again. Erasing first also keeps the new record's address good for the
    // return.
    if (fExtraJobList.size() >= kExtraJobLimit) fExtraJobList.erase(fExtraJobList.begin());
    fExtraJobList.push_back(std::move(*candidate));
    // The address lies inside the vector, so a later lookup that adds or erases a record can make
    // it stale. Callers that need the job for longer copy it.
    return &fExtraJobList.back();
  }

  CQZJobTO* FindNewestJobCopy(const PMString& jobID) {
    InterfacePtr<IQZUtils> utils(Utils());
    if (!utils) return nullptr;
    std::unique_ptr<CQZJobTO> best;
    // The pointers handed over are owned here, so each goes into a unique_ptr at once and the
    // copies that lose are freed.
    for (CQZJobTO* raw : utils->FindJobInAllModels(jobID)) {
      std::unique_ptr<CQZJobTO> candidate(raw);
      // Compares the modification dates as numbers. For dates 100, 300 and 300 the second copy
      // wins, because an equal date does not replace the one already held.
      if (!best || utils->ConvertStringToUInt64(best->GetUTCModifiedDateString()) <
                       utils->ConvertStringToUInt64(candidate->GetUTCModifiedDateString()))
        best = std::move(candidate);
    }
    // Ownership passes to the caller; null when no model holds the job.
    return best.release();
  }

  // One details request through the workspace's controller; the "~n" of an
  // appended root copy is no server ID.
  CQZJobTO* FetchJobDetails(const PMString& jobID) {
    InterfacePtr<IQZJobsController> controller(QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
    if (!controller) return nullptr;
    // An empty record serves only to turn the given ID into its true ID by the record's own rule.
    // The caller owns the result, and kFalse keeps the lookup from being broadcast to the lists.
    CQZJobTO probe;
    probe.SetJobID(jobID);
    return controller->GetJobDetails(probe.GetTrueJobID(), kFalse);
  }

  PMString FindJobIDInPanelModels(const PMString& path) {
    InterfacePtr<IQZUIFacade> ui(QueryWorkspaceData<IQZUIFacade>(IID_IQZUIFACADE));
    InterfacePtr<IQZUtils> utils(Utils());
    if (!ui || !utils) return PMString();
    for (int32 panelID : ui->GetPanelIDs()) {
      InterfacePtr<IQZJobsModel> model(utils->GetJobsModel(panelID));
      // This model was searched before the call, so it is skipped. Only GetJobIDByPath is asked of
      // the others; asking for GetJobIDFromPath would make the panels search one another in turn.
      if (!model || model.get() == this) continue;
      const PMString id = model->GetJobIDByPath(path);
      if (!id.IsEmpty()) return id;
    }
    return PMString();
  }

  // Lets the server find a path that no list holds. A refused request, a missing service and a
  // reply without jobs all give an empty ID.
  PMString FetchJobIDByPath(const PMString& path) {
    InterfacePtr<IQZUtils> utils(Utils());
    InterfacePtr<IQZServerFacade> facade(UtilsBoss::Query<IQZServerFacade>(IID_IQZSERVERFACADE));
    if (!utils || !facade) return PMString();
    PMString trimmed = path;
    if (!trimmed.IsEmpty() && trimmed.Substring(0, 1) == "/") trimmed = trimmed.Substring(1);
    PMString query("jobName=");
    // The server's path is separated by commas, so "Mag/Issue/Cover" is sent as "Mag,Issue,Cover",
    // each name encoded for itself.
    query.Append(EncodeJobPath(utils->ReplaceAll(trimmed, "/", ",")));
    const PMString reply(facade->CallServlet(utils->GetBaseURL(), "/home/rest/job/path.xml", query,
                                             IQZServerFacade::kMethodGet));
    if (!CQZMXmlUtils::IsSuccess(reply)) return PMString();
    const K2Vector<CQZJobTO> jobs = BuildJobTOArray(reply);
    return jobs.empty() ? PMString() : jobs[0].GetJobID();
  }

  static PMString EncodeJobPath(const PMString& path) {
    InterfacePtr<IQZUtils> utils(Utils());
    PMString encoded;
    if (!utils) return encoded;
    for (const PMString& part : utils->BuildStringList(path, ",")) {
      // The comma is added only between names. Encoding the whole path at once would encode the
      // separators along with the names.
      if (!encoded.IsEmpty()) encoded.Append(",");
      encoded.Append(FileUtils::PMStringToURL(part));
    }
    return encoded;
  }

  // Searches the job first and then its children in full depth. It reads only what is loaded and
  // fetches no sub-jobs.
  static bool HoldsName(const CQZJobTO& job, const PMString& name) {
    if (job.GetJobName() == name) return true;
    for (const CQZJobTO& child : job.GetChildJobs())
      if (HoldsName(child, name)) return true;
    return false;
  }

  static std::string LowerTrueFileName(const CQZJobTO& job) {
    PMString name = job.GetTrueFileName();
    name.ToLower();
    return name.GetUTF8String();
  }

  // Walks the roots directly, so it works in a const method and does not build the index. Jobs
  // below the roots are not found.
  const CQZJobTO* FindRoot(const PMString& jobID) const {
    for (const CQZJobTO& job : fJobList)
      if (job.GetJobID() == jobID) return &job;
    return nullptr;
  }

  // The tree this model shows. The records are held by value, children inside their parents, so
  // moving a root may move or replace what pointers lead to.
  K2Vector<CQZJobTO> fJobList;
  // Jobs found by lookups outside the tree, oldest first and at most 256. GetJobList and the root
  // count do not include them.
  K2Vector<CQZJobTO> fExtraJobList;
  K2Vector<CQZJobTO> fNewAssignmentList;
  int32 fSortOrder = 0;
  PMString fSortColumn{"0x1a4f00kQZMColumnHeaderNameKey"};
  // Empty means no filter. Besides choosing the source of the list, it decides in RemoveFromRoots
  // whether all copies of a job go.
  PMString fFilterID;
  PMString fSearchString;
  // In milliseconds, stamped when a list is built or copied; ClearLists leaves it alone.
  int64 fLastResultTime = 0;
  int64 fAssigneeLastResultTime = 0;
  std::string fJobListXML;  // the reply's UTF-8 bytes
  CQZJobTO fJobTO;

  // Keyed by the job ID in UTF-8, with plain pointers into fJobList. It is to be read only while
  // fIndexValid is true, which FindInIndex sees to.
  std::unordered_map<std::string, CQZJobTO*> fIndex;
  bool fIndexValid = false;
  // Set by SetActiveDocFilterID and not reset afterwards, so a model once marked this way stays
  // the active document's.
  bool fActiveDocModel = false;
};

CREATE_PMINTERFACE(CQZJobsModel, kQZMJobsModelImpl)
