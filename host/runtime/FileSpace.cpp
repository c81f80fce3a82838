// The free space of a volume, as the host reports it.
#include <filesystem>
#include <mutex>
#include <system_error>

#include "FileUtils.h"

namespace {

// Reports a volume's free space in units of 1024 bytes, from a replaceable source if one is set,
// else from the file system; the mutex guards that source.
std::mutex gSourceMutex;
std::function<int64(const IDFile&)> gSource;

int64 FileSystemSpaceAvail(const IDFile& file) {
  std::error_code ec;
  std::filesystem::path path(file.GetPath());
  // A file yet to be made is measured at its nearest existing folder: /a/b/new with only /a
  // present asks about /a.
  while (!path.empty() && !std::filesystem::exists(path, ec)) {
    const std::filesystem::path parent = path.parent_path();
    if (parent == path) break;
    path = parent;
  }
  if (path.empty()) path = std::filesystem::current_path(ec);
  const std::filesystem::space_info info = std::filesystem::space(path, ec);
  if (ec) return -1;
  return static_cast<int64>(info.available / 1024);
}

}  // namespace

namespace FileUtils {

int64 SpaceAvail(const IDFile& file) {
  std::function<int64(const IDFile&)> source;
  {
    std::lock_guard<std::mutex> lock(gSourceMutex);
    // Copied so that the source runs outside the lock.
    source = gSource;
  }
  return source ? source(file) : FileSystemSpaceAvail(file);
}

void SetSpaceAvailSource(std::function<int64(const IDFile&)> source) {
  std::lock_guard<std::mutex> lock(gSourceMutex);
  gSource = std::move(source);
}

}  // namespace FileUtils
