#include "QZWebLinks.h"

#include <string>

#include "FileUtils.h"
#include "IDFile.h"

namespace QZWebLinks {

namespace {
bool IsDots(const std::string& name) { return name == "." || name == ".."; }
}  // namespace

bool16 IsWebLink(const PMString& text) {
  return text.IndexOfString("weblink") == 0 || text.BeginsWith("/weblink") ? kTrue : kFalse;
}

URI GetFileURI(const PMString& path) {
  if (path.BeginsWith("weblink")) return URI(path.GetUTF8String());
  return URI::FromFile(IDFile(path));
}

PMString GetLocalPath(const PMString& workFolder, const URI& uri) {
  if (workFolder.IsEmpty()) return PMString();
  const std::string jobID = uri.GetAuthority();
  if (jobID.empty() || IsDots(jobID) || jobID.find_first_of("/\\:%") != std::string::npos) return PMString();
  const std::string separator = FileUtils::GetDirectorySeparator().GetUTF8String();
  std::string path = workFolder.GetUTF8String() + jobID;
  // Backslashes separate names as "/" does; empty names are passed over.
  const std::string rest = uri.GetPath();
  size_t begin = 0;
  while (begin <= rest.size()) {
    const size_t end = rest.find_first_of("/\\", begin);
    const std::string name = rest.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (IsDots(name)) return PMString();
    if (!name.empty()) path += separator + name;
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return PMString(path);
}

PMString GetDocxFileName(const PMString& name) {
  const int32 dot = name.LastIndexOfString(".");
  PMString docx = dot < 0 ? name : name.Substring(0, dot);
  docx.Append(".docx");
  return docx;
}

}  // namespace QZWebLinks
