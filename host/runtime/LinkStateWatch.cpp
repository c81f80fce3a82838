// Link states kept between runs of checks while the system's file events say
// nothing changed (see LinkStateWatch.h).
//
// A listing of a layout's links looks at every linked file, and each look is
// a system call that costs more than the rest of the listing's work for the
// link. The files are watched instead: each folder from the root down to the
// file's own (for names made, removed or moved, and for their modes), and
// each file itself (for its content, times, modes, owner and access lists,
// whichever of its names it is changed through). Local file systems queue an
// event before the call that made the change returns.
//
// Whether events have come is told through a completion ring the system
// shares with the process: a wait for the event queue stands there, and the
// system completes it from within the call that queued the first event:
// before that call returns when this thread made it, and for a change by
// another thread or process by interrupting this thread at once. So each check sees whether events have come by two loads from
// memory, and only when some have does it read them. (A read placed in the
// ring would be handed to a worker of the system's and completed later.)
// The same ring waits on the mount table: a file system mounted or unmounted
// anywhere drops everything kept.
//
// What no run used for a while is given back, so the watches follow what is
// listed now, and they all go with the thread.
//
// Whatever cannot be watched is looked at afresh by every check: a file
// system that is not local (network, FUSE, layered), a symbolic link, a
// folder past the watch limit, a watch the system refuses. An overflowing
// event queue, a failed read or a changed mount table drops everything kept.
// The system tells no event of a write through a shared memory mapping: such
// a write goes unseen until the file's closing by its writer, or another
// change, is told.
#include "LinkStateWatch.h"
#include "LinkStateWatchInternal.h"

#include <fcntl.h>
#include <linux/io_uring.h>
#include <linux/magic.h>
#include <poll.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace HostLinks {
namespace {

// Folders: names made, removed or moved in them, their own mode, and their
// going. Files: what changes their content, times, mode, owner or access
// list, and their going.
constexpr uint32_t kFolderEvents =
    IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

// Enough for the links of a few large layouts; past them, fresh looks.
constexpr size_t kMaxWatches = 4096;
constexpr size_t kMaxKept = 8192;
// What no run of a period used is given back at the period's end, with the
// folders no longer needed: the watches follow what is listed now.
constexpr uint64_t kRunsPerPeriod = 8;

constexpr uint64_t kEventsQueued = 1;
constexpr uint64_t kMountsChanged = 2;

constexpr size_t kEventBufferSize = 16 * 1024;

bool IsLocalFileSystem(const struct statfs& info) {
  switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case NILFS_SUPER_MAGIC:
    case REISERFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// A path the watches can follow: whole, without "." or ".." or empty names
// (the folders watched are the ones its text names).
bool IsPlainPath(const std::string& path) {
  if (path.size() < 2 || path[0] != '/' || path.back() == '/') return false;
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const size_t length = end - start;
    if (length == 0) return false;
    if (path[start] == '.' && (length == 1 || (length == 2 && path[start + 1] == '.'))) return false;
    start = end + 1;
  }
  return true;
}

std::string Join(const std::string& folder, const char* name) {
  return folder == "/" ? "/" + std::string(name) : folder + "/" + name;
}

bool IsUnder(const std::string& path, const std::string& folder) {
  if (folder == "/") return true;
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The ring the system completes the event queue's reads in, set up with bare
// system calls.
class CompletionRing {
 public:
  bool Open() {
    struct io_uring_params params;
    std::memset(&params, 0, sizeof params);
    fd_ = static_cast<int>(::syscall(__NR_io_uring_setup, 4, &params));
    if (fd_ < 0) return false;
    sqSize_ = params.sq_off.array + params.sq_entries * sizeof(unsigned);
    cqSize_ = params.cq_off.cqes + params.cq_entries * sizeof(struct io_uring_cqe);
    const bool single = (params.features & IORING_FEAT_SINGLE_MMAP) != 0;
    if (single) sqSize_ = cqSize_ = std::max(sqSize_, cqSize_);
    sq_ = ::mmap(nullptr, sqSize_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd_, IORING_OFF_SQ_RING);
    if (sq_ == MAP_FAILED) return Fail();
    if (single) {
      cq_ = sq_;
    } else {
      cq_ = ::mmap(nullptr, cqSize_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd_, IORING_OFF_CQ_RING);
      if (cq_ == MAP_FAILED) return Fail();
    }
    sqesSize_ = params.sq_entries * sizeof(struct io_uring_sqe);
    void* sqes = ::mmap(nullptr, sqesSize_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd_, IORING_OFF_SQES);
    if (sqes == MAP_FAILED) return Fail();
    sqes_ = static_cast<struct io_uring_sqe*>(sqes);
    char* sq = static_cast<char*>(sq_);
    char* cq = static_cast<char*>(cq_);
    sqTail_ = reinterpret_cast<unsigned*>(sq + params.sq_off.tail);
    sqMask_ = *reinterpret_cast<unsigned*>(sq + params.sq_off.ring_mask);
    sqArray_ = reinterpret_cast<unsigned*>(sq + params.sq_off.array);
    cqHead_ = reinterpret_cast<unsigned*>(cq + params.cq_off.head);
    cqTail_ = reinterpret_cast<unsigned*>(cq + params.cq_off.tail);
    cqMask_ = *reinterpret_cast<unsigned*>(cq + params.cq_off.ring_mask);
    cqes_ = reinterpret_cast<struct io_uring_cqe*>(cq + params.cq_off.cqes);
    return true;
  }

  // Whether a completion waits: two loads, no system call.
  bool HasCompletion() const {
    return fd_ >= 0 && __atomic_load_n(cqTail_, __ATOMIC_ACQUIRE) != *cqHead_;
  }

  // The next completion, if any; false when none waits.
  bool Next(uint64_t* what, int32_t* result) {
    if (!HasCompletion()) return false;
    const unsigned head = *cqHead_;
    const struct io_uring_cqe& cqe = cqes_[head & cqMask_];
    *what = cqe.user_data;
    *result = cqe.res;
    __atomic_store_n(cqHead_, head + 1, __ATOMIC_RELEASE);
    return true;
  }

  // One wait for `events` on `fd`, completed as `what`. The system
  // completes a wait from within the call that woke it, so it is in the
  // ring before that call returns to its caller on this thread.
  bool Poll(int fd, uint32_t events, uint64_t what) {
    struct io_uring_sqe* sqe = NextEntry();
    sqe->opcode = IORING_OP_POLL_ADD;
    sqe->fd = fd;
    sqe->poll32_events = events;
    sqe->user_data = what;
    return Submit();
  }

  // The waits write nothing to this process's memory: closing the ring
  // ends them. In a child process the descriptor is a copy: the parent's
  // waits go on.
  void Close() {
    if (sqes_) ::munmap(sqes_, sqesSize_);
    if (cq_ != MAP_FAILED && cq_ != sq_) ::munmap(cq_, cqSize_);
    if (sq_ != MAP_FAILED) ::munmap(sq_, sqSize_);
    if (fd_ >= 0) ::close(fd_);
    *this = CompletionRing();
  }

 private:
  bool Fail() {
    Close();
    return false;
  }
  struct io_uring_sqe* NextEntry() {
    const unsigned tail = *sqTail_;
    const unsigned index = tail & sqMask_;
    struct io_uring_sqe* sqe = &sqes_[index];
    std::memset(sqe, 0, sizeof *sqe);
    sqArray_[index] = index;
    return sqe;
  }
  bool Submit() {
    __atomic_store_n(sqTail_, *sqTail_ + 1, __ATOMIC_RELEASE);
    for (;;) {
      const long submitted = ::syscall(__NR_io_uring_enter, fd_, 1, 0, 0, nullptr, 0);
      if (submitted == 1) return true;
      if (submitted < 0 && errno == EINTR) continue;
      return false;
    }
  }

  int fd_ = -1;
  void* sq_ = MAP_FAILED;
  void* cq_ = MAP_FAILED;
  size_t sqSize_ = 0, cqSize_ = 0, sqesSize_ = 0;
  struct io_uring_sqe* sqes_ = nullptr;
  unsigned* sqTail_ = nullptr;
  unsigned sqMask_ = 0;
  unsigned* sqArray_ = nullptr;
  unsigned* cqHead_ = nullptr;
  unsigned* cqTail_ = nullptr;
  unsigned cqMask_ = 0;
  struct io_uring_cqe* cqes_ = nullptr;
};

struct Kept {
  WatchedState state;
  int watch;  // the file's own watch; -1 for a file that was not there
  dev_t device;
  uint64_t period;  // the last period of runs that used it
};

struct Watch {
  std::string path;
  bool folder;
};

struct Folder {
  int watch;
  dev_t device;
};

class StateWatch {
 public:
  ~StateWatch() { Close(); }

  Watched Find(const std::string& path, WatchedState* state) {
    if (!Ready()) return Watched::kUnwatched;
    if (ring_.HasCompletion()) TakeCompletions();
    if (!open_) return Watched::kUnwatched;
    const auto kept = kept_.find(path);
    if (kept != kept_.end()) {
      *state = kept->second.state;
      kept->second.period = period_;
      ++answered_;
      return Watched::kKept;
    }
    if (kept_.size() >= kMaxKept || !IsPlainPath(path)) return Watched::kUnwatched;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    const Folder* held = WatchFolders(folder);
    if (!held || watches_.size() >= kMaxWatches) return Watched::kUnwatched;
    // The file's own watch comes before the look, so that any change after
    // the look is told. A file that is not there has none: its folder tells
    // of its making.
    int watch = AddWatch(path.c_str(), kFileEvents | IN_DONT_FOLLOW | IN_MASK_ADD);
    if (watch < 0) {
      if (errno != ENOENT) return Watched::kUnwatched;
    } else if (!Claim(watch, path, false)) {
      return Watched::kUnwatched;
    }
    pendingPath_ = path;
    pendingWatch_ = watch;
    pendingDevice_ = held->device;
    return Watched::kWatched;
  }

  void Keep(const std::string& path, const WatchedState* state, dev_t device) {
    if (!open_ || path != pendingPath_) return;
    const int watch = pendingWatch_;
    pendingPath_.clear();
    // A file there needs its own watch, and its folder's file system (a file
    // mounted on its own lies on one whose kind was not asked). One not
    // there has no watch to keep: what was there when the watch was added
    // has gone since, and its folder tells of that.
    const bool keep = state && (state->exists ? watch >= 0 && device == pendingDevice_ : watch < 0);
    if (!keep) {
      const auto held = watch >= 0 ? watches_.find(watch) : watches_.end();
      if (held != watches_.end() && !held->second.folder) Release(watch);
      return;
    }
    kept_[path] = Kept{*state, watch, device, period_};
  }

  // The end of a thread's outermost run; every few, what the last period
  // did not use is given back.
  void EndRun() {
    if (!open_ || ++runs_ % kRunsPerPeriod != 0) return;
    std::vector<int> unused;
    for (auto it = kept_.begin(); it != kept_.end();) {
      if (it->second.period != period_) {
        if (it->second.watch >= 0) unused.push_back(it->second.watch);
        it = kept_.erase(it);
      } else {
        ++it;
      }
    }
    for (int watch : unused) Release(watch);
    // The folders above what is still kept stay watched; the rest go.
    std::unordered_map<std::string, bool> needed;
    for (const auto& kept : kept_) {
      std::string folder = kept.first;
      do {
        const size_t slash = folder.rfind('/');
        folder.resize(slash == 0 ? 1 : slash);
      } while (needed.emplace(folder, true).second && folder != "/");
    }
    std::vector<int> gone;
    for (const auto& folder : folders_)
      if (needed.find(folder.first) == needed.end()) gone.push_back(folder.second.watch);
    for (int watch : gone) Release(watch);
    ++period_;
  }

  StateWatchFigures Figures() const { return StateWatchFigures{watches_.size(), kept_.size(), answered_}; }

  void SetFault(StateWatchFault fault) {
    Close();
    fault_ = fault;
    tried_ = false;
  }

  // In a child process: what was inherited belongs to the parent.
  void Forget() {
    Close();
    tried_ = false;
  }

 private:
  bool Ready() {
    if (open_) return true;
    if (tried_) return false;
    tried_ = true;
    if (fault_ == StateWatchFault::kNoEventQueue) return false;
    events_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (events_ < 0) return false;
    mounts_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    buffer_.resize(kEventBufferSize);
    if (mounts_ < 0 || fault_ == StateWatchFault::kNoCompletionRing || !ring_.Open() ||
        !ring_.Poll(events_, POLLIN, kEventsQueued) || !ring_.Poll(mounts_, POLLPRI | POLLERR, kMountsChanged)) {
      Close();
      return false;
    }
    open_ = true;
    return true;
  }

  void Close() {
    ring_.Close();
    if (events_ >= 0) ::close(events_);
    if (mounts_ >= 0) ::close(mounts_);
    events_ = mounts_ = -1;
    open_ = false;
    kept_.clear();
    folders_.clear();
    watches_.clear();
    pendingPath_.clear();
  }

  // Takes in what the ring completed: queued events, a changed mount table.
  void TakeCompletions() {
    uint64_t what = 0;
    int32_t result = 0;
    while (open_ && ring_.Next(&what, &result)) {
      if (result < 0) {
        Close();  // the waits can no longer be had: every check looks
        return;
      }
      if (what == kEventsQueued) {
        // Read to the end before waiting again: a wait set up while events
        // are queued completes at once.
        for (;;) {
          const ssize_t got = ::read(events_, buffer_.data(), buffer_.size());
          if (got > 0) {
            TakeEvents(static_cast<size_t>(got));
            continue;
          }
          if (got < 0 && errno == EINTR) continue;
          if (got < 0 && errno == EAGAIN) break;
          Close();
          return;
        }
        if (!ring_.Poll(events_, POLLIN, kEventsQueued)) Close();
      } else if (what == kMountsChanged) {
        DropAll();
        if (!ring_.Poll(mounts_, POLLPRI | POLLERR, kMountsChanged)) Close();
      }
    }
  }

  void TakeEvents(size_t size) {
    size_t at = 0;
    while (at + sizeof(struct inotify_event) <= size) {
      struct inotify_event event;
      std::memcpy(&event, buffer_.data() + at, sizeof event);
      const char* name = buffer_.data() + at + sizeof event;
      at += sizeof event + event.len;
      if (event.mask & IN_Q_OVERFLOW) {
        DropAll();  // events were lost: nothing kept can be trusted
        continue;
      }
      const auto watch = watches_.find(event.wd);
      if (watch == watches_.end()) continue;  // released before
      if (event.len > 0 && name[0] != '\0')
        Drop(Join(watch->second.path, name));
      else
        Drop(std::string(watch->second.path));
    }
  }

  // Drops what is kept of `path` and, when it is a watched folder, of
  // everything below it, with their watches: a folder moved or replaced is
  // another folder, watched anew at the next check.
  void Drop(const std::string& path) {
    const auto kept = kept_.find(path);
    if (kept != kept_.end()) {
      const int watch = kept->second.watch;
      kept_.erase(kept);
      if (watch >= 0) Release(watch);
    }
    const auto folder = folders_.find(path);
    if (folder != folders_.end()) Release(folder->second.watch);
  }

  void DropAll() {
    for (const auto& watch : watches_) ::inotify_rm_watch(events_, watch.first);
    watches_.clear();
    folders_.clear();
    kept_.clear();
  }

  // Gives the watch back, and with a folder's watch everything kept below
  // the folder: nothing would tell of its changes any more.
  void Release(int watch) {
    const auto found = watches_.find(watch);
    if (found == watches_.end()) return;
    const std::string path = found->second.path;
    const bool folder = found->second.folder;
    ::inotify_rm_watch(events_, watch);
    watches_.erase(found);
    // One watch may serve a folder and a linked file at the same path.
    const auto kept = kept_.find(path);
    if (kept != kept_.end() && kept->second.watch == watch) kept_.erase(kept);
    if (!folder) return;
    folders_.erase(path);
    std::vector<int> below;
    for (auto it = kept_.begin(); it != kept_.end();) {
      if (IsUnder(it->first, path)) {
        if (it->second.watch >= 0) below.push_back(it->second.watch);
        it = kept_.erase(it);
      } else {
        ++it;
      }
    }
    for (const auto& held : folders_)
      if (IsUnder(held.first, path)) below.push_back(held.second.watch);
    for (int gone : below) Release(gone);
  }

  int AddWatch(const char* path, uint32_t mask) {
    if (fault_ == StateWatchFault::kWatchRefused) {
      errno = ENOSPC;
      return -1;
    }
    return ::inotify_add_watch(events_, path, mask);
  }

  // Records `watch` as serving `path`; false when it already serves another
  // path (one file under two names, one folder under two mounts): the events
  // it tells could not be put to both.
  bool Claim(int watch, const std::string& path, bool folder) {
    const auto found = watches_.find(watch);
    if (found == watches_.end()) {
      watches_.emplace(watch, Watch{path, folder});
      return true;
    }
    if (found->second.path != path) return false;
    found->second.folder = found->second.folder || folder;
    return true;
  }

  // Watches `folder` and every folder above it, from the root down, each
  // before the one below it is looked up; nullptr when one of them cannot be
  // watched (not there, a symbolic link, not local, past the limit).
  const Folder* WatchFolders(const std::string& folder) {
    const auto known = folders_.find(folder);
    if (known != folders_.end()) return &known->second;
    size_t end = 0;
    for (;;) {
      const std::string step = end == 0 ? std::string("/") : folder.substr(0, end);
      if (folders_.find(step) == folders_.end()) {
        if (watches_.size() >= kMaxWatches) return nullptr;
        struct statfs info;
        if (!IsWatchable(step.c_str(), &info)) return nullptr;
        const int watch = AddWatch(step.c_str(), kFolderEvents | IN_ONLYDIR | IN_DONT_FOLLOW | IN_MASK_ADD);
        if (watch < 0 || !Claim(watch, step, true)) return nullptr;
        struct stat st;
        if (::stat(step.c_str(), &st) != 0) return nullptr;
        folders_[step] = Folder{watch, st.st_dev};
      }
      if (step == folder) return &folders_[folder];
      end = folder.find('/', end + 1);
      if (end == std::string::npos) end = folder.size();
    }
  }

 public:
  bool IsWatchable(const char* folder, struct statfs* info) const {
    if (::statfs(folder, info) != 0) return false;
    return fault_ != StateWatchFault::kRemoteFileSystem && IsLocalFileSystem(*info);
  }

 private:
  bool tried_ = false;
  bool open_ = false;
  StateWatchFault fault_ = StateWatchFault::kNone;
  int events_ = -1;
  int mounts_ = -1;
  CompletionRing ring_;
  std::vector<char> buffer_;
  std::unordered_map<std::string, Kept> kept_;
  std::unordered_map<std::string, Folder> folders_;
  std::unordered_map<int, Watch> watches_;
  std::string pendingPath_;
  int pendingWatch_ = -1;
  dev_t pendingDevice_ = 0;
  uint64_t answered_ = 0;
  uint64_t runs_ = 0;
  uint64_t period_ = 0;
};

thread_local StateWatch tWatch;

// A child process shares the parent's event queue and ring: reading them
// would take the parent's events. The child starts its own when it checks.
const bool gForkHandled = [] {
  ::pthread_atfork(nullptr, nullptr, [] { tWatch.Forget(); });
  return true;
}();

}  // namespace

Watched FindWatched(const std::string& path, WatchedState* state) {
  (void)gForkHandled;
  return tWatch.Find(path, state);
}

void KeepWatched(const std::string& path, const WatchedState* state, dev_t device) {
  tWatch.Keep(path, state, device);
}

void EndWatchedRun() { tWatch.EndRun(); }

StateWatchFigures StateWatchFiguresOfThisThread() { return tWatch.Figures(); }

void SetStateWatchFaultOfThisThread(StateWatchFault fault) { tWatch.SetFault(fault); }

bool IsWatchableFolder(const char* folder) {
  struct statfs info;
  return ::statfs(folder, &info) == 0 && IsLocalFileSystem(info);
}

}  // namespace HostLinks
