// Names and copies of files, as the file utilities give them.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "FileUtils.h"

namespace {

// The last component of the path (trailing separators ignored).
std::u16string LastComponent(const PMString& path) {
  std::u16string units = path.GetUTF16();
  while (units.size() > 1 && units.back() == u'/') units.pop_back();
  const size_t slash = units.rfind(u'/');
  return slash == std::u16string::npos ? units : units.substr(slash + 1);
}

}  // namespace

namespace FileUtils {

PMString GetBaseFileName(const PMString& path) {
  const std::u16string name = LastComponent(path);
  const size_t dot = name.rfind(u'.');
  return PMString(dot == std::u16string::npos ? name : name.substr(0, dot));
}

PMString GetExtension(const PMString& path) {
  const std::u16string name = LastComponent(path);
  const size_t dot = name.rfind(u'.');
  return PMString(dot == std::u16string::npos ? std::u16string() : name.substr(dot + 1));
}

bool16 CopyFile(const IDFile& from, const IDFile& to) {
  namespace fs = std::filesystem;
  if (from.IsEmpty() || to.IsEmpty()) return kFalse;
  std::error_code ec;
  if (!fs::is_regular_file(from.GetPath(), ec)) return kFalse;
  const std::string temp = to.GetPath() + ".qzcopy" + std::to_string(::getpid());
  if (!fs::copy_file(from.GetPath(), temp, fs::copy_options::overwrite_existing, ec) ||
      ::rename(temp.c_str(), to.GetPath().c_str()) != 0) {
    fs::remove(temp, ec);
    return kFalse;
  }
  return kTrue;
}

}  // namespace FileUtils
