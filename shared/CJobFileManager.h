#pragma once
// The local job file manager: the folder tree below the application's
// documents folder where working files, previews and temporary copies live,
// and the small file services the model and the UI share. A class of static
// operations; it keeps no state.
#include <cstdio>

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

  // --- the folder tree ---

  // The tenant work folder: {documents}/{root or "Quzara"}/work/{InDesign or
  // InCopy}/{server domain}/{tenant folder or the current tenant's ID}/,
  // created when missing; ends with the directory separator.
  static PMString GetWorkPath(const PMString& tenantFolder, const PMString& rootFolder);
  // The tenant work folder + "preview" + separator, created when missing.
  static PMString GetPreviewPath();
  // The preview folder + the file's plain name; with `fetch` the file is
  // first downloaded from the file-stream servlet and, on success, stamped
  // with `modifiedTime` (ms since 1970). "" for an empty or unusable name.
  static PMString GetJobPreviewFile(const PMString& fileName, const PMString& fileID, bool16 fetch,
                                    uint64 modifiedTime);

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

  // A name a server gave for a file, reduced to a plain file name: the part
  // after the last separator ("/", "\\" or ":"); "" when nothing usable is
  // left ("", "." or "..").
  static PMString GetSafeFileName(const PMString& name);
};
