#include "QZJobHierarchy.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CQZReferenceTO.h"
#include "FileUtils.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZJobListReply.h"
#include "QZServices.h"

namespace qzjobs {

namespace {

const char* const kMyJobsFilterID = "MyJobsFilterID";
const char* const kAllJobsFilterID = "AllJobsFilterID";

// Which roots of a list hold a job ID: a root whose true ID it is (through
// its own ID, or its "~n" copy ID), or a job of that full ID anywhere in
// its tree. Hits may be stale after a change (each is checked against the
// tree before it is used); a root whose tree grew is indexed again, so no
// job a tree holds is ever missing.
class RootIndex {
 public:
  explicit RootIndex(const K2Vector<CQZJobTO>& roots) : roots_(roots) {
    for (size_t r = 0; r < roots.size(); ++r) AddRoot(r);
  }

  // The root and everything below it, once more.
  void AddRoot(size_t root) {
    const CQZJobTO& job = roots_[root];
    if (job.PeekJobID().IndexOfCharacter(u'~') > 0) Link(copies_, job.GetTrueJobID().GetUTF16(), root);
    AddTree(job, root);
  }
  // A job (with its subtree) now below the root. The IDs are read in place:
  // a merge indexes every job of the list.
  void AddTree(const CQZJobTO& job, size_t root) {
    Link(nodes_, job.PeekJobID().GetUTF16(), root);
    for (const CQZJobTO& child : job.GetChildJobs()) AddTree(child, root);
  }

  // The roots that may hold the ID in their tree, and with `trueID` those
  // that may be the job, in list order.
  std::vector<size_t> Candidates(const PMString& id, const PMString* trueID) const {
    std::vector<size_t> found;
    Collect(nodes_, id.GetUTF16(), found);
    if (trueID) {
      Collect(copies_, trueID->GetUTF16(), found);
      if (*trueID != id) Collect(nodes_, trueID->GetUTF16(), found);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
  }

 private:
  static constexpr size_t kEnd = static_cast<size_t>(-1);
  struct Links {
    std::unordered_map<std::u16string, size_t> head;  // key to its newest link
    std::vector<std::pair<size_t, size_t>> links;     // (root, next link)
  };
  static void Link(Links& into, const std::u16string& key, size_t root) {
    const auto hit = into.head.try_emplace(key, into.links.size());
    if (!hit.second) {
      if (into.links[hit.first->second].first == root) return;
      into.links.emplace_back(root, hit.first->second);
      hit.first->second = into.links.size() - 1;
    } else {
      into.links.emplace_back(root, kEnd);
    }
  }
  static void Collect(const Links& from, const std::u16string& key, std::vector<size_t>& out) {
    const auto hit = from.head.find(key);
    if (hit == from.head.end()) return;
    for (size_t at = hit->second; at != kEnd; at = from.links[at].second) out.push_back(from.links[at].first);
  }

  const K2Vector<CQZJobTO>& roots_;
  Links nodes_;   // full IDs of every job of each tree, roots included
  Links copies_;  // true IDs of the roots whose ID is a "~n" copy's
};

// The empty view and my jobs may list a job more than once (as itself and
// as an assigned root copy), so every root is visited; other views hold one
// root per job.
bool ReplaceInJobList(K2Vector<CQZJobTO>& jobList, RootIndex& index, const PMString& filterID,
                      const CQZJobTO& job) {
  const PMString id = job.GetJobID();
  const PMString trueID = job.GetTrueJobID();
  const bool everyRoot = filterID.IsEmpty() || filterID == kMyJobsFilterID;
  const bool bringsTree = job.GetChildCount() > 0;
  bool rootHit = false;
  bool childHit = false;
  for (const size_t r : index.Candidates(id, &trueID)) {
    CQZJobTO& root = jobList[r];
    if (root.GetTrueJobID() == trueID) {
      // An appended copy keeps its "~n": two roots with one ID would be one
      // job to every lookup and tree node.
      const PMString heldID = root.GetJobID();
      root = job;
      // Nearly always the same ID: the record then stays one with the
      // given one (and with each panel's), not a copy of its values.
      if (root.PeekJobID() != heldID) root.SetJobID(heldID);
      rootHit = true;
      if (bringsTree) index.AddRoot(r);
      if (!everyRoot) break;
    } else if (root.UpdateJob(&job)) {
      childHit = true;
      if (bringsTree) index.AddRoot(r);
    }
  }
  return rootHit || childHit;
}

bool ReplaceInExtraJobList(K2Vector<CQZJobTO>& extraList, RootIndex& index, const CQZJobTO& job) {
  const PMString trueID = job.GetTrueJobID();
  const bool bringsTree = job.GetChildCount() > 0;
  bool replaced = false;
  for (const size_t e : index.Candidates(job.GetJobID(), &trueID)) {
    CQZJobTO& held = extraList[e];
    if (held.GetTrueJobID() == trueID) {
      held = job;
      if (bringsTree) index.AddRoot(e);
      return true;
    }
    if (held.UpdateJob(&job)) {
      replaced = true;
      if (bringsTree) index.AddRoot(e);
    }
  }
  return replaced;
}

// The first job of that full ID in the trees, as FindInTrees finds it, and
// the root it stands below.
CQZJobTO* FindIndexed(K2Vector<CQZJobTO>& roots, const RootIndex& index, const PMString& id, size_t* root) {
  for (const size_t r : index.Candidates(id, nullptr)) {
    if (CQZJobTO* found = roots[r].GetJobByID(id)) {
      if (root) *root = r;
      return found;
    }
  }
  return nullptr;
}

// The job's parent as this model holds it: the path is walked from its
// root, each step inside the previous one's tree; none as soon as a step
// is missing.
CQZJobTO* FindParentJob(K2Vector<CQZJobTO>& jobList, const RootIndex& index, const CQZJobTO& job, size_t* root) {
  const K2Vector<CQZReferenceTO> path = job.GetJobPathArray();
  CQZJobTO* parent = nullptr;
  for (size_t i = 0; i < path.size(); ++i) {
    const PMString id = path[i].GetReferenceID();
    parent = i == 0 ? FindIndexed(jobList, index, id, root) : parent->GetJobByID(id);
    if (!parent) return nullptr;
  }
  return parent;
}

void AddJobToTree(K2Vector<CQZJobTO>& jobList, RootIndex& index, const CQZJobTO& job) {
  size_t root = 0;
  if (CQZJobTO* parent = FindParentJob(jobList, index, job, &root)) {
    parent->AddChildJob(job);
    index.AddTree(job, root);
  } else if (job.GetJobPathArray().empty()) {
    jobList.push_back(job);
    index.AddRoot(jobList.size() - 1);
  }
}

bool AdmittedByView(const PMString& filterID, const PMString& userID, CQZJobTO& job) {
  if (filterID == kAllJobsFilterID) return true;
  if (filterID != kMyJobsFilterID) return false;
  return job.GetAssignedTo()->GetAssignedToID() == userID || job.GetCheckedOutBy().GetCheckOutByID() == userID;
}

}  // namespace

CQZJobTO* FindInTrees(K2Vector<CQZJobTO>& roots, const PMString& jobID) {
  for (CQZJobTO& root : roots)
    if (CQZJobTO* found = root.GetJobByID(jobID)) return found;
  return nullptr;
}

PMString GetHierarchy(const PMString& jobIDs) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  // The IDs are encoded like every request value, so an ID cannot add or
  // override a parameter.
  PMString query("jobIdentifiersList=");
  query.Append(FileUtils::PMStringToURL(jobIDs));
  query.Append("&includeAncestors=false&includeDescendants=true");
  return PMString(facade->CallServlet(utils->GetBaseURL(), "/home/rest/getHierarchy.xml", query,
                                      IQZServerFacade::kMethodPost));
}

bool UpdateFromHierarchy(IQZJobsModel& model, const PMString& reply) {
  ListReplyJobs parsed = JobsOfListReply(reply.GetUTF8String(), ListShape::kHierarchy);
  if (parsed.jobs.empty()) return false;
  model.UpdateJob(parsed.jobs[0]);
  return true;
}

K2Vector<PMString> GetCheckedOutByUsers(IQZJobsModel& model, const K2Vector<PMString>& jobIDs,
                                        const PMString& className) {
  ModelLogInfo(className, "GetCheckedOutByUsers", PMString());
  K2Vector<PMString> names;
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = model.PeekJob(id);
    if (job && !job->CanEdit()) names.push_back(job->GetCheckedOutByUserName());
  }
  return names;
}

size_t MergeJobs(K2Vector<CQZJobTO>& jobList, K2Vector<CQZJobTO>& extraList, const PMString& filterID,
                 const PMString& userID, const K2Vector<CQZJobTO>& jobs) {
  RootIndex inList(jobList);
  RootIndex inExtra(extraList);
  size_t added = 0;
  for (const CQZJobTO& given : jobs) {
    // The record may live in one of the lists it is merged into.
    CQZJobTO job(given);
    const bool held = ReplaceInJobList(jobList, inList, filterID, job);
    if (!ReplaceInExtraJobList(extraList, inExtra, job) && !held) {
      extraList.push_back(job);
      inExtra.AddRoot(extraList.size() - 1);
      ++added;
    }
    if (!held && !FindIndexed(jobList, inList, job.GetJobID(), nullptr) && AdmittedByView(filterID, userID, job))
      AddJobToTree(jobList, inList, job);
  }
  return added;
}

}  // namespace qzjobs
