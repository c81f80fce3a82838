#pragma once
// The stand-in server's jobs with state: who holds each job checked out,
// its working file (bytes and the server's modification time), its
// revisions and its workflow status, and every multipart form a job route
// received. Routes that change jobs (check-out, cancel, check-in, revisions,
// details) read and write the store; tests seed it and look into it.
//
// Every operation locks the store; callers never hold a reference into it
// across calls: they get copies, or change a job inside Update.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ServerTypes.h"

namespace qzserver {

// One stored revision of a job's working file.
struct StoredRevision {
  int number = 0;
  std::string fileID;      // the file-stream ID of this revision's file
  std::string fileName;
  std::string bytes;
  int64_t modifiedMs = 0;  // the file's modification time on the server, ms since 1970
  // When the server saved this version, ms since 1970: later than the one
  // before it (0: not known, the file's time stands for it).
  int64_t createdMs = 0;
  std::string note;
  std::string userID;      // who uploaded it (a seeded revision: the job's assignee)
  // The size the job's record gives for the file when it is not the bytes'
  // own: a seeded world's big files (a video of gigabytes) keep a few bytes.
  int64_t declaredSize = -1;
};

// One link of a layout: a placement of another job in the layout's document,
// as the server keeps it and sends it in the layout's "linkListTO".
struct StoredLink {
  std::string linkToID;
  std::string serverLinkID;
  std::string jobID;       // the placed job; "" once the server dropped it
  std::string jobName;
  std::string targetFileID;  // the placed job's file the server links to now
  std::string clientData;
};

// One page preview of a job's current revision, served by its file ID.
struct StoredPreview {
  std::string fileName;
  std::string fileID;
  int kind = 1;  // 1 large, 0 small
  int page = -1;  // the page it shows (a layout's page previews); -1: none sent
  // The file as the client uploaded it; "" for a preview a test names by a
  // generated file's ID, which the transport makes up.
  std::string bytes{};
};

// One custom-metadata value of a job as the client sent it: the field it
// belongs to and its whole "CustomMetaDataValueTO" element, sent back as it
// came (the value's own kind, list or text, is the client's business).
struct StoredCustomValue {
  std::string fieldID;  // the "customMetaDataFieldRef"'s "uniqueIdentifier"
  std::string xml;      // the "CustomMetaDataValueTO" element
};

// One note on a job: who wrote it, when, and what it says.
struct StoredNote {
  std::string id;
  std::string authorName;  // the author's user name
  std::string authorID;
  std::string content;
  int64_t modifiedMs = 0;  // when it was written, ms since 1970
};

struct StoredJob {
  std::string id;
  std::string name;
  std::string profileID = "P-ART";
  std::string profileName = "Article";
  std::string statusID = "S-draft";
  std::string statusName = "Draft";
  std::string assigneeID;
  std::string assigneeName;
  // The holder of the check-out; both empty while nobody holds the job.
  std::string checkedOutByID;
  std::string checkedOutByName;
  // The placement a check-out was made through (a layout's server link ID,
  // as the client sends it with the job); shown only while the job is held.
  std::string checkoutContext;
  // Oldest first; the last one is the current working file. A job without
  // revisions has no file (a promise).
  std::vector<StoredRevision> revisions;
  bool deleted = false;
  // The links of a layout, in order.
  std::vector<StoredLink> links;
  // The layouts (ID, name) the job is placed in, as its record lists them.
  std::vector<std::pair<std::string, std::string>> placedIn;
  // The previews its record lists, in order.
  std::vector<StoredPreview> previews;
  int64_t lastModifiedMs = 1767225600000LL;
  // The job's identifier under the old identifier scheme ("" for none).
  std::string sourceID;
  // The identifier the job was first made with ("originalIdentifier"; "" for none).
  std::string originalID;
  // The text file's character and word counts its record gives (-1: not given).
  int64_t textCharacters = -1;
  int64_t textWords = -1;
  // The link-to ID each placement (by its current link-to ID) had under the
  // old identifier scheme; placements not named had none.
  std::map<std::string, std::string> linkSourceIDs;
  // Whether the layout's placed jobs are relinked as its children.
  bool relinkChildren = false;
  // The job it sits under in the job tree ("" at the top): the store's hierarchy.
  std::string parentID;
  // The job's ancestors (ID, name), outermost first, as the job XML's
  // "jobPath" lists them. Derived from parentID: the store fills it in every
  // copy it hands out, and ignores it in the jobs it is given.
  std::vector<std::pair<std::string, std::string>> path;
  // Whether a live job sits under it, as the job XML's "hasSubJobs" says.
  // Derived like `path`: filled in every copy, ignored in the jobs given.
  bool hasSubJobs = false;
  // Its custom-metadata values, one per field, in the order first sent; the
  // job XML's "customMetaDataValueListTO" (left out while there are none).
  std::vector<StoredCustomValue> customValues;
  // Its notes, oldest first; the job XML's "noteList".
  std::vector<StoredNote> notes;
  // The tenant whose job it is ("" for a job a test put in without one: it
  // is listed in every tenant).
  std::string tenantID;
  // The actions the job log took for it (each entry's "action"), in order
  // of arrival. Nothing of the server reads them back to a client: the
  // job-log servlet only takes entries.
  std::vector<std::string> loggedActions;
  // Whether a folder migration had the server convert its old identifier
  // (`sourceID`) to its current one.
  bool sourceIDConverted = false;
  // When it was last given to its assignee (an assignment, a check-in or a
  // creation naming one; a world's job: when it last changed), ms since
  // 1970; 0: never. The record's "assigneeLastModified", and the jobs
  // assigned after a time go by it.
  int64_t assignedMs = 0;

  const StoredRevision* Current() const { return revisions.empty() ? nullptr : &revisions.back(); }
};

// A multipart form a job route received, as it arrived.
struct StoredUpload {
  std::string path;    // the servlet path
  std::string jobID;   // the "jobIdentifier" field ("" without one)
  std::string userID;  // the session's user ("" without a session)
  std::vector<FormPart> parts;
  bool accepted = false;  // whether the route answered with success
};

class JobStore {
 public:
  // Whether the job is of the tenant: a job of no tenant is of every one,
  // and a request of no tenant sees them all. A session always works in one
  // (the user's first until another is chosen): only a request of no session,
  // to a server that asks for none, goes without.
  static bool InTenant(const StoredJob& job, const std::string& tenant);

  // While one lives on a thread, the lookups by ID on that thread (Get,
  // Update, AddRevision, FindFile, CheckedOutBy) see only the jobs of the
  // tenant: to a session of one tenant another tenant's job is no job at
  // all, as the server answers a job it does not know. The server runs each
  // route under the view of the session's tenant; lists (All) are whole, for
  // the routes that choose among every job (new IDs, names in use).
  class TenantView {
   public:
    explicit TenantView(std::string tenant);
    ~TenantView();
    TenantView(const TenantView&) = delete;
    TenantView& operator=(const TenantView&) = delete;

   private:
    std::string tenant_;
    const std::string* outer_;
  };

  // The server's clock: ms since 1970 (UTC), as every date of its replies.
  static int64_t NowMs();
  // Dates a change the server makes to the job (a note, an assignment, a
  // profile): now, and always later than the time it had.
  static void MarkChanged(StoredJob& job);

  // Adds the job, or replaces the job of the same ID.
  void Put(StoredJob job);
  // Drops the jobs of these IDs with their files (a world replaced by another).
  void Remove(const std::vector<std::string>& ids);
  std::optional<StoredJob> Get(const std::string& id) const;
  // Whether any job has the ID, whatever the tenant in view: an ID a new job
  // may not take.
  bool Taken(const std::string& id) const;
  // The ID a job the server makes now takes: the first number from 9001 on
  // that no job has. The server's IDs are numbers: the client refuses to
  // check out a job of another kind of ID.
  std::string FreeID() const;
  // Runs `change` on the stored job under the store's lock; false when no
  // job has that ID.
  bool Update(const std::string& id, const std::function<void(StoredJob&)>& change);
  // Update for a change that may touch a layout's links: afterwards each job
  // the layout's links place lists the layout (under its name now) among the
  // layouts it is placed in, and a job no link of it places any longer drops
  // it, as the server keeps a job's "placed in" from the layouts' links.
  // Placement leaves the placed jobs' last-modified as it was: their own
  // check-ins stay current.
  bool UpdateLayout(const std::string& id, const std::function<void(StoredJob&)>& change);
  std::vector<StoredJob> All() const;
  // The jobs whose holder is `userID`, in the order they were put.
  std::vector<StoredJob> CheckedOutBy(const std::string& userID) const;

  // A new revision of the job's file with the next number, a new file ID
  // and `modifiedMs`, saved now (later than the revision before it); the
  // previous revisions' files stay fetchable by their IDs unless
  // `dropOlderFiles`. Returns the new file ID, "" for an unknown job.
  std::string AddRevision(const std::string& id, const std::string& fileName, const std::string& bytes,
                          int64_t modifiedMs, const std::string& note = std::string(),
                          const std::string& userID = std::string(), bool dropOlderFiles = false);

  // The revision whose file has this ID, with its job's ID; empty when none.
  struct FoundFile {
    std::string jobID;
    StoredRevision revision;
  };
  std::optional<FoundFile> FindFile(const std::string& fileID) const;

  void RecordUpload(StoredUpload upload);
  std::vector<StoredUpload> Uploads() const;
  void ClearUploads();

  // The job as the server's job XML ("modelObjectTO" with its "details"),
  // the form the client's job lists and replies carry.
  static std::string JobXml(const StoredJob& job);
  // File IDs the store gives: "jf-" + job ID + "-" + revision number. The
  // file-stream route serves these from the store.
  static std::string FileIDFor(const std::string& jobID, int revision);
  static bool IsStoreFileID(const std::string& fileID);

 private:
  // The job of that ID, whatever the tenant in view.
  StoredJob* Find(const std::string& id);
  const StoredJob* Find(const std::string& id) const;
  // The job of that ID when the thread's tenant view shows it.
  StoredJob* FindInView(const std::string& id);
  const StoredJob* FindInView(const std::string& id) const;
  // A copy of the job with its path filled from the parents and its
  // sub-job flag from `parents`, the IDs live jobs name as parent (lock held).
  StoredJob WithPath(const StoredJob& job, const std::set<std::string>& parents) const;
  // The IDs that live jobs name as their parent (lock held).
  std::set<std::string> LiveParents() const;

  mutable std::mutex mutex_;
  std::vector<StoredJob> jobs_;
  // IDs of revision files that are no longer served (dropped on purpose).
  std::vector<std::string> droppedFiles_;
  std::vector<StoredUpload> uploads_;
};

}  // namespace qzserver
