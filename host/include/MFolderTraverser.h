#pragma once
// The host's folder traverser: yields the entries below one or more folders,
// one at a time, through an overridable per-file filter.
//
// Options, in the constructor's order:
//  - includeHidden:  also yield entries whose name begins with "." and descend
//                    into such folders. Off, dot files (editor backups, folder
//                    metadata) are passed over.
//  - recursive:      descend into subfolders. Entry names then keep the
//                    subfolder part of their path ("pages/p1.indd").
//  - includeFolders: yield folders as entries too (before their contents).
//                    Off, only files are yielded.
//  - sorted:         the entries of each folder come in byte order of their
//                    names, and a subfolder's contents follow the subfolder
//                    at its place (depth first), so a walk is deterministic.
//                    Off, they come in the file system's own order.
// The plug-ins walk with (false, true, false, true): visible files only, all
// levels, sorted.
//
// "Files" are regular files, also when reached through a symbolic link. A
// link to a folder is never descended into (it may loop or lead out of the
// tree); with includeFolders it is yielded as a folder. Other kinds (pipes,
// sockets, devices, broken links) are never yielded. A folder that cannot be
// read is passed over.
//
// The walk starts on the first Next, not in the constructor, so the filter a
// subclass overrides is the one that is called.
#include <memory>
#include <vector>

#include "IDFile.h"
#include "PMString.h"

class MFolderTraverser {
 public:
  struct FileInfo {
    IDFile file;           // root folder + "/" + entry name
    PMString entryName;    // path below its root folder, "/"-separated
    bool16 isFolder = kFalse;
    uint64 size = 0;       // bytes; 0 for folders
  };

  MFolderTraverser(const IDFile& folder, bool16 includeHidden, bool16 recursive, bool16 includeFolders,
                   bool16 sorted);
  virtual ~MFolderTraverser();
  MFolderTraverser(const MFolderTraverser&) = delete;
  MFolderTraverser& operator=(const MFolderTraverser&) = delete;

  // Adds a further root folder, walked after those given before.
  virtual void AddPath(const IDFile& folder);
  // Information on the current entry; false before the first Next and after the last.
  virtual bool16 GetFileInfo(FileInfo* info) const;
  // Starts over from the first root folder.
  virtual void Reset();
  // Moves to the next entry that AcceptFile accepts; false when there is none.
  virtual bool16 Next(IDFile* file);
  // The current entry; an empty file before the first Next and after the last.
  virtual IDFile Current() const;
  // The per-file filter: whether an entry found by the walk is yielded. The
  // base accepts every entry.
  virtual bool16 AcceptFile(const IDFile& file);

 private:
  struct Walk;
  std::vector<IDFile> roots_;
  bool16 includeHidden_;
  bool16 recursive_;
  bool16 includeFolders_;
  bool16 sorted_;
  std::unique_ptr<Walk> walk_;
  bool16 hasCurrent_ = kFalse;
  FileInfo current_;
};
