// Names and copies of files, as the file utilities give them.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "AtomicWrite.h"
#include "FileUtils.h"
#include "HostFileLinks.h"

namespace {

// The last component of the path (trailing separators ignored).
std::u16string LastComponent(const PMString& path) {
  std::u16string units = path.GetUTF16();
  while (units.size() > 1 && units.back() == u'/') units.pop_back();
  const size_t slash = units.rfind(u'/');
  return slash == std::u16string::npos ? units : units.substr(slash + 1);
}

// A clone of `from` made at `temp`: a file of its own whose blocks the file
// system shares with `from` until either is written. False, and nothing at
// `temp`, where the file system cannot clone.
bool CloneInto(const std::string& from, const std::string& temp) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  bool cloned = false;
  struct stat st {};
  if (::fstat(in, &st) == 0) {
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out >= 0) {
      cloned = ::ioctl(out, FICLONE, in) == 0;
      if (::close(out) != 0) cloned = false;
      if (!cloned) ::unlink(temp.c_str());
    }
  }
  ::close(in);
  return cloned;
}

}  // namespace

namespace FileUtils {

PMString GetBaseFileName(const PMString& path) {
  const std::u16string name = LastComponent(path);
  const size_t dot = name.rfind(u'.');
  return PMString(dot == std::u16string::npos ? name : name.substr(0, dot));
}

PMString GetExtension(const PMString& path) {
  const std::u16string name = LastComponent(path);
  const size_t dot = name.rfind(u'.');
  return PMString(dot == std::u16string::npos ? std::u16string() : name.substr(dot + 1));
}

bool16 CopyFile(const IDFile& from, const IDFile& to) {
  namespace fs = std::filesystem;
  if (from.IsEmpty() || to.IsEmpty()) return kFalse;
  std::error_code ec;
  if (!fs::is_regular_file(from.GetPath(), ec)) return kFalse;
  const std::string temp = HostRuntime::TemporaryBeside(to.GetPath(), ".qzcopy");
  if (!fs::copy_file(from.GetPath(), temp, fs::copy_options::overwrite_existing, ec) ||
      !HostRuntime::ReplaceByRename(temp, to.GetPath())) {
    fs::remove(temp, ec);
    return kFalse;
  }
  return kTrue;
}

bool16 LinkOrCopyFile(const IDFile& from, const IDFile& to) {
  namespace fs = std::filesystem;
  if (from.IsEmpty() || to.IsEmpty()) return kFalse;
  std::error_code ec;
  if (!fs::is_regular_file(from.GetPath(), ec)) return kFalse;
  const std::string temp = HostRuntime::TemporaryBeside(to.GetPath(), ".qzlink");
  // A link to a symbolic link's target: the file whose bytes are asked for.
  if (!CloneInto(from.GetPath(), temp) &&
      ::linkat(AT_FDCWD, from.GetPath().c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0)
    return CopyFile(from, to);  // another file system, or one without links
  const bool placed = HostRuntime::ReplaceByRename(temp, to.GetPath());
  // A rename between two names of one file changes nothing and leaves both.
  ::unlink(temp.c_str());
  return placed ? kTrue : kFalse;
}

}  // namespace FileUtils
