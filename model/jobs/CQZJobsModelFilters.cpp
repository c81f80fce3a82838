// The jobs model's filters: which request fills a view's list (saved queries,
// document filters, the script's query) and the sort the jobs grid asks for.
#include "CQZJobsModel.h"

#include <iterator>

#include "IQZJobGridColumnInfo.h"
#include "IQZMDocumentUtils.h"
#include "IQuzaraFilterData.h"
#include "QZServices.h"

using QZServices::Utils;

namespace {

constexpr const char* kRunQueryPath = "/home/rest/query/runWithIdentifier.xml";

}  // namespace

void CQZJobsModel::SelectFilter(int32 widgetKey) {
  InterfacePtr<IQuzaraFilterData> filters(QueryWorkspaceData<IQuzaraFilterData>(IID_IQZSAVEDFILTERS));
  if (!filters) return;
  PMString id, name;
  for (const CQZFilterEntry& entry : filters->GetFilterList()) {
    if (entry.fWidgetID != widgetKey) continue;
    id = entry.fUniqueIdentifier;
    name = entry.fName;
    break;
  }
  fFilterID = id;
  SetGridPanelName(name);
}

void CQZJobsModel::SetFilter(const PMString& filterName) {
  InterfacePtr<IQuzaraFilterData> filters(QueryWorkspaceData<IQuzaraFilterData>(IID_IQZSAVEDFILTERS));
  if (!filters) return;
  // The filter data strips the name's end; a script's name may be padded at
  // its start too.
  PMString name = filterName;
  name.StripWhiteSpace(PMString::kStripLeading);
  fFilterID = filters->GetIdentifierByName(name);
  SetGridPanelName(filterName);
}

// Every road sends its request and reads its reply before it touches a list,
// so a failure caught here (a failed transfer, or a reply the server refused
// or that holds no list) leaves the panel's list as it was; the user is told
// instead of being shown an empty panel.
void CQZJobsModel::RunFilter(const PMString& filterID) {
  ModelLogInfo(ClassName(), "RunFilter", PMString());
  if (!filterID.IsEmpty()) fFilterID = filterID;
  try {
    if (!fSearchString.IsEmpty()) return SearchJobs(PMString(fSearchString), 1);
    if (fFilterID == kMyJobsFilterID) return ListJobs(1, kFalse);
    if (fFilterID == kAllJobsFilterID) return ProcessAllJobs(1);
    if (IsDocumentFilter()) return ListDocumentJobs(fFilterID);
    ListFromReply("RunFilter", RunSavedQuery(kFalse), 1, kFalse, kFalse);
    // The roots were sorted as they were read and the copies are taken from
    // sorted subtrees: the copies are sorted among themselves and merged in,
    // instead of sorting the whole list again.
    const size_t roots = fJobList.size();
    AddAllChildrenToRoot();
    if (fJobList.size() != roots) {
      const CQZJobCompare compare(this);
      K2Vector<CQZJobTO> copies;
      copies.reserve(fJobList.size() - roots);
      std::move(fJobList.begin() + static_cast<std::ptrdiff_t>(roots), fJobList.end(), std::back_inserter(copies));
      compare.Sort(copies);
      std::move(copies.begin(), copies.end(), fJobList.begin() + static_cast<std::ptrdiff_t>(roots));
      std::inplace_merge(fJobList.begin(), fJobList.begin() + static_cast<std::ptrdiff_t>(roots), fJobList.end(),
                         compare);
    }
    InvalidateIndex();
    NotifyObserver(kJobsModelChangedMsg);
  } catch (const std::exception& failure) {
    if (InterfacePtr<IQZUtils> utils = Utils()) utils->HandleException(failure);
  }
}

void CQZJobsModel::RunScriptFilter() {
  ModelLogInfo(ClassName(), "RunScriptFilter", PMString());
  ListFromReply("RunScriptFilter", RunSavedQuery(kTrue), 1, kFalse, kFalse);
}

bool16 CQZJobsModel::IsDocumentFilter() {
  // A document's filter is the one kind of entry added locally, under the
  // job ID of the document.
  InterfacePtr<IQuzaraFilterData> filters(QueryWorkspaceData<IQuzaraFilterData>(IID_IQZSAVEDFILTERS));
  return filters && !fFilterID.IsEmpty() ? filters->IsLocalFilter(fFilterID) : kFalse;
}

bool16 CQZJobsModel::IsMyJobFilter() { return fFilterID == kMyJobsFilterID ? kTrue : kFalse; }

bool16 CQZJobsModel::CanAutoRefresh() {
  InterfacePtr<IQZUtils> utils(Utils());
  return utils ? utils->CanAutoRefresh(fLastResultTime) : kFalse;
}

void CQZJobsModel::SetSortDirection(const PMString& columnKey, int32 order) {
  fSortOrder = order;
  fSortColumn = columnKey;
  InterfacePtr<IQZJobGridColumnInfo> grid(this, IID_IQZGRIDCOLUMNINFO);
  if (!grid) return;
  // The layout is written (and its save scheduled) only when it changes: the
  // rows sorted again by the layout as it stands change nothing to store.
  if (grid->GetSortOrderColumnID() != columnKey) grid->SetSortOrderColumnID(columnKey);
  if (grid->GetSortedColumnDirection() != order) grid->SetSortedColumnDirection(order);
  SortList();
  NotifyObserver(kJobsModelChangedMsg);
}

std::string CQZJobsModel::RunSavedQuery(bool16 withDescendants) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return std::string();
  // The identifier is encoded like every request value, so a filter ID
  // cannot add or override a parameter.
  PMString query("queryIdentifier=");
  query.Append(FileUtils::PMStringToURL(fFilterID));
  query.Append("&wantsHierarchy=true&includeAncestors=false&includeDescendants=");
  query.Append(withDescendants ? "true" : "false");
  query.Append("&filterLinks=false");
  return facade->CallServlet(utils->GetBaseURL(), kRunQueryPath, query, IQZServerFacade::kMethodGet);
}

void CQZJobsModel::ListDocumentJobs(const PMString& documentJobID) {
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!documents || !utils) return;
  const UIDRef document = documents->GetJobDocRef(documentJobID, kTrue);
  K2Vector<CQZJobTO> listed;
  if (document != kInvalidUIDRef) {
    // The active-document panel shows the front document's own job beside
    // what the document places; it came only with the model's broadcasts, so
    // a listing of the placed jobs alone dropped that row at the first full
    // refresh (Save Version's document-jobs broadcast, the Refresh button).
    // A document filter chosen on a filter panel lists the placed jobs only.
    K2Vector<PMString> jobIDs;
    if (fActiveDocModel) jobIDs.push_back(documentJobID);
    const K2Vector<PMString> placed = documents->GetPlacedQZJobs(document);
    jobIDs.insert(jobIDs.end(), placed.begin(), placed.end());
    listed = utils->BuildJobTOArray(jobIDs);
  }
  qzjobs::EmptyJobList(fJobList);
  fJobList = std::move(listed);
  SortList();
  NotifyObserver(kJobsModelChangedMsg);
}

namespace {

// Every job below the given ones, at any depth.
size_t DescendantCount(const K2Vector<CQZJobTO>& jobs) {
  size_t count = 0;
  for (const CQZJobTO& job : jobs) count += job.GetChildJobs().size() + DescendantCount(job.GetChildJobs());
  return count;
}

}  // namespace

void CQZJobsModel::AddAllChildrenToRoot() {
  // Counted first: records are large, and a list grown as they come moves
  // them again at every growth.
  const size_t count = DescendantCount(fJobList);
  if (count == 0) return;
  K2Vector<CQZJobTO> descendants;
  descendants.reserve(count);
  for (const CQZJobTO& root : fJobList) root.AddChildren(descendants);
  if (!descendants.empty()) AppendRootCopies(descendants);
}

void CQZJobsModel::SetGridPanelName(const PMString& name) {
  InterfacePtr<IQZJobGridColumnInfo> grid(this, IID_IQZGRIDCOLUMNINFO);
  if (grid) grid->SetPanelName(name);
}
