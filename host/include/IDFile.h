#pragma once
#include <string>

#include "PMString.h"

// A file path in the host's path form (POSIX here).
class IDFile {
 public:
  IDFile() = default;
  explicit IDFile(const PMString& path) : path_(path.GetUTF8String()) {}
  explicit IDFile(std::string utf8Path) : path_(std::move(utf8Path)) {}
  const std::string& GetPath() const { return path_; }
  PMString GetPathString() const { return PMString(path_); }
  bool IsEmpty() const { return path_.empty(); }
  // The last component of the path.
  PMString GetFileName() const;
  // The path without its last component.
  IDFile GetParent() const;
  friend bool operator==(const IDFile& a, const IDFile& b) { return a.path_ == b.path_; }

 private:
  std::string path_;
};
