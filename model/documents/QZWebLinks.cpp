#include "QZWebLinks.h"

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

// The names decoded; false when one is no plain name.
bool Names(const std::vector<std::string>& raw, std::vector<std::string>* names) {
  names->clear();
  for (const std::string& name : raw) {
    names->push_back(Decoded(name));
    if (!IsPlainName(PMString(names->back()))) return false;
  }
  return true;
}

std::string Joined(const std::string& folder, const std::vector<std::string>& names) {
  std::string path = folder;
  for (const std::string& name : names) path += "/" + name;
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
  const std::vector<std::string> raw = RawNames(uri);
  if (raw.empty()) return PMString();
  std::vector<std::string> names;
  if (!Names(raw, &names)) return PMString();
  // Plain names below the job folder keep the path inside the work folder.
  // Links written before names were encoded hold their names as they are,
  // which decode to themselves (addresses were always read decoded).
  return PMString(Joined(jobFolder, names));
}

PMString GetDocxFileName(const PMString& name) {
  const int32 dot = name.LastIndexOfString(".");
  PMString docx = dot < 0 ? name : name.Substring(0, dot);
  docx.Append(".docx");
  return docx;
}

}  // namespace QZWebLinks
