#include "FileUtils.h"
#include "FileStatInternal.h"

#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "AtomicWrite.h"
#include "LinkStateCheckRun.h"
#include "LinkStateWatchInternal.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64 kTicksPerSecond = 10000000ULL;
constexpr int64 kNanosPerTick = 100;

bool StatPath(const IDFile& file, struct stat* st) {
  return !file.IsEmpty() && ::stat(file.GetPath().c_str(), st) == 0;
}

// Host ticks of a POSIX time stamp; false when the stamp lies outside what
// the unsigned tick count can hold (before 1601 or tens of millennia ahead).
bool TimespecToTicks(const struct timespec& ts, uint64* ticks) {
  const int64 sec = static_cast<int64>(ts.tv_sec);
  const uint64 fraction = static_cast<uint64>(ts.tv_nsec) / kNanosPerTick;
  if (sec >= 0) {
    const uint64 maxSec =
        (std::numeric_limits<uint64>::max() - kTicksFrom1601To1970 - kTicksPerSecond) / kTicksPerSecond;
    if (static_cast<uint64>(sec) > maxSec) return false;
    *ticks = kTicksFrom1601To1970 + static_cast<uint64>(sec) * kTicksPerSecond + fraction;
    return true;
  }
  const uint64 back = static_cast<uint64>(-(sec + 1)) + 1;  // -sec without overflow at the minimum
  if (back > kTicksFrom1601To1970 / kTicksPerSecond) return false;
  const uint64 base = kTicksFrom1601To1970 + fraction;
  const uint64 backTicks = back * kTicksPerSecond;
  if (backTicks > base) return false;
  *ticks = base - backTicks;
  return true;
}

// The inverse: seconds are floored so that the nanoseconds stay in [0, 1e9)
// for times before 1970 as well.
struct timespec TicksToTimespec(uint64 ticks) {
  struct timespec ts {};
  if (ticks >= kTicksFrom1601To1970) {
    const uint64 since = ticks - kTicksFrom1601To1970;
    ts.tv_sec = static_cast<time_t>(since / kTicksPerSecond);
    ts.tv_nsec = static_cast<long>((since % kTicksPerSecond) * kNanosPerTick);
  } else {
    const uint64 before = kTicksFrom1601To1970 - ticks;
    const uint64 whole = before / kTicksPerSecond;
    const uint64 rest = before % kTicksPerSecond;
    if (rest == 0) {
      ts.tv_sec = -static_cast<time_t>(whole);
      ts.tv_nsec = 0;
    } else {
      ts.tv_sec = -static_cast<time_t>(whole) - 1;
      ts.tv_nsec = static_cast<long>((kTicksPerSecond - rest) * kNanosPerTick);
    }
  }
  return ts;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // Services started without a login environment still have a password entry.
  if (const struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return std::string();
}

}  // namespace

namespace FileUtils {

std::FILE* OpenFile(const IDFile& file, const char* mode) {
  if (file.IsEmpty() || !mode || !*mode) return nullptr;
  return std::fopen(file.GetPath().c_str(), mode);
}

bool16 DoesFileExist(const IDFile& file) {
  struct stat st {};
  return StatPath(file, &st) ? kTrue : kFalse;
}

bool16 IsDirectory(const IDFile& file) {
  struct stat st {};
  return StatPath(file, &st) && S_ISDIR(st.st_mode) ? kTrue : kFalse;
}

uint64 GetFileSize(const IDFile& file) {
  struct stat st {};
  if (!StatPath(file, &st) || S_ISDIR(st.st_mode)) return 0;
  return static_cast<uint64>(st.st_size);
}

bool16 DeleteFile(const IDFile& file) {
  if (file.IsEmpty()) return kFalse;
  return ::unlink(file.GetPath().c_str()) == 0 ? kTrue : kFalse;
}

bool16 RenameFile(const IDFile& from, const IDFile& to) {
  if (from.IsEmpty() || to.IsEmpty()) return kFalse;
  if (::rename(from.GetPath().c_str(), to.GetPath().c_str()) == 0) return kTrue;
  if (errno != EXDEV) return kFalse;
  // Across file systems rename cannot work: copy, then drop the source. The
  // copy goes to a temporary beside the target so a failed copy never leaves
  // a half-written target in place of the old one.
  std::error_code ec;
  if (!fs::is_regular_file(from.GetPath(), ec)) return kFalse;
  const std::string temp = HostRuntime::TemporaryBeside(to.GetPath(), ".qzmove");
  if (!fs::copy_file(from.GetPath(), temp, fs::copy_options::overwrite_existing, ec)) {
    fs::remove(temp, ec);
    return kFalse;
  }
  if (::rename(temp.c_str(), to.GetPath().c_str()) != 0) {
    fs::remove(temp, ec);
    return kFalse;
  }
  ::unlink(from.GetPath().c_str());
  return kTrue;
}

ErrorCode CreateFolderIfNeeded(const IDFile& folder) {
  if (folder.IsEmpty()) return kFailure;
  std::error_code ec;
  // Callers ask before every log line: one look when the folder is there.
  if (fs::is_directory(folder.GetPath(), ec)) return kSuccess;
  fs::create_directories(folder.GetPath(), ec);
  // Someone else may have made it in the meantime; what counts is that it is there now.
  return fs::is_directory(folder.GetPath(), ec) ? kSuccess : kFailure;
}

IDFile PosixPathToSysFile(const PMString& posixPath) { return IDFile(posixPath); }

PMString URLToPMString(const PMString& url) {
  const std::string in = url.GetUTF8String();
  std::string bytes;
  bytes.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 2 < in.size()) {
      const int hi = HexValue(in[i + 1]);
      const int lo = HexValue(in[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    bytes.push_back(in[i]);
  }
  // Decoded bytes that are no UTF-8 become replacement characters here.
  return PMString(std::string_view(bytes));
}

void AppendURLEncoded(std::string& out, const PMString& text) {
  static const char kHex[] = "0123456789ABCDEF";
  // A piece at a time: a text of megabytes (a note) is never held whole as
  // UTF-8 beside its encoding.
  constexpr size_t kPiece = 1 << 16;
  const std::u16string& units = text.GetUTF16();
  for (size_t at = 0; at < units.size();) {
    size_t count = std::min(kPiece, units.size() - at);
    // Never between the two halves of a character beyond the first plane.
    const char16_t last = units[at + count - 1];
    if (at + count < units.size() && last >= 0xD800 && last <= 0xDBFF) --count;
    const std::string piece =
        count == units.size() ? text.GetUTF8String() : PMString(units.substr(at, count)).GetUTF8String();
    for (const char ch : piece) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (IsUnreserved(c)) {
        out.push_back(ch);
      } else {
        out.push_back('%');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0F]);
      }
    }
    at += count;
  }
}

size_t URLEncodedSizeBound(const PMString& text) {
  size_t size = 0;
  for (const char16_t unit : text.GetUTF16())
    size += unit < 0x80 && IsUnreserved(static_cast<unsigned char>(unit)) ? 1 : unit < 0x80 ? 3 : unit < 0x800 ? 6 : 9;
  return size;
}

PMString PMStringToURL(const PMString& text) {
  std::string out;
  out.reserve(URLEncodedSizeBound(text));
  AppendURLEncoded(out, text);
  // Encoded text is an address part, never a text to translate.
  PMString encoded{std::string_view(out)};
  encoded.SetTranslatable(kFalse);
  return encoded;
}

IDFile GetAppRoamingDataFolder(const PMString& appName) {
  IDFile base;
  if (const char* dir = std::getenv("XDG_DATA_HOME"); dir && *dir) {
    base = IDFile(std::string(dir));
  } else {
    const std::string home = HomeFolder();
    base = home.empty() ? IDFile(std::string(".local/share")) : AppendPath(IDFile(home), PMString(".local/share"));
  }
  return AppendPath(base, appName);
}

IDFile GetDocumentsFolder() {
  if (const char* dir = std::getenv("QZ_DOCUMENTS_DIR"); dir && *dir) return IDFile(std::string(dir));
  const std::string home = HomeFolder();
  if (home.empty()) return IDFile(std::string("Documents"));
  return AppendPath(IDFile(home), PMString("Documents"));
}

PMString GetDirectorySeparator() { return PMString("/"); }

IDFile AppendPath(const IDFile& folder, const PMString& name) {
  std::string base = folder.GetPath();
  std::string leaf = name.GetUTF8String();
  size_t skip = 0;
  while (skip < leaf.size() && leaf[skip] == kDirSeparator) ++skip;
  leaf.erase(0, skip);
  if (base.empty()) return IDFile(leaf);
  if (leaf.empty()) return folder;
  if (base.back() != kDirSeparator) base.push_back(kDirSeparator);
  return IDFile(base + leaf);
}

}  // namespace FileUtils

namespace HostFiles {
namespace {
// The real user, asked of the system once: a link check runs per link of a
// document, and asking per check cost a third of the check's stat. The
// process never changes its real user, but a child it forks may become
// another one before it checks a file, so the child asks again.
std::atomic<int64_t> gRealUser{-1};

uid_t RealUser() {
  static const bool registered = [] {
    ::pthread_atfork(nullptr, nullptr, [] { gRealUser.store(-1, std::memory_order_relaxed); });
    return true;
  }();
  (void)registered;
  int64_t user = gRealUser.load(std::memory_order_relaxed);
  if (user < 0) {
    user = static_cast<int64_t>(::getuid());
    gRealUser.store(user, std::memory_order_relaxed);
  }
  return static_cast<uid_t>(user);
}

// The folders a run of link state checks on this thread has opened (see
// LinkStateCheckRun.h). A folder that could not be opened keeps no handle: its
// files are looked up by their whole path, as outside a run.
struct FolderHandle {
  std::string folder;
  int fd;
};
struct CheckRun {
  int depth = 0;
  std::vector<FolderHandle> folders;
};
thread_local CheckRun tCheckRun;
// Enough for the folders of one layout's links; past it, whole paths.
constexpr size_t kMaxRunFolders = 16;

// The handle of the folder of `path` (up to `slash`) in this thread's run;
// -1 outside a run or when the folder has none.
int RunFolder(const std::string& path, size_t slash) {
  if (tCheckRun.depth == 0) return -1;
  const std::string_view folder = slash == 0 ? std::string_view("/") : std::string_view(path).substr(0, slash);
  for (const FolderHandle& held : tCheckRun.folders)
    if (held.folder == folder) return held.fd;
  if (tCheckRun.folders.size() >= kMaxRunFolders) return -1;
  FolderHandle made{std::string(folder), -1};
  made.fd = ::open(made.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  tCheckRun.folders.push_back(std::move(made));
  return tCheckRun.folders.back().fd;
}

// Where a check looks its file up: the run's folder handle and the file's
// name in it, or the whole path.
struct Lookup {
  int folder = AT_FDCWD;
  const char* name = nullptr;
};
Lookup LookupOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash + 1 < path.size()) {
    const int folder = RunFolder(path, slash);
    if (folder >= 0) return {folder, path.c_str() + slash + 1};
  }
  return {AT_FDCWD, path.c_str()};
}

bool StatInto(const Lookup& where, struct stat* st, bool* directory, IDTime* modified, bool* timeKnown,
              int flags = 0) {
  if (::fstatat(where.folder, where.name, st, flags) != 0) return false;
  *directory = S_ISDIR(st->st_mode);
  uint64 ticks = 0;
  *timeKnown = TimespecToTicks(st->st_mtim, &ticks);
  if (*timeKnown) modified->SetRawTime(ticks);
  return true;
}

// access() judges by the real user; the superuser reads every file.
bool MayRead(const Lookup& where, const struct stat& st) {
  const uid_t user = RealUser();
  if (user == 0) return true;
  if (st.st_uid == user) return (st.st_mode & S_IRUSR) != 0;
  return ::faccessat(where.folder, where.name, R_OK, 0) == 0;
}
}  // namespace

bool StatFile(const IDFile& file, bool* directory, IDTime* modified, bool* timeKnown) {
  struct stat st {};
  return !file.IsEmpty() && StatInto(Lookup{AT_FDCWD, file.GetPath().c_str()}, &st, directory, modified, timeKnown);
}

bool StatFile(const IDFile& file, bool* directory, IDTime* modified, bool* timeKnown, bool* readable) {
  return StatFile(file.GetPath(), directory, modified, timeKnown, readable);
}

bool StatFile(const std::string& path, bool* directory, IDTime* modified, bool* timeKnown, bool* readable) {
  if (path.empty()) return false;
  struct stat st {};
  // Within a run, a file looked at before and unchanged since, as the
  // system's file events tell, is answered from that look.
  if (tCheckRun.depth > 0) {
    HostLinks::WatchedState state;
    const HostLinks::Watched watched = HostLinks::FindWatched(path, &state);
    if (watched == HostLinks::Watched::kWatched) {
      // By the whole path, as the watches follow it (a run's folder handle
      // may hold a folder since replaced), and the link itself, not what it
      // points to: only the link is watched.
      const Lookup whole{AT_FDCWD, path.c_str()};
      state.exists = StatInto(whole, &st, &state.directory, &state.modified, &state.timeKnown, AT_SYMLINK_NOFOLLOW);
      if (state.exists && S_ISLNK(st.st_mode)) {
        HostLinks::KeepWatched(path, nullptr, 0);
      } else {
        if (state.exists) state.readable = MayRead(whole, st);
        HostLinks::KeepWatched(path, &state, st.st_dev);
      }
    }
    if (watched == HostLinks::Watched::kKept || (watched == HostLinks::Watched::kWatched && !S_ISLNK(st.st_mode))) {
      *directory = state.directory;
      *timeKnown = state.timeKnown;
      if (state.timeKnown) *modified = state.modified;
      *readable = state.readable;
      return state.exists;
    }
  }
  const Lookup where = LookupOf(path);
  if (!StatInto(where, &st, directory, modified, timeKnown)) return false;
  *readable = MayRead(where, st);
  return true;
}
}  // namespace HostFiles

namespace HostLinks {
StateCheckRun::StateCheckRun() { ++HostFiles::tCheckRun.depth; }

StateCheckRun::~StateCheckRun() {
  if (--HostFiles::tCheckRun.depth > 0) return;
  for (const HostFiles::FolderHandle& held : HostFiles::tCheckRun.folders)
    if (held.fd >= 0) ::close(held.fd);
  HostFiles::tCheckRun.folders.clear();
  EndWatchedRun();
}
}  // namespace HostLinks

bool16 AFile::GetAttribute(const IDFile& file, int32 attribute, IDTime* time) {
  if ((attribute != kModificationTime && attribute != kAccessTime) || !time) return kFalse;
  struct stat st {};
  if (!StatPath(file, &st)) return kFalse;
  uint64 ticks = 0;
  if (!TimespecToTicks(attribute == kAccessTime ? st.st_atim : st.st_mtim, &ticks)) return kFalse;
  time->SetRawTime(ticks);
  return kTrue;
}

bool16 AFile::SetAttribute(const IDFile& file, int32 attribute, const IDTime& time) {
  if ((attribute != kModificationTime && attribute != kAccessTime) || file.IsEmpty()) return kFalse;
  // The other time stays as it is.
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = times[0];
  times[attribute == kAccessTime ? 0 : 1] = TicksToTimespec(time.GetRawTime());
  return ::utimensat(AT_FDCWD, file.GetPath().c_str(), times, 0) == 0 ? kTrue : kFalse;
}
