/*
 * Creates reference-counted streams over borrowed bytes, over a file or descriptor open for
 * reading, and over a file being written. Each factory returns a stream that already holds one
 * reference for its caller, or null when the source is refused, and the last Release deletes the
 * stream. Reads and writes both go through XferByte, which returns the number of bytes moved.
 * Written bytes reach an atomic writer and are committed on the last Release, so a writer has to
 * let go of its stream before the file is in place.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "AtomicWrite.h"
#include "FileUtils.h"
#include "IPMStream.h"

namespace {

// A read stream over bytes it does not own.
class PointerReadStream final : public IPMStream {
 public:
  PointerReadStream(const char* bytes, size_t length) : bytes_(bytes), length_(length) {}

  // Answers for the default interface alone. The reference added here belongs to the caller, who
  // must release it.
  IPMUnknown* QueryInterface(PMIID iid) const override {
    if (iid != PMIID(kDefaultIID)) return nullptr;
    AddRef();
    return const_cast<PointerReadStream*>(this);
  }
  void AddRef() const override { ++refs_; }
  void Release() const override {
    if (--refs_ == 0) delete this;
  }

  size_t XferByte(unsigned char* buffer, size_t size) override {
    // pos_ never passes length_, so the subtraction cannot wrap. With 10 bytes and pos_ at 8, a
    // request for 5 gives 2 and the next one gives 0, which marks the end.
    size_t n = std::min(size, length_ - pos_);
    if (n) std::memcpy(buffer, bytes_ + pos_, n);
    pos_ += n;
    return n;
  }
  size_t GetLength() const override { return length_; }
  const char* GetBuffer() const override { return bytes_; }

 private:
  const char* bytes_;
  size_t length_;
  size_t pos_ = 0;
  mutable std::atomic<int> refs_{1};
};

// A write stream into a file, put in place when its last reference goes.
class FileWriteStream final : public IPMStream {
 public:
  explicit FileWriteStream(const IDFile& file) : out_(file.GetPath()) {}
  bool Ok() const { return out_.Ok(); }

  IPMUnknown* QueryInterface(PMIID iid) const override {
    if (iid != PMIID(kDefaultIID)) return nullptr;
    AddRef();
    return const_cast<FileWriteStream*>(this);
  }
  void AddRef() const override { ++refs_; }
  void Release() const override {
    if (--refs_ == 0) {
      // A stream nothing was written to (its writer gave up) makes no file.
      if (written_ > 0) const_cast<FileWriteStream*>(this)->out_.Commit();
      delete this;
    }
  }

  size_t XferByte(unsigned char* buffer, size_t size) override {
    // A write counts in full or not at all: after a failure written_ stays as it was and the
    // caller sees 0.
    if (!out_.Write(buffer, size)) return 0;
    written_ += size;
    return size;
  }
  size_t GetLength() const override { return written_; }
  const char* GetBuffer() const override { return nullptr; }
  bool16 IsWriting() const override { return kTrue; }
  bool16 HasError() const override { return out_.Ok() ? kFalse : kTrue; }

 private:
  HostRuntime::AtomicFileWriter out_;
  size_t written_ = 0;
  mutable std::atomic<int> refs_{1};
};

// A read stream over a file it holds open: a stream handed an open
// descriptor wraps it in a buffered file only once it is read, so one that
// is opened and closed unread costs no more than the descriptor.
class FileReadStream final : public IPMStream {
 public:
  FileReadStream(std::FILE* file, size_t length) : file_(file), descriptor_(::fileno(file)), length_(length) {}
  FileReadStream(int descriptor, size_t length) : descriptor_(descriptor), length_(length) {}
  ~FileReadStream() override {
    // fclose also closes the descriptor beneath the file, so exactly one of the two calls may run.
    if (file_)
      std::fclose(file_);
    else
      ::close(descriptor_);
  }

  IPMUnknown* QueryInterface(PMIID iid) const override {
    if (iid != PMIID(kDefaultIID)) return nullptr;
    AddRef();
    return const_cast<FileReadStream*>(this);
  }
  void AddRef() const override { ++refs_; }
  void Release() const override {
    if (--refs_ == 0) delete this;
  }

  size_t XferByte(unsigned char* buffer, size_t size) override {
    // Once fdopen succeeds, file_ owns the descriptor. If it fails, the read gives 0 and the
    // destructor still closes the bare descriptor.
    if (!file_ && !(file_ = ::fdopen(descriptor_, "rb"))) return 0;
    return std::fread(buffer, 1, size, file_);
  }
  // The size measured when the stream was made; it does not follow a file that grows later.
  size_t GetLength() const override { return length_; }
  const char* GetBuffer() const override { return nullptr; }

 private:
  std::FILE* file_ = nullptr;
  int descriptor_;
  size_t length_;
  mutable std::atomic<int> refs_{1};
};

}  // namespace

namespace StreamUtil {
IPMStream* CreateFileStreamRead(const IDFile& file, int32, uint32, uint32) {
  if (file.IsEmpty()) return nullptr;
  std::FILE* opened = FileUtils::OpenFile(file, "rb");
  if (!opened) return nullptr;
  struct stat info;
  // Asking the open file rather than its path ties the size to the very file that will be read.
  // Directories, pipes and devices are turned away.
  if (::fstat(::fileno(opened), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fclose(opened);
    return nullptr;
  }
  return new FileReadStream(opened, static_cast<size_t>(info.st_size));
}

// Takes ownership of a non-negative descriptor even on failure: one that is not a regular file is
// closed here, so the caller must not close it again.
IPMStream* AdoptFileStreamRead(int descriptor) {
  if (descriptor < 0) return nullptr;
  struct stat info;
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    return nullptr;
  }
  return new FileReadStream(descriptor, static_cast<size_t>(info.st_size));
}

// The bytes are not copied and must outlive the stream.
IPMStream* CreatePointerStreamRead(const char* bytes, size_t length) {
  // Null is accepted with length 0, as an empty stream, and refused with any other length.
  if (!bytes && length) return nullptr;
  return new PointerReadStream(bytes ? bytes : "", length);
}
}  // namespace StreamUtil

namespace StreamUtil {
IPMStream* CreateFileStreamWrite(const IDFile& file, int32, uint32, uint32) {
  if (file.IsEmpty()) return nullptr;
  auto* stream = new FileWriteStream(file);
  if (!stream->Ok()) {
    // Drops the only reference. Nothing has been written yet, so this deletes the stream without a
    // commit.
    stream->Release();
    return nullptr;
  }
  return stream;
}
}  // namespace StreamUtil
