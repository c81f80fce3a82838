// The jobs model's merges: replies, records and removals folded into the lists.
#include "CQZJobsModel.h"
#include "QZOwnJobChanges.h"
#include "QZServices.h"

using QZServices::Utils;

void CQZJobsModel::SetCanConfirmForClose(const PMString& jobID, int16 canConfirm) {
  if (CQZJobTO* job = LookUpJob(jobID, kTrue)) job->SetCanConfirmForClose(canConfirm);
}

PMString CQZJobsModel::GetHierarchy(const PMString& jobIDs) { return qzjobs::GetHierarchy(jobIDs); }

bool16 CQZJobsModel::UpdateFromHierarchy(const PMString& reply) {
  return qzjobs::UpdateFromHierarchy(*this, reply) ? kTrue : kFalse;
}

void CQZJobsModel::UpdateJob(const CQZJobTO& job) { UpdateJobs(K2Vector<CQZJobTO>{job}); }

void CQZJobsModel::UpdateJobsFromXML(const PMString& reply) { UpdateJobs(BuildJobTOArray(reply)); }

void CQZJobsModel::UpdateJobFromWorkSpace(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> workspaceModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!workspaceModel) return;
  const std::unique_ptr<CQZJobTO> copy(IQZJobsModel::Known(workspaceModel->FindJob(jobID)));
  if (copy && !copy->GetJobID().IsEmpty()) UpdateJob(*copy);
}

bool16 CQZJobsModel::UpdateCustomMetaDataByName(const PMString& jobID, const PMString& fieldName, const PMString& value) {
  CQZJobTO* job = LookUpJob(jobID, kTrue);
  return job && job->UpdateCustomMetaDataByName(fieldName, value) ? kTrue : kFalse;
}

void CQZJobsModel::ResetCheckForUpdateJobsTimestamp(const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "ResetCheckForUpdateJobsTimestamp", PMString());
  for (const CQZJobTO& given : jobs) {
    CQZJobTO* held = LookUpJob(given.GetJobID(), kTrue);
    if (!held) continue;
    *held = given;
    // A whole record may bring other children than the one it replaces, in
    // other places: the index points into the old ones, so the next lookup
    // must not use it.
    InvalidateIndex();
  }
}

void CQZJobsModel::ResetTimestampOfJobs(const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "ResetTimestampOfJobs", PMString());
  for (const CQZJobTO& given : jobs) {
    CQZJobTO* held = LookUpJob(given.GetJobID(), kTrue);
    if (!held) continue;
    held->SetRevisionNumber(given.GetRevisionNumber());
    held->SetUTCModifiedDateString(given.GetUTCModifiedDateString());
    held->SetTrueFileModifiedDate(given.GetTrueFileModifiedDate());
  }
}

void CQZJobsModel::SetJobOpened(const PMString& jobID, int16 force) {
  CQZJobTO* job = LookUpJob(jobID, kTrue);
  if (!job) return;
  bool16 opened = force ? kTrue : kFalse;
  if (!opened) {
    InterfacePtr<IQZUtils> utils(Utils());
    opened = utils && utils->IsDocumentVisible(utils->GetDocumentByPath(job->GetWorkFile())) ? kTrue : kFalse;
  }
  job->SetJobOpened(opened);
}

void CQZJobsModel::SetJobCheckedOutBy(const PMString& jobID, const CQZCheckOutBy& checkOutBy) {
  if (CQZJobTO* job = HeldJob(jobID)) job->SetCheckOutBy(checkOutBy);
}

void CQZJobsModel::ResetJobsTimestamp(K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "ResetJobsTimestamp", PMString());
  for (CQZJobTO& given : jobs) {
    const CQZJobTO* held = ReadHeldJob(given.GetJobID());
    if (!held) continue;
    given.SetRevisionNumber(held->GetRevisionNumber());
    given.SetUTCModifiedDateString(held->GetUTCModifiedDateString());
    given.SetTrueFileModifiedDate(held->GetTrueFileModifiedDate());
  }
}

// A batch is sorted and announced once: a broadcast of many changed jobs
// reaches every model, and a sort and a panel redraw per job would cost each
// model as many whole-list sorts as there are jobs.
void CQZJobsModel::UpdateJobs(const K2Vector<CQZJobTO>& jobs) {
  MergeJobs(jobs);
  SortList();
  NotifyObserver(kJobsModelChangedMsg);
}

void CQZJobsModel::MergeJobs(const K2Vector<CQZJobTO>& jobs) {
  if (jobs.empty()) return;
  InterfacePtr<IQZUtils> utils(Utils());
  const size_t added =
      qzjobs::MergeJobs(fJobList, fExtraJobList, fFilterID, utils ? utils->GetUserID() : PMString(), jobs);
  // The oldest finds go first, as many as the batch added beyond the limit.
  if (added && fExtraJobList.size() > kExtraJobLimit) {
    const size_t over = std::min(added, fExtraJobList.size() - kExtraJobLimit);
    fExtraJobList.erase(fExtraJobList.begin(), fExtraJobList.begin() + static_cast<std::ptrdiff_t>(over));
  }
  InvalidateIndex();
}

void CQZJobsModel::RemoveJobs(const K2Vector<PMString>& jobIDs) {
  ModelLogInfo(ClassName(), "RemoveJobs", PMString());
  // Without an index, one walk finds the listed jobs the list holds, as a
  // lookup would find them; the others are looked up one by one.
  FirstNodes held;
  if (!fIndexValid) {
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
        CountDescendants(*found->second, removals);
      } else {
        K2Vector<PMString> descendants;
        CollectDescendantIDs(id, descendants);
        for (const PMString& descendant : descendants) ++removals[descendant.GetUTF16()];
      }
    }
    ++removals[key];
  }
  RemoveFromRoots(fJobList, removals);
  RemoveFromRoots(fExtraJobList, removals);
  InvalidateIndex();
  NotifyObserver(kJobsModelChangedMsg);
}

void CQZJobsModel::PostDeleteJobProcess(const PMString& jobID) {
  ModelLogInfo(ClassName(), "PostDeleteJobProcess", PMString());
  const CQZJobTO* found = ReadJob(jobID, kTrue);
  if (!found) return;
  const CQZJobTO job(*found);
  if (CJobFileManager::IsInDesignFile(job.GetWorkFile()))
    if (InterfacePtr<IQZUtils> utils = Utils()) utils->CloseDocument(jobID);
  CJobFileManager::Delete(job);
}

// A search result or a saved query is the server's to decide: it is asked
// again. All jobs take the records as any update; the workspace's list and
// my jobs place the user's jobs and drop the others.
void CQZJobsModel::UpdateAssignedJobs(const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "UpdateAssignedJobs", PMString());
  if (!fSearchString.IsEmpty()) {
    // Every panel is given the jobs in turn: one whose search fails keeps
    // its list and says so, and the panels after it still get them.
    try {
      ListJobs(1, kFalse);
    } catch (const std::exception& failure) {
      if (InterfacePtr<IQZUtils> utils = Utils()) utils->HandleException(failure);
    }
    return;
  }
  if (fFilterID == kAllJobsFilterID) return UpdateJobs(jobs);
  if (!fFilterID.IsEmpty() && fFilterID != kMyJobsFilterID) return ListJobs(1, kFalse);
  for (const CQZJobTO& job : jobs) MergeAssignedJob(CQZJobTO(job));
  SortList();
  NotifyObserver(kJobsModelChangedMsg);
}

void CQZJobsModel::MergeAssignedJob(const CQZJobTO& job) {
  if (!job.CanBeInMyJobs()) RemoveJobFromRoot(job.GetTrueJobID());
  MergeJobs(K2Vector<CQZJobTO>{job});
  PlaceAssignedJob(CQZJobTO(job));
}

void CQZJobsModel::PlaceAssignedJob(CQZJobTO job) {
  for (CQZJobTO* parent : GetParentOccurrences(job)) parent->AddChildJob(job);
  InvalidateIndex();
  if (!job.CanBeInMyJobs() || GetChildIndex(PMString(), job.GetJobID()) >= 0) return;
  // A job below a parent already stands at the top as its copy ("ID~n", made
  // when the list was read): that copy was merged above, and a second copy
  // would show the job twice until the list is read again.
  const PMString trueID = job.GetTrueJobID();
  for (const CQZJobTO& root : fJobList)
    if (root.GetTrueJobID() == trueID) return;
  if (job.HasParent()) {
    InterfacePtr<IQZUtils> utils(Utils());
    PMString id = job.GetJobID();
    id.Append("~");
    id.AppendNumber(static_cast<int32>(utils ? utils->GetCurrentTimeInSeconds() : 0));
    job.SetJobID(id);
  }
  fJobList.push_back(std::move(job));
  InvalidateIndex();
}

K2Vector<CQZJobTO*> CQZJobsModel::GetParentOccurrences(const CQZJobTO& job) {
  const K2Vector<CQZReferenceTO> path = job.GetJobPathArray();
  return path.empty() ? K2Vector<CQZJobTO*>() : GetMatchedJobs(path.back().GetReferenceID());
}

// A job stands in the tree more than once when a root copy of it (its ID
// with a "~" suffix) was added for the user's assigned children, and the
// popup would then name it twice: a job already in the list is not added
// again, by its true ID.
void CQZJobsModel::NotifyNewJobAssignments(int64 lastResultTime) {
  ModelLogInfo(ClassName(), "NotifyNewJobAssignments", PMString());
  PMString text("nLastResultTime = ");
  text.AppendNumber(lastResultTime);
  ModelLogInfo(ClassName(), "NotifyNewJobAssignments", text);
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils || !utils->IsNewAssignmentNotificationEnabled()) return;
  const int64 since = utils->GetServerTime(lastResultTime);
  PMString sinceText("LastResultTime based on ServerTime = ");
  sinceText.AppendNumber(since);
  ModelLogInfo(ClassName(), "NotifyNewJobAssignments", sinceText);
  K2Vector<CQZJobTO> found;
  for (const CQZJobTO& root : fJobList) root.AddNewAssignments(found, since);
  for (const CQZJobTO& job : QZOwnJobChanges::WithoutOwnChanges(found)) {
    const PMString trueID = job.GetTrueJobID();
    const bool listed = std::any_of(fNewAssignmentList.begin(), fNewAssignmentList.end(),
                                    [&trueID](const CQZJobTO& held) { return held.GetTrueJobID() == trueID; });
    if (!listed) fNewAssignmentList.push_back(job);
  }
  PMString size("ResultList size = ");
  size.AppendNumber(static_cast<int32>(fNewAssignmentList.size()));
  ModelLogInfo("QZUIUtils", "NotifyNewJobAssignments", size);
  if (fNewAssignmentList.empty()) return;
  utils->SetNewAssignmentsDialogOpen(kTrue);
  NotifyObserver(kQZMNewJobAssignmentsMsg);
}

K2Vector<CQZJobTO> CQZJobsModel::GetNewJobAssignments() { return fNewAssignmentList; }

namespace {
// A record's true ID (its ID up to a "~" past the start), read in place into
// `scratch`, whose room is reused: a removal asks it of every record of
// every list, and a copy of each ID would cost an allocation per record.
const std::u16string& CQZJobsModelMergesTrueID(const CQZJobTO& job, std::u16string& scratch) {
  const std::u16string& id = job.PeekJobID().GetUTF16();
  const size_t tilde = id.find(u'~');
  if (tilde == std::u16string::npos || tilde == 0) return id;
  scratch.assign(id, 0, tilde);
  return scratch;
}
}  // namespace

void CQZJobsModel::FindFirstNodes(const K2Vector<CQZJobTO>& jobs, FirstNodes& wanted) {
  for (const CQZJobTO& job : jobs) {
    const auto hit = wanted.find(job.PeekJobID().GetUTF16());
    if (hit != wanted.end() && !hit->second) hit->second = &job;
    FindFirstNodes(job.GetChildJobs(), wanted);
  }
}

void CQZJobsModel::CountDescendants(const CQZJobTO& job, RemovalCounts& removals) {
  std::u16string scratch;
  for (const CQZJobTO& child : job.GetChildJobs()) {
    ++removals[CQZJobsModelMergesTrueID(child, scratch)];
    CountDescendants(child, removals);
  }
}

void CQZJobsModel::RemoveFromRoots(K2Vector<CQZJobTO>& roots, const RemovalCounts& removals) {
  if (removals.empty() || roots.empty()) return;
  const bool wholeList = fFilterID.IsEmpty() || fFilterID.IsEqual(kMyJobsFilterID, kTrue);
  RemovalCounts rootsTaken;
  const auto removable = [&](const std::u16string& id, int32 times) {
    if (wholeList) return true;
    const auto taken = rootsTaken.find(id);
    return taken == rootsTaken.end() || taken->second < times;
  };
  std::vector<bool> erased(roots.size(), false);
  std::u16string scratch;
  for (size_t i = roots.size(); i-- > 0;) {
    CQZJobTO& root = roots[i];
    const auto hit = removals.find(CQZJobsModelMergesTrueID(root, scratch));
    if (hit != removals.end() && removable(hit->first, hit->second)) {
      erased[i] = true;
      ++rootsTaken[hit->first];
      continue;
    }
    root.RemoveDescendantsIf([&](const CQZJobTO& job) {
      const auto found = removals.find(CQZJobsModelMergesTrueID(job, scratch));
      return found != removals.end() && removable(found->first, found->second);
    });
  }
  size_t kept = 0;
  for (size_t i = 0; i < roots.size(); ++i) {
    if (erased[i]) continue;
    if (kept != i) roots[kept] = std::move(roots[i]);
    ++kept;
  }
  roots.resize(kept);
}

void CQZJobsModel::FetchSubJobs(const PMString& jobID) {
  if (CQZJobTO* job = LookUpJob(jobID, kTrue)) {
    job->ProcessSubJobs();
    // The children as this model's panel shows them: its own sort column and
    // direction, not the workspace's the reader sorted them by.
    job->SortJobs(this);
    InvalidateIndex();
  }
}

void CQZJobsModel::AddAssignedChildrenToRoot() {
  InterfacePtr<IQZUtils> utils(Utils());
  const PMString user = utils ? utils->GetUserID() : PMString();
  K2Vector<CQZJobTO> assigned;
  for (const CQZJobTO& root : fJobList) root.AddAssignedChildren(assigned, user);
  AppendRootCopies(assigned);
}

void CQZJobsModel::AppendRootCopies(K2Vector<CQZJobTO>& collected) {
  std::unordered_set<std::u16string> rootIDs;
  rootIDs.reserve(fJobList.size());
  for (const CQZJobTO& root : fJobList) rootIDs.insert(root.GetJobID().GetUTF16());
  fJobList.reserve(fJobList.size() + collected.size());
  for (size_t n = 0; n < collected.size(); ++n) {
    CQZJobTO& job = collected[n];
    PMString id = job.GetJobID();
    if (rootIDs.count(id.GetUTF16())) continue;
    id.Append("~");
    id.AppendNumber(static_cast<int32>(n));
    job.SetJobID(id);
    fJobList.push_back(std::move(job));
  }
  InvalidateIndex();
}
