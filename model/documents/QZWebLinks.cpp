#include "QZWebLinks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/openat2.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "CJobFileManager.h"
#include "FileUtils.h"
#include "IDFile.h"
#include "IPMStream.h"

namespace QZWebLinks {

namespace {

// A decoded name that is exactly one plain folder or file name.
bool IsPlainName(const PMString& name) {
  return !name.IsEmpty() && CJobFileManager::GetSafePathSegment(name) == name;
}

std::string Decoded(const std::string& raw) { return FileUtils::URLToPMString(PMString(raw)).GetUTF8String(); }

// The raw names of the URI's path: the text after the authority, split at
// "/" and "\". Empty when there is no path or a name is empty.
std::vector<std::string> RawNames(const URI& uri) {
  const std::string& text = uri.GetURI();
  const size_t scheme = text.find("://");
  if (scheme == std::string::npos) return {};
  const size_t slash = text.find('/', scheme + 3);
  if (slash == std::string::npos) return {};
  std::vector<std::string> names;
  size_t begin = slash + 1;
  while (true) {
    const size_t end = text.find_first_of("/\\", begin);
    names.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (names.back().empty()) return {};
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return names;
}

// The names decoded; false when one is no plain name.
bool Names(const std::vector<std::string>& raw, std::vector<std::string>* names) {
  names->clear();
  for (const std::string& name : raw) {
    names->push_back(Decoded(name));
    if (!IsPlainName(PMString(names->back()))) return false;
  }
  return true;
}

// The path with every symbolic link on it followed, also one whose target
// does not exist (which the standard's weak form leaves as it is); empty
// when it cannot be resolved.
std::filesystem::path Resolved(std::filesystem::path path) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (int hops = 0; hops < 40; ++hops) {
    path = fs::weakly_canonical(path, error);
    if (error) return fs::path();
    // Only a name past the part that exists can still be a link: a dangling
    // one.
    fs::path prefix;
    fs::path dangling;
    for (const fs::path& part : path) {
      prefix /= part;
      if (fs::is_symlink(fs::symlink_status(prefix, error))) {
        dangling = prefix;
        break;
      }
    }
    if (dangling.empty()) return path;
    const fs::path target = fs::read_symlink(dangling, error);
    if (error) return fs::path();
    path = (target.is_absolute() ? target : dangling.parent_path() / target) / path.lexically_relative(dangling);
  }
  return fs::path();
}

// A kernel (or a sandbox) without the walk that refuses links says so
// once.
std::atomic<bool> gNoPlainWalk{false};

// Opens `path` with `flags`, failing (-1) when any name on the whole of it is
// a symbolic link: then it leads where it is written. Also -1 when that is
// not known: a name that does not exist, or a system without the walk.
int OpenPlain(const std::string& path, uint64_t flags) {
#if defined(__linux__) && defined(SYS_openat2)
  if (gNoPlainWalk.load(std::memory_order_relaxed)) return -1;
  // Without O_NOFOLLOW a link as the last name fails the walk too.
  open_how how{};
  how.flags = flags | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS;
  const long fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
  if (fd < 0 && errno == ENOSYS) gNoPlainWalk.store(true, std::memory_order_relaxed);
  return fd < 0 ? -1 : static_cast<int>(fd);
#else
  (void)path;
  (void)flags;
  return -1;
#endif
}

// Whether no name on the whole of `path` is a symbolic link, known from one
// walk of the path. False when that is not known: a link anywhere on it (the
// work folder's own path may pass one), a name that does not exist, or a
// system without the walk.
bool PlainAllTheWay(const std::string& path) {
  const int fd = OpenPlain(path, O_PATH);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Whether `path`, made of `folder` and plain names below it, still lies
// below `folder` once symbolic links are followed: a job folder, or a file
// in it, may be a link to anywhere. Without a link below the folder the path
// resolves to the folder's own resolution followed by the same names, so
// only a path that passes a link is resolved on both sides. A name that does
// not exist ends the walk: nothing below it can be a link.
bool StaysInside(const std::string& folder, const std::string& path) {
  // Most paths pass no link at all: one walk of the path says so, where the
  // walk below would look each name of it up from the root again.
  if (PlainAllTheWay(path)) return true;
  bool linked = false;
  for (size_t end = path.find('/', folder.size() + 1);; end = path.find('/', end + 1)) {
    struct stat info;
    if (::lstat(path.substr(0, end).c_str(), &info) != 0) break;
    if (S_ISLNK(info.st_mode)) {
      linked = true;
      break;
    }
    if (end == std::string::npos) break;
  }
  if (!linked) return true;
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path root = fs::weakly_canonical(fs::path(folder), error);
  if (error) return false;
  const fs::path resolved = Resolved(fs::path(path));
  if (resolved.empty()) return false;
  auto at = resolved.begin();
  for (const fs::path& part : root) {
    if (part.empty()) continue;  // a trailing separator
    if (at == resolved.end() || *at != part) return false;
    ++at;
  }
  return at != resolved.end();
}

std::string Joined(const std::string& folder, const std::vector<std::string>& names) {
  std::string path = folder;
  for (const std::string& name : names) path += "/" + name;
  return path;
}

}  // namespace

bool16 IsWebLink(const PMString& text) {
  return text.IndexOfString("weblink") == 0 || text.BeginsWith("/weblink") ? kTrue : kFalse;
}

URI GetFileURI(const PMString& path) {
  if (path.BeginsWith("weblink")) return URI(path.GetUTF8String());
  return URI::FromFile(IDFile(path));
}

PMString GetJobID(const URI& uri) {
  const PMString jobID(Decoded(uri.GetAuthority()));
  return IsPlainName(jobID) ? jobID : PMString();
}

namespace {

// The path a weblink names below the work folder, as written: the job's
// folder and the path's plain names; "" when it names none. `folder` gets
// the work folder without its trailing separators.
std::string WrittenPath(const PMString& workFolder, const URI& uri, std::string* folder) {
  if (workFolder.IsEmpty()) return std::string();
  const PMString jobID = GetJobID(uri);
  if (jobID.IsEmpty()) return std::string();
  *folder = workFolder.GetUTF8String();
  while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
  const std::string jobFolder = *folder + "/" + jobID.GetUTF8String();
  // The job's own weblink folder, "weblink://J/", stands for its folder.
  if (uri.GetPath() == "/") return jobFolder;
  const std::vector<std::string> raw = RawNames(uri);
  if (raw.empty()) return std::string();
  std::vector<std::string> names;
  if (!Names(raw, &names)) return std::string();
  // Links written before names were encoded hold their names as they are,
  // which decode to themselves (addresses were always read decoded).
  return Joined(jobFolder, names);
}

}  // namespace

PMString GetLocalPath(const PMString& workFolder, const URI& uri) {
  std::string folder;
  const std::string path = WrittenPath(workFolder, uri, &folder);
  // Plain names below the job folder keep the path inside the work folder
  // as written; links on the way may still lead out of it.
  return !path.empty() && StaysInside(folder, path) ? PMString(path) : PMString();
}

IPMStream* CreateReadStream(const PMString& workFolder, const URI& uri, PMString* localPath) {
  if (localPath) *localPath = PMString();
  std::string folder;
  const std::string path = WrittenPath(workFolder, uri, &folder);
  if (path.empty()) return nullptr;
  // The common case in one call: a path without a link on it is inside and
  // is opened as it is checked.
  // Not blocking: a pipe placed in the work folder must not hang the reader
  // until someone writes to it; it is refused as no regular file.
  const int fd = OpenPlain(path, O_RDONLY | O_NONBLOCK);
  if (fd >= 0) {
    if (localPath) *localPath = PMString(path);
    return StreamUtil::AdoptFileStreamRead(fd);
  }
  // A link on the way, a missing name or no such walk: the full check, then
  // the file by its name.
  if (!StaysInside(folder, path)) return nullptr;
  if (localPath) *localPath = PMString(path);
  return StreamUtil::AdoptFileStreamRead(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

PMString GetDocxFileName(const PMString& name) {
  const int32 dot = name.LastIndexOfString(".");
  PMString docx = dot < 0 ? name : name.Substring(0, dot);
  docx.Append(".docx");
  return docx;
}

}  // namespace QZWebLinks
