#pragma once
// Writing a file so that readers see either the old file or the whole new
// one: bytes go to a temporary beside the target, renamed into place on
// Commit. Not part of the public API.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace HostRuntime {

// The name of a new temporary beside `target`, `tag` telling what writes it:
// no other writer of this process or of another one is given the same name,
// so writers of one target at once never write or rename each other's
// temporary.
std::string TemporaryBeside(const std::string& target, const char* tag);

// Renames `temp` over `target`: the last step of every replacement of a
// file by a newly written one (a document's save, FileUtils::CopyFile and
// LinkOrCopyFile). Fails, leaving both as they were, where a test asked for
// it (FileUtils::SetReplaceFault).
bool ReplaceByRename(const std::string& temp, const std::string& target);

class AtomicFileWriter {
 public:
  // Opens the temporary; Ok() is false when it cannot be made.
  explicit AtomicFileWriter(std::string target);
  // Without a Commit the temporary goes and the target stays as it was.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool Ok() const { return file_ != nullptr && !failed_; }
  // Appends bytes; a short write marks the writer failed.
  bool Write(const void* bytes, size_t size);
  // Appends `length` bytes of the open file `fd` from `offset`, moved by the
  // kernel where the files splice; a short copy (the file ends early, the
  // disk is full) marks the writer failed.
  bool CopyFrom(int fd, uint64_t offset, uint64_t length);
  // Bytes written so far.
  uint64_t Position() const { return position_; }
  // Flushes, closes and renames into place; false (and the target as it
  // was) after any failure.
  bool Commit();

 private:
  // Splices from `fd` at *from through the writer's pipe while the files
  // splice, counting down *left; what is left is for another way of copying.
  // A failure of either file (an error, the source ending early) marks the
  // writer failed.
  void SpliceCopy(int fd, int64_t* from, int out, uint64_t* left);
  // Writes the `bytes` waiting in the pipe to `out`.
  bool DrainPipe(int out, size_t bytes);
  void ClosePipe();
  void Discard();
  std::string target_;
  std::string temp_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  uint64_t position_ = 0;
  int pipe_[2] = {-1, -1};  // made by the first copy
};

}  // namespace HostRuntime
