#include "QZWebLinks.h"

#include <limits.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "FileUtils.h"
#include "IDFile.h"

namespace QZWebLinks {

namespace {

// A decoded name that is exactly one plain folder or file name.
bool IsPlainName(const PMString& name) {
  return !name.IsEmpty() && CJobFileManager::GetSafePathSegment(name) == name;
}

std::string Decoded(const std::string& raw) { return FileUtils::URLToPMString(PMString(raw)).GetUTF8String(); }

// The raw names of the URI's path: the text after the authority, split at
// "/" and "\". Empty when there is no path or a name is empty.
std::vector<std::string> RawNames(const URI& uri) {
  const std::string& text = uri.GetURI();
  const size_t scheme = text.find("://");
  if (scheme == std::string::npos) return {};
  const size_t slash = text.find('/', scheme + 3);
  if (slash == std::string::npos) return {};
  std::vector<std::string> names;
  size_t begin = slash + 1;
  while (true) {
    const size_t end = text.find_first_of("/\\", begin);
    names.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (names.back().empty()) return {};
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return names;
}

// The path with symbolic links and "." resolved, for the part of it that
// exists; "" when nothing of it does.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool LiesUnder(const std::string& path, const std::string& folder) {
  const std::string realFolder = RealPath(folder);
  if (realFolder.empty()) return false;
  const std::string realPath = RealPath(path);
  // A file not there yet cannot lead elsewhere through a link of its own.
  if (realPath.empty()) return true;
  return realPath.compare(0, realFolder.size() + 1, realFolder + "/") == 0;
}

// The path of the names below the job folder: decoded when `decode`.
std::string Join(const std::string& jobFolder, const std::vector<std::string>& names, bool decode, bool* plain) {
  std::string path = jobFolder;
  *plain = true;
  for (const std::string& raw : names) {
    const std::string name = decode ? Decoded(raw) : raw;
    if (!IsPlainName(PMString(name))) *plain = false;
    path += "/" + name;
  }
  return path;
}

}  // namespace

bool16 IsWebLink(const PMString& text) {
  return text.IndexOfString("weblink") == 0 || text.BeginsWith("/weblink") ? kTrue : kFalse;
}

URI GetFileURI(const PMString& path) {
  if (path.BeginsWith("weblink")) return URI(path.GetUTF8String());
  return URI::FromFile(IDFile(path));
}

PMString GetJobID(const URI& uri) {
  const PMString jobID(Decoded(uri.GetAuthority()));
  return IsPlainName(jobID) ? jobID : PMString();
}

PMString GetLocalPath(const PMString& workFolder, const URI& uri) {
  if (workFolder.IsEmpty()) return PMString();
  const PMString jobID = GetJobID(uri);
  if (jobID.IsEmpty()) return PMString();
  std::string folder = workFolder.GetUTF8String();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string jobFolder = folder + "/" + jobID.GetUTF8String();
  // The job's own weblink folder, "weblink://J/", stands for its folder.
  if (uri.GetPath() == "/") return PMString(jobFolder);
  const std::vector<std::string> names = RawNames(uri);
  if (names.empty()) return PMString();
  bool plain = false;
  std::string path = Join(jobFolder, names, true, &plain);
  if (!plain) return PMString();
  // A link written before names were encoded names its file as it is.
  if (!FileUtils::DoesFileExist(IDFile(PMString(path)))) {
    bool rawPlain = false;
    const std::string raw = Join(jobFolder, names, false, &rawPlain);
    if (rawPlain && raw != path && FileUtils::DoesFileExist(IDFile(PMString(raw)))) path = raw;
  }
  if (!LiesUnder(path, folder)) return PMString();
  return PMString(path);
}

PMString GetDocxFileName(const PMString& name) {
  const int32 dot = name.LastIndexOfString(".");
  PMString docx = dot < 0 ? name : name.Substring(0, dot);
  docx.Append(".docx");
  return docx;
}

}  // namespace QZWebLinks
