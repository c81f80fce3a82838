#include "AtomicWrite.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace HostRuntime {

namespace {
std::atomic<unsigned> gTempCounter{0};
}

AtomicFileWriter::AtomicFileWriter(std::string target) : target_(std::move(target)) {
  temp_ = target_ + ".qzsave" + std::to_string(::getpid()) + "-" + std::to_string(++gTempCounter);
  file_ = std::fopen(temp_.c_str(), "wb");
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Write(const void* bytes, size_t size) {
  if (!Ok()) return false;
  if (size && std::fwrite(bytes, 1, size, file_) != size) failed_ = true;
  return !failed_;
}

bool AtomicFileWriter::Commit() {
  if (!Ok()) {
    Discard();
    return false;
  }
  const bool flushed = std::fflush(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed || !closed || std::rename(temp_.c_str(), target_.c_str()) != 0) {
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
