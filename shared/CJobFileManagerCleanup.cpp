// Clean-up of the local tree: the post-login sweep of the tenant work folder,
// the hourly removal of old previews, and the removal of a job's working
// file after a failed download.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "HostIDs.h"
#include "IDFile.h"
#include "IDTime.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "ITimer.h"
#include "InterfacePtr.h"
#include "MFolderTraverser.h"
#include "QZClassLog.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"

namespace {

const char kCJobFileManagerCleanupClassName[] = "CJobFileManager";
constexpr uint64 kTicksPerSecond = 10000000ULL;
// A working file unused for seven days and a preview of a job last changed
// 48 hours ago are old.
constexpr uint64 kWorkFileAgeTicks = 604800ULL * kTicksPerSecond;
constexpr uint64 kPreviewAgeTicks = 172800ULL * kTicksPerSecond;
constexpr int32 kPreviewSweepIntervalMs = 3600000;

const QZClassLog CJobFileManagerCleanupLog(kCJobFileManagerCleanupClassName);

// The file's time attribute lies before now minus `age`; a file whose time
// cannot be read is not old.
bool IsOlderThan(const IDFile& file, int32 attribute, uint64 age) {
  IDTime time;
  if (!AFile::GetAttribute(file, attribute, &time)) return false;
  const uint64 now = IDTime::Now().GetRawTime();
  return now > age && time.GetRawTime() < now - age;
}

bool DeleteFolderIfEmpty(const IDFile& folder) {
  if (!CJobFileManager::IsFolderEmpty(folder)) return false;
  CJobFileManagerCleanupLog("INFO", "DeleteOldFiles", PMString("Deleting empty folder '") + folder.GetPathString() + "'");
  std::error_code error;
  // Not recursive: a folder that still holds anything stays.
  return std::filesystem::remove(folder.GetPath(), error) && !error;
}

struct WalkEntry {
  IDFile file;
  bool16 isFolder;
};

// Everything below `folder`, hidden entries included, folders before their
// contents. Collected first: the sweep deletes as it goes.
std::vector<WalkEntry> EntriesBelow(const IDFile& folder, bool16 withFolders) {
  std::vector<WalkEntry> entries;
  MFolderTraverser traverser(folder, kTrue, kTrue, withFolders, kTrue);
  IDFile file;
  while (traverser.Next(&file)) {
    MFolderTraverser::FileInfo info;
    traverser.GetFileInfo(&info);
    entries.push_back({file, info.isFolder});
  }
  return entries;
}

ITimer*& PreviewTimer() {
  // Created on first use, released when stopped; never destroyed at exit,
  // when the host's main loop may already be gone.
  static ITimer* timer = nullptr;
  return timer;
}

// The IDs of the jobs the user held when the server last told: the folders
// of the earlier naming are read by them (GetJobIDFromLegacyFolderName).
std::vector<PMString>& HeldJobIDs() {
  static std::vector<PMString> ids;
  return ids;
}

// The IDs whose folder the earlier naming called `name`, where few enough
// to try: each "_" may have been "_", ":", "/" or "\\", and a name of "_"
// alone one of dots.
std::vector<std::u16string> LegacyCandidates(const std::u16string& name) {
  constexpr size_t kMostReplaced = 4;
  std::vector<size_t> at;
  for (size_t i = 0; i < name.size(); ++i)
    if (name[i] == u'_') at.push_back(i);
  std::vector<std::u16string> ids;
  if (at.empty() || at.size() > kMostReplaced) return ids;
  static const char16_t kWas[] = {u'_', u':', u'/', u'\\'};
  size_t combinations = 1;
  for (size_t i = 0; i < at.size(); ++i) combinations *= 4;
  for (size_t n = 0; n < combinations; ++n) {
    std::u16string id = name;
    size_t rest = n;
    for (size_t i : at) {
      id[i] = kWas[rest % 4];
      rest /= 4;
    }
    ids.push_back(id);
  }
  if (at.size() == name.size()) ids.push_back(std::u16string(name.size(), u'.'));
  return ids;
}

}  // namespace

void DeletePreviewFilesCallBack(void* /*data*/) { CJobFileManager::StartDeletePreviewFileProcess(kTrue); }

bool16 CJobFileManager::FetchCheckedOutJobs(K2Vector<CQZJobTO>* jobs) {
  CJobFileManagerCleanupLog("INFO", "FetchCheckedOutJobs", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return kFalse;
  try {
    const PMString reply(
        facade->CallServlet(utils->GetBaseURL(), "/home//rest/job/checkedOut.xml", "filterLinks=false",
                            IQZServerFacade::kMethodGet));
    if (!CQZMXmlUtils::IsSuccess(reply)) {
      CJobFileManagerCleanupLog("ERROR", "FetchCheckedOutJobs", reply);
      return kFalse;
    }
    const K2Vector<CQZJobTO> held = utils->BuildJobTOArray(reply);
    HeldJobIDs().clear();
    for (const CQZJobTO& job : held) HeldJobIDs().push_back(job.GetJobID());
    if (jobs) *jobs = held;
    return kTrue;
  } catch (const std::exception& failure) {
    CJobFileManagerCleanupLog("ERROR", "FetchCheckedOutJobs", PMString(failure.what()));
    return kFalse;
  }
}

PMString CJobFileManager::GetJobIDFromLegacyFolderName(const PMString& folderName) {
  std::vector<PMString> claimants;
  const auto claim = [&claimants](const PMString& id) {
    if (std::find(claimants.begin(), claimants.end(), id) == claimants.end()) claimants.push_back(id);
  };
  for (const PMString& id : HeldJobIDs())
    if (GetLegacyJobFolderName(id) == folderName) claim(id);
  // Held jobs the workspace lists count too: the server's list may not have
  // been had since the login.
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (jobsModel) {
    for (const std::u16string& candidate : LegacyCandidates(folderName.GetUTF16())) {
      const PMString id(candidate);
      std::unique_ptr<CQZJobTO> job(jobsModel->FindJobInList(id));
      if (job && job->IsJobCheckedOutBycurrentUser() && GetLegacyJobFolderName(id) == folderName) claim(id);
    }
  }
  if (claimants.size() == 1) return claimants[0];
  if (claimants.empty()) return folderName;
  PMString message("The folder '");
  message.Append(folderName);
  message.Append("' of an earlier version belongs to none of its held jobs alone:");
  for (const PMString& id : claimants) {
    message.Append(" '");
    message.Append(id);
    message.Append("'");
  }
  CJobFileManagerCleanupLog("INFO", "GetJobIDFromLegacyFolderName", message);
  return PMString();
}

int32 CJobFileManager::MoveLegacyJobFolders(const K2Vector<CQZJobTO>& heldJobs) {
  namespace fs = std::filesystem;
  const PMString work = GetWorkPath(PMString(), PMString());
  int32 moved = 0;
  for (const CQZJobTO& job : heldJobs) {
    const PMString id = job.GetJobID();
    const PMString legacy = GetLegacyJobFolderName(id);
    const PMString own = GetJobFolderName(id);
    if (id.IsEmpty() || legacy == own) continue;
    const fs::path from = IDFile(work + legacy).GetPath();
    const fs::path to = IDFile(work + own).GetPath();
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(from, error))) continue;
    // A folder made for the job since (empty) gives way; one with files in
    // it is the job's already.
    if (fs::exists(fs::symlink_status(to, error))) {
      if (!fs::is_directory(fs::symlink_status(to, error)) || !fs::is_empty(to, error) || error) {
        CJobFileManagerCleanupLog("ERROR", "MoveLegacyJobFolders",
            PMString("The folder '") + work + legacy + PMString("' stays where it is: the held job '") + id +
                PMString("' has files in its own folder '") + work + own + PMString("' already."));
        continue;
      }
      fs::remove(to, error);
      if (error) continue;
    }
    // Another held job that had the same folder (the one whose ID is the
    // folder's name included) may have its work in it as well: nobody's
    // folder is given to the other.
    const CQZJobTO* sharer = nullptr;
    for (const CQZJobTO& other : heldJobs)
      if (other.GetJobID() != id && GetLegacyJobFolderName(other.GetJobID()) == legacy) sharer = &other;
    if (sharer) {
      PMString message("The folder '");
      message.Append(work + legacy);
      message.Append("' stays where it is: the held jobs '");
      message.Append(id);
      message.Append("' and '");
      message.Append(sharer->GetJobID());
      message.Append("' both kept their files in it.");
      CJobFileManagerCleanupLog("ERROR", "MoveLegacyJobFolders", message);
      continue;
    }
    fs::rename(from, to, error);
    if (error) {
      CJobFileManagerCleanupLog("ERROR", "MoveLegacyJobFolders",
          PMString("The folder '") + work + legacy + PMString("' could not be moved: ") + PMString(error.message()));
      continue;
    }
    CJobFileManagerCleanupLog("INFO", "MoveLegacyJobFolders", PMString("Moved '") + work + legacy + PMString("' to '") + work + own + "'");
    ++moved;
  }
  return moved;
}

void CJobFileManager::DeleteOldFiles() {
  CJobFileManagerCleanupLog("INFO", "DeleteOldFiles", PMString());
  K2Vector<CQZJobTO> checkedOut;
  // Without the list any file might be one the user holds: nothing goes.
  if (!FetchCheckedOutJobs(&checkedOut)) {
    CJobFileManagerCleanupLog("ERROR", "DeleteOldFiles", "The checked-out jobs could not be fetched; no file is deleted.");
    // Nor are the held jobs' folders of earlier versions moved: each moves
    // when its job first asks for its folder (CQZJobTO::GetJobIDFolderPath).
    // No download reaches them meanwhile: no job's folder has their names.
    return;
  }
  // The held jobs' folders of earlier versions first, so that their work is
  // where the jobs look for it.
  MoveLegacyJobFolders(checkedOut);
  const IDFile workFolder(GetWorkPath(PMString(), PMString()));
  const std::vector<WalkEntry> entries = EntriesBelow(workFolder, kTrue);
  for (const WalkEntry& entry : entries) {
    if (entry.isFolder) continue;
    if (!IsForDeleteReadOnly(entry.file)) {
      if (IsCheckedOutJob(checkedOut, entry.file)) continue;
      InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
      if (!jobsModel || !CanDeleteWorkFile(jobsModel.get(), entry.file)) continue;
    }
    if (IsOpen(entry.file)) continue;
    CJobFileManagerCleanupLog("INFO", "DeleteOldFiles", PMString("Deleting file '") + entry.file.GetPathString() + "'");
    FileUtils::DeleteFile(entry.file);
  }
  // Deepest first, so a folder that held only empty folders goes too.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    if (entry->isFolder && FileUtils::DoesFileExist(entry->file)) DeleteFolderIfEmpty(entry->file);
}

bool16 CJobFileManager::Delete(const CQZJobTO& job) {
  CJobFileManagerCleanupLog("INFO", "Delete", PMString());
  bool16 result = kFalse;
  const PMString localFile = job.GetLocalFile();
  if (!localFile.IsEmpty() && DoesFileExist(localFile)) {
    CJobFileManagerCleanupLog("INFO", "Delete", PMString("Deleting file '") + localFile + "'");
    result = FileUtils::DeleteFile(IDFile(localFile));
  }
  if (!localFile.IsEmpty() && !DoesFileExist(localFile)) DeleteCopyRevision(localFile);
  const PMString folder = job.GetJobIDFolderPath();
  if (!folder.IsEmpty() && FileUtils::DoesFileExist(IDFile(folder)) && IsFolderEmpty(IDFile(folder))) {
    CJobFileManagerCleanupLog("INFO", "Delete", PMString("Deleting empty folder '") + folder + "'");
    std::error_code error;
    result = std::filesystem::remove(IDFile(folder).GetPath(), error) && !error ? kTrue : kFalse;
  }
  return result;
}

void CJobFileManager::StartDeletePreviewFileProcess(bool16 start) {
  CJobFileManagerCleanupLog("INFO", "StartDeletePreviewFileProcess", PMString());
  ITimer*& timer = PreviewTimer();
  if (!timer) timer = CreateObject2<ITimer>(kTimerBoss, IID_ITIMER);
  if (timer) timer->Stop();
  if (start) {
    DeleteOldPreviewFiles();
    if (timer) timer->Start(&DeletePreviewFilesCallBack, kPreviewSweepIntervalMs, nullptr);
    return;
  }
  if (timer) timer->Release();
  timer = nullptr;
}

bool16 CJobFileManager::IsPreviewTimerRunning() {
  ITimer* timer = PreviewTimer();
  return timer && timer->IsRunning() ? kTrue : kFalse;
}

void CJobFileManager::DeleteOldPreviewFiles() {
  CJobFileManagerCleanupLog("INFO", "DeleteOldPreviewFiles", PMString());
  for (const WalkEntry& entry : EntriesBelow(IDFile(GetPreviewPath()), kFalse)) {
    if (!CanDeletePreviewFile(entry.file)) continue;
    CJobFileManagerCleanupLog("INFO", "DeleteOldPreviewFiles", PMString("Deleting file '") + entry.file.GetPathString() + "'");
    FileUtils::DeleteFile(entry.file);
  }
}

bool16 CJobFileManager::IsFolderEmpty(const IDFile& folder) {
  MFolderTraverser traverser(folder, kTrue, kTrue, kFalse, kTrue);
  IDFile first;
  const bool16 empty = traverser.Next(&first) ? kFalse : kTrue;
  if (empty) {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils) CJobFileManagerCleanupLog("INFO", "IsFolderEmpty", PMString("bIsEmpty = ") + utils->GetBoolAsString(empty));
  }
  return empty;
}

bool16 CJobFileManager::IsReadOnlyFile(const IDFile& file) {
  return file.GetPathString().Contains("_ReadOnly") ? kTrue : kFalse;
}

bool16 CJobFileManager::IsOpen(const IDFile& file) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils && utils->GetDocumentByPath(file.GetPathString()) != kInvalidUIDRef ? kTrue : kFalse;
}

bool16 CJobFileManager::IsForDeleteReadOnly(const IDFile& file) {
  return IsReadOnlyFile(file) && !IsOpen(file) ? kTrue : kFalse;
}

// Job folders carry the job's ID through GetJobFolderName; a folder an
// earlier version made carries it through GetLegacyJobFolderName, which
// several IDs may share. A folder is the held job's under either name, so a
// folder that may hold the user's work is always kept.
bool16 CJobFileManager::IsCheckedOutJob(const K2Vector<CQZJobTO>& checkedOutJobs, const IDFile& file) {
  const PMString jobID = GetJobIDFromFile(file);
  const PMString folderName = file.GetParent().GetFileName();
  // A folder several held jobs had answers no job ID, and is kept all the same.
  for (const CQZJobTO& job : checkedOutJobs)
    if ((!jobID.IsEmpty() && job.GetJobID() == jobID) || GetLegacyJobFolderName(job.GetJobID()) == folderName)
      return kTrue;
  return kFalse;
}

bool16 CJobFileManager::CanDeleteWorkFile(IQZJobsModel* jobsModel, const IDFile& file) {
  if (!IsOlderThan(file, AFile::kAccessTime, kWorkFileAgeTicks)) return kFalse;
  if (!jobsModel) return kFalse;
  try {
    // Every listed job whose folder it may be has its say.
    const PMString jobID = GetJobIDFromFile(file);
    const PMString folderName = file.GetParent().GetFileName();
    if (!jobsModel->CanDeleteWorkFile(jobID)) return kFalse;
    bool listed = false;
    std::vector<const CQZJobTO*> pending;
    const K2Vector<CQZJobTO> jobs = jobsModel->GetJobList();
    for (const CQZJobTO& root : jobs) pending.push_back(&root);
    while (!pending.empty()) {
      const CQZJobTO* next = pending.back();
      pending.pop_back();
      for (const CQZJobTO& child : next->GetChildJobs()) pending.push_back(&child);
      if (next->GetJobID() != jobID && GetLegacyJobFolderName(next->GetJobID()) != folderName) continue;
      if (!next->CanDeleteWorkFile()) return kFalse;
      listed = true;
    }
    if (listed) return kTrue;
    // A job the model has not loaded may still be in use (placed in a layout
    // the user holds open): the server's record decides. A job the server no
    // longer has is gone; when the server could not say, the file stays.
    if (const CQZJobTO* fetched = jobsModel->PeekJob(jobID)) return fetched->CanDeleteWorkFile();
    return jobsModel->IsJobDeleted(jobID, kFalse);
  } catch (...) {
    return kFalse;
  }
}

bool16 CJobFileManager::CanDeletePreviewFile(const IDFile& file) {
  return IsOlderThan(file, AFile::kModificationTime, kPreviewAgeTicks) ? kTrue : kFalse;
}
