#pragma once
#include <cstdio>
#include <cstddef>
#include <functional>
#include <string>

#include "IDFile.h"
#include "IDTime.h"
#include "PMString.h"

// The host's directory separator. Paths are POSIX on this host.
constexpr char kDirSeparator = '/';

namespace FileUtils {
// Opens a C stdio stream with the given mode ("rb", "wb", "ab+", ...); nullptr on failure.
std::FILE* OpenFile(const IDFile& file, const char* mode);
bool16 DoesFileExist(const IDFile& file);
bool16 IsDirectory(const IDFile& file);
// 64-bit size; 0 when the file is missing.
uint64 GetFileSize(const IDFile& file);
bool16 DeleteFile(const IDFile& file);
// Renames, replacing an existing target.
bool16 RenameFile(const IDFile& from, const IDFile& to);
// Creates the folder (and its parents) when missing.
ErrorCode CreateFolderIfNeeded(const IDFile& folder);
IDFile PosixPathToSysFile(const PMString& posixPath);
// Percent-decoding and -encoding of URL text (UTF-8 bytes; unreserved characters stay).
PMString URLToPMString(const PMString& url);
PMString PMStringToURL(const PMString& text);
// The same encoding appended to `out` as bytes (a form body is sent as
// bytes), and a size no smaller than the encoding, to reserve it.
void AppendURLEncoded(std::string& out, const PMString& text);
size_t URLEncodedSizeBound(const PMString& text);
// The application's documents folder: $QZ_DOCUMENTS_DIR, else $HOME/Documents.
IDFile GetDocumentsFolder();
// The user's roaming application data folder for the application name:
// $XDG_DATA_HOME/<name>, else $HOME/.local/share/<name>. Not created here.
IDFile GetAppRoamingDataFolder(const PMString& appName);
PMString GetDirectorySeparator();
// `folder` + separator + `name` (no doubled separator).
IDFile AppendPath(const IDFile& folder, const PMString& name);
// The last component of a path split at its last ".": "Cover.indd" has the
// base name "Cover" and the extension "indd" (no dot); "notes" has no
// extension; ".profile" has an empty base name and the extension "profile".
PMString GetBaseFileName(const PMString& path);
PMString GetExtension(const PMString& path);
// Copies a regular file's bytes to `to`, replacing a file there. The bytes
// go to a temporary beside the target first, so a failed copy never leaves
// a half-written target.
bool16 CopyFile(const IDFile& from, const IDFile& to);
// Opens the file in an application: `application` empty means the file's
// default application (HostDesktop::OpenWithDefaultApplication). kTrue when
// it was opened.
bool16 OpenFileInEditor(const IDFile& file, const PMString& application = PMString());
// Shows the file selected in the desktop's file browser
// (HostDesktop::RevealFile); an empty file leaves the choice to the browser.
ErrorCode ShowFile(const IDFile& file);
// Free space, in KiB, of the volume that holds the file (or, while it does
// not exist yet, its nearest existing folder); -1 when the volume cannot be
// asked. A test may stand in for the file system with SetSpaceAvailSource
// (an empty function gives the file system back).
int64 SpaceAvail(const IDFile& file);
void SetSpaceAvailSource(std::function<int64(const IDFile&)> source);
}  // namespace FileUtils

// File attributes: the time attribute 2 is the modification time (what
// downloads stamp with the server's time), 1 the last access time (when the
// file was last written or read, not stamped by anyone).
class AFile {
 public:
  enum Attribute { kAccessTime = 1, kModificationTime = 2 };
  static bool16 GetAttribute(const IDFile& file, int32 attribute, IDTime* time);
  static bool16 SetAttribute(const IDFile& file, int32 attribute, const IDTime& time);
};
