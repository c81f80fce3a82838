// The job tree: a record owns its children by value, and every lookup here
// walks that tree depth first (a record, then each child's whole subtree in
// vector order); the first hit wins. Pointers handed out point into the tree
// and stay valid until the tree changes. A pointer below the top record is
// written before a record above it is copied again: once copied, the two
// share the records below, and a write through a pointer taken earlier
// would reach both.
#include <typeinfo>
#include <utility>

#include "CQZJobTO.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZServices.h"

namespace {

// The ID without the version suffix that begins with "~"; an ID that begins
// with "~" is its own true ID.
PMString TrueID(const PMString& id) {
  const int32 tilde = id.IndexOfCharacter(u'~');
  return tilde > 0 ? id.Substring(0, tilde) : id;
}

void CQZJobTOTreeLogInfo(const CQZJobTO& job, const char* method, const PMString& text) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->Log("INFO", typeid(job).name(), method, text);
}

}  // namespace

PMString CQZJobTO::GetTrueJobID() const { return TrueID(M().fJobID); }

PMString CQZJobTO::GetChildJobID(int32 index) const {
  // Out of range is an empty ID, never a read past the vector.
  if (index < 0 || index >= GetChildCount()) return PMString();
  return M().fChildJobs[static_cast<size_t>(index)].GetJobID();
}

K2Vector<PMString> CQZJobTO::GetChildJobIDs() const {
  K2Vector<PMString> ids;
  ids.reserve(M().fChildJobs.size());
  for (const CQZJobTO& child : M().fChildJobs) ids.push_back(child.GetTrueJobID());
  return ids;
}

// --- lookups ----------------------------------------------------------------
// A record's values may be shared with copies of it (another panel's list):
// a lookup that hands out a record to write walks the tree read-only first
// and then makes only the records on the way to the hit its own (EditAt), so
// that a write through the pointer changes this tree and no other.

template <class Match>
bool CQZJobTO::FindFirst(const CQZJobTO& job, size_t depth, const Match& match, std::vector<size_t>& path) {
  if (match(job, depth)) return true;
  const K2Vector<CQZJobTO>& children = job.View().fChildJobs;
  for (size_t i = 0; i < children.size(); ++i) {
    path.push_back(i);
    if (FindFirst(children[i], depth + 1, match, path)) return true;
    path.pop_back();
  }
  return false;
}

CQZJobTO* CQZJobTO::EditAt(const std::vector<size_t>& path) {
  CQZJobTO* job = this;
  for (size_t index : path) job = &job->M().fChildJobs[index];
  return job;
}

CQZJobTO* CQZJobTO::GetJobByID(const PMString& id) {
  std::vector<size_t> path;
  if (!FindFirst(*this, 0, [&](const CQZJobTO& job, size_t) { return id == job.View().fJobID; }, path))
    return nullptr;
  return EditAt(path);
}

const CQZJobTO* CQZJobTO::PeekJobByID(const PMString& id) const {
  std::vector<size_t> path;
  if (!FindFirst(*this, 0, [&](const CQZJobTO& job, size_t) { return id == job.View().fJobID; }, path))
    return nullptr;
  const CQZJobTO* job = this;
  for (size_t index : path) job = &job->View().fChildJobs[index];
  return job;
}

// Only the starting record is matched by its true ID: below it, jobs are
// matched by their full ID.
CQZJobTO* CQZJobTO::GetMatchedJob(const PMString& id) {
  if (id == GetTrueJobID()) return this;
  std::vector<size_t> path;
  if (!FindFirst(*this, 0, [&](const CQZJobTO& job, size_t depth) { return depth > 0 && id == job.View().fJobID; },
                 path))
    return nullptr;
  return EditAt(path);
}

// The name as stored: escape entities are not decoded for the comparison.
CQZJobTO* CQZJobTO::GetJobByName(const PMString& name) {
  std::vector<size_t> path;
  if (!FindFirst(*this, 0, [&](const CQZJobTO& job, size_t) { return name == job.View().fJobName; }, path))
    return nullptr;
  return EditAt(path);
}

CQZJobTO* CQZJobTO::GetParentByID(const PMString& id, CQZJobTO* parent) {
  if (parent && id == View().fJobID) return parent;
  std::vector<size_t> path;
  if (!FindFirst(*this, 0, [&](const CQZJobTO& job, size_t depth) { return depth > 0 && id == job.View().fJobID; },
                 path))
    return nullptr;
  path.pop_back();
  return EditAt(path);
}

// Reads only: the walk goes through the shared values.
int32 CQZJobTO::GetJobIndex(const PMString& id, int32 index) {
  if (index != -1 && id == View().fJobID) return index;
  const K2Vector<CQZJobTO>& children = View().fChildJobs;
  for (int32 i = 0; i < GetChildCount(); ++i) {
    const int32 found = const_cast<CQZJobTO&>(children[static_cast<size_t>(i)]).GetJobIndex(id, i);
    if (found != -1) return found;
  }
  return -1;
}

// --- changes ----------------------------------------------------------------
// Each change makes the records it changes, and those above them, this
// tree's own first; a subtree it leaves alone stays shared.

namespace {

// Whether a record below `job` (not `job` itself) matches.
bool AnyDescendant(const CQZJobTO& job, const std::function<bool(const CQZJobTO&)>& matches) {
  for (const CQZJobTO& child : job.GetChildJobs())
    if (matches(child) || AnyDescendant(child, matches)) return true;
  return false;
}

}  // namespace

CQZJobTO* CQZJobTO::RemoveJobByID(const PMString& id) {
  // The record itself is removed by whoever holds it.
  if (id == GetTrueJobID()) return this;
  const std::function<bool(const CQZJobTO&)> isJob = [&](const CQZJobTO& job) { return id == job.GetTrueJobID(); };
  for (int32 i = GetChildCount() - 1; i >= 0; --i) {
    const CQZJobTO& child = View().fChildJobs[static_cast<size_t>(i)];
    if (isJob(child)) {
      M().fChildJobs.Remove(i);
      M().fHasSubJobs = M().fChildJobs.empty() ? 0 : 1;
      break;
    }
    if (AnyDescendant(child, isJob)) M().fChildJobs[static_cast<size_t>(i)].RemoveJobByID(id);
  }
  return nullptr;
}

void CQZJobTO::RemoveDescendantsIf(const std::function<bool(const CQZJobTO&)>& matches) {
  if (!AnyDescendant(*this, matches)) return;
  const size_t before = M().fChildJobs.size();
  size_t kept = 0;
  for (size_t i = 0; i < before; ++i) {
    if (matches(M().fChildJobs[i])) continue;
    if (AnyDescendant(M().fChildJobs[i], matches)) M().fChildJobs[i].RemoveDescendantsIf(matches);
    if (kept != i) M().fChildJobs[kept] = std::move(M().fChildJobs[i]);
    ++kept;
  }
  if (kept == before) return;
  M().fChildJobs.resize(kept);
  M().fHasSubJobs = M().fChildJobs.empty() ? 0 : 1;
}

// The new values are shared with `job`, not copied: both are the one job.
int16 CQZJobTO::UpdateJob(const CQZJobTO* job) {
  if (!job) return 0;
  const PMString id = job->GetJobID();
  std::vector<size_t> path;
  if (!FindFirst(*this, 0, [&](const CQZJobTO& node, size_t depth) { return depth > 0 && id == node.View().fJobID; },
                 path))
    return 0;
  // `job` may lie inside the child's own subtree: copy it out before the
  // child (and with it the source) is overwritten.
  CQZJobTO replacement(*job);
  *EditAt(path) = std::move(replacement);
  return 1;
}

void CQZJobTO::AddChildren(K2Vector<CQZJobTO>& out) const {
  for (const CQZJobTO& child : M().fChildJobs) {
    out.push_back(child);
    child.AddChildren(out);
  }
}

void CQZJobTO::AddAssignedChildren(K2Vector<CQZJobTO>& out, const PMString& userID) const {
  for (const CQZJobTO& child : M().fChildJobs) {
    PMString assigneeID = child.MD().fAssignedTo.GetAssignedToID();
    assigneeID.SetTranslatable(kFalse);
    if (assigneeID.IsEqual(userID, kFalse) || child.CanCheckIn()) out.push_back(child);
    child.AddAssignedChildren(out, userID);
  }
}

void CQZJobTO::AddNewAssignments(K2Vector<CQZJobTO>& out, int64 since) const {
  if (since > 0 && since < MD().fAssigneeLastModified) out.push_back(*this);
  for (const CQZJobTO& child : M().fChildJobs) child.AddNewAssignments(out, since);
}

// --- tree node IDs and paths ------------------------------------------------

PMString CQZJobTO::GenerateTreeNodeID() const {
  PMString nodeID = GetTrueJobID();
  for (auto ancestor = MD().fJobPath.rbegin(); ancestor != MD().fJobPath.rend(); ++ancestor) {
    nodeID.Append(u'@');
    nodeID.Append(ancestor->GetReferenceID());
  }
  return nodeID;
}

// IDs are compared whole (true IDs on both sides): the job 12 is no parent
// of a job below 1234, as a test for a part of the text would have it.
int16 CQZJobTO::CheckForParent(const PMString& id) const {
  const PMString wanted = TrueID(id);
  for (const CQZReferenceTO& ancestor : MD().fJobPath)
    if (TrueID(ancestor.GetReferenceID()) == wanted) return 1;
  return 0;
}

int16 CQZJobTO::IsParentFound(const K2Vector<PMString>& jobIDs) const {
  for (const PMString& id : jobIDs)
    if (CheckForParent(id)) return 1;
  return 0;
}

PMString CQZJobTO::GetJobPath(const PMString& separator) const {
  PMString path;
  if (MD().fJobPath.empty()) {
    path = GetJobName();
  } else {
    K2Vector<PMString> names;
    names.reserve(MD().fJobPath.size() + 1);
    for (const CQZReferenceTO& ancestor : MD().fJobPath) names.push_back(ancestor.GetReferenceName());
    names.push_back(GetJobName());
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils) {
      path = utils->BuildStringFromList(names, separator);
    } else {
      for (size_t i = 0; i < names.size(); ++i) {
        if (i) path.Append(separator);
        path.Append(names[i]);
      }
    }
  }
  CQZJobTOTreeLogInfo(*this, "GetJobPath", PMString("strJobPath : ") + path);
  return path;
}

PMString CQZJobTO::GetScriptJobPath() const {
  PMString path;
  for (const CQZReferenceTO& ancestor : MD().fJobPath) {
    path.Append(u'/');
    path.Append(ancestor.GetReferenceName());
  }
  if (path.IsEmpty()) path = "/";
  CQZJobTOTreeLogInfo(*this, "GetScriptJobPath", PMString("strJobPath : ") + path);
  return path;
}
