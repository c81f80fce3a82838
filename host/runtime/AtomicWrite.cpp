#include "AtomicWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <mutex>

#include "FileUtils.h"
#include "HostFileLinks.h"

namespace {
std::atomic<unsigned> gTempCounter{0};

std::mutex gFaultMutex;
std::function<bool(const IDFile&)> gReplaceFault;

// What a copy moves at a time, and the size of its pipe.
constexpr size_t kCopyChunk = 1u << 20;

// Writes all `size` bytes, going on after a short write.
bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

namespace FileUtils {
void SetReplaceFault(std::function<bool(const IDFile& target)> fault) {
  std::lock_guard<std::mutex> lock(gFaultMutex);
  gReplaceFault = std::move(fault);
}
}  // namespace FileUtils

namespace HostRuntime {

std::string TemporaryBeside(const std::string& target, const char* tag) {
  return target + tag + std::to_string(::getpid()) + "-" + std::to_string(++gTempCounter);
}

bool ReplaceByRename(const std::string& temp, const std::string& target) {
  {
    std::lock_guard<std::mutex> lock(gFaultMutex);
    if (gReplaceFault && gReplaceFault(IDFile(target))) {
      errno = EIO;
      return false;
    }
  }
  // A plain rename over the old file, not an exchange with it nor a rename
  // after unlinking it: at such a rename ext4 starts writing the new file
  // out, so a crash soon after leaves the old file or the whole new one,
  // never an empty one. For a large save that write-out is most of what
  // follows the copy, and it is worth it: a user's work is never lost.
  return std::rename(temp.c_str(), target.c_str()) == 0;
}

AtomicFileWriter::AtomicFileWriter(std::string target) : target_(std::move(target)) {
  temp_ = TemporaryBeside(target_, ".qzsave");
  file_ = std::fopen(temp_.c_str(), "wb");
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Write(const void* bytes, size_t size) {
  if (!Ok()) return false;
  if (size && std::fwrite(bytes, 1, size, file_) != size) failed_ = true;
  if (!failed_) position_ += size;
  return !failed_;
}

bool AtomicFileWriter::CopyFrom(int fd, uint64_t offset, uint64_t length) {
  if (!Ok()) return false;
  if (std::fflush(file_) != 0) {
    failed_ = true;
    return false;
  }
  const int out = ::fileno(file_);
  int64_t from = static_cast<int64_t>(offset);
  uint64_t left = length;
  // Through a pipe of our own, the kernel moving the bytes without a copy
  // into user space. Not copy_file_range: the texts lie at offsets where no
  // file system shares blocks (the structure before them changes length
  // from save to save), so it splices too, through the kernel's own pipe of
  // 64 KiB, and 100 MiB took half again as long that way on ext4 as through
  // a pipe of a megabyte.
  SpliceCopy(fd, &from, out, &left);
  // Where the files do not splice: through a buffer.
  char buffer[1 << 16];
  while (left > 0 && !failed_) {
    const ssize_t n = ::pread(fd, buffer, static_cast<size_t>(std::min<uint64_t>(left, sizeof buffer)), from);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !WriteAll(out, buffer, static_cast<size_t>(n))) break;
    from += n;
    left -= static_cast<uint64_t>(n);
  }
  // Later writes go on after the copied bytes.
  if (failed_ || left > 0 || std::fseek(file_, 0, SEEK_END) != 0) {
    failed_ = true;
    return false;
  }
  position_ += length;
  return true;
}

void AtomicFileWriter::SpliceCopy(int fd, int64_t* from, int out, uint64_t* left) {
  if (*left == 0) return;
  if (pipe_[0] < 0) {
    if (::pipe2(pipe_, O_CLOEXEC) != 0) {
      pipe_[0] = pipe_[1] = -1;
      return;
    }
    // A smaller pipe (a system that allows no more) still works, in more
    // round trips.
    ::fcntl(pipe_[1], F_SETPIPE_SZ, static_cast<int>(kCopyChunk));
  }
  while (*left > 0) {
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(*left, kCopyChunk));
    loff_t at = static_cast<loff_t>(*from);
    const ssize_t in = ::splice(fd, &at, pipe_[1], nullptr, chunk, SPLICE_F_MOVE);
    *from = static_cast<int64_t>(at);
    if (in < 0 && errno == EINTR) continue;
    if (in < 0 && (errno == EINVAL || errno == ENOSYS)) return;  // the source does not splice
    if (in <= 0) {
      failed_ = true;  // a read error, or the source ends early
      return;
    }
    size_t inPipe = static_cast<size_t>(in);
    while (inPipe > 0) {
      const ssize_t moved = ::splice(pipe_[0], nullptr, out, nullptr, inPipe, SPLICE_F_MOVE);
      if (moved < 0 && errno == EINTR) continue;
      if (moved < 0 && (errno == EINVAL || errno == ENOSYS)) {
        // The target does not splice: what is in the pipe goes by read and
        // write, the rest through the buffer.
        if (!DrainPipe(out, inPipe)) failed_ = true;
        *left -= static_cast<uint64_t>(in);
        return;
      }
      if (moved <= 0) {
        failed_ = true;  // a full disk, a file too large, an I/O error
        return;
      }
      inPipe -= static_cast<size_t>(moved);
    }
    *left -= static_cast<uint64_t>(in);
  }
}

bool AtomicFileWriter::DrainPipe(int out, size_t bytes) {
  char buffer[1 << 16];
  while (bytes > 0) {
    const ssize_t n = ::read(pipe_[0], buffer, std::min(bytes, sizeof buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !WriteAll(out, buffer, static_cast<size_t>(n))) return false;
    bytes -= static_cast<size_t>(n);
  }
  return true;
}

bool AtomicFileWriter::Commit() {
  ClosePipe();
  if (!Ok()) {
    Discard();
    return false;
  }
  const bool flushed = std::fflush(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed || !closed || !ReplaceByRename(temp_, target_)) {
    std::remove(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  return true;
}

void AtomicFileWriter::ClosePipe() {
  for (int& end : pipe_) {
    if (end >= 0) ::close(end);
    end = -1;
  }
}

void AtomicFileWriter::Discard() {
  ClosePipe();
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    std::remove(temp_.c_str());
    temp_.clear();
  }
}

}  // namespace HostRuntime
