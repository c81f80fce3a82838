#pragma once
// The local job file manager: the folder tree below the application's
// documents folder where working files, previews and temporary copies live,
// and the small file services the model and the UI share. A class of static
// operations; it keeps no state.
//
// The tree ({app} is "InDesign" or "InCopy" by the running application):
//   {documents}/Quzara/work/{app}/{server domain}/{tenant}/       tenant work folder
//   {tenant work folder}{job ID}/{file}                          a job's files
//   {tenant work folder}temp/, preview/, FPOText.rtf, icons
//   {documents}/Quzara/cache/{app}/...                           the same below it
//   {documents}/QuzaraSavedJobs/work/{app}/{domain}/{tenant}/{job ID}/{file}
// Every folder path returned ends with the directory separator.
#include <cstdio>
#include <string_view>

#include "IDFile.h"
#include "IDocumentCommands.h"
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "UIDRef.h"

class CQZJobTO;
class IQZJobsModel;

class CJobFileManager {
 public:
  // --- working files ---

  // Makes the job's working file available locally and returns its path:
  // the read-only copy while the job is to be opened read-only, the previous
  // version's read-only copy while it is to be opened so, else the working
  // file. "" when the job is deleted, has no file (its promise file is
  // written) or the fetch failed. Fetched when `force` is set or the local
  // copy is not current; then the linked jobs of a layout follow (not for a
  // previous version). A failed request throws QuzaraException.
  static PMString Download(const CQZJobTO& job, int32 panelWidgetID, bool16 force);
  // Download (not forced), then opens the job's file through
  // CQZJobTO::OpenFile (openFlag, uiFlags, not via check-out); returns
  // Download's path. Nothing is opened when the download gave no path: the
  // file there (if any) is not the one asked for.
  static PMString DownloadAndOpen(CQZJobTO job, bool16 openFlag, K2::UIFlags uiFlags, int32 panelWidgetID);
  // Whether the target copy of the job must be fetched.
  static bool16 CanDownload(const CQZJobTO& job);
  // Fetches and stamps the target with the job's modification time. On a
  // failure a read-only copy that was the target goes; a working file stays
  // as it was, whoever holds the job.
  static bool16 ProcessDownload(CQZJobTO& job, int32 panelWidgetID);
  // After a fetch that failed (or threw): the read-only copy it was for.
  // Never a working file: the fetch did not write into it.
  static void RemoveAfterFailedFetch(const CQZJobTO& job, bool readOnly, bool previousVersion);
  // Up to three fetches: again while what arrived looks like an error reply
  // (three such fetches fail), once more with the job refreshed when the
  // first answers 404. The target is replaced only by a file that passed.
  static bool16 TryDownload(CQZJobTO& job, int32 panelWidgetID);
  // Whether the file at `path`, fetched for the job, must be fetched again:
  // its length differs from the job's file size (when the record has one), or
  // it is the server's error reply (JSON or XML envelope) of any length.
  static bool16 CanRetryDownload(const CQZJobTO& job, const PMString& path);
  // Replaces the job by the jobs model's copy after asking the server for it.
  static void UpdateJob(CQZJobTO& job, int32 panelWidgetID);
  // "{name}({ID}) : Expected {size} bytes but received {n} bytes."
  static PMString GetErrorMessage(const CQZJobTO& job, int64 receivedBytes);
  // Progress entries of the workspace's transfer data.
  static void SetDownloadTransferData(const CQZJobTO& job);
  static void UpdateTransferData(const CQZJobTO& job);
  static void SetTransferData(const CQZJobTO& job, const CQZJobTO* nameSource);
  // --- which revision a local copy is ---

  // A copy's revision record, kept in a hidden file beside it: the server
  // revision it was downloaded as. Copies an earlier version wrote have none
  // (`known` false); a copy restored from the cache without one is marked
  // `fromCache`, its revision unknown.
  // A record that names no revision the server could hold (damaged, cut
  // short, written by hand) is no record: the copy's revision is unknown.
  struct CopyRevision {
    bool known = false;
    bool fromCache = false;
    int32 number = 0;  // the job's revision number; 0 when unknown
    PMString fileID;   // the server's ID of that revision's file
    // The copy's bytes when it was recorded as that revision: their count
    // and digest (ContentDigest). Records written before these were kept
    // have neither (`size` -1, `digest` 0).
    int64 size = -1;
    uint64 digest = 0;
  };
  // The record's path for the copy at `copyPath` ("." + name + ".qzrevision"
  // beside it); "" for "".
  static PMString GetRevisionRecordPath(const PMString& copyPath);
  static CopyRevision ReadCopyRevision(const PMString& copyPath);
  // The record's text read (`ReadCopyRevision` reads the file), and the
  // text `record` is written as ("key=value" lines; a reader ignores keys it
  // does not know, so records stay readable both ways between versions).
  static CopyRevision ParseCopyRevision(const std::string& text);
  static std::string FormatCopyRevision(const CopyRevision& record);
  // A digest of the file's bytes (not a secure one: it tells a copy that
  // was changed from the one recorded); false when the file cannot be read.
  static bool ContentDigest(const PMString& path, uint64* digest);
  // Whether the copy at `path` still holds the bytes it held when it was
  // recorded as its revision: kUnknown when the record kept none of them
  // (or there is none, or the copy came from the cache).
  enum class CopyEdits { kUnknown, kUnchanged, kChanged };
  static CopyEdits ReadCopyEdits(const PMString& path, const CopyRevision& record);
  // Records the copy as the job's current revision; false when it could not
  // be written.
  static bool16 WriteCopyRevision(const PMString& copyPath, const CQZJobTO& job);
  // Records the copy as restored from the cache, its revision unknown.
  static bool16 WriteCacheCopyRevision(const PMString& copyPath);
  // The record follows its copy to another name (or goes when it cannot).
  static void MoveCopyRevision(const PMString& from, const PMString& to);
  static void DeleteCopyRevision(const PMString& copyPath);
  // Whether the working copy at `path` of a job the server holds for the
  // current user is older than the revision the server holds: its record
  // names an earlier revision, or it came from the cache with no record. A
  // copy that is the server's file (its size and date; its record then says
  // so from here on) or that was taken from the server's current revision
  // and edited since is not. False for a missing file, a job held by nobody
  // or by another, a job record with no revision, and a copy an earlier
  // version downloaded (no record at all: its date decides, as it did),
  // unless it is dated before the held revision's file and of another size:
  // then it is an earlier revision, not the held one nor an edit of it.
  static bool16 IsStaleWorkingCopy(const CQZJobTO& job, const PMString& path);
  // Moves the stale copy at `path` (with whatever edits it holds) into the
  // job's saved-jobs folder as "{name} (revision N).{ext}" or "{name}
  // (earlier copy).{ext}", never over another file; answers where it went,
  // "" when it could not be moved (the copy then stays where it was).
  static PMString SetAsideStaleCopy(const CQZJobTO& job, const PMString& path);
  // After an upload of the copy at `path` (a check-in or a new revision):
  // when the server took it and `path` is the job's working file, the copy
  // is recorded as the revision the reply names.
  static void RecordUploadedCopy(const CQZJobTO& job, const PMString& path, const PMString& reply);
  // After a processed copy of the working file `path` went up as the job's
  // new revision `made` (the reply's job, or the one read back): the
  // working file is that revision's base, so it is recorded as it. Only the
  // job's own working file is: another file is no copy of any revision.
  static void RecordProcessedCopy(const CQZJobTO& job, const PMString& path, const CQZJobTO& made);
  // After a version was saved (`reply`): the server made a new revision of
  // the file it held, so a working copy at `path` recorded as the revision
  // just before is recorded as the version's; any other record stays.
  static void RecordVersionedCopy(const CQZJobTO& job, const PMString& path, const PMString& reply);
  // After an upload of the working file at `path` whose reply was lost: `sent`
  // is the job as it was before the upload, `now` as the server holds it
  // since. When the server's revision is the next one after `sent`'s and its
  // file is the copy (by size, and by date where the server gives one), the
  // server holds the upload: the copy is recorded as that revision and true
  // is answered. Otherwise the record is left as it is.
  static bool16 RecordUploadReadBack(const CQZJobTO& sent, const CQZJobTO& now, const PMString& path);
  // Whether `now` holds the file at `path` as the revision after `sent`'s
  // (the rule above, for a file that need not be the job's working copy).
  static bool16 IsUploadReadBack(const CQZJobTO& sent, const CQZJobTO& now, const PMString& path);
  // Tells the person, from the command queue, that the stale copy was
  // replaced by the revision the server holds and where the old one is:
  // `copy` is what its record said before it went aside, `edits` whether it
  // had been changed since. A changed copy holds work never checked in, and
  // is told as such (TellEditedCopyKept), not as an older copy.
  static void TellStaleCopyReplaced(const CQZJobTO& job, const PMString& kept, const CopyRevision& copy,
                                    CopyEdits edits);
  // Tells the person that the copy here held changes never checked in, made
  // on the revision `copy` names (when it names one), that it is kept at
  // `kept`, and that the server now holds `job`'s revision, which took its
  // place. The one place these words are built.
  static void TellEditedCopyKept(const CQZJobTO& job, const PMString& kept, const CopyRevision& copy);

  // --- clean-up of the local tree ---

  // The jobs the user holds, from the server; false (and `jobs` untouched)
  // when the list could not be had.
  static bool16 FetchCheckedOutJobs(K2Vector<CQZJobTO>* jobs);
  // The post-login sweep of the tenant work folder: read-only copies that are
  // not open, and files unused for seven days of jobs that are neither held
  // by the user nor open nor in use in the workspace jobs model, are
  // deleted; then every folder left empty. Nothing at all is deleted when the
  // list of held jobs cannot be fetched.
  static void DeleteOldFiles();
  // Deletes the job's working file and then its job-ID folder when empty;
  // the result of the last deletion (false when nothing was there).
  static bool16 Delete(const CQZJobTO& job);
  // True: deletes old previews now and (re)arms the hourly host timer that
  // does it again; false: stops and releases the timer.
  static void StartDeletePreviewFileProcess(bool16 start);
  static bool16 IsPreviewTimerRunning();
  // Deletes the previews stamped more than 48 hours back.
  static void DeleteOldPreviewFiles();
  // No file anywhere below the folder.
  static bool16 IsFolderEmpty(const IDFile& folder);
  // The path holds "_ReadOnly".
  static bool16 IsReadOnlyFile(const IDFile& file);
  // Open as a document.
  static bool16 IsOpen(const IDFile& file);
  static bool16 IsForDeleteReadOnly(const IDFile& file);
  static bool16 IsCheckedOutJob(const K2Vector<CQZJobTO>& checkedOutJobs, const IDFile& file);
  // Unused (time attribute 1) for seven days and its job free to go: as the
  // model lists it, else as the server describes it; the job of a file the
  // server no longer has goes too. False on any failure.
  static bool16 CanDeleteWorkFile(IQZJobsModel* jobsModel, const IDFile& file);
  // Stamped (time attribute 2) more than 48 hours back.
  static bool16 CanDeletePreviewFile(const IDFile& file);

  // --- documents ---

  // Saves a modified document over its file; true when the host's error
  // code is then 0 (also when there was nothing to save).
  static bool16 SaveDocument(const UIDRef& document);
  // Closes the document (saving it first with `save`); without `save` its
  // changes are dropped. True when it closed.
  static bool16 CloseDocument(const UIDRef& document, bool16 save, int32 uiFlags);
  // Schedules the command that saves a copy of the document file at `path`
  // as a new job; true when scheduled. The copy is made later, from the
  // command queue.
  static bool16 SaveACopy(const PMString& path);
  // Deletes a file; an open document of it is closed first. A document with
  // unsaved changes is never closed without saving: the file then stays, and
  // the answer is false. True when the file is gone (or was never there).
  static bool16 DeleteFile(const IDFile& file);
  // Closes the open document of the file without saving when it has no
  // unsaved changes; false (and the document left open) when it has. True
  // when no document of the file is open any more.
  static bool16 CloseDocumentOfFile(const IDFile& file);

  // Copies `file` into the job's job-ID folder (a file of that name there is
  // replaced) and returns the copy's path; the file itself when it already
  // lies there; "" when the copy failed or the job has no ID (and so no folder).
  static PMString AddFileToJobFolder(const CQZJobTO& job, const IDFile& file);
  // Writes the model's file resource `resourceID` (100 story placeholder,
  // 150 placeholder of other files, 200 text placeholder and promise
  // template) to `path`, dated 48 hours back so that clean-up counts it old.
  // False when the resource is unknown or the file cannot be written.
  static bool16 CreateFileFromResourceID(int32 resourceID, const PMString& path);
  // Copies `file` into the temporary folder (replacing an earlier copy) and
  // returns the copy's path; "" when the copy failed.
  static PMString CopyFileToTempFolder(const IDFile& file);
  // Copies the job's working file to its saved-jobs path; an earlier saved
  // copy is replaced only once the new one is complete.
  static bool16 CopyToSavedJobsFolder(const CQZJobTO& job);
  // At start-up: layout and story files of the cache folder that have no
  // counterpart at the same place in the work tree are copied there. An
  // existing work file is never overwritten. A copy keeps the cached file's
  // revision record when it has one; without one it is recorded as
  // restored from the cache, its revision unknown, so that it is never
  // opened or checked in as the revision the server holds.
  static void CopyMissingFiles();

  // --- the folder tree ---

  // {documents}/Quzara/work/, created when missing.
  static PMString GetWorkFolderPath();
  // The tenant work folder: {documents}/{root or "Quzara"}/work/{InDesign or
  // InCopy}/{server domain}/{tenant folder or the current tenant's ID}/,
  // created when missing. Domain and tenant become folder names as
  // GetSafePathSegment makes them. Without `create` the path is only named:
  // a caller that merely reads below it is spared the look at the folder.
  static PMString GetWorkPath(const PMString& tenantFolder, const PMString& rootFolder, bool16 create = kTrue);
  // The tenant work folder + "temp" + separator, created when missing.
  static PMString GetTempFolderPath();
  // The tenant work folder + "preview" + separator, created when missing.
  static PMString GetPreviewPath();
  // {documents}/Quzara/cache/{InDesign or InCopy}/; nothing is created.
  static PMString GetCacheFolder();
  // The preview folder + the file's plain name; with `fetch` the file is
  // first downloaded from the file-stream servlet and, on success, stamped
  // with `modifiedTime` (ms since 1970). "" for an empty or unusable name.
  static PMString GetJobPreviewFile(const PMString& fileName, const PMString& fileID, bool16 fetch,
                                    uint64 modifiedTime);

  // --- IDs read back from paths ---

  // The job a local file belongs to: the name of its folder when that lies in
  // the running application's work tree, the job of a weblink path; "" for a
  // folder, a file of the saved-jobs tree or any other file.
  static PMString GetJobIDFromFile(const IDFile& file);
  // The tenant folder above the file's job-ID folder in either application's
  // work tree; "" otherwise.
  static PMString GetTenantIDFromFile(const IDFile& file);
  // The file's name without a leading "weblink" and the character after it.
  static PMString GetJobIDFromWebLinkPath(const IDFile& file);

  // --- file kinds and names ---

  // Extension "indd" / "icml", with case.
  static bool16 IsInDesignFile(const PMString& path);
  static bool16 IsInCopyFile(const PMString& path);
  // The running application's own kind: InDesign files in InDesign, InCopy
  // files otherwise.
  static bool16 IsNativeFile(const PMString& path);
  // The name contains ".docx", case ignored.
  static bool16 IsDocXFile(const PMString& name);
  // The file name without its extension.
  static PMString GetJobName(const PMString& path);
  // The extension, lower-cased, without the dot.
  static PMString GetFileExtension(const PMString& path);

  // --- files ---

  static bool16 DoesFileExist(const PMString& path);
  // Size in bytes; 0 for a missing file.
  static int64 GetCurrentSizeOfFile(const PMString& path);
  // Sets the file's modification time (time attribute 2) to `milliseconds`
  // since 1970.
  static void SetTime(const PMString& path, uint64 milliseconds);
  // A C stdio stream on the file, or nullptr.
  static std::FILE* OpenFile(const PMString& path, const char* mode);
  // Writes `bytes` as the whole file: beside it under a name of its own,
  // then renamed into place, so that a write cut short never leaves half a
  // file under the real name. False (and nothing left behind) on failure.
  static bool16 WriteFileWhole(const PMString& path, std::string_view bytes);

  // The running host application's name, lower-cased.
  static PMString GetApplicationName();

  // --- server data in paths ---

  // A name a server gave for a file (a working file, a preview, an icon) as
  // the one file name it has here: GetSafePathSegment's rule, the same for
  // every such name, so that a file is found under the name it was written
  // with ("../a.indd" is ".._a.indd" everywhere); "" only for "".
  static PMString GetSafeFileName(const PMString& name);
  // A text from outside (a job ID, a tenant ID, a server domain, a file
  // name) made fit to be exactly one folder or file name in the tree: "/",
  // "\\", ":" and control characters become "_", and a name of dots only
  // ("." or "..") becomes as many "_". A name longer than a file system takes
  // (255 bytes) is cut to fit, keeping its extension, with a short hash of
  // the whole text before it so that long names stay apart. Ordinary names
  // come back unchanged.
  static PMString GetSafePathSegment(const PMString& text);
  // A job's ID as the name of its job folder, one to one: "%", "_", "/",
  // "\\", ":" and control characters become "%" and two hex digits ("a:1"
  // gives "a%3A1", "a_1" gives "a%5F1"), and so does every dot of a name of
  // dots only. No two IDs share a folder, and no folder an earlier version
  // may have made for several IDs (GetLegacyJobFolderName; such a name holds
  // a "_") is ever the folder of a job now: a download never writes into one.
  // IDs without those characters keep the names they always had. "" for an
  // empty ID.
  static PMString GetJobFolderName(const PMString& jobID);
  // The job ID a job folder's name stands for: every "%" and two hex digits
  // decoded; any other text as it is.
  static PMString GetJobIDFromFolderName(const PMString& folderName);
  // The name earlier versions gave a job's folder (GetSafePathSegment of the
  // ID), which several IDs could share ("a:1", "a/1" and "a_1" all gave
  // "a_1"); it differs from GetJobFolderName only for an ID holding one of
  // the escaped characters.
  static PMString GetLegacyJobFolderName(const PMString& jobID);
  // The job whose file lies in a folder of the earlier naming (a name holding
  // "_"): the one held job whose old folder it is, going by the server's
  // held jobs as last fetched and the jobs the workspace lists as the
  // user's; "" when several held jobs had it (whose the file is cannot be
  // told); the name itself when no held job had it.
  static PMString GetJobIDFromLegacyFolderName(const PMString& folderName);
  // Moves the folder an earlier version kept for each of the user's held
  // jobs to the job's own folder name, so the user's work is found there.
  // Only where it is plain whose folder it was: the job's own folder does not
  // exist yet or is empty, and no other held job (the user's work being in
  // either) had the same folder. A folder that is not moved stays as it is,
  // and the log says why; no download writes into it. Answers the number of
  // folders moved.
  static int32 MoveLegacyJobFolders(const K2Vector<CQZJobTO>& heldJobs);
  // The folder name of the current server: the base URL without its scheme
  // and without trailing "/", as a safe segment ("host:8080" gives
  // "host_8080").
  static PMString GetServerDomainFolder();
};

// The preview timer's callback: the next hour's sweep.
void DeletePreviewFilesCallBack(void* data);
