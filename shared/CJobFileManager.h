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

#include "IDFile.h"
#include "PMString.h"
#include "PMTypes.h"

class CQZJobTO;

class CJobFileManager {
 public:
  // --- working files ---

  // Makes the job's working file available locally and returns its path;
  // "" when the job is deleted, has no file or nothing could be fetched.
  // The file is fetched when `force` is set or no local copy of the server's
  // size is there yet.
  static PMString Download(const CQZJobTO& job, int32 panelWidgetID, bool16 force);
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
  // existing work file is never overwritten.
  static void CopyMissingFiles();

  // --- the folder tree ---

  // {documents}/Quzara/work/, created when missing.
  static PMString GetWorkFolderPath();
  // The tenant work folder: {documents}/{root or "Quzara"}/work/{InDesign or
  // InCopy}/{server domain}/{tenant folder or the current tenant's ID}/,
  // created when missing. Domain and tenant become folder names as
  // GetSafePathSegment makes them.
  static PMString GetWorkPath(const PMString& tenantFolder, const PMString& rootFolder);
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

  // The running host application's name, lower-cased.
  static PMString GetApplicationName();

  // --- server data in paths ---

  // A name a server gave for a file, reduced to a plain file name: the part
  // after the last separator ("/", "\\" or ":"), with control characters
  // (line feeds too) made "_" as GetSafePathSegment does; "" when nothing
  // usable is left ("", "." or "..").
  static PMString GetSafeFileName(const PMString& name);
  // A text from outside (a job ID, a tenant ID, a server domain, a file
  // name) made fit to be exactly one folder or file name in the tree: "/",
  // "\\", ":" and control characters become "_", and a name of dots only
  // ("." or "..") becomes as many "_". Ordinary names come back unchanged.
  static PMString GetSafePathSegment(const PMString& text);
  // The folder name of the current server: the base URL without its scheme
  // and without trailing "/", as a safe segment ("host:8080" gives
  // "host_8080").
  static PMString GetServerDomainFolder();
};
