// The jobs model's lists: fetching, building, sorting and emptying them, and the view they are fetched for.
#include "CQZJobsModel.h"
#include "CQZMXmlUtils.h"
#include "QZJson.h"
#include "QZLogRedaction.h"
#include "QZServices.h"
#include "QuzaraException.h"

using QZServices::Utils;

void CQZJobsModel::ListJobs(int32 hierarchyMode, bool16 loadUserJobs) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils || !utils->IsLoggedIn()) return;
  if (!fSearchString.IsEmpty()) return SearchJobs(PMString(fSearchString), hierarchyMode);
  if (fFilterID == kMyJobsFilterID) return CopyMyJobListFromWorkSpace();
  if (fFilterID == kAllJobsFilterID) return ProcessAllJobs(1);
  if (fFilterID.IsEmpty()) {
    if (loadUserJobs) ListJobsForUser(hierarchyMode);
    return;
  }
  RunFilter(PMString());
}

void CQZJobsModel::ProcessAllJobs(int32 notify) {
  ListFromReply("ProcessAllJobs", SendListRequest("/home/rest/job/viewRoot.xml", HierarchyParameters()), 1, kTrue,
                notify != 0 ? kTrue : kFalse);
}

void CQZJobsModel::Clear() {
  ModelLogInfo(ClassName(), "Clear", PMString());
  ClearLists();
  fFilterID = PMString();
  NotifyObserver(kJobsModelChangedMsg);
}

void CQZJobsModel::ClearSearch() {
  SetSearchString(PMString());
  ListJobs(1, kFalse);
}

// A reply handed in is the list to show, whatever it holds: one that is no
// list leaves the lists empty (only the model's own requests keep the old
// list when their reply fails).
void CQZJobsModel::Create(const PMString& reply) {
  if (BuildFlat(reply.GetUTF8String())) return;
  ClearLists();
  NotifyObserver(kJobsModelChangedMsg);
}

void CQZJobsModel::CreateFromHierarchy(const PMString& reply, bool16 addAssignedToRoot, bool16 notify) {
  if (BuildFromHierarchy(reply.GetUTF8String(), addAssignedToRoot, notify)) return;
  ClearLists();
  if (notify) NotifyObserver(kJobsModelChangedMsg);
}

void CQZJobsModel::CreateFromHierarchy_JSON(const PMString& reply) {
  ModelLogInfo(ClassName(), "CreateFromHierarchy_JSON", PMString());
  rapidjson::Document document;
  const std::string text = reply.GetUTF8String();
  // Parsed without the depth guard: a deep tree keeps its first levels
  // (the job reader bounds its own depth) rather than being refused whole.
  document.Parse(text.c_str(), text.size());
  ClearLists();
  const rapidjson::Value* envelope = document.HasParseError() ? nullptr : qzjson::Envelope(document);
  if (!envelope) return;
  const auto resultList = envelope->FindMember("resultList");
  if (resultList == envelope->MemberEnd() || !resultList->value.IsArray()) return;
  const auto& results = resultList->value;
  if (results.Empty() || !results[0].IsObject()) return;
  const auto children = results[0].FindMember("children");
  if (children == results[0].MemberEnd() || !children->value.IsArray()) return;
  for (const auto& job : children->value.GetArray()) fJobList.push_back(CQZJobTO(job));
  InvalidateIndex();
}

int32 CQZJobsModel::GetJobCount(const PMString& parentID, bool16 fetchChildren) {
  const int32 rootCount = static_cast<int32>(fJobList.size());
  if (parentID.IsEmpty()) return rootCount;
  if (fetchChildren) FetchSubJobs(parentID);
  const CQZJobTO* parent = ReadJob(parentID, kTrue);
  return parent ? parent->GetChildCount() : rootCount;
}

void CQZJobsModel::NotifyObserver(int32 code) {
  ModelLogInfo(ClassName(), "NotifyObserver", PMString());
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZMNotifyObserverCmdBoss));
  if (!command) return;
  InterfacePtr<IQZMNotifyObserverData> data(command.get(), IID_IQZMNOTIFYOBSERVERDATA);
  if (data) data->Set(code, this);
  command->SetUndoability(ICommand::kAutoUndo);
  CmdUtils::ScheduleCommand(command.get(), ICommand::kNormalPriority);
}

void CQZJobsModel::SetFilterID(const PMString& filterID) { fFilterID = filterID; }

void CQZJobsModel::SetActiveDocFilterID(const PMString& filterID) {
  fFilterID = filterID;
  fActiveDocModel = true;
}

PMString CQZJobsModel::GetFilterID() { return fFilterID; }

void CQZJobsModel::SetSearchString(const PMString& searchText) { fSearchString = searchText; }

PMString CQZJobsModel::GetSearchString() { return fSearchString; }

void CQZJobsModel::SetSortColumn(const PMString& columnKey) { fSortColumn = columnKey; }

PMString CQZJobsModel::GetSortColumn() { return fSortColumn; }

int32 CQZJobsModel::GetSortDirection() { return fSortOrder; }

PMString CQZJobsModel::GetJobListXML() { return PMString(fJobListXML); }

int64 CQZJobsModel::GetLastResultTime() { return fLastResultTime; }

void CQZJobsModel::SetAssigneeLastResultTime(int64 time) {
  PMString message("nAssigneeLastResultTime = ");
  message.AppendNumber(time);
  ModelLogInfo(ClassName(), "SetAssigneeLastResultTime", message);
  fAssigneeLastResultTime = time;
}

int64 CQZJobsModel::GetAssigneeLastResultTime() { return fAssigneeLastResultTime; }

void CQZJobsModel::SetJobTO(const CQZJobTO& job) { fJobTO = job; }

CQZJobTO CQZJobsModel::GetJobTO() { return fJobTO; }

// The old lists are given up (their memory reused) only once the reply has
// said success; a reply that then holds no list leaves them empty and the
// panel is told. Answers whether the reply held a list.
bool CQZJobsModel::TakeGrantedList(const std::string& reply, qzjobs::ListShape shape, qzjobs::ListReplyJobs& parsed) {
  bool released = false;
  parsed = qzjobs::JobsOfGrantedListReply(reply, shape, [&] {
    released = true;
    return ReleaseLists();
  });
  fListTooDeep = parsed.tooDeep;
  if (parsed.IsList()) return true;
  if (released) NotifyObserver(kJobsModelChangedMsg);
  return false;
}

bool CQZJobsModel::BuildFlat(std::string&& reply) {
  ModelLogInfo(ClassName(), "Create", PMString());
  qzjobs::ListReplyJobs parsed;
  if (!TakeGrantedList(reply, qzjobs::ListShape::kFlat, parsed)) return false;
  ClearLists();
  StampResultTimes();
  fJobList = std::move(parsed.jobs);
  SortList();
  fJobListXML = std::move(reply);
  NotifyObserver(kJobsModelChangedMsg);
  return true;
}

bool CQZJobsModel::BuildFromHierarchy(std::string&& reply, bool16 addAssignedToRoot, bool16 notify) {
  ModelLogInfo(ClassName(), "CreateFromHierarchy", PMString());
  qzjobs::ListReplyJobs parsed;
  if (!TakeGrantedList(reply, qzjobs::ListShape::kHierarchy, parsed)) return false;
  ClearLists();
  fJobListXML = std::move(reply);
  StampResultTimes();
  if (!parsed.jobs.empty()) {
    fJobList = std::move(parsed.jobs);
    if (addAssignedToRoot) AddAssignedChildrenToRoot();
    SortList();
  }
  if (notify) NotifyObserver(kJobsModelChangedMsg);
  return true;
}

void CQZJobsModel::FailListRequest(const char* method, const std::string& reply) {
  ModelLogError(ClassName(), method,
                PMString(" - strResponse : ") + PMString::Verbatim(QZLogRedaction::RedactBody(reply)));
  // The server's own refusal goes on as it came, like a refusal the transfer
  // throws, so the user reads the server's words; anything else that is no
  // list is a failed exchange.
  const PMString text = PMString::Verbatim(reply);
  if (!CQZMXmlUtils::IsSuccess(text) && !CQZMXmlUtils::GetMessage(text).IsEmpty()) throw QuzaraException(reply);
  InterfacePtr<IQZUtils> utils(Utils());
  const PMString message(fListTooDeep ? "0x1aac00kQZMJobListTooDeepErrorKey" : "0x1a4f00kCommunicatingErrorKey",
                         PMString::kTranslateDuringCall);
  throw QuzaraException(utils ? utils->GetErrorResponse(message, -1).GetUTF8String() : message.GetUTF8String());
}

void CQZJobsModel::ListFromReply(const char* method, std::string reply, int32 hierarchyMode,
                                 bool16 addAssignedToRoot, bool16 notify) {
  if (hierarchyMode != 0 && hierarchyMode != 1) return;
  // The reply is taken only when it is a list: a failure still has it to report.
  const bool built = hierarchyMode == 0 ? BuildFlat(std::move(reply))
                                        : BuildFromHierarchy(std::move(reply), addAssignedToRoot, notify);
  if (!built) FailListRequest(method, reply);
}

IQZServerFacade::ParameterMap CQZJobsModel::HierarchyParameters() {
  return {{"filterLinks", "false"}, {"includeAncestors", "false"}, {"includeDescendants", "false"},
          {"wantsHierarchy", "true"}};
}

std::string CQZJobsModel::SendListRequest(const char* path, const IQZServerFacade::ParameterMap& parameters) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return std::string();
  return facade->CallServlet(utils->GetBaseURL(), path, parameters, IQZServerFacade::kMethodGet);
}

void CQZJobsModel::SearchJobs(const PMString& searchText, int32 hierarchyMode) {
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
  ListFromReply("SearchJobs", SendListRequest("/home/rest/job/search.xml", parameters), hierarchyMode, kFalse,
                kTrue);
  // The tree of a search shows its hits and the jobs above them, not the
  // hits' siblings: opening an ancestor fetches nothing more.
  for (CQZJobTO& root : fJobList) root.KeepChildrenAsListed();
}

void CQZJobsModel::ListJobsForUser(int32 hierarchyMode) {
  ListFromReply("ListJobsForUser", SendListRequest("/home/rest/job/forUser.xml", HierarchyParameters()),
                hierarchyMode, kTrue, kTrue);
}

// The panel's list shares the workspace's records (a copy of a record is a
// pointer until one of the two is written), so a panel of a hundred thousand
// jobs costs a pointer per job; only what the panel sorts its own way or
// changes becomes its own.
void CQZJobsModel::CopyMyJobListFromWorkSpace() {
  ModelLogInfo(ClassName(), "CopyMyJobListFromWorkSpace", PMString());
  InterfacePtr<IQZJobsModel> workspaceModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!workspaceModel) return;
  K2Vector<CQZJobTO> copy = workspaceModel->GetJobList();
  ClearLists();
  fJobList = std::move(copy);
  SortList();
  NotifyObserver(kJobsModelChangedMsg);
  StampResultTimes();
}

void CQZJobsModel::SortList() {
  // What the rows are sorted by now: the panel compares it with the arrow
  // its header shows (the layout it loads may sort otherwise).
  if (InterfacePtr<IQZJobGridColumnInfo> grid{this, IID_IQZGRIDCOLUMNINFO}) {
    fSortColumn = grid->GetSortOrderColumnID();
    fSortOrder = grid->GetSortedColumnDirection();
  }
  const CQZJobCompare compare(this);
  compare.Sort(fJobList);
  CQZJobTO::SortSubtrees(fJobList, this);
  InvalidateIndex();
}

void CQZJobsModel::StampResultTimes() {
  InterfacePtr<IQZUtils> utils(Utils());
  const int64 now = utils ? utils->GetCurrentTimeInMilliseconds() : 0;
  SetLastResultTime(now);
  SetAssigneeLastResultTime(now);
}

void CQZJobsModel::SetLastResultTime(int64 time) {
  ModelLogInfo(ClassName(), "SetLastResultTime", PMString());
  PMString message("nLastResultTime = ");
  message.AppendNumber(time);
  ModelLogInfo(ClassName(), "SetLastResultTime", message);
  fLastResultTime = time;
}

K2Vector<CQZJobTO> CQZJobsModel::ReleaseLists() {
  ClearLists();
  K2Vector<CQZJobTO> room = std::move(fJobList);
  fJobList.clear();
  return room;
}

void CQZJobsModel::ClearLists() {
  qzjobs::EmptyJobList(fJobList);
  fExtraJobList.clear();
  fNewAssignmentList.clear();
  InvalidateIndex();
}

CREATE_PMINTERFACE(CQZJobsModel, kQZMJobsModelImpl)
