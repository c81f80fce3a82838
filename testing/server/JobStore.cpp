/*
 * Keeps the jobs, their revisions and the recorded uploads in memory behind one mutex, and writes
 * a job out as XML. The public methods take the lock and hand out copies, while the Find helpers
 * return pointers into the list and count on the caller holding the lock. Paths and sub-job flags
 * are not stored but worked out by WithPath for each copy. A TenantView narrows what most lookups
 * on its thread can see; Taken, FreeID and All look past it.
 */
#include "JobStore.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

#include "ServerEnvelope.h"

namespace qzserver {

namespace {

// Name and ID are escaped, but `element` goes into the tag as it is, so it must be a valid tag
// name.
std::string Reference(const char* element, const std::string& name, const std::string& id) {
  return std::string("<") + element + "><name>" + XmlEscape(name) + "</name><uniqueIdentifier>" + XmlEscape(id) +
         "</uniqueIdentifier></" + element + ">";
}

// The tenant the thread's routes see (TenantView); null: every one.
thread_local const std::string* tViewedTenant = nullptr;

// Without a TenantView on this thread every job is visible.
bool Visible(const StoredJob& job) { return !tViewedTenant || JobStore::InTenant(job, *tViewedTenant); }

}  // namespace

// An empty tenant on either side matches: a job without one belongs to all, and a viewer without
// one sees all.
bool JobStore::InTenant(const StoredJob& job, const std::string& tenant) {
  return job.tenantID.empty() || tenant.empty() || job.tenantID == tenant;
}

int64_t JobStore::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The date strictly grows even when two changes fall into one millisecond or the clock steps back:
// with a last change at 1000 and the clock at 1000 it becomes 1001, and with the clock at 1500 it
// becomes 1500.
void JobStore::MarkChanged(StoredJob& job) { job.lastModifiedMs = std::max(NowMs(), job.lastModifiedMs + 1); }

// The thread's pointer leads to this object's own member, so the view must stay in place while it
// lives and end on the thread that made it. The former pointer is kept in outer_, so views can be
// nested if they end in reverse order.
JobStore::TenantView::TenantView(std::string tenant) : tenant_(std::move(tenant)), outer_(tViewedTenant) {
  tViewedTenant = &tenant_;
}

JobStore::TenantView::~TenantView() { tViewedTenant = outer_; }

// A job outside the view is treated just like one that does not exist, so callers give the same
// answer for both.
StoredJob* JobStore::FindInView(const std::string& id) {
  StoredJob* job = Find(id);
  return job && Visible(*job) ? job : nullptr;
}

const StoredJob* JobStore::FindInView(const std::string& id) const {
  const StoredJob* job = Find(id);
  return job && Visible(*job) ? job : nullptr;
}

// Takes no lock, as std::mutex cannot be locked twice by one thread; the caller must hold it. The
// pointer is good until the list changes or the lock is released.
StoredJob* JobStore::Find(const std::string& id) {
  for (StoredJob& job : jobs_)
    if (job.id == id) return &job;
  return nullptr;
}

const StoredJob* JobStore::Find(const std::string& id) const {
  for (const StoredJob& job : jobs_)
    if (job.id == id) return &job;
  return nullptr;
}

// Collected once per call and handed to WithPath, so that listing many jobs does not scan the
// whole list again for each one. A job whose sub-jobs are all deleted is not in the set.
std::set<std::string> JobStore::LiveParents() const {
  std::set<std::string> parents;
  for (const StoredJob& job : jobs_)
    if (!job.deleted && !job.parentID.empty()) parents.insert(job.parentID);
  return parents;
}

StoredJob JobStore::WithPath(const StoredJob& job, const std::set<std::string>& parents) const {
  StoredJob copy = job;
  copy.path.clear();
  copy.hasSubJobs = parents.count(job.id) > 0;
  // A parent that is not stored ends the path; a cycle (a job moved under
  // its own descendant) ends it where it would repeat.
  // Top-level jobs, most of them, cost no search.
  const auto parentOf = [this](const StoredJob& child) { return child.parentID.empty() ? nullptr : Find(child.parentID); };
  // The job itself counts as seen from the start. If A lies under B and B under A, the path of A
  // is just B, since inserting A again fails and ends the loop.
  std::set<std::string> seen{job.id};
  for (const StoredJob* parent = parentOf(job); parent && seen.insert(parent->id).second; parent = parentOf(*parent))
    copy.path.emplace_back(parent->id, parent->name);
  // The walk goes from the nearest parent upwards, but the path is wanted from the top: for C
  // under B under A it collects B, A and turns them into A, B.
  std::reverse(copy.path.begin(), copy.path.end());
  return copy;
}

void JobStore::Put(StoredJob job) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Both fields are derived and filled in by WithPath on reading. Clearing them keeps a copy that
  // came from Get from storing a path that may go stale.
  job.path.clear();
  job.hasSubJobs = false;
  // A job of the same ID is replaced whole and keeps its place in the list; nothing of the old one
  // is merged in.
  if (StoredJob* existing = Find(job.id)) {
    *existing = std::move(job);
    return;
  }
  jobs_.push_back(std::move(job));
}

// Unknown IDs are ignored. Sub-jobs of a removed job stay and keep their parentID; their path then
// ends at the gap.
void JobStore::Remove(const std::vector<std::string>& ids) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::set<std::string> gone(ids.begin(), ids.end());
  jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(), [&gone](const StoredJob& job) { return gone.count(job.id) > 0; }),
              jobs_.end());
}

std::optional<StoredJob> JobStore::Get(const std::string& id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const StoredJob* job = FindInView(id);
  return job ? std::optional<StoredJob>(WithPath(*job, LiveParents())) : std::nullopt;
}

// Searches all tenants, since an ID must be unique in the whole store and not just in the view.
bool JobStore::Taken(const std::string& id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return Find(id) != nullptr;
}

std::string JobStore::FreeID() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // With 9001 and 9002 stored this gives 9003. The ID is not reserved: until a job is Put under
  // it, the next call returns the same one.
  int number = 9001;
  while (Find(std::to_string(number))) ++number;
  return std::to_string(number);
}

bool JobStore::Update(const std::string& id, const std::function<void(StoredJob&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  StoredJob* job = FindInView(id);
  if (!job) return false;
  // Runs under the lock, so `change` must not call locking methods of this store, or the thread
  // would block on itself. The modification date is left to `change` as well; MarkChanged takes no
  // lock and can be used there.
  change(*job);
  return true;
}

// Changes a layout's links and keeps the reverse entries, `placedIn` of the linked jobs, in step,
// all under one lock so that no reader sees one without the other.
bool JobStore::UpdateLayout(const std::string& id, const std::function<void(StoredJob&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  StoredJob* layout = FindInView(id);
  if (!layout) return false;
  // A set, so a job placed by several links counts once; links without a job ID are left out.
  const auto placedJobs = [](const StoredJob& job) {
    std::set<std::string> ids;
    for (const StoredLink& link : job.links)
      if (!link.jobID.empty()) ids.insert(link.jobID);
    return ids;
  };
  // Has to be taken before the change, which may drop links. With {1, 2} before and {2, 3} after,
  // job 1 loses its entry, job 2 has the layout's name refreshed and job 3 gains an entry.
  const std::set<std::string> before = placedJobs(*layout);
  change(*layout);
  const std::set<std::string> after = placedJobs(*layout);
  const std::string layoutName = layout->name;  // `layout` is not used past here
  for (StoredJob& job : jobs_) {
    if ((!before.count(job.id) && !after.count(job.id)) || !Visible(job)) continue;
    auto& placedIn = job.placedIn;
    const auto here = std::find_if(placedIn.begin(), placedIn.end(), [&id](const auto& entry) { return entry.first == id; });
    if (!after.count(job.id)) {
      if (here != placedIn.end()) placedIn.erase(here);
    } else if (here != placedIn.end()) {
      // Written even when the link was there before, since the change may have renamed the layout.
      here->second = layoutName;
    } else {
      placedIn.emplace_back(id, layoutName);
    }
  }
  return true;
}

std::vector<StoredJob> JobStore::All() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<StoredJob> all;
  all.reserve(jobs_.size());
  const std::set<std::string> parents = LiveParents();
  // No visibility check here: this lists the jobs of all tenants, deleted ones included.
  for (const StoredJob& job : jobs_) all.push_back(WithPath(job, parents));
  return all;
}

std::vector<StoredJob> JobStore::CheckedOutBy(const std::string& userID) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<StoredJob> held;
  const std::set<std::string> parents = LiveParents();
  // The test for an empty user ID matters: free jobs have an empty holder, so without it they
  // would all be listed as held.
  for (const StoredJob& job : jobs_)
    if (!userID.empty() && job.checkedOutByID == userID && Visible(job)) held.push_back(WithPath(job, parents));
  return held;
}

std::string JobStore::AddRevision(const std::string& id, const std::string& fileName, const std::string& bytes,
                                  int64_t modifiedMs, const std::string& note, const std::string& userID,
                                  bool dropOlderFiles) {
  std::lock_guard<std::mutex> lock(mutex_);
  StoredJob* job = FindInView(id);
  if (!job) return std::string();
  // The old revisions stay in the job's history; only their file IDs are noted, and FindFile then
  // no longer finds them. The new revision is not yet in the list, so it is spared.
  if (dropOlderFiles)
    for (const StoredRevision& old : job->revisions) droppedFiles_.push_back(old.fileID);
  StoredRevision revision;
  // Counts on from the last revision's number, not from how many there are: after a last number of
  // 4 comes 5. The file ID is built from it, so a repeated number would give two files one ID.
  revision.number = job->revisions.empty() ? 1 : job->revisions.back().number + 1;
  revision.fileID = FileIDFor(id, revision.number);
  revision.fileName = fileName;
  revision.bytes = bytes;
  revision.modifiedMs = modifiedMs;
  revision.createdMs = NowMs();
  // Keeps creation times strictly rising, so that two revisions made within a millisecond still
  // sort in order.
  if (!job->revisions.empty())
    revision.createdMs = std::max(revision.createdMs, job->revisions.back().createdMs + 1);
  revision.note = note;
  revision.userID = userID;
  // The previews show the file they were made of: another file's come with
  // it (a version of the same file keeps them).
  if (!job->revisions.empty() && job->revisions.back().bytes != bytes) job->previews.clear();
  // The comparison with the previous file above must come first, because from here on back() is
  // the new revision.
  job->revisions.push_back(std::move(revision));
  job->lastModifiedMs = modifiedMs;
  return job->revisions.back().fileID;
}

std::optional<JobStore::FoundFile> JobStore::FindFile(const std::string& fileID) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Checked first, because a dropped file's revision is still in its job and the loop below would
  // find it.
  if (std::find(droppedFiles_.begin(), droppedFiles_.end(), fileID) != droppedFiles_.end()) return std::nullopt;
  for (const StoredJob& job : jobs_) {
    if (!Visible(job)) continue;
    for (const StoredRevision& revision : job.revisions)
      if (revision.fileID == fileID) return FoundFile{job.id, revision};
    // An uploaded preview is sent as a file of the job, dated as the job.
    for (const StoredPreview& preview : job.previews) {
      // A preview without bytes cannot be sent, so the search goes on as if it were not there.
      if (preview.fileID != fileID || preview.bytes.empty()) continue;
      StoredRevision file;
      file.fileID = preview.fileID;
      file.fileName = preview.fileName;
      file.bytes = preview.bytes;
      file.modifiedMs = job.lastModifiedMs;
      return FoundFile{job.id, file};
    }
  }
  return std::nullopt;
}

void JobStore::RecordUpload(StoredUpload upload) {
  std::lock_guard<std::mutex> lock(mutex_);
  uploads_.push_back(std::move(upload));
}

// Returns a copy, so the caller can go through it without the lock while further uploads come in.
std::vector<StoredUpload> JobStore::Uploads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return uploads_;
}

void JobStore::ClearUploads() {
  std::lock_guard<std::mutex> lock(mutex_);
  uploads_.clear();
}

// Revision 2 of job 9001 gets "jf-9001-2". The prefix is what IsStoreFileID and the file stream
// route go by, so the three must change together.
std::string JobStore::FileIDFor(const std::string& jobID, int revision) {
  return "jf-" + jobID + "-" + std::to_string(revision);
}

// compare copes with texts shorter than three characters: "jf" or an empty ID simply does not
// match.
bool JobStore::IsStoreFileID(const std::string& fileID) { return fileID.compare(0, 3, "jf-") == 0; }

// Takes no lock and looks nothing up, so hasSubJobs and the path are right only for a copy that
// came out of WithPath, as those of Get, All and CheckedOutBy do.
std::string JobStore::JobXml(const StoredJob& job) {
  std::string xml = "<modelObjectTO class=\"JobTO\"><name>" + XmlEscape(job.name) + "</name><uniqueIdentifier>" +
                    XmlEscape(job.id) + "</uniqueIdentifier>" +
                    (job.originalID.empty()
                         ? std::string()
                         : "<originalIdentifier>" + XmlEscape(job.originalID) + "</originalIdentifier>") +
                    (job.sourceID.empty() ? std::string()
                                          : "<sourceIdentifier>" + XmlEscape(job.sourceID) + "</sourceIdentifier>") +
                    "<details>";
  const StoredRevision* current = job.Current();
  // A job without any revision reports number 0 and has no revisionFiles element.
  xml += "<revisionNumber>" + std::to_string(current ? current->number : 0) + "</revisionNumber>";
  if (current) {
    xml += "<revisionFiles><name>Revision " + std::to_string(current->number) + "</name><uniqueIdentifier>R-" +
           XmlEscape(job.id) + "-" + std::to_string(current->number) + "</uniqueIdentifier><fileInfos><FileInfoTO>" +
           "<name>" + XmlEscape(current->fileName) + "</name><uniqueIdentifier>" + XmlEscape(current->fileID) +
           "</uniqueIdentifier><mimeType>application/octet-stream</mimeType><lastModifiedMillisUTC>" +
           std::to_string(current->modifiedMs) + "</lastModifiedMillisUTC><size>" +
           std::to_string(current->declaredSize >= 0 ? current->declaredSize
                                                    : static_cast<int64_t>(current->bytes.size())) + "</size></FileInfoTO></fileInfos></revisionFiles>";
  }
  if (!job.assigneeID.empty()) xml += Reference("assignedTo", job.assigneeName, job.assigneeID);
  if (!job.assigneeID.empty() && job.assignedMs > 0)
    xml += "<assigneeLastModified>" + std::to_string(job.assignedMs) + "</assigneeLastModified>";
  if (!job.checkedOutByID.empty()) xml += Reference("checkOutBy", job.checkedOutByName, job.checkedOutByID);
  // The context is written only beside a holder, so one left over from a released check-out does
  // not show.
  if (!job.checkedOutByID.empty() && !job.checkoutContext.empty())
    xml += Reference("checkoutContext", "", job.checkoutContext);
  xml += std::string("<hasSubJobs>") + (job.hasSubJobs ? "true" : "false") + "</hasSubJobs><lastModified>" +
         std::to_string(job.lastModifiedMs) + "</lastModified>";
  xml += Reference("dnaRefTO", job.profileName, job.profileID);
  xml += Reference("workflowStatusRef", job.statusName, job.statusID);
  // Negative means the count is not known and the element is left out; a count of 0 is written.
  if (job.textCharacters >= 0) xml += "<textFileCharacterCount>" + std::to_string(job.textCharacters) + "</textFileCharacterCount>";
  if (job.textWords >= 0) xml += "<textFileWordCount>" + std::to_string(job.textWords) + "</textFileWordCount>";
  // There is no deletion date of its own; the last modification stands for it, so a later change
  // of a deleted job moves it.
  if (job.deleted) xml += "<deletedOn>" + std::to_string(job.lastModifiedMs) + "</deletedOn>";
  if (!job.notes.empty()) {
    xml += "<noteList>";
    for (const StoredNote& note : job.notes)
      xml += "<NoteTO><name>Note</name><uniqueIdentifier>" + XmlEscape(note.id) + "</uniqueIdentifier><authorUsername>" +
             XmlEscape(note.authorName) + "</authorUsername><authorId>" + XmlEscape(note.authorID) +
             "</authorId><modifiedDate>" + std::to_string(note.modifiedMs) + "</modifiedDate><content>" +
             XmlEscape(note.content) + "</content></NoteTO>";
    xml += "</noteList>";
  }
  if (job.relinkChildren) xml += "<relinkChildren>true</relinkChildren>";
  if (!job.customValues.empty()) {
    xml += "<customMetaDataValueListTO><name>Values</name><uniqueIdentifier>CMV-" + XmlEscape(job.id) +
           "</uniqueIdentifier><customMetaDataListTO>";
    // The value's XML goes in unescaped, so it must be well-formed, or the whole reply cannot be
    // parsed.
    for (const StoredCustomValue& value : job.customValues) xml += value.xml;
    xml += "</customMetaDataListTO></customMetaDataValueListTO>";
  }
  if (!job.links.empty()) {
    xml += "<linkListTO><name>Links</name><uniqueIdentifier>LL-" + XmlEscape(job.id) + "</uniqueIdentifier><linkTOs>";
    for (const StoredLink& link : job.links) {
      // The link's name carries linkToID, which is also the key under which linkSourceIDs may hold
      // a source ID; without an entry there, no sourceIdentifier is written.
      xml += "<LinkTO><name>" + XmlEscape(link.linkToID) + "</name><uniqueIdentifier>" +
             XmlEscape(link.serverLinkID) + "</uniqueIdentifier><linkKind>4</linkKind>" +
             Reference("jobRefTO", link.jobName, link.jobID) + Reference("targetFile", "", link.targetFileID) +
             "<clientData>" + XmlEscape(link.clientData) + "</clientData>" +
             (job.linkSourceIDs.count(link.linkToID)
                  ? "<sourceIdentifier>" + XmlEscape(job.linkSourceIDs.at(link.linkToID)) + "</sourceIdentifier>"
                  : std::string()) +
             "</LinkTO>";
    }
    xml += "</linkTOs></linkListTO>";
  }
  if (!job.placedIn.empty()) {
    xml += "<jobsLinkedToThis>";
    // These are the entries that UpdateLayout maintains: the layouts that place this job.
    for (const auto& [layoutID, layoutName] : job.placedIn)
      xml += "<ReferenceTO><name>" + XmlEscape(layoutName) + "</name><uniqueIdentifier>" + XmlEscape(layoutID) +
             "</uniqueIdentifier></ReferenceTO>";
    xml += "</jobsLinkedToThis>";
  }
  if (!job.previews.empty()) {
    xml += "<previews><name>Previews</name><uniqueIdentifier>PV-" + XmlEscape(job.id) + "</uniqueIdentifier><fileInfos>";
    // A page below zero means the preview belongs to no page, and pageNum is left out. The date is
    // the job's, the same one FindFile gives the preview's file.
    for (const StoredPreview& preview : job.previews)
      xml += "<FileInfoTO><name>" + XmlEscape(preview.fileName) + "</name><uniqueIdentifier>" +
             XmlEscape(preview.fileID) + "</uniqueIdentifier><previewKind>" + std::to_string(preview.kind) +
             "</previewKind>" + (preview.page >= 0 ? "<pageNum>" + std::to_string(preview.page) + "</pageNum>" : "") +
             "<lastModifiedMillisUTC>" + std::to_string(job.lastModifiedMs) + "</lastModifiedMillisUTC></FileInfoTO>";
    xml += "</fileInfos></previews>";
  }
  // A top-level job still gets an empty jobPath element.
  if (job.path.empty()) return xml + "<jobPath/></details></modelObjectTO>";
  xml += "<jobPath>";
  for (const auto& [ancestorID, ancestorName] : job.path)
    xml += "<ReferenceTO><name>" + XmlEscape(ancestorName) + "</name><uniqueIdentifier>" + XmlEscape(ancestorID) +
           "</uniqueIdentifier></ReferenceTO>";
  return xml + "</jobPath></details></modelObjectTO>";
}

}  // namespace qzserver
