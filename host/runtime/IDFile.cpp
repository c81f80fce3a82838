#include "IDFile.h"

#include "FileUtils.h"

namespace {

// The end of the path without trailing separators; the root keeps its one.
size_t TrimmedEnd(const std::string& path) {
  size_t end = path.size();
  while (end > 1 && path[end - 1] == kDirSeparator) --end;
  return end;
}

}  // namespace

PMString IDFile::GetFileName() const {
  const size_t end = TrimmedEnd(path_);
  if (end == 0 || (end == 1 && path_[0] == kDirSeparator)) return PMString();
  const size_t slash = path_.rfind(kDirSeparator, end - 1);
  const size_t begin = slash == std::string::npos ? 0 : slash + 1;
  return PMString(std::string_view(path_).substr(begin, end - begin));
}

IDFile IDFile::GetParent() const {
  const size_t end = TrimmedEnd(path_);
  // The root and a bare name have no parent: callers walking upwards stop here.
  if (end == 0 || (end == 1 && path_[0] == kDirSeparator)) return IDFile();
  const size_t slash = path_.rfind(kDirSeparator, end - 1);
  if (slash == std::string::npos) return IDFile();
  size_t parentEnd = slash;
  while (parentEnd > 0 && path_[parentEnd - 1] == kDirSeparator) --parentEnd;
  if (parentEnd == 0) return IDFile(std::string(1, kDirSeparator));
  return IDFile(path_.substr(0, parentEnd));
}
