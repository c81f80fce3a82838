/*
 * Names the hidden files downloads write to and clears out old ones. The naming and the sweep
 * share the prefix and digit count below, so a change to the pattern must reach both. The sweep
 * judges a file by name, then type, then age, and remembers in a locked set which folders it has
 * handled.
 */
#include "QZDownloadTemporaries.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>
#include <set>

namespace QZDownloadTemporaries {

namespace {

constexpr char kPrefix[] = ".qzdownload-";
// Without the terminating NUL that sizeof counts: 12 characters.
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr size_t kDigits = 16;

// Taken when the model's library is loaded, before any download of this
// process can have begun: no temporary older than it is this process's.
const std::time_t gProcessStart = std::time(nullptr);

std::mutex& SweepMutex() {
  // Never deleted, so it stays usable while other static objects are destroyed at exit.
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

std::set<std::string>& SweptFolders() {
  static std::set<std::string>* folders = new std::set<std::string>;
  return *folders;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string TemporaryPathBeside(const std::string& destination) {
  static std::mutex mutex;
  static std::mt19937_64 generator{std::random_device{}()};
  uint64_t value;
  {
    // The generator changes its state on each draw, so threads take turns.
    std::lock_guard<std::mutex> lock(mutex);
    value = generator();
  }
  char name[40];
  // 12 prefix characters, 16 digits and the NUL need 29 of the 40 bytes. The zero padding keeps
  // small values at the full length IsTemporaryName demands.
  std::snprintf(name, sizeof name, "%s%016llx", kPrefix, static_cast<unsigned long long>(value));
  const size_t slash = destination.rfind('/');
  // Keeps the slash: "/a/b.zip" gives "/a/", and a bare name gives an empty, relative folder.
  const std::string folder = slash == std::string::npos ? std::string() : destination.substr(0, slash + 1);
  return folder + name;
}

bool IsTemporaryName(const std::string& fileName) {
  if (fileName.size() != kPrefixLength + kDigits || fileName.compare(0, kPrefixLength, kPrefix) != 0) return false;
  for (size_t i = kPrefixLength; i < fileName.size(); ++i) {
    const char c = fileName[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

int SweepStaleTemporaries(const std::string& folder) {
  const std::string where = folder.empty() ? std::string(".") : folder;
  {
    std::lock_guard<std::mutex> lock(SweepMutex());
    // Marked before the folder is opened, so one that cannot be opened is not tried again.
    if (!SweptFolders().insert(where).second) return 0;
  }
  DIR* entries = ::opendir(where.c_str());
  if (!entries) return 0;
  const std::time_t now = std::time(nullptr);
  int removed = 0;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string name = entry->d_name;
    if (!IsTemporaryName(name)) continue;
    const std::string path = where + "/" + name;
    struct stat info {};
    // lstat: a link of that name is not ours to follow or remove.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    // Both tests must pass: a file written two hours ago stays if this process started three hours
    // ago, since it may be a running download's.
    if (info.st_mtime >= gProcessStart || now - info.st_mtime < kStaleSeconds) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(entries);
  return removed;
}

}  // namespace QZDownloadTemporaries
