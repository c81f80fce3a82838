#pragma once
// The model's archive service on the utilities boss (interface 0x1A4F32):
// gzip of single files for upload, zip and unzip of folders for scripts, and
// host-path conversion. Results of GZipFile, ZipFolder and Unzip: 0 success,
// 1 failure.
#include "IDFile.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"

class IQZZipUtils : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZZIPUTILS.Get() };

  // A host path as a file-system path. Paths already in POSIX form (beginning
  // with "/", or holding no ":") come back unchanged; a classic
  // "Volume:folder:name" path becomes "/folder/name".
  virtual PMString ToPosixPath(const PMString& hostPath) = 0;

  // Writes a gzip copy of the file (deflate level 6) to a new file of a unique
  // name: a hidden temporary beside the file, or in the temporary folder when
  // the file's folder cannot take it. On success its path is handed back in
  // `gzipPath` and the file belongs to the caller, who deletes it when done
  // with it (FileUtils::DeleteFile). On failure `gzipPath` is empty and
  // nothing is left behind.
  virtual int16 GZipFile(const PMString& path, PMString& gzipPath) = 0;

  // Zips the files below `sourceFolder` whose names match `includePattern`
  // and not `excludePattern` (wildcards; empty means no restriction) into
  // `destinationFolder`/`zipName`. Entry names start with the source folder's
  // own name, or without it when the folder is given with a trailing "/". A
  // file that cannot be opened is left out and makes the result 1 (archive
  // comment "failure"); a refused pattern or an archive that cannot be written
  // gives 1 and no archive (an archive already there stays as it was).
  virtual int16 ZipFolder(const PMString& sourceFolder, const PMString& zipName,
                          const PMString& destinationFolder, const PMString& includePattern,
                          const PMString& excludePattern) = 0;

  // Extracts the archive below `destinationFolder`. Entries that would land
  // outside it (absolute names, drive names, ".." parts, paths through a
  // symbolic link) and symbolic-link entries are refused and skipped; the
  // result is 1 when any entry was refused or could not be written (an entry
  // that fails to write ends the extraction, leaving no partial file).
  virtual int16 Unzip(const IDFile& zipFile, const PMString& destinationFolder) = 0;

  // The files below `folder` (all levels, visible files, sorted) whose names
  // match the patterns, as file-system paths. Empty when a pattern is refused.
  virtual K2Vector<PMString> ListFiles(const PMString& folder, const PMString& includePattern,
                                       const PMString& excludePattern) = 0;
};
