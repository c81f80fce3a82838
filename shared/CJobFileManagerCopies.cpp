// Copies of job files into the temporary folder, the saved-jobs tree and,
// at start-up, from the cache back into the work tree. Every copy is written
// under a temporary name and renamed into place (FileUtils::CopyFile), so a
// copy that fails never leaves the target missing or half written.
#include <string>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "FileUtils.h"
#include "IDFile.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "MFolderTraverser.h"
#include "QZClassLog.h"
#include "QZMID.h"
#include "QZTextHelpers.h"

namespace {

const char kCJobFileManagerCopiesClassName[] = "CJobFileManager";

const QZClassLog CJobFileManagerCopiesLog(kCJobFileManagerCopiesClassName);

PMString Quoted(const char* before, const PMString& path) {
  PMString text(before);
  text.Append("'");
  text.Append(path);
  text.Append("'");
  return text;
}

}  // namespace

PMString CJobFileManager::CopyFileToTempFolder(const IDFile& file) {
  CJobFileManagerCopiesLog("INFO", "CopyFileToTempFolder", PMString());
  const PMString name = GetSafeFileName(file.GetFileName());
  if (name.IsEmpty()) return PMString();
  PMString target = GetTempFolderPath();
  target.Append(name);
  if (FileUtils::DoesFileExist(IDFile(target))) CJobFileManagerCopiesLog("INFO", "CopyFileToTempFolder", Quoted("Deleting temp file ", target));
  return FileUtils::CopyFile(file, IDFile(target)) ? target : PMString();
}

bool16 CJobFileManager::CopyToSavedJobsFolder(const CQZJobTO& job) {
  CJobFileManagerCopiesLog("INFO", "CopyToSavedJobsFolder", PMString());
  const PMString source = job.GetWorkFile();
  const PMString target = job.GetSavedJobsPath();
  bool16 copied = kFalse;
  if (!source.IsEmpty() && !target.IsEmpty()) {
    if (FileUtils::DoesFileExist(IDFile(target)))
      CJobFileManagerCopiesLog("INFO", "CopyToSavedJobsFolder", Quoted("Deleting existing file ", target));
    IDFile targetFile(target);
    FileUtils::CreateFolderIfNeeded(targetFile.GetParent());
    copied = FileUtils::CopyFile(IDFile(source), targetFile);
  }
  CJobFileManagerCopiesLog("INFO", "CopyToSavedJobsFolder", PMString("bFileCopied :") + qz::GetBoolAsString(copied));
  return copied;
}

void CJobFileManager::CopyMissingFiles() {
  CJobFileManagerCopiesLog("INFO", "CopyMissingFiles", PMString());
  const PMString cache = GetCacheFolder();
  // The same place in the work tree: the cache folder's own "cache" level
  // becomes "work". Only that level is replaced, never a "cache" that
  // happens to be part of the documents folder's path.
  const int32 level = cache.LastIndexOfString("cache");
  if (level < 0) return;
  PMString work = cache;
  work.Remove(level, 5);
  work.Insert("work", level);

  MFolderTraverser walk(IDFile(cache), kFalse, kTrue, kFalse, kTrue);
  MFolderTraverser::FileInfo info;
  IDFile entry;
  while (walk.Next(&entry)) {
    if (!walk.GetFileInfo(&info) || info.isFolder) continue;
    const PMString source(info.file.GetPath());
    if (!IsInDesignFile(source) && !IsInCopyFile(source)) continue;
    PMString target = work;
    target.Append(info.entryName);
    IDFile targetFile(target);
    if (FileUtils::DoesFileExist(targetFile)) continue;
    FileUtils::CreateFolderIfNeeded(targetFile.GetParent());
    CJobFileManagerCopiesLog("INFO", "CopyMissingFiles", Quoted("Copying ", source) + Quoted(" to ", target));
    // The record goes first: a copy is never in place without saying what
    // it is.
    const PMString cachedRecord = GetRevisionRecordPath(source);
    const bool recorded = DoesFileExist(cachedRecord)
                              ? FileUtils::CopyFile(IDFile(cachedRecord), IDFile(GetRevisionRecordPath(target))) != kFalse
                              : WriteCacheCopyRevision(target) != kFalse;
    if (!recorded || !FileUtils::CopyFile(info.file, targetFile)) {
      CJobFileManagerCopiesLog("ERROR", "CopyMissingFiles", PMString("Copy Failed!"));
      if (!FileUtils::DoesFileExist(targetFile)) DeleteCopyRevision(target);
    }
  }
}
