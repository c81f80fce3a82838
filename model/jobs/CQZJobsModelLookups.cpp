// The jobs model's lookups: the index, held and fetched jobs, IDs, names, paths.
#include <atomic>
#include <cstring>
#include <utility>

#include "CQZJobsModel.h"
#include "IQZJobTreePlaces.h"
#include "QZServerCodes.h"
#include "QZServices.h"
#include "QuzaraException.h"
#include "QZUnknownJobs.h"

using QZServices::Utils;

PMString CQZJobsModel::WithoutAtSuffix(const PMString& jobID) {
  const int32 at = jobID.IndexOfCharacter(u'@');
  return at >= 0 ? jobID.Substring(0, at) : jobID;
}

K2Vector<CQZJobTO> CQZJobsModel::BuildJobTOArray(const PMString& reply) {
  ModelLogInfo(ClassName(), "BuildJobTOArray", PMString());
  return qzjobs::JobsOfListReply(reply.GetUTF8String(), qzjobs::ListShape::kFlat).jobs;
}

// A job nobody knows answers an empty record, never null: a caller may read
// its (empty) ID without a test first.
CQZJobTO* CQZJobsModel::FindJob(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? new CQZJobTO(*job) : new CQZJobTO();
}

const CQZJobTO* CQZJobsModel::PeekJob(const PMString& jobID) { return ReadJob(jobID, kTrue); }

int32 CQZJobsModel::GetJobCountByName(const PMString& name) {
  int32 count = 0;
  for (CQZJobTO& root : fJobList) {
    if (root.GetJobID().Contains("~")) continue;
    const CQZJobTO* found = root.GetJobByName(name);
    if (found && !found->HasParent()) ++count;
  }
  return count;
}

CQZJobTO* CQZJobsModel::FindJobInList(const PMString& jobID) {
  const CQZJobTO* job = ReadInIndex(jobID);
  return job ? new CQZJobTO(*job) : nullptr;
}

K2Vector<CQZJobTO> CQZJobsModel::GetJobList() { return fJobList; }

PMString CQZJobsModel::GetJobIDFromPath(const PMString& path) {
  PMString id = GetJobIDByPath(path);
  if (id.IsEmpty()) id = FindJobIDInPanelModels(path);
  if (id.IsEmpty()) id = FetchJobIDByPath(path);
  return id;
}

PMString CQZJobsModel::GetJobIDByPath(const PMString& path) {
  PMString trimmed = path;
  if (!trimmed.IsEmpty() && trimmed.Substring(0, 1) == "/") trimmed = trimmed.Substring(1);
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return PMString();
  const K2Vector<PMString> parts = utils->BuildStringList(trimmed, "/");
  if (parts.empty()) return PMString();
  PMString id = GetJobIDByName(parts[0]);
  for (size_t i = 1; i < parts.size() && !id.IsEmpty(); ++i) id = GetChildJobIDByName(id, parts[i]);
  return id;
}

// The jobs of the tree first, in its order: a "~" copy at the top stands for
// a job deeper in the tree, and naming it would hand out an ID the server
// does not know (a check-in or a revision of it fails). A job only a copy
// holds is found through the copy, by its true ID.
PMString CQZJobsModel::GetJobIDByName(const PMString& name) {
  for (const bool copies : {false, true})
    for (CQZJobTO& root : fJobList) {
      const bool copy = root.GetJobID().Contains("~") != kFalse;
      if (copy != copies) continue;
      if (const CQZJobTO* hit = root.GetJobByName(name)) return hit->GetTrueJobID();
    }
  return PMString();
}

PMString CQZJobsModel::GetChildJobIDByName(const PMString& parentID, const PMString& name) {
  for (const PMString& id : GetChildrenJobIDs(parentID)) {
    const CQZJobTO* job = ReadJob(id, kTrue);
    if (job && job->GetJobName() == name) return id;
  }
  return PMString();
}

K2Vector<PMString> CQZJobsModel::GetChildrenJobIDs(const PMString& jobID) {
  ModelLogInfo(ClassName(), "GetChildrenJobIDs", PMString());
  PMString message(" - strJobID : ");
  message.Append(jobID);
  ModelLogDebug(ClassName(), "GetChildrenJobIDs", message);
  CQZJobTO* job = LookUpJob(jobID, kTrue);
  if (!job) return K2Vector<PMString>();
  // Whatever children the list nested under the job, they are only those
  // its view admits (my jobs: the user's own): the server's are read once
  // per list, at the first ask.
  if (!job->AreChildrenLoaded()) {
    try {
      job->ProcessSubJobs();
    } catch (const std::exception& failure) {
      // A job that holds no children has nothing to answer with: the
      // failure is the caller's. One that holds the list's answers with
      // them, as it did before its children were asked for; the next ask
      // asks again.
      if (job->GetChildCount() == 0) throw;
      ModelLogWarn(ClassName(), "GetChildrenJobIDs",
                   PMString("The children could not be read from the server; those listed stand: ") +
                       PMString(failure.what()));
    }
    // The children just loaded are new nodes of a tree the index covers.
    if (job->AreChildrenLoaded()) InvalidateIndex();
  }
  K2Vector<PMString> ids;
  for (const CQZJobTO& child : job->GetChildJobs()) ids.push_back(child.GetJobID());
  return ids;
}

PMString CQZJobsModel::GetJobID(int32 index, const PMString& parentID) {
  if (parentID.IsEmpty())
    return index >= 0 && index < static_cast<int32>(fJobList.size()) ? fJobList[static_cast<size_t>(index)].GetJobID()
                                                                       : PMString();
  const CQZJobTO* parent = ReadJob(parentID, kTrue);
  return parent ? parent->GetChildJobID(index) : PMString();
}

// Both answer for the ID's first node in a depth-first walk of the roots in
// order, which is the node the index holds: a panel asks them row by row, and
// a walk per row would make a big list's rows cost the square of its size.
PMString CQZJobsModel::GetParentByID(const PMString& jobID) {
  if (!fIndexValid) BuildIndex();
  const IndexHit found = FindIndexHit(jobID.GetUTF16());
  // A top-level job's parent is the list itself, which has no ID.
  if (!found.job || found.entry.length == 0) return PMString();
  IndexEntry above = found.entry;
  --above.length;
  const CQZJobTO* parent = IndexRecord(above);
  return parent ? parent->GetJobID() : PMString();
}

int32 CQZJobsModel::GetJobIndex(const PMString& jobID) {
  if (!fIndexValid) BuildIndex();
  const IndexHit found = FindIndexHit(jobID.GetUTF16());
  if (!found.job) return -1;
  const IndexEntry& entry = found.entry;
  return static_cast<int32>(entry.length == 0 ? entry.root : fIndexPaths[entry.start + entry.length - 1]);
}

int32 CQZJobsModel::GetChildIndex(const PMString& parentID, const PMString& childID) {
  // GetJobIndex only reads; the tree views ask for every row they show. An
  // empty parent ID is the list's own root, which no record holds.
  if (const CQZJobTO* parent = parentID.IsEmpty() ? nullptr : ReadJob(parentID, kTrue))
    return const_cast<CQZJobTO*>(parent)->GetJobIndex(childID, -1);
  // A top-level job is found through the index alone: the index holds each
  // ID's first record in list order, so an entry with no steps below its
  // root is a top-level record, the first match, and its root is its
  // position (a selection of thousands asks this for each). An ID whose
  // first record is a child job is looked for along the list.
  if (!fIndexValid) BuildIndex();
  if (const IndexHit found = FindIndexHit(childID.GetUTF16()); found.job && found.entry.length == 0)
    return static_cast<int32>(found.entry.root);
  for (size_t i = 0; i < fJobList.size(); ++i)
    if (fJobList[i].GetJobID() == childID) return static_cast<int32>(i);
  return -1;
}

K2Vector<PMString> CQZJobsModel::GetJobNames(const K2Vector<PMString>& jobIDs) {
  K2Vector<PMString> names;
  for (const PMString& id : jobIDs) names.push_back(GetJobName(id));
  return names;
}

PMString CQZJobsModel::GetJobName(const PMString& jobID) {
  ModelLogInfo(ClassName(), "GetJobName", PMString());
  PMString message(" - strJobID : ");
  message.Append(jobID);
  ModelLogDebug(ClassName(), "GetJobName", message);
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  const PMString name = job ? job->GetJobName() : PMString();
  PMString answer(" - strJobName : ");
  answer.Append(name);
  ModelLogDebug(ClassName(), "GetJobName", answer);
  return name;
}

PMString CQZJobsModel::GetJobAssignee(const PMString& jobID) {
  ModelLogInfo(ClassName(), "GetJobAssignee", PMString());
  PMString message(" - strJobID : ");
  message.Append(jobID);
  ModelLogDebug(ClassName(), "GetJobAssignee", message);
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  const PMString name = job ? job->GetAssigneeName() : PMString();
  PMString answer(" - strJobAssignee : ");
  answer.Append(name);
  ModelLogDebug(ClassName(), "GetJobAssignee", answer);
  return name;
}

PMString CQZJobsModel::GetProfileName(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GetProfileName() : PMString();
}

PMString CQZJobsModel::GetStatusName(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GetStatusName() : PMString();
}

PMString CQZJobsModel::GetMediaType(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GetMediaTypeValues() : PMString();
}

PMString CQZJobsModel::GetCheckedOutByUserName(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GetCheckedOutByUserName() : PMString();
}

PMString CQZJobsModel::GetWorkFile(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GetWorkFile() : PMString();
}

PMString CQZJobsModel::GetLocalFile(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GetLocalFile() : PMString();
}

PMString CQZJobsModel::GetCustomMetaDataValue(const PMString& fieldName, const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GetCustomMetaDataValue(fieldName) : PMString();
}

// The content is read from the local file, so a job whose file was never
// downloaded is downloaded first.
PMString CQZJobsModel::GetJobContent(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  if (!job) return PMString();
  const CQZJobTO copy(*job);
  CJobFileManager::Download(copy, -1, kFalse);
  job = LookUpJob(jobID, kTrue);
  return job ? job->GetJobContent() : PMString();
}

bool16 CQZJobsModel::HasParent(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->HasParent() ? kTrue : kFalse;
}

bool16 CQZJobsModel::IsConverted(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->IsConverted() ? kTrue : kFalse;
}

void CQZJobsModel::SetConverted(const PMString& jobID, const UIDRef& docRef) {
  CQZJobTO* job = LookUpJob(jobID, kTrue);
  if (!job) return;
  job->SetDocRef(docRef);
  job->SetConverted(kTrue);
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->Broadcast(kQZMJobConvertedMsg, jobID);
}

bool16 CQZJobsModel::IsVornithProfile(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->IsVornithProfile() ? kTrue : kFalse;
}

bool16 CQZJobsModel::IsVornithTextComponentType(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->IsVornithTextComponentType() ? kTrue : kFalse;
}

bool16 CQZJobsModel::IsICMLJobCheckedOutByCurrentUser(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job && job->IsICMLJobCheckedOutByCurrentUser() ? kTrue : kFalse;
}

void CQZJobsModel::PrepareForEditing(const PMString& jobID) {
  if (CQZJobTO* job = LookUpJob(jobID, kTrue)) job->PrepareForEditing();
}

K2Vector<PMString> CQZJobsModel::BuildJobNames(const K2Vector<CQZJobTO>& jobs) {
  K2Vector<PMString> names;
  names.reserve(jobs.size());
  for (const CQZJobTO& job : jobs) names.push_back(job.GetJobName());
  return names;
}

PMString CQZJobsModel::GetParentJobID(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  if (!job || !job->HasParent()) return PMString();
  return job->GetJobPathArray().back().GetReferenceID();
}

CQZJobTO* CQZJobsModel::GetJobByPath(const PMString& path) {
  const PMString id = GetJobIDFromPath(path);
  if (id.IsEmpty()) {
    if (InterfacePtr<IQZUtils> utils = Utils()) utils->SetErrorCode(kPathNotFoundError);
    return nullptr;
  }
  return LookUpJob(id, kTrue);
}

CQZJobTO* CQZJobsModel::GetChildJobByName(const PMString& name, const PMString& parentJobID) {
  const CQZJobTO* parent = ReadJob(parentJobID, kTrue);
  return parent ? GetJobByPath(parent->GetJobPath("/") + "/" + name) : nullptr;
}

bool16 CQZJobsModel::DoesNameChildJobExist(const PMString& jobID, const PMString& name) {
  return GetChildJobIDByName(jobID, name).IsEmpty() ? kFalse : kTrue;
}

K2Vector<CQZJobTO> CQZJobsModel::BuildJobList(const K2Vector<PMString>& jobIDs) {
  K2Vector<CQZJobTO> jobs;
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = ReadJob(id, kTrue);
    if (job && !IsJobInList(job->GetJobID(), jobs)) jobs.push_back(*job);
  }
  return jobs;
}

bool16 CQZJobsModel::IsJobInList(const PMString& jobID, const K2Vector<CQZJobTO>& jobs) {
  return std::any_of(jobs.begin(), jobs.end(), [&jobID](const CQZJobTO& job) { return job.GetJobID() == jobID; })
             ? kTrue
             : kFalse;
}

K2Vector<CQZJobTO> CQZJobsModel::GetCurrentJobs(const K2Vector<CQZJobTO>& jobs) {
  K2Vector<CQZJobTO> current;
  for (const CQZJobTO& given : jobs)
    if (const CQZJobTO* job = ReadJob(given.GetJobID(), kTrue)) current.push_back(*job);
  return current;
}

K2Vector<CQZJobTO*> CQZJobsModel::GetMatchedJobs(const PMString& jobID) {
  K2Vector<CQZJobTO*> matched;
  for (CQZJobTO& root : fJobList)
    if (CQZJobTO* hit = root.GetMatchedJob(jobID)) matched.push_back(hit);
  return matched;
}

PMString CQZJobsModel::GenerateTreeNodeID(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GenerateTreeNodeID() : PMString();
}

PMString CQZJobsModel::GenerateTreeNodeIDAt(const PMString& jobID, int32& topLevelIndex, uint64& indexVersion) {
  topLevelIndex = -1;
  indexVersion = 0;
  // A plain ID is looked up in the index as ReadJob would; a top-level record
  // found there is the one ReadJob gives, and its position is the entry's.
  if (!jobID.IsEmpty()) {
    if (!fIndexValid) BuildIndex();
    if (const IndexHit found = FindIndexHit(jobID.GetUTF16()); found.job) {
      // The job's ID is the one asked, and has no "@": its path is that ID.
      if (found.pathIsID) {
        topLevelIndex = static_cast<int32>(found.entry.root);
        indexVersion = fIndexVersion;
        return found.job->PeekJobID();
      }
      // A path other than the ID (a version suffix cut, or ancestors) is
      // looked for anew by whoever asks where it stands, so no position goes
      // with it.
      if (found.entry.length == 0 && jobID.IndexOfCharacter(u'@') < 0) return found.job->GenerateTreeNodeID();
    }
  }
  return GenerateTreeNodeID(jobID);
}

// From the last entry to the first, so that every match goes however many
// "~" copies of the job stand at the top.
void CQZJobsModel::RemoveJobFromRoot(const PMString& jobID) {
  ModelLogInfo(ClassName(), "RemoveJobFromRoot", PMString());
  const size_t before = fJobList.size();
  for (size_t i = fJobList.size(); i-- > 0;)
    if (fJobList[i].GetTrueJobID() == jobID) fJobList.erase(fJobList.begin() + static_cast<std::ptrdiff_t>(i));
  if (fJobList.size() != before) InvalidateIndex();
}

K2Vector<PMString> CQZJobsModel::GetDeletedJobs(const K2Vector<PMString>& jobIDs) {
  K2Vector<PMString> deleted;
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = ReadJob(id, kTrue);
    if (!job || job->IsJobDeleted()) deleted.push_back(id);
  }
  return deleted;
}

PMString CQZJobsModel::GetDeletedJobMessage(const PMString& jobID) {
  PMString message = HostStrings::Translate("0x1a4f00kQZMJobDeletedMsgKey");
  message.Append("(");
  message.Append(GetJobName(jobID));
  message.Append(")");
  message.SetTranslatable(kFalse);
  return message;
}

PMString CQZJobsModel::GetJobFileIdentifier(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GetFileIdentifier() : PMString();
}

PMString CQZJobsModel::GetTrueFileName(const PMString& jobID) {
  ModelLogInfo(ClassName(), "GetTrueFileName", PMString());
  PMString message(" - strJobID : ");
  message.Append(jobID);
  ModelLogDebug(ClassName(), "GetTrueFileName", message);
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? job->GetTrueFileName() : PMString();
}

K2Vector<CQZJobTO> CQZJobsModel::BuildJobTOArray(const K2Vector<PMString>& jobIDs) {
  ModelLogInfo(ClassName(), "BuildJobTOArray", PMString());
  K2Vector<CQZJobTO> jobs;
  for (const PMString& id : jobIDs)
    if (const CQZJobTO* job = ReadJob(id, kTrue)) jobs.push_back(*job);
  return jobs;
}

PMString CQZJobsModel::ClassName() const { return PMString(typeid(*this).name()); }

QZJobPlacement::JobLookup CQZJobsModel::Lookup() {
  return [this](const PMString& jobID) { return LookUpJob(jobID, kTrue); };
}

InterfacePtr<IQZJobsController> CQZJobsModel::OwnController() const {
  return InterfacePtr<IQZJobsController>(this, IID_IQZJOBSCONTROLLER);
}

void CQZJobsModel::CollectDescendantIDs(const PMString& jobID, K2Vector<PMString>& ids) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  if (!job) return;
  const K2Vector<PMString> children = job->GetChildJobIDs();
  ids.insert(ids.end(), children.begin(), children.end());
  for (const PMString& child : children) CollectDescendantIDs(child, ids);
}

// The index holds where each job stands (its root and the child indexes
// below it), not a pointer: a panel's records share their values with the
// list they were copied from, and a record below a root is written only
// after the records above it were made this list's own (CQZJobTO::EditAt),
// which moves the records below them.
const CQZJobTO* CQZJobsModel::ReadInIndex(const PMString& jobID) {
  if (!fIndexValid) BuildIndex();
  return FindIndexHit(jobID.GetUTF16()).job;
}

CQZJobTO* CQZJobsModel::FindInIndex(const PMString& jobID) {
  if (!fIndexValid) BuildIndex();
  const IndexHit found = FindIndexHit(jobID.GetUTF16());
  if (!found.job) return nullptr;
  const IndexEntry& entry = found.entry;
  CQZJobTO& root = fJobList[entry.root];
  if (entry.length == 0) return &root;
  const std::vector<size_t> path(fIndexPaths.begin() + entry.start, fIndexPaths.begin() + entry.start + entry.length);
  return root.EditAt(path);
}

namespace {
size_t CountRecords(const CQZJobTO& job) {
  size_t count = 1;
  for (const CQZJobTO& child : job.GetChildJobs()) count += CountRecords(child);
  return count;
}
}  // namespace

namespace {
// Equal IDs, compared as memory (the selection of thousands of jobs looks
// each one up twice).
bool SameID(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}
}  // namespace

namespace {
// The hash an index slot keeps beside it: the half of the ID's hash that
// does not pick the slot, so that IDs probed past one another rarely match
// it; 0 marks an empty slot.
uint32_t SlotHash(size_t hash) {
  const uint32_t upper = static_cast<uint32_t>(static_cast<uint64_t>(hash) >> 32);
  return upper ? upper : 1u;
}

// Whether a job ID with no ancestors is its own node path, as
// GenerateTreeNodeID makes it: nothing to cut (a "~" past the start), and no
// "@" (a look-up reads an ID with one as a node path). One pass, as the index
// asks it of every top-level job it builds.
bool IsOwnNodePath(const std::u16string& id) {
  for (size_t i = 0; i < id.size(); ++i)
    if (id[i] == u'@' || (id[i] == u'~' && i > 0)) return false;
  return true;
}
}  // namespace

CQZJobsModel::IndexEntry CQZJobsModel::IndexEntryOf(uint32_t ref) const {
  if (ref & kIndexBelowRoot) {
    const uint32_t at = ref & ~kIndexBelowRoot;
    return IndexEntry{fIndexPaths[at], at + 2, fIndexPaths[at + 1]};
  }
  return IndexEntry{ref & ~kIndexPathIsID, 0, 0};
}

// Bounds are checked at every step: an index read while the list changed
// under it answers "not found", never a record past the list's end.
const CQZJobTO* CQZJobsModel::IndexRecord(const IndexEntry& entry) const {
  if (entry.root >= fJobList.size()) return nullptr;
  const CQZJobTO* job = &fJobList[entry.root];
  for (uint32_t step = 0; step < entry.length; ++step) {
    const K2Vector<CQZJobTO>& children = job->GetChildJobs();
    const uint32_t at = fIndexPaths[entry.start + step];
    if (at >= children.size()) return nullptr;
    job = &children[at];
  }
  return job;
}

// A slot's hash may meet another ID's: the ID is told by the record itself.
const CQZJobTO* CQZJobsModel::IndexRecordWithID(uint32_t ref, const std::u16string& id, IndexEntry& entry) const {
  entry = IndexEntryOf(ref);
  const CQZJobTO* job = IndexRecord(entry);
  return job && SameID(job->PeekJobID().GetUTF16(), id) ? job : nullptr;
}

CQZJobsModel::IndexHit CQZJobsModel::FindIndexHit(const std::u16string& id) const {
  IndexHit hit;
  if (fIndex.empty()) return hit;
  const size_t hash = std::hash<std::u16string>()(id);
  const uint32_t kept = SlotHash(hash);
  const size_t mask = fIndex.size() - 1;
  const IndexSlot* slots = fIndex.data();
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    if (slots[at].hash == 0) return hit;
    if (slots[at].hash != kept) continue;
    const uint32_t ref = slots[at].ref;
    IndexEntry entry;
    if (const CQZJobTO* job = IndexRecordWithID(ref, id, entry)) {
      hit.entry = entry;
      hit.pathIsID = (ref & (kIndexBelowRoot | kIndexPathIsID)) == kIndexPathIsID;
      hit.job = job;
      return hit;
    }
  }
}

bool CQZJobsModel::AddIndexEntry(const std::u16string& id, uint32_t root, const std::vector<uint32_t>& path,
                                 bool pathIsID) {
  const size_t hash = std::hash<std::u16string>()(id);
  const uint32_t kept = SlotHash(hash);
  const size_t mask = fIndex.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    IndexSlot& slot = fIndex[at];
    if (slot.hash == 0) {
      slot.hash = kept;
      // A top-level job is its position alone; the one past what the bits
      // hold (a list of a billion jobs) is kept as the jobs below a root are.
      if (path.empty() && root < kIndexPathIsID) {
        slot.ref = root | (pathIsID ? kIndexPathIsID : 0u);
      } else {
        slot.ref = static_cast<uint32_t>(fIndexPaths.size()) | kIndexBelowRoot;
        fIndexPaths.push_back(root);
        fIndexPaths.push_back(static_cast<uint32_t>(path.size()));
        fIndexPaths.insert(fIndexPaths.end(), path.begin(), path.end());
      }
      return true;
    }
    IndexEntry entry;
    if (slot.hash == kept && IndexRecordWithID(slot.ref, id, entry)) return false;
  }
}

void CQZJobsModel::BuildIndex() {
  fIndexPaths.clear();
  size_t records = 0;
  for (const CQZJobTO& root : fJobList) records += CountRecords(root);
  // A power of two, at least a quarter more slots than records, so that every
  // probe ends at an empty slot soon and the table stays small.
  size_t slots = 16;
  while (slots < records + records / 4 + 1) slots *= 2;
  fIndex.assign(slots, IndexSlot());
  std::vector<uint32_t> path;
  for (size_t root = 0; root < fJobList.size(); ++root) IndexTree(fJobList[root], static_cast<uint32_t>(root), path);
  fIndexValid = true;
  static std::atomic<uint64> lastVersion{0};
  fIndexVersion = ++lastVersion;
}

void CQZJobsModel::IndexTree(const CQZJobTO& job, uint32_t root, std::vector<uint32_t>& path) {
  const PMString& id = job.PeekJobID();
  const bool pathIsID = path.empty() && !job.HasParent() && IsOwnNodePath(id.GetUTF16());
  AddIndexEntry(id.GetUTF16(), root, path, pathIsID);
  const K2Vector<CQZJobTO>& children = job.GetChildJobs();
  for (size_t i = 0; i < children.size(); ++i) {
    path.push_back(static_cast<uint32_t>(i));
    IndexTree(children[i], root, path);
    path.pop_back();
  }
}

void CQZJobsModel::InvalidateIndex() {
  fIndexValid = false;
  fIndex.clear();
  fIndexPaths.clear();
  fExtraIndexValid = false;
  fExtraIndex.clear();
  fExtraIndexPaths.clear();
}

void CQZJobsModel::IndexExtraTree(const CQZJobTO& job, uint32_t root, std::vector<uint32_t>& path) {
  const IndexEntry entry{root, static_cast<uint32_t>(fExtraIndexPaths.size()), static_cast<uint32_t>(path.size())};
  if (fExtraIndex.emplace(job.GetJobID().GetUTF16(), entry).second)
    fExtraIndexPaths.insert(fExtraIndexPaths.end(), path.begin(), path.end());
  const K2Vector<CQZJobTO>& children = job.GetChildJobs();
  for (size_t i = 0; i < children.size(); ++i) {
    path.push_back(static_cast<uint32_t>(i));
    IndexExtraTree(children[i], root, path);
    path.pop_back();
  }
}

const CQZJobsModel::IndexEntry* CQZJobsModel::FindExtraIndexEntry(const PMString& jobID) {
  if (!fExtraIndexValid) {
    fExtraIndex.clear();
    fExtraIndexPaths.clear();
    std::vector<uint32_t> path;
    for (size_t root = 0; root < fExtraJobList.size(); ++root)
      IndexExtraTree(fExtraJobList[root], static_cast<uint32_t>(root), path);
    fExtraIndexValid = true;
  }
  if (fExtraIndex.empty()) return nullptr;
  const auto found = fExtraIndex.find(jobID.GetUTF16());
  return found == fExtraIndex.end() ? nullptr : &found->second;
}

const CQZJobTO* CQZJobsModel::ReadInExtraIndex(const PMString& jobID) {
  const IndexEntry* found = FindExtraIndexEntry(jobID);
  if (!found) return nullptr;
  const CQZJobTO* job = &fExtraJobList[found->root];
  for (uint32_t step = 0; step < found->length; ++step)
    job = &job->GetChildJobs()[fExtraIndexPaths[found->start + step]];
  return job;
}

CQZJobTO* CQZJobsModel::FindInExtraIndex(const PMString& jobID) {
  const IndexEntry* found = FindExtraIndexEntry(jobID);
  if (!found) return nullptr;
  CQZJobTO& root = fExtraJobList[found->root];
  if (found->length == 0) return &root;
  const std::vector<size_t> path(fExtraIndexPaths.begin() + found->start,
                                 fExtraIndexPaths.begin() + found->start + found->length);
  return root.EditAt(path);
}

CQZJobTO* CQZJobsModel::HeldJob(const PMString& requestedID) {
  const PMString jobID = WithoutAtSuffix(requestedID);
  if (jobID.IsEmpty()) return nullptr;
  if (CQZJobTO* found = FindInIndex(jobID)) return found;
  return FindInExtraIndex(jobID);
}

const CQZJobTO* CQZJobsModel::ReadHeldJob(const PMString& requestedID) {
  // An ID without "@" (nearly every one) is looked up as it is, uncopied.
  PMString cut;
  const PMString& jobID = requestedID.IndexOfCharacter(u'@') < 0 ? requestedID : (cut = WithoutAtSuffix(requestedID));
  if (jobID.IsEmpty()) return nullptr;
  if (const CQZJobTO* found = ReadInIndex(jobID)) return found;
  return ReadInExtraIndex(jobID);
}

const CQZJobTO* CQZJobsModel::ReadJob(const PMString& requestedID, bool16 fetch) {
  if (const CQZJobTO* held = ReadHeldJob(requestedID)) return held;
  // What is fetched or found elsewhere is kept in the extra list first.
  return LookUpJob(requestedID, fetch);
}

CQZJobTO* CQZJobsModel::LookUpJob(const PMString& requestedID, bool16 fetch) {
  if (CQZJobTO* held = HeldJob(requestedID)) return held;
  const PMString jobID = WithoutAtSuffix(requestedID);
  if (jobID.IsEmpty()) return nullptr;
  std::unique_ptr<CQZJobTO> candidate(FindNewestJobCopy(jobID));
  if (!candidate && fetch) {
    InterfacePtr<IQZUtils> utils(Utils());
    if (!utils || !utils->IsLoggedIn()) return nullptr;
    candidate.reset(FetchJobDetails(jobID));
  }
  if (!candidate) return nullptr;
  if (fExtraJobList.size() >= kExtraJobLimit) {
    // Every root after the first moves up one place.
    fExtraJobList.erase(fExtraJobList.begin());
    fExtraIndexValid = false;
  }
  fExtraJobList.push_back(std::move(*candidate));
  // A selection of jobs the list lacks finds them one by one: each find is
  // added to the extra index, which is not built again for it.
  if (fExtraIndexValid) {
    std::vector<uint32_t> path;
    IndexExtraTree(fExtraJobList.back(), static_cast<uint32_t>(fExtraJobList.size() - 1), path);
  }
  return &fExtraJobList.back();
}

CQZJobTO* CQZJobsModel::FindNewestJobCopy(const PMString& jobID) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return nullptr;
  std::unique_ptr<CQZJobTO> best;
  for (CQZJobTO* raw : utils->FindJobInAllModels(jobID)) {
    std::unique_ptr<CQZJobTO> candidate(raw);
    if (!best || utils->ConvertStringToUInt64(best->GetUTCModifiedDateString()) <
                     utils->ConvertStringToUInt64(candidate->GetUTCModifiedDateString()))
      best = std::move(candidate);
  }
  return best.release();
}

CQZJobTO* CQZJobsModel::FetchJobDetails(const PMString& jobID) {
  InterfacePtr<IQZJobsController> controller(QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  if (!controller) return nullptr;
  CQZJobTO probe;
  probe.SetJobID(jobID);
  return controller->GetJobDetails(probe.GetTrueJobID(), kFalse);
}

PMString CQZJobsModel::FindJobIDInPanelModels(const PMString& path) {
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!ui || !utils) return PMString();
  for (int32 panelID : ui->GetPanelIDs()) {
    InterfacePtr<IQZJobsModel> model(utils->GetJobsModel(panelID));
    if (!model || model.get() == this) continue;
    const PMString id = model->GetJobIDByPath(path);
    if (!id.IsEmpty()) return id;
  }
  return PMString();
}

PMString CQZJobsModel::FetchJobIDByPath(const PMString& path) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  PMString trimmed = path;
  if (!trimmed.IsEmpty() && trimmed.Substring(0, 1) == "/") trimmed = trimmed.Substring(1);
  PMString query("jobName=");
  query.Append(EncodeJobPath(utils->ReplaceAll(trimmed, "/", ",")));
  const PMString reply(facade->CallServlet(utils->GetBaseURL(), "/home/rest/job/path.xml", query,
                                           IQZServerFacade::kMethodGet));
  if (!CQZMXmlUtils::IsSuccess(reply)) return PMString();
  CQZJobTO job;
  return qzjobs::JobOfReply(ClassName(), "FetchJobIDByPath", reply, job) ? job.GetJobID() : PMString();
}

PMString CQZJobsModel::EncodeJobPath(const PMString& path) {
  InterfacePtr<IQZUtils> utils(Utils());
  PMString encoded;
  if (!utils) return encoded;
  for (const PMString& part : utils->BuildStringList(path, ",")) {
    if (!encoded.IsEmpty()) encoded.Append(",");
    encoded.Append(FileUtils::PMStringToURL(part));
  }
  return encoded;
}

std::string CQZJobsModel::LowerTrueFileName(const CQZJobTO& job) {
  PMString name = job.GetTrueFileName();
  name.ToLower();
  return name.GetUTF8String();
}

const CQZJobTO* CQZJobsModel::FindRoot(const PMString& jobID) const {
  for (const CQZJobTO& job : fJobList)
    if (job.GetJobID() == jobID) return &job;
  return nullptr;
}

namespace {

// The server's session-expired code: the session has to be renewed before
// the server will say anything about the job.
constexpr int32 kSessionExpiredCode = CodeOf(QZServerCode::kSessionExpired);

bool IsSessionExpired(const PMString& reply) { return CQZMXmlUtils::GetErrorCode(reply) == kSessionExpiredCode; }

}  // namespace

// Only the server's word that it holds no such job, or holds it deleted,
// counts: a request that failed or was refused says nothing about the job,
// and taking it for deleted would clear its links and its local files. The
// model's own lists are not consulted. An expired session is passed on to
// the caller: answered "not deleted", the caller's own session handling
// (renew the login, then ask again) would never run for this question.
bool16 CQZJobsModel::IsJobDeleted(const PMString& jobID, int16 updateModels) {
  ModelLogInfo(ClassName(), "IsJobDeleted", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return kFalse;
  CQZJobTO probe;
  probe.SetJobID(WithoutAtSuffix(jobID));
  // The server said so a moment ago, in this same step.
  if (QZUnknownJobs::IsUnknown(probe.GetTrueJobID())) return kTrue;
  const PMString query =
      PMString("jobIdentifier=") + FileUtils::PMStringToURL(probe.GetTrueJobID()) + "&filterLinks=false";
  PMString reply;
  try {
    reply = PMString(facade->CallServlet(utils->GetBaseURL(), "/home/rest/job/details.xml", query,
                                         IQZServerFacade::kMethodGet));
  } catch (const std::exception& failure) {
    ModelLogError(ClassName(), "IsJobDeleted", PMString(failure.what()));
    if (CQZMXmlUtils::FailureCode(failure) == kSessionExpiredCode) throw;
    return kFalse;
  }
  if (!CQZMXmlUtils::IsSuccess(reply)) {
    ModelLogError(ClassName(), "IsJobDeleted", reply);
    // The reply's code is read here, where it came, and goes on as data.
    if (IsSessionExpired(reply)) {
      QuzaraException::Facts facts;
      facts.code = kSessionExpiredCode;
      facts.words = CQZMXmlUtils::GetMessage(reply).GetUTF8String();
      facts.serverRefused = true;
      throw QuzaraException(reply.GetUTF8String(), std::move(facts));
    }
    return kFalse;
  }
  // A success without a job: the server no longer returns it.
  CQZJobTO job;
  if (!qzjobs::JobOfReply(ClassName(), "IsJobDeleted", reply, job)) {
    QZUnknownJobs::Remember(probe.GetTrueJobID());
    return kTrue;
  }
  if (updateModels) utils->Broadcast(-1, K2Vector<CQZJobTO>{job});
  return job.IsJobDeleted();
}

namespace {

// Answers from the jobs model on its boss, reached once and kept borrowed
// (the two live and go together).
class CQZJobTreePlaces : public CPMUnknown<IQZJobTreePlaces> {
 public:
  explicit CQZJobTreePlaces(IPMUnknown* boss) : CPMUnknown<IQZJobTreePlaces>(boss) {}
  PMString GenerateTreeNodeID(const PMString& jobID, int32& topLevelIndex, uint64& listVersion) override {
    topLevelIndex = -1;
    listVersion = 0;
    CQZJobsModel* model = Model();
    return model ? model->GenerateTreeNodeIDAt(jobID, topLevelIndex, listVersion) : PMString();
  }
  uint64 GetListVersion() const override {
    const CQZJobsModel* model = Model();
    return model ? model->GetIndexVersion() : 0;
  }

 private:
  CQZJobsModel* Model() const {
    if (!fModelFound) {
      InterfacePtr<IQZJobsModel> model(this, IID_IQZJOBSMODEL);
      fModel = dynamic_cast<CQZJobsModel*>(model.get());
      fModelFound = true;
    }
    return fModel;
  }
  mutable CQZJobsModel* fModel = nullptr;
  mutable bool fModelFound = false;
};

}  // namespace

CREATE_PMINTERFACE(CQZJobTreePlaces, kQZMJobTreePlacesImpl)
