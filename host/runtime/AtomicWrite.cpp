#include "AtomicWrite.h"

#include <sys/sendfile.h>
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
  off_t from = static_cast<off_t>(offset);
  uint64_t left = length;
  // copy_file_range shares the blocks where the file system can and copies
  // inside the kernel where it cannot; sendfile where it is refused.
  bool range = true;
  bool kernel = true;
  while (left > 0) {
    if (range) {
      const size_t chunk = static_cast<size_t>(std::min<uint64_t>(left, 1u << 30));
      const ssize_t n = ::copy_file_range(fd, &from, out, nullptr, chunk, 0);
      if (n > 0) {
        left -= static_cast<uint64_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) break;  // the source ends early
      range = false;
      continue;
    }
    if (kernel) {
      const ssize_t n = ::sendfile(out, fd, &from, static_cast<size_t>(std::min<uint64_t>(left, 1u << 30)));
      if (n > 0) {
        left -= static_cast<uint64_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) break;  // the source ends early
      kernel = false;     // not between these files: copy through a buffer
      continue;
    }
    char buffer[1 << 16];
    const ssize_t n = ::pread(fd, buffer, static_cast<size_t>(std::min<uint64_t>(left, sizeof buffer)), from);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || ::write(out, buffer, static_cast<size_t>(n)) != n) break;
    from += n;
    left -= static_cast<uint64_t>(n);
  }
  // Later writes go on after the copied bytes.
  if (left > 0 || std::fseek(file_, 0, SEEK_END) != 0) {
    failed_ = true;
    return false;
  }
  position_ += length;
  return true;
}

bool AtomicFileWriter::Commit() {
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

void AtomicFileWriter::Discard() {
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
