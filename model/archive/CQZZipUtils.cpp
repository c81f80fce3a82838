// The archive service: gzip for uploads, zip and unzip for scripts.
//
// Every output is first written under a unique temporary name and only put
// in place once complete, so a failure never leaves a half-written file where
// a caller (or an earlier good copy) expects a whole one.
#include <fcntl.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <typeinfo>
#include <vector>

#include "CJobFileManager.h"
#include "CPMUnknown.h"
#include "CQZFolderTraverser.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "IQZZipUtils.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZPathConvert.h"
#include "QZRemoveUnlessKept.h"
#include "QZStringReplace.h"

namespace fs = std::filesystem;

namespace {

// Blocks large enough that the per-call cost of stdio, zlib and the system
// vanishes against the compression itself.
constexpr size_t kReadBlock = 1 << 20;
constexpr size_t kWriteBlock = 1 << 20;
constexpr size_t kUnzipBlock = 256 << 10;
// Files from this size on get zip64 records: the compressed size of
// incompressible data can pass 4 GiB a little before the file does.
constexpr uint64 kZip64Threshold = 0xF0000000ULL;
// General purpose flag bit 11: the entry name is UTF-8.
constexpr uLong kZipUtf8NameFlag = 1u << 11;
// Version made by: Unix (high byte 3), zip format 6.3, the first to know the
// UTF-8 flag. The default (0, MS-DOS) makes Info-ZIP's unzip read names in
// the DOS code page and ignore the permissions in the external attributes.
constexpr uLong kMadeByUnix = (3u << 8) | 63;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Close(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports whether the close went well (it may be where a
  // delayed write error shows).
  bool Close() {
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_ = -1;
};

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + '/' + name;
}

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// At most `maxBytes` of UTF-8 text, never cutting a character in two (the
// path is handed back as a host string, which must read it back unchanged).
std::string Utf8Prefix(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Creates a new file that did not exist before, named prefix + random part +
// suffix in `folder`; its descriptor, or -1 with errno set.
int CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                     mode_t mode, std::string* path) {
  static std::atomic<uint64> counter{0};
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}() ^ static_cast<uint64>(::getpid())};
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint64 bits = random() ^ (counter++ * 0x9E3779B97F4A7C15ULL);
    std::string unique;
    for (int i = 0; i < 10; ++i) {
      unique += kAlphabet[bits % 36];
      bits /= 36;
    }
    const std::string candidate = JoinPath(folder, prefix + unique + suffix);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      *path = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Deflates the whole stream `in` into `outFd` as one gzip member at level 6
// (what "gzip -6" and zlib's default level use).
bool GzipStream(std::FILE* in, int outFd) {
  z_stream zs{};
  if (deflateInit2(&zs, 6, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&zs, deflateEnd);
  std::vector<unsigned char> inBuf(kReadBlock);
  std::vector<unsigned char> outBuf(kWriteBlock);
  int flush = Z_NO_FLUSH;
  while (flush != Z_FINISH) {
    const size_t n = std::fread(inBuf.data(), 1, inBuf.size(), in);
    if (std::ferror(in)) return false;
    if (n < inBuf.size()) flush = Z_FINISH;
    zs.next_in = inBuf.data();
    zs.avail_in = static_cast<uInt>(n);
    do {
      zs.next_out = outBuf.data();
      zs.avail_out = static_cast<uInt>(outBuf.size());
      const int rc = deflate(&zs, flush);
      if (rc == Z_STREAM_ERROR) return false;
      if (!WriteAll(outFd, outBuf.data(), outBuf.size() - zs.avail_out)) return false;
    } while (zs.avail_out == 0);
  }
  return true;
}

// The external attributes of a regular file made on Unix: its mode in the
// high half. The file's own permission bits are kept so that scripts stay
// executable and private files private, without setuid, setgid or sticky bits,
// and always readable and writable by whoever unpacks them.
uLong UnixFileAttributes(mode_t mode) {
  const mode_t permissions = (mode & 0777) | S_IRUSR | S_IWUSR;
  return static_cast<uLong>(S_IFREG | permissions) << 16;
}

// The zip time of an entry is local time, in two-second steps, from 1980 to
// 2107; unzip sets the extracted file's time from it.
tm_zip ZipTimeOf(time_t when) {
  tm_zip zipTime{};
  struct tm local {};
  if (::localtime_r(&when, &local) == nullptr || local.tm_year < 80) {
    zipTime.tm_year = 80;
    zipTime.tm_mday = 1;
    return zipTime;
  }
  if (local.tm_year > 207) {
    zipTime.tm_year = 207;
    zipTime.tm_mon = 11;
    zipTime.tm_mday = 31;
    zipTime.tm_hour = 23;
    zipTime.tm_min = 59;
    zipTime.tm_sec = 58;
    return zipTime;
  }
  zipTime.tm_sec = static_cast<uInt>(local.tm_sec);
  zipTime.tm_min = static_cast<uInt>(local.tm_min);
  zipTime.tm_hour = static_cast<uInt>(local.tm_hour);
  zipTime.tm_mday = static_cast<uInt>(local.tm_mday);
  zipTime.tm_mon = static_cast<uInt>(local.tm_mon);
  zipTime.tm_year = static_cast<uInt>(local.tm_year);
  return zipTime;
}

// The extended timestamp field with the modification time alone, in UTC
// seconds: unzip prefers it to the local two-second zip time, so the file
// comes back with its exact time whatever the time zones. Empty for a time the
// field's 32 bits cannot hold.
std::vector<unsigned char> ExtendedTimestamp(time_t modified) {
  if (modified < 0 || modified > 0x7FFFFFFF) return {};
  const auto t = static_cast<uint32>(modified);
  return {0x55, 0x54, 5, 0, 1, static_cast<unsigned char>(t), static_cast<unsigned char>(t >> 8),
          static_cast<unsigned char>(t >> 16), static_cast<unsigned char>(t >> 24)};
}

bool IsAscii(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The entry name of a file in the archive: its path below the folder, under
// the folder's own name unless the folder was given with a trailing "/" (or
// is a bare name or sits at the root).
std::string ArchiveEntryName(const std::string& folder, const std::string& relativeName) {
  std::string normalised = folder;
  for (char& c : normalised)
    if (c == '\\') c = '/';
  const size_t slash = normalised.rfind('/');
  if (slash == std::string::npos || slash < 1) return relativeName;
  const std::string top = normalised.substr(slash + 1);
  return top.empty() ? relativeName : top + '/' + relativeName;
}

// --- unzip safety ---

enum class EntryCheck { kOk, kRefused };

// Splits an entry name into the parts of a path below the destination, or
// refuses it with the reason. Backslashes count as separators: archives made
// on some systems use them, and "..\" must not slip through as a name.
EntryCheck SplitEntryName(const std::string& rawName, std::vector<std::string>* parts, std::string* reason) {
  parts->clear();
  if (rawName.find('\0') != std::string::npos) {
    *reason = "the name holds a NUL character";
    return EntryCheck::kRefused;
  }
  std::string name = rawName;
  for (char& c : name)
    if (c == '\\') c = '/';
  if (!name.empty() && name[0] == '/') {
    *reason = "absolute name";
    return EntryCheck::kRefused;
  }
  size_t pos = 0;
  while (pos <= name.size()) {
    size_t end = name.find('/', pos);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      *reason = "the name climbs out with \"..\"";
      return EntryCheck::kRefused;
    }
    if (parts->empty() && part.size() >= 2 && part[1] == ':' &&
        ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'))) {
      *reason = "drive name";
      return EntryCheck::kRefused;
    }
    parts->push_back(part);
  }
  if (parts->empty()) {
    *reason = "empty name";
    return EntryCheck::kRefused;
  }
  return EntryCheck::kOk;
}

enum class FolderResult { kOk, kRefused, kFailed };

// Makes sure every folder from `destination` down through `parts` exists and
// is a real folder. An existing symbolic link on the way is refused: it could
// lead anywhere, including out of the destination.
FolderResult EnsureFolders(const std::string& destination, const std::vector<std::string>& parts, size_t count,
                           std::string* path, std::string* reason) {
  *path = destination;
  for (size_t i = 0; i < count; ++i) {
    *path = JoinPath(*path, parts[i]);
    struct stat st {};
    if (::lstat(path->c_str(), &st) != 0) {
      if (errno != ENOENT) {
        *reason = std::string("cannot inspect folder: ") + std::strerror(errno);
        return FolderResult::kFailed;
      }
      if (::mkdir(path->c_str(), 0777) != 0 && errno != EEXIST) {
        *reason = std::string("cannot create folder: ") + std::strerror(errno);
        return FolderResult::kFailed;
      }
      if (::lstat(path->c_str(), &st) != 0) {
        *reason = std::string("cannot inspect folder: ") + std::strerror(errno);
        return FolderResult::kFailed;
      }
    }
    if (S_ISLNK(st.st_mode)) {
      *reason = "the path runs through a symbolic link";
      return FolderResult::kRefused;
    }
    if (!S_ISDIR(st.st_mode)) {
      *reason = "a file stands where a folder is needed";
      return FolderResult::kFailed;
    }
  }
  return FolderResult::kOk;
}

// Whether a path below `destination` that already exists runs through a
// symbolic link (only the parts that exist are looked at; nothing is made).
bool RunsThroughExistingLink(const std::string& destination, const std::vector<std::string>& parts, size_t count) {
  std::string path = destination;
  for (size_t i = 0; i < count; ++i) {
    path = JoinPath(path, parts[i]);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return true;
  }
  return false;
}

uint32 Le16(const unsigned char* p) { return static_cast<uint32>(p[0] | (p[1] << 8)); }
uint32 Le32(const unsigned char* p) {
  return static_cast<uint32>(p[0]) | (static_cast<uint32>(p[1]) << 8) | (static_cast<uint32>(p[2]) << 16) |
         (static_cast<uint32>(p[3]) << 24);
}
uint64 Le64(const unsigned char* p) { return Le32(p) | (static_cast<uint64>(Le32(p + 4)) << 32); }

// An archive being unzipped, read at any offset. Reading one jumps about
// its central directory in small reads (minizip's search for the end record,
// each entry's records); through stdio each cost a seek and a read of the
// system, thousands for an archive of a few kilobytes. Here a window of the
// file is held in memory and reads inside it make no call at all; large
// reads (an entry's data) go straight from the file into the caller's buffer.
class ArchiveReader {
 public:
  explicit ArchiveReader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    opened_ = fd_.get() >= 0 && ::fstat(fd_.get(), &st) == 0 && S_ISREG(st.st_mode);
    if (opened_) size_ = static_cast<uint64>(st.st_size);
  }
  bool opened() const { return opened_; }
  uint64 Size() const { return size_; }

  // Up to `size` bytes from `offset` into `buffer`; how many were read (fewer
  // at the end of the file or on a read error, which `failed` then tells).
  size_t Read(uint64 offset, void* buffer, size_t size) {
    auto* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < size && offset < size_) {
      if (offset >= windowStart_ && offset < windowStart_ + windowLength_) {
        const size_t n = static_cast<size_t>(std::min<uint64>(size - done, windowStart_ + windowLength_ - offset));
        std::memcpy(out + done, window_.data() + (offset - windowStart_), n);
        done += n;
        offset += n;
        continue;
      }
      const size_t want = size - done;
      const bool direct = want >= kWindow;
      if (!direct) window_.resize(kWindow);
      unsigned char* to = direct ? out + done : window_.data();
      const size_t length = direct ? want : kWindow;
      ssize_t got;
      do {
        got = ::pread(fd_.get(), to, length, static_cast<off_t>(offset));
      } while (got < 0 && errno == EINTR);
      if (got <= 0) {
        failed_ = got < 0;
        break;
      }
      if (direct) {
        done += static_cast<size_t>(got);
        offset += static_cast<uint64>(got);
      } else {
        windowStart_ = offset;
        windowLength_ = static_cast<size_t>(got);
      }
    }
    return done;
  }
  bool ReadAt(uint64 offset, void* buffer, size_t size) { return Read(offset, buffer, size) == size; }
  bool failed() const { return failed_; }

  // minizip's file functions over this reader: each stream minizip opens
  // (it opens the path it is given once) is a position in the file.
  zlib_filefunc64_def FileFunctions() {
    zlib_filefunc64_def functions{};
    functions.opaque = this;
    functions.zopen64_file = [](voidpf opaque, const void*, int mode) -> voidpf {
      if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
      return new Stream{static_cast<ArchiveReader*>(opaque)};
    };
    functions.zread_file = [](voidpf, voidpf stream, void* buffer, uLong size) -> uLong {
      auto* s = static_cast<Stream*>(stream);
      const size_t n = s->reader->Read(s->position, buffer, size);
      s->position += n;
      return static_cast<uLong>(n);
    };
    functions.zwrite_file = [](voidpf, voidpf, const void*, uLong) -> uLong { return 0; };
    functions.ztell64_file = [](voidpf, voidpf stream) -> ZPOS64_T { return static_cast<Stream*>(stream)->position; };
    functions.zseek64_file = [](voidpf, voidpf stream, ZPOS64_T offset, int origin) -> long {
      auto* s = static_cast<Stream*>(stream);
      switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: s->position = offset; return 0;
        case ZLIB_FILEFUNC_SEEK_CUR: s->position += offset; return 0;
        case ZLIB_FILEFUNC_SEEK_END: s->position = s->reader->Size() + offset; return 0;
        default: return -1;
      }
    };
    functions.zclose_file = [](voidpf, voidpf stream) -> int {
      delete static_cast<Stream*>(stream);
      return 0;
    };
    functions.zerror_file = [](voidpf, voidpf stream) -> int {
      return static_cast<Stream*>(stream)->reader->failed() ? 1 : 0;
    };
    return functions;
  }

 private:
  static constexpr size_t kWindow = 64 << 10;
  struct Stream {
    ArchiveReader* reader;
    uint64 position = 0;
  };
  UniqueFd fd_;
  bool opened_ = false;
  uint64 size_ = 0;
  std::vector<unsigned char> window_;
  uint64 windowStart_ = 0;
  size_t windowLength_ = 0;
  bool failed_ = false;
};

// Where an entry's data lies and how large it is, with the 64-bit values of
// its zip64 record. minizip's reader compares the 32-bit markers against
// (unsigned long)-1, which on 64-bit Linux never matches, so it reads every
// entry above 4 GiB (or behind the first 4 GiB of an archive) with wrong sizes
// and offsets; the central record is therefore read here.
struct EntryData {
  uint64 dataOffset = 0;
  uint64 compressedSize = 0;
  uint64 uncompressedSize = 0;
};

bool LocateEntryData(ArchiveReader& archive, uint64 centralRecord, EntryData* entry, std::string* reason) {
  constexpr uint32 kCentralSignature = 0x02014b50;
  constexpr uint32 kLocalSignature = 0x04034b50;
  constexpr uint32 kMarker32 = 0xFFFFFFFF;
  constexpr uint32 kZip64ExtraId = 0x0001;
  unsigned char header[46];
  if (!archive.ReadAt(centralRecord, header, sizeof header) || Le32(header) != kCentralSignature) {
    *reason = "damaged central directory";
    return false;
  }
  const uint32 compressed32 = Le32(header + 20);
  const uint32 uncompressed32 = Le32(header + 24);
  const uint32 nameLength = Le16(header + 28);
  const uint32 extraLength = Le16(header + 30);
  const uint32 localOffset32 = Le32(header + 42);
  entry->compressedSize = compressed32;
  entry->uncompressedSize = uncompressed32;
  uint64 localOffset = localOffset32;
  if (compressed32 == kMarker32 || uncompressed32 == kMarker32 || localOffset32 == kMarker32) {
    std::vector<unsigned char> extra(extraLength);
    if (!archive.ReadAt(centralRecord + sizeof header + nameLength, extra.data(), extra.size())) {
      *reason = "damaged central directory";
      return false;
    }
    bool found = false;
    for (size_t at = 0; at + 4 <= extra.size() && !found;) {
      const uint32 id = Le16(&extra[at]);
      const size_t size = Le16(&extra[at + 2]);
      if (at + 4 + size > extra.size()) break;
      if (id == kZip64ExtraId) {
        // The 64-bit values come in this order, each only when its 32-bit field is the marker.
        const unsigned char* p = &extra[at + 4];
        const unsigned char* end = p + size;
        found = true;
        for (auto [field32, field64] : {std::pair<uint32, uint64*>{uncompressed32, &entry->uncompressedSize},
                                        std::pair<uint32, uint64*>{compressed32, &entry->compressedSize},
                                        std::pair<uint32, uint64*>{localOffset32, &localOffset}}) {
          if (field32 != kMarker32) continue;
          if (p + 8 > end) {
            found = false;
            break;
          }
          *field64 = Le64(p);
          p += 8;
        }
      }
      at += 4 + size;
    }
    if (!found) {
      *reason = "damaged zip64 record";
      return false;
    }
  }
  unsigned char local[30];
  if (!archive.ReadAt(localOffset, local, sizeof local) || Le32(local) != kLocalSignature) {
    *reason = "damaged local header";
    return false;
  }
  entry->dataOffset = localOffset + sizeof local + Le16(local + 26) + Le16(local + 28);
  return true;
}

// minizip cannot open an archive without entries: its end record sits at
// offset 0, which minizip's search takes for "not found". Such an archive is
// recognised here so that unzipping it succeeds with nothing to do.
bool IsEmptyArchive(ArchiveReader& archive) {
  constexpr size_t kEndRecordSize = 22;
  unsigned char record[kEndRecordSize];
  if (!archive.ReadAt(0, record, kEndRecordSize)) return false;
  const auto u16 = [&](size_t at) { return static_cast<unsigned>(record[at] | (record[at + 1] << 8)); };
  const bool endRecord = record[0] == 'P' && record[1] == 'K' && record[2] == 5 && record[3] == 6;
  bool allZero = true;
  for (size_t i = 4; i < 20; ++i) allZero = allZero && record[i] == 0;
  if (!endRecord || !allZero) return false;
  return archive.Size() == kEndRecordSize + u16(20);
}

bool IsSymlinkEntry(const unz_file_info64& info) {
  constexpr uLong kMadeOnUnix = 3;
  return (info.version >> 8) == kMadeOnUnix && ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
}

struct ZipCloser {
  const char* comment = nullptr;
  void operator()(void* zf) const { zipClose(zf, comment); }
};
struct UnzCloser {
  void operator()(void* uf) const { unzClose(uf); }
};

}  // namespace

class CQZZipUtils : public CPMUnknown<IQZZipUtils> {
 public:
  explicit CQZZipUtils(IPMUnknown* boss) : CPMUnknown(boss) {}

  PMString ToPosixPath(const PMString& hostPath) override;
  int16 GZipFile(const PMString& path, PMString& gzipPath) override;
  int16 ZipFolder(const PMString& sourceFolder, const PMString& zipName, const PMString& destinationFolder,
                  const PMString& includePattern, const PMString& excludePattern) override;
  int16 Unzip(const IDFile& zipFile, const PMString& destinationFolder) override;
  K2Vector<PMString> ListFiles(const PMString& folder, const PMString& includePattern,
                               const PMString& excludePattern) override;

 private:
  // ListFiles with its failures told: a refused pattern or a name the matcher
  // gave up on.
  bool ListMatchingFiles(const PMString& folder, const PMString& includePattern, const PMString& excludePattern,
                         std::vector<std::pair<std::string, std::string>>* files, std::string* error);
  // Writes the entry described by `info`, whose central record lies at
  // `centralRecord`, to `target` through a temporary beside it.
  bool ExtractEntry(ArchiveReader& archive, const unz_file_info64& info, uint64 centralRecord,
                    const std::string& folder, const std::string& target, std::string* reason);
  PMString ClassName() const { return PMString(typeid(*this).name()); }
};

// The model's one path converter, so archives and downloads agree on what a
// host path names (a classic path that climbs with ".." names nothing).
PMString CQZZipUtils::ToPosixPath(const PMString& hostPath) { return QZPathConvert::ToPosixPMString(hostPath); }

int16 CQZZipUtils::GZipFile(const PMString& path, PMString& gzipPath) {
  gzipPath = PMString();
  const PMString sourcePath = ToPosixPath(path);
  const std::string source = sourcePath.GetUTF8String();
  UniqueFile in(CJobFileManager::OpenFile(sourcePath, "rb"));
  if (!in) return 1;
  struct stat st {};
  // A folder opens for reading too; only a regular file has contents to send.
  if (::fstat(::fileno(in.get()), &st) != 0 || !S_ISREG(st.st_mode)) return 1;
  ::posix_fadvise(::fileno(in.get()), 0, 0, POSIX_FADV_SEQUENTIAL);

  // A name of its own, so that two files of one upload with the same stem
  // (a.b.txt, a.c.txt), or a retried upload, never overwrite each other or an
  // unrelated file. Hidden, so that folder walks pass over it while it exists.
  const std::string stem = Utf8Prefix(LeafOf(source), 64);
  std::string gzPath;
  int fd = CreateUniqueFile(ParentOf(source), "." + stem + ".", ".gz", 0600, &gzPath);
  if (fd < 0) {
    std::error_code ec;
    const fs::path tempFolder = fs::temp_directory_path(ec);
    if (ec) return 1;
    fd = CreateUniqueFile(tempFolder.string(), "qz-" + stem + ".", ".gz", 0600, &gzPath);
    if (fd < 0) return 1;
  }
  UniqueFd out(fd);
  QZRemoveUnlessKept cleanup(gzPath);
  if (!GzipStream(in.get(), out.get())) return 1;
  if (!out.Close()) return 1;
  cleanup.Keep();
  gzipPath = PMString(gzPath);
  return 0;
}

bool CQZZipUtils::ListMatchingFiles(const PMString& folder, const PMString& includePattern,
                                    const PMString& excludePattern,
                                    std::vector<std::pair<std::string, std::string>>* files, std::string* error) {
  files->clear();
  const IDFile root = FileUtils::PosixPathToSysFile(folder);
  CQZFolderTraverser traverser(root, kFalse, kTrue, kFalse, kTrue, includePattern, excludePattern);
  if (!traverser.PatternsValid()) {
    *error = traverser.GetPatternError().GetUTF8String();
    return false;
  }
  IDFile file;
  while (traverser.Next(&file)) {
    MFolderTraverser::FileInfo info;
    traverser.GetFileInfo(&info);
    files->emplace_back(ToPosixPath(file.GetPathString()).GetUTF8String(), info.entryName.GetUTF8String());
  }
  if (traverser.HadMatchFailure()) {
    *error = "the wildcard matcher gave up on a file name; the listing would be incomplete";
    return false;
  }
  return true;
}

K2Vector<PMString> CQZZipUtils::ListFiles(const PMString& folder, const PMString& includePattern,
                                          const PMString& excludePattern) {
  K2Vector<PMString> result;
  std::vector<std::pair<std::string, std::string>> files;
  std::string error;
  if (!ListMatchingFiles(folder, includePattern, excludePattern, &files, &error)) {
    ModelLogError(ClassName(), "ListFiles", PMString(error));
    return result;
  }
  for (const auto& f : files) result.push_back(PMString(f.first));
  return result;
}

int16 CQZZipUtils::ZipFolder(const PMString& sourceFolder, const PMString& zipName,
                             const PMString& destinationFolder, const PMString& includePattern,
                             const PMString& excludePattern) {
  const std::string zipPath =
      JoinPath(ToPosixPath(destinationFolder).GetUTF8String(), zipName.GetUTF8String());

  // Listed before the archive exists, so the archive never lists itself.
  std::vector<std::pair<std::string, std::string>> files;
  std::string error;
  if (!ListMatchingFiles(sourceFolder, includePattern, excludePattern, &files, &error)) {
    ModelLogError(ClassName(), "ZipFolder", PMString(error));
    return 1;
  }

  std::string tempPath;
  UniqueFd reserve(CreateUniqueFile(ParentOf(zipPath), ".qzzip-", ".part", 0666, &tempPath));
  if (reserve.get() < 0) {
    ModelLogError(ClassName(), "ZipFolder", PMString("cannot create the archive beside " + zipPath));
    return 1;
  }
  reserve.Close();
  QZRemoveUnlessKept cleanup(tempPath);
  std::unique_ptr<void, ZipCloser> zf(zipOpen64(tempPath.c_str(), APPEND_STATUS_CREATE));
  if (!zf) {
    ModelLogError(ClassName(), "ZipFolder", PMString("cannot open the archive " + tempPath));
    return 1;
  }

  const std::string folder = ToPosixPath(sourceFolder).GetUTF8String();
  bool allAdded = true;
  std::vector<unsigned char> buffer(kReadBlock);
  for (const auto& [path, relativeName] : files) {
    std::error_code ec;
    // An old archive of the same name inside the folder is not packed into the new one.
    if (fs::equivalent(path, zipPath, ec)) continue;
    UniqueFile in(FileUtils::OpenFile(IDFile(path), "rb"));
    if (!in) {
      ModelLogWarn(ClassName(), "ZipFolder", PMString("cannot read " + path + ", left out"));
      allAdded = false;
      continue;
    }
    struct stat st {};
    if (::fstat(::fileno(in.get()), &st) != 0) {
      ModelLogWarn(ClassName(), "ZipFolder", PMString("cannot inspect " + path + ", left out"));
      allAdded = false;
      continue;
    }
    const uint64 size = static_cast<uint64>(st.st_size);
    const std::string entryName = ArchiveEntryName(folder, relativeName);
    const uLong flags = IsAscii(entryName) ? 0 : kZipUtf8NameFlag;
    zip_fileinfo info{};
    info.tmz_date = ZipTimeOf(st.st_mtime);
    info.external_fa = UnixFileAttributes(st.st_mode);
    const std::vector<unsigned char> timestamp = ExtendedTimestamp(st.st_mtime);
    const auto timestampSize = static_cast<uInt>(timestamp.size());
    if (zipOpenNewFileInZip4_64(zf.get(), entryName.c_str(), &info, timestamp.data(), timestampSize,
                                timestamp.data(), timestampSize, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix, flags,
                                size >= kZip64Threshold ? 1 : 0) != ZIP_OK) {
      ModelLogError(ClassName(), "ZipFolder", PMString("cannot add " + entryName));
      return 1;
    }
    // A file that fails half-way cannot be taken back out of the archive,
    // and a truncated entry would pass for a whole one: the archive goes.
    for (;;) {
      const size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
      if (std::ferror(in.get())) {
        ModelLogError(ClassName(), "ZipFolder", PMString("read error in " + path));
        return 1;
      }
      if (n > 0 && zipWriteInFileInZip(zf.get(), buffer.data(), static_cast<unsigned>(n)) != ZIP_OK) {
        ModelLogError(ClassName(), "ZipFolder", PMString("cannot write " + entryName));
        return 1;
      }
      if (n < buffer.size()) break;
    }
    if (zipCloseFileInZip(zf.get()) != ZIP_OK) {
      ModelLogError(ClassName(), "ZipFolder", PMString("cannot finish " + entryName));
      return 1;
    }
  }

  void* handle = zf.release();
  if (zipClose(handle, allAdded ? "success" : "failure") != ZIP_OK) {
    ModelLogError(ClassName(), "ZipFolder", PMString("cannot finish the archive " + tempPath));
    return 1;
  }
  if (::rename(tempPath.c_str(), zipPath.c_str()) != 0) {
    ModelLogError(ClassName(), "ZipFolder", PMString("cannot put the archive in place at " + zipPath));
    return 1;
  }
  cleanup.Keep();
  return allAdded ? 0 : 1;
}

bool CQZZipUtils::ExtractEntry(ArchiveReader& archive, const unz_file_info64& info, uint64 centralRecord,
                               const std::string& folder, const std::string& target, std::string* reason) {
  constexpr uLong kEncryptedFlag = 1;
  if (info.flag & kEncryptedFlag) {
    *reason = "encrypted entries are not supported";
    return false;
  }
  if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
    *reason = "unsupported compression method " + std::to_string(info.compression_method);
    return false;
  }
  EntryData entry;
  if (!LocateEntryData(archive, centralRecord, &entry, reason)) return false;
  if (entry.dataOffset > archive.Size()) {
    *reason = "damaged local header";
    return false;
  }
  uint64 dataAt = entry.dataOffset;

  std::string tempPath;
  UniqueFd out(CreateUniqueFile(folder, ".qzunzip-", ".part", 0666, &tempPath));
  if (out.get() < 0) {
    *reason = std::string("cannot create the file: ") + std::strerror(errno);
    return false;
  }
  QZRemoveUnlessKept cleanup(tempPath);

  const bool deflated = info.compression_method == Z_DEFLATED;
  z_stream zs{};
  if (deflated && inflateInit2(&zs, -MAX_WBITS) != Z_OK) {
    *reason = "out of memory";
    return false;
  }
  std::unique_ptr<z_stream, int (*)(z_stream*)> inflateGuard(deflated ? &zs : nullptr, inflateEnd);
  std::vector<unsigned char> inBuf(kUnzipBlock);
  std::vector<unsigned char> outBuf(kUnzipBlock);
  uint64 remaining = entry.compressedSize;
  uint64 written = 0;
  uLong crc = crc32(0, nullptr, 0);
  bool streamEnded = !deflated;
  // Declared sizes are checked as the data comes, so a lying entry can
  // neither fill the disk nor land short.
  const auto emit = [&](const unsigned char* data, size_t size) {
    if (size > entry.uncompressedSize - written) {
      *reason = "the entry holds more data than it declares";
      return false;
    }
    if (!WriteAll(out.get(), data, size)) {
      *reason = std::string("cannot write the file: ") + std::strerror(errno);
      return false;
    }
    crc = crc32_z(crc, data, size);
    written += size;
    return true;
  };
  const auto readBlock = [&](size_t* got) {
    *got = static_cast<size_t>(std::min<uint64>(remaining, inBuf.size()));
    if (!archive.ReadAt(dataAt, inBuf.data(), *got)) {
      *reason = "cannot read the entry (damaged archive)";
      return false;
    }
    dataAt += *got;
    remaining -= *got;
    return true;
  };
  if (!deflated) {
    while (remaining > 0) {
      size_t got = 0;
      if (!readBlock(&got) || !emit(inBuf.data(), got)) return false;
    }
  }
  while (!streamEnded) {
    if (zs.avail_in == 0) {
      size_t got = 0;
      if (remaining == 0) break;  // the data ends before the deflate stream does
      if (!readBlock(&got)) return false;
      zs.next_in = inBuf.data();
      zs.avail_in = static_cast<uInt>(got);
    }
    zs.next_out = outBuf.data();
    zs.avail_out = static_cast<uInt>(outBuf.size());
    const int rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      *reason = "the entry's data is damaged";
      return false;
    }
    if (!emit(outBuf.data(), outBuf.size() - zs.avail_out)) return false;
    streamEnded = rc == Z_STREAM_END;
  }
  if (!streamEnded || written != entry.uncompressedSize || crc != info.crc) {
    *reason = "the entry's data is damaged (size or CRC)";
    return false;
  }
  if (!out.Close()) {
    *reason = std::string("cannot write the file: ") + std::strerror(errno);
    return false;
  }
  // rename replaces a link at the target rather than writing through it.
  if (::rename(tempPath.c_str(), target.c_str()) != 0) {
    *reason = std::string("cannot put the file in place: ") + std::strerror(errno);
    return false;
  }
  cleanup.Keep();
  return true;
}

int16 CQZZipUtils::Unzip(const IDFile& zipFile, const PMString& destinationFolder) {
  const std::string zipPath = ToPosixPath(zipFile.GetPathString()).GetUTF8String();
  const std::string destination = destinationFolder.GetUTF8String();
  // minizip and the entries' data read the archive through one reader.
  ArchiveReader archive(zipPath);
  if (!archive.opened()) return 1;
  zlib_filefunc64_def functions = archive.FileFunctions();
  std::unique_ptr<void, UnzCloser> uf(unzOpen2_64(zipPath.c_str(), &functions));
  if (!uf) {
    if (!IsEmptyArchive(archive)) return 1;
    return FileUtils::CreateFolderIfNeeded(IDFile(destination)) == kSuccess ? 0 : 1;
  }
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(uf.get(), &global) != UNZ_OK) return 1;

  if (FileUtils::CreateFolderIfNeeded(IDFile(destination)) != kSuccess) {
    ModelLogError(ClassName(), "Unzip", PMString("cannot create the folder " + destination));
    return 1;
  }
  if (global.number_entry == 0) return 0;

  // Every entry is looked at before any is written: an archive that holds
  // one hostile entry is refused whole, so it leaves nothing behind, not
  // even the harmless entries that came before the hostile one.
  for (int check = unzGoToFirstFile(uf.get()); check == UNZ_OK; check = unzGoToNextFile(uf.get())) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(uf.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(uf.get(), &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr,
                                0) != UNZ_OK)
      break;
    const bool isFolder = !name.empty() && (name.back() == '/' || name.back() == '\\');
    std::vector<std::string> parts;
    std::string reason;
    if (IsSymlinkEntry(info)) {
      reason = "symbolic link entries are not extracted";
    } else if (SplitEntryName(name, &parts, &reason) == EntryCheck::kOk) {
      if (!RunsThroughExistingLink(destination, parts, isFolder ? parts.size() : parts.size() - 1)) continue;
      reason = "the path runs through a symbolic link";
    }
    ModelLogWarn(ClassName(), "Unzip", PMString("entry \"" + name + "\" refused: " + reason + "; nothing extracted"));
    return 1;
  }

  bool allExtracted = true;
  int rc = unzGoToFirstFile(uf.get());
  while (rc == UNZ_OK) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(uf.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
      allExtracted = false;
      break;
    }
    // The whole name: a truncated one could name another place.
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(uf.get(), &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK) {
      allExtracted = false;
      break;
    }
    const bool isFolder = !name.empty() && (name.back() == '/' || name.back() == '\\');
    std::vector<std::string> parts;
    std::string reason;
    bool refused = false;
    bool failed = false;
    if (IsSymlinkEntry(info)) {
      // Links are not made: one could point anywhere for a later entry to write through.
      reason = "symbolic link entries are not extracted";
      refused = true;
    } else if (SplitEntryName(name, &parts, &reason) == EntryCheck::kRefused) {
      refused = true;
    } else {
      std::string folder;
      const FolderResult made =
          EnsureFolders(destination, parts, isFolder ? parts.size() : parts.size() - 1, &folder, &reason);
      if (made == FolderResult::kRefused) {
        refused = true;
      } else if (made == FolderResult::kFailed) {
        failed = true;
      } else if (!isFolder && !ExtractEntry(archive, info, unzGetOffset64(uf.get()), folder,
                                              JoinPath(folder, parts.back()), &reason)) {
        failed = true;
      }
    }
    if (refused) {
      ModelLogWarn(ClassName(), "Unzip", PMString("entry \"" + name + "\" refused: " + reason));
      allExtracted = false;
    } else if (failed) {
      // Stops here, as a damaged or unwritable archive would fail the next entries too.
      ModelLogError(ClassName(), "Unzip", PMString("entry \"" + name + "\" failed: " + reason));
      allExtracted = false;
      break;
    }
    rc = unzGoToNextFile(uf.get());
  }
  if (rc != UNZ_OK && rc != UNZ_END_OF_LIST_OF_FILE) allExtracted = false;
  return allExtracted ? 0 : 1;
}

CREATE_PMINTERFACE(CQZZipUtils, kQZMZipUtilsImpl)
