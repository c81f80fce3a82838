#pragma once
// Helpers of the archive tests: the service under test, archives written and
// read with minizip directly, gzip data read with zlib, and whole trees.
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "IQZZipUtils.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZServices.h"
#include "TestSupport.h"

namespace qztest {

using QZServices::ZipUtils;

// The bytes a gzip file decompresses to; `ok` is false when the data is not
// exactly one complete gzip member.
inline std::string Gunzip(const std::string& gz, bool* ok) {
  *ok = false;
  z_stream zs{};
  if (inflateInit2(&zs, MAX_WBITS + 16) != Z_OK) return std::string();
  std::string out;
  std::vector<unsigned char> buffer(1 << 16);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  zs.avail_in = static_cast<uInt>(gz.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = buffer.data();
    zs.avail_out = static_cast<uInt>(buffer.size());
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - zs.avail_out);
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // truncated
  }
  *ok = rc == Z_STREAM_END && zs.avail_in == 0;
  inflateEnd(&zs);
  return out;
}

// Every regular file below `root` (links not followed), by path relative to
// it, with its bytes.
inline std::map<std::string, std::string> ReadTree(const std::filesystem::path& root) {
  std::map<std::string, std::string> tree;
  for (auto it = std::filesystem::recursive_directory_iterator(root);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    if (it->is_regular_file() && !it->is_symlink())
      tree[it->path().lexically_relative(root).string()] = ReadFile(it->path());
  }
  return tree;
}

// Everything below `root` (files, folders and links), by relative path.
inline std::vector<std::string> ListAll(const std::filesystem::path& root) {
  std::vector<std::string> all;
  for (auto it = std::filesystem::recursive_directory_iterator(root);
       it != std::filesystem::recursive_directory_iterator(); ++it)
    all.push_back(it->path().lexically_relative(root).string());
  std::sort(all.begin(), all.end());
  return all;
}

struct CraftedEntry {
  std::string name;
  std::string data;
  bool symlink = false;  // made on Unix with a link's mode
  int method = Z_DEFLATED;
};

// Writes an archive entry by entry, as a hostile or foreign tool might.
inline void WriteArchive(const std::filesystem::path& path, const std::vector<CraftedEntry>& entries) {
  zipFile zf = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  for (const CraftedEntry& e : entries) {
    zip_fileinfo info{};
    uLong madeBy = 20;
    if (e.symlink) {
      madeBy = (3u << 8) | 20;
      info.external_fa = static_cast<uLong>(S_IFLNK | 0777) << 16;
    }
    ASSERT_EQ(zipOpenNewFileInZip4_64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, e.method,
                                      e.method ? Z_DEFAULT_COMPRESSION : 0, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                      Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0, 0),
              ZIP_OK)
        << e.name;
    if (!e.data.empty()) {
      ASSERT_EQ(zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())), ZIP_OK);
    }
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

struct ArchiveContents {
  bool opened = false;
  std::string comment;
  std::map<std::string, std::string> entries;  // name -> bytes
  std::map<std::string, unz_file_info64> infos;
};

inline ArchiveContents ReadArchive(const std::filesystem::path& path) {
  ArchiveContents contents;
  unzFile uf = unzOpen64(path.string().c_str());
  if (!uf) {
    // minizip cannot open an archive without entries (its end record sits at
    // offset 0); read that one by hand.
    const std::string bytes = ReadFile(path);
    if (bytes.size() >= 22 && bytes.compare(0, 4, "PK\x05\x06") == 0 && bytes[8] == 0 && bytes[9] == 0) {
      contents.opened = true;
      contents.comment = bytes.substr(22);
    }
    return contents;
  }
  contents.opened = true;
  char comment[256] = {};
  const int commentLength = unzGetGlobalComment(uf, comment, sizeof comment);
  if (commentLength > 0) contents.comment.assign(comment, static_cast<size_t>(commentLength));
  for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
    unz_file_info64 info{};
    char name[1024] = {};
    unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    std::string data;
    if (unzOpenCurrentFile(uf) == UNZ_OK) {
      char buffer[65536];
      int n;
      while ((n = unzReadCurrentFile(uf, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<size_t>(n));
      unzCloseCurrentFile(uf);
    }
    contents.entries[name] = data;
    contents.infos[name] = info;
  }
  unzClose(uf);
  return contents;
}

// Runs as an ordinary user (nobody) for its scope when the tests run as root,
// so that permissions apply.
class ScopedUnprivileged {
 public:
  ScopedUnprivileged() : wasRoot_(::geteuid() == 0) {
    if (wasRoot_) {
      EXPECT_EQ(::seteuid(65534), 0);
    }
  }
  ~ScopedUnprivileged() {
    if (wasRoot_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }

 private:
  bool wasRoot_;
};

}  // namespace qztest
