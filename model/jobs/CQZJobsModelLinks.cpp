// The jobs model's links, downloads, placement and ICML export.
#include <cstdlib>
#include <string>

#include "CQZJobsModel.h"

// ReadJob may ask the server for a job held nowhere; one still not found counts as not placed. The
// state is compared as a raw string key, so it must come here untranslated: display text would
// match neither key. A job placed only in other layouts answers kFalse.
bool16 CQZJobsModel::IsJobPlacedInActiveDocument(const PMString& jobID) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  if (!job) return kFalse;
  const PMString state = job->GetPlacementState();
  return state == "0x1a4f00kQZMPlacedJobInActiveLayoutKey" ||
         state == "0x1a4f00kQZMPlacedJobInActiveAndOtherLayoutsKey";
}

// Goes straight to FetchJobDetails instead of the held lists, so the path comes from a fresh
// record. That record is owned here and freed on return; it is not added to the extra list as a
// LookUpJob find would be.
PMString CQZJobsModel::GetScriptJobPath(const PMString& jobID) {
  std::unique_ptr<CQZJobTO> job(FetchJobDetails(jobID));
  return job && !jobID.IsEmpty() ? job->GetScriptJobPath() : PMString();
}

// Lookup() wraps LookUpJob with fetching on: held jobs first, then the newest copy in another
// model, then the server. A find from outside is appended to the extra list, which can move its
// records, so a pointer from one lookup must not be kept across the next.
int32 CQZJobsModel::CanPlace(const K2Vector<PMString>& ids) { return QZJobPlacement::CanPlace(*this, Lookup(), ids); }

// The icon only fills the record's profile cache, which stays shared with
// the lists the record shares its values with (see CQZJobTO::GetJobIcon).
PMString CQZJobsModel::GetJobIcon(const PMString& jobID) {
  // ReadJob, not LookUpJob: the latter reaches a nested record through EditAt, which would make
  // the records above it this list's own just to draw an icon.
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  return job ? const_cast<CQZJobTO*>(job)->GetJobIcon(GetIconFolder()) : PMString();
}

// The path ends with a directory separator, so a file name can be appended directly.
PMString CQZJobsModel::GetIconFolder() {
  // Every row of every jobs panel asks for its icon: the folder is worked out
  // and made once, and again only when the environment it comes from (the
  // data and home folders) names another place.
  struct Resolved {
    // Copies, because a pointer from getenv may not outlive a later change to the environment. An
    // unset variable is kept as an empty string, so unset and set-but-empty compare equal.
    std::string dataHome;
    std::string home;
    // Without this flag, a first call with both variables unset would match the empty strings and
    // return an empty path.
    bool valid = false;
    PMString path;
  };
  // One cache per thread, so no lock is needed; each thread works the folder out once for itself.
  static thread_local Resolved resolved;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // With HOME at /home/a on the first call and /home/b on the next, the strings differ and the
  // folder is resolved again.
  if (resolved.valid && resolved.dataHome == (dataHome ? dataHome : "") && resolved.home == (home ? home : ""))
    return resolved.path;
  const IDFile folder = FileUtils::GetAppRoamingDataFolder(PMString("Quzara"));
  FileUtils::CreateFolderIfNeeded(folder);
  PMString path(folder.GetPath().c_str());
  path.Append(FileUtils::GetDirectorySeparator());
  resolved = Resolved{dataHome ? dataHome : "", home ? home : "", true, path};
  return path;
}

void CQZJobsModel::InterrogateLinks(IDataBase* db, UID document) {
  QZJobLinks::InterrogateLinks(*this, db, document, ClassName());
}

// Replaces the whole list, so an empty vector clears the job's links. LookUpJob gives a writable
// record, which keeps the change out of lists sharing the old one.
void CQZJobsModel::UpdateJobLinkList(const PMString& jobID, const K2Vector<CQZLinkTO>& links) {
  CQZJobTO* job = LookUpJob(jobID, kTrue);
  if (!job) return;
  CQZLinkListTO list;
  list.SetLinkTOs(links);
  job->SetLinkListTO(list);
}

// The job is taken by value because the lookups below may move the model's records, the caller's
// among them.
void CQZJobsModel::AddLinksTransferInfo(CQZJobTO job, CQZTransferProgress& progress) {
  ModelLogInfo(ClassName(), "AddLinksTransferInfo", PMString());
  const CQZLinkListTO links = job.GetLinkListTO();
  for (int32 i = 0; i < links.GetLinksCount(); ++i) {
    // Anywhere in the lists, or fetched: a linked job is seldom at the top
    // of the list, and every file the download fetches counts.
    const CQZJobTO* found = ReadJob(links.GetLinkJobID(i), kTrue);
    if (!found) continue;
    // A copy: the next lookup may move the model's records.
    const CQZJobTO linked(*found);
    // Tested before anything is added, so the totals cover only accepted jobs: of three links, one
    // not found and one refused, a single file is counted.
    if (!linked.CanDownloadLinkJob(job)) continue;
    progress.AddTotalFiles(1);
    progress.AddTotalBytes(linked.GetTrueFileSize());
    progress.SetValue(linked.GetJobID(), linked.GetJobName());
  }
}

ErrorCode CQZJobsModel::ProcessScriptExportToICML(const PMString& jobID) {
  return QZJobDownloads::ProcessScriptExportToICML(*this, jobID);
}

void CQZJobsModel::DownloadLinkedJobs(const K2Vector<CQZJobTO>& jobs, const UIDRef& item, bool16 downloadAll) {
  QZJobDownloads::DownloadLinkedJobs(*this, jobs, item, downloadAll);
}

void CQZJobsModel::DownloadForeground(const K2Vector<PMString>& ids, int32 panelID) {
  QZJobDownloads::DownloadForeground(*this, ids, panelID);
}

void CQZJobsModel::DownloadBackground(const K2Vector<PMString>& ids, int32 panelID, int32 mode) {
  QZJobDownloads::DownloadBackground(*this, ids, panelID, mode);
}

void CQZJobsModel::ExportToICML(const UIDRef& frame, int32 panelID) { QZJobDownloads::ExportToICML(*this, frame, panelID); }

void CQZJobsModel::ExportToICML(const PMString& jobID, int32 panelID) {
  QZJobDownloads::ExportToICML(*this, jobID, panelID);
}

bool16 CQZJobsModel::IsLinkMissing(const PMString& jobID, const PMString& linkToID) {
  return QZJobPlacement::IsLinkMissing(*this, Lookup(), jobID, linkToID);
}

PMString CQZJobsModel::GetLinkedJobs(const PMString& jobID) { return QZJobPlacement::GetLinkedJobs(*this, Lookup(), jobID); }

// Returns copies, which stay valid when later lookups move the model's records.
K2Vector<CQZJobTO> CQZJobsModel::GetLinkedJobTOs(const PMString& jobID) {
  return QZJobPlacement::GetLinkedJobTOs(*this, Lookup(), jobID);
}

bool16 CQZJobsModel::IsRelinkChildren(const PMString& jobID) {
  return QZJobPlacement::IsRelinkChildren(*this, Lookup(), jobID);
}

int32 CQZJobsModel::GetLinksCount(const PMString& jobID) { return QZJobPlacement::GetLinksCount(*this, Lookup(), jobID); }

PMString CQZJobsModel::GetLinkAssetId(const PMString& jobID, int32 index) {
  return QZJobPlacement::GetLinkAssetId(*this, Lookup(), jobID, index);
}

PMString CQZJobsModel::GetLinkJobID(const PMString& jobID, int32 index) {
  return QZJobPlacement::GetLinkJobID(*this, Lookup(), jobID, index);
}

void CQZJobsModel::UpdateLinkAssetId(const PMString& jobID, int32 index, const PMString& fileName) {
  QZJobPlacement::UpdateLinkAssetId(*this, Lookup(), jobID, index, fileName);
}

void CQZJobsModel::UpdateLinkRef(const PMString& jobID, int32 index, const UIDRef& item) {
  QZJobPlacement::UpdateLinkRef(*this, Lookup(), jobID, index, item);
}

// Both lists are passed on by non-const reference, so callers should hand in lists of their own.
// CreateLinkForFrame does, and reads any result but kSuccess as no placement.
ErrorCode CQZJobsModel::Place(K2Vector<PMString>& ids, UIDList& frames, int32 uiFlags, bool16 intoFrames,
                bool16 forceFrames) {
  return QZJobPlacement::Place(*this, Lookup(), ids, frames, uiFlags, intoFrames, forceFrames);
}

// The layout's ID comes before the placed job's; both are PMStrings, so swapping them would still
// compile.
void CQZJobsModel::HandlePlacedItem(const PMString& layoutJobID, const PMString& placedJobID, IDataBase* database, UID item,
                      const UIDRef& link) {
  QZJobPlacement::HandlePlacedItem(*this, Lookup(), layoutJobID, placedJobID, database, item, link);
}

// Unlike RemoveJobLink, this hands over only the class name, not the model or a lookup.
void CQZJobsModel::ProcessRemoveJobLink(IDataBase* db, UID item) { qzjobs::ProcessRemoveJobLink(ClassName(), db, item); }

bool16 CQZJobsModel::IsDocXFile(const PMString& linkPath) const {
  PMString message("LinkPath :");
  message.Append(linkPath);
  ModelLogInfo(ClassName(), "IsDocXFile", message);
  return QZWordFiles::IsDocXFile(linkPath);
}
