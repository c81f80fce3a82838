// The job tree: a record owns its children by value, and every lookup here
// walks that tree depth first (a record, then each child's whole subtree in
// vector order); the first hit wins. Pointers handed out point into the tree
// and stay valid until the tree changes.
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

void LogInfo(const CQZJobTO& job, const char* method, const PMString& text) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->Log("INFO", typeid(job).name(), method, text);
}

}  // namespace

PMString CQZJobTO::GetTrueJobID() const { return TrueID(fJobID); }

PMString CQZJobTO::GetChildJobID(int32 index) const {
  // Out of range is an empty ID, never a read past the vector.
  if (index < 0 || index >= GetChildCount()) return PMString();
  return fChildJobs[static_cast<size_t>(index)].GetJobID();
}

K2Vector<PMString> CQZJobTO::GetChildJobIDs() const {
  K2Vector<PMString> ids;
  ids.reserve(fChildJobs.size());
  for (const CQZJobTO& child : fChildJobs) ids.push_back(child.GetTrueJobID());
  return ids;
}

// --- lookups ----------------------------------------------------------------

CQZJobTO* CQZJobTO::GetJobByID(const PMString& id) {
  if (id == fJobID) return this;
  for (CQZJobTO& child : fChildJobs)
    if (CQZJobTO* found = child.GetJobByID(id)) return found;
  return nullptr;
}

// Only the starting record is matched by its true ID: below it, jobs are
// matched by their full ID.
CQZJobTO* CQZJobTO::GetMatchedJob(const PMString& id) {
  if (id == GetTrueJobID()) return this;
  for (CQZJobTO& child : fChildJobs)
    if (CQZJobTO* found = child.GetJobByID(id)) return found;
  return nullptr;
}

// The name as stored: escape entities are not decoded for the comparison.
CQZJobTO* CQZJobTO::GetJobByName(const PMString& name) {
  if (name == fJobName) return this;
  for (CQZJobTO& child : fChildJobs)
    if (CQZJobTO* found = child.GetJobByName(name)) return found;
  return nullptr;
}

CQZJobTO* CQZJobTO::GetParentByID(const PMString& id, CQZJobTO* parent) {
  if (parent && id == fJobID) return parent;
  for (CQZJobTO& child : fChildJobs)
    if (CQZJobTO* found = child.GetParentByID(id, this)) return found;
  return nullptr;
}

int32 CQZJobTO::GetJobIndex(const PMString& id, int32 index) {
  if (index != -1 && id == fJobID) return index;
  for (int32 i = 0; i < GetChildCount(); ++i) {
    const int32 found = fChildJobs[static_cast<size_t>(i)].GetJobIndex(id, i);
    if (found != -1) return found;
  }
  return -1;
}

// --- changes ----------------------------------------------------------------

CQZJobTO* CQZJobTO::RemoveJobByID(const PMString& id) {
  // The record itself is removed by whoever holds it.
  if (id == GetTrueJobID()) return this;
  for (int32 i = GetChildCount() - 1; i >= 0; --i) {
    if (fChildJobs[static_cast<size_t>(i)].RemoveJobByID(id)) {
      fChildJobs.Remove(i);
      fHasSubJobs = fChildJobs.empty() ? 0 : 1;
      break;
    }
  }
  return nullptr;
}

void CQZJobTO::RemoveDescendantsIf(const std::function<bool(const CQZJobTO&)>& matches) {
  const size_t before = fChildJobs.size();
  size_t kept = 0;
  for (size_t i = 0; i < before; ++i) {
    if (matches(fChildJobs[i])) continue;
    fChildJobs[i].RemoveDescendantsIf(matches);
    if (kept != i) fChildJobs[kept] = std::move(fChildJobs[i]);
    ++kept;
  }
  if (kept == before) return;
  fChildJobs.resize(kept);
  fHasSubJobs = fChildJobs.empty() ? 0 : 1;
}

int16 CQZJobTO::UpdateJob(const CQZJobTO* job) {
  if (!job) return 0;
  const PMString id = job->GetJobID();
  for (CQZJobTO& child : fChildJobs) {
    if (child.GetJobID() == id) {
      // `job` may lie inside the child's own subtree: copy it out before the
      // child (and with it the source) is overwritten.
      CQZJobTO replacement(*job);
      child = std::move(replacement);
      return 1;
    }
    if (child.UpdateJob(job)) return 1;
  }
  return 0;
}

void CQZJobTO::AddChildren(K2Vector<CQZJobTO>& out) const {
  for (const CQZJobTO& child : fChildJobs) {
    out.push_back(child);
    child.AddChildren(out);
  }
}

void CQZJobTO::AddAssignedChildren(K2Vector<CQZJobTO>& out, const PMString& userID) const {
  for (const CQZJobTO& child : fChildJobs) {
    PMString assigneeID = child.fAssignedTo.GetAssignedToID();
    assigneeID.SetTranslatable(kFalse);
    if (assigneeID.IsEqual(userID, kFalse) || child.CanCheckIn()) out.push_back(child);
    child.AddAssignedChildren(out, userID);
  }
}

void CQZJobTO::AddNewAssignments(K2Vector<CQZJobTO>& out, int64 since) const {
  if (since > 0 && since < fAssigneeLastModified) out.push_back(*this);
  for (const CQZJobTO& child : fChildJobs) child.AddNewAssignments(out, since);
}

// --- tree node IDs and paths ------------------------------------------------

PMString CQZJobTO::GenerateTreeNodeID() const {
  PMString nodeID = GetTrueJobID();
  for (auto ancestor = fJobPath.rbegin(); ancestor != fJobPath.rend(); ++ancestor) {
    nodeID.Append(u'@');
    nodeID.Append(ancestor->GetReferenceID());
  }
  return nodeID;
}

// IDs are compared whole (true IDs on both sides): the job 12 is no parent
// of a job below 1234, as a test for a part of the text would have it.
int16 CQZJobTO::CheckForParent(const PMString& id) const {
  const PMString wanted = TrueID(id);
  for (const CQZReferenceTO& ancestor : fJobPath)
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
  if (fJobPath.empty()) {
    path = GetJobName();
  } else {
    K2Vector<PMString> names;
    names.reserve(fJobPath.size() + 1);
    for (const CQZReferenceTO& ancestor : fJobPath) names.push_back(ancestor.GetReferenceName());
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
  LogInfo(*this, "GetJobPath", PMString("strJobPath : ") + path);
  return path;
}

PMString CQZJobTO::GetScriptJobPath() const {
  PMString path;
  for (const CQZReferenceTO& ancestor : fJobPath) {
    path.Append(u'/');
    path.Append(ancestor.GetReferenceName());
  }
  if (path.IsEmpty()) path = "/";
  LogInfo(*this, "GetScriptJobPath", PMString("strJobPath : ") + path);
  return path;
}
