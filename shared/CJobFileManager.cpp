#include "CJobFileManager.h"

#include "CQZJobTO.h"
#include "FileUtils.h"
#include "HostSession.h"
#include "IDFile.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "UtilsBoss.h"

namespace {

const char kClassName[] = "CJobFileManager";

void LogInfo(const char* method, const PMString& text) {
  InterfacePtr<IQZUtils> utils(UtilsBoss::Query<IQZUtils>(IID_IQZUTILS));
  if (utils) utils->Log("INFO", kClassName, method, text);
}

PMString Untranslatable(const std::string& utf8) {
  PMString text(utf8);
  text.SetTranslatable(kFalse);
  return text;
}

// The host part of the server address: the base URL without its scheme.
PMString ServerDomain(IQZUtils* utils) {
  PMString domain = utils ? utils->GetBaseURL() : PMString();
  const int32 slashes = domain.IndexOfString("//");
  if (domain.Contains("http") && slashes >= 0) domain.Remove(0, slashes + 2);
  return domain;
}

// Percent-encodes a text for one segment of a URL path.
std::string EscapePathSegment(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : bytes) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      escaped.push_back(static_cast<char>(c));
    } else {
      escaped.push_back('%');
      escaped.push_back(kHex[c >> 4]);
      escaped.push_back(kHex[c & 0x0F]);
    }
  }
  return escaped;
}

}  // namespace

PMString CJobFileManager::Download(const CQZJobTO& job, int32 panelWidgetID, bool16 force) {
  LogInfo("Download", PMString());
  if (!job.GetDeletedOn().IsEmpty() || !job.HasAssets()) return PMString();
  const PMString localFile = job.GetLocalFile();
  if (localFile.IsEmpty()) return PMString();
  const bool current = DoesFileExist(localFile) && GetCurrentSizeOfFile(localFile) == job.GetTrueFileSize();
  if (force || !current) {
    InterfacePtr<IQZUtils> utils(UtilsBoss::Query<IQZUtils>(IID_IQZUTILS));
    PMString url = utils ? utils->GetBaseURL() : PMString();
    utils.reset();
    url.Append("/home/rest/fileStream/retrieveFile/");
    url.Append(Untranslatable(EscapePathSegment(job.GetFileIdentifier().GetUTF8String())));
    InterfacePtr<IQZServerFacade> facade(UtilsBoss::Query<IQZServerFacade>(IID_IQZSERVERFACADE));
    if (!facade || !facade->DownloadFile(url, localFile, job.GetJobID(), panelWidgetID)) return PMString();
  }
  return DoesFileExist(localFile) ? localFile : PMString();
}

PMString CJobFileManager::GetWorkPath(const PMString& tenantFolder, const PMString& rootFolder) {
  InterfacePtr<IQZUtils> utils(UtilsBoss::Query<IQZUtils>(IID_IQZUTILS));
  const PMString separator = FileUtils::GetDirectorySeparator();
  PMString path = FileUtils::GetDocumentsFolder().GetPathString();
  path.Append(separator);
  path.Append(rootFolder.IsEmpty() ? PMString("Quzara") : rootFolder);
  path.Append(separator);
  path.Append("work");
  path.Append(separator);
  path.Append(GetApplicationName().Contains("indesign") ? "InDesign" : "InCopy");
  path.Append(separator);
  path.Append(ServerDomain(utils.get()));
  path.Append(separator);
  path.Append(!tenantFolder.IsEmpty() ? tenantFolder : (utils ? utils->GetTenantID() : PMString()));
  utils.reset();
  FileUtils::CreateFolderIfNeeded(IDFile(path));
  path.Append(separator);
  LogInfo("GetWorkPath", PMString("strWorkPath :") + path);
  return path;
}

PMString CJobFileManager::GetPreviewPath() {
  PMString path = GetWorkPath(PMString(), PMString());
  path.Append("preview");
  FileUtils::CreateFolderIfNeeded(IDFile(path));
  path.Append(FileUtils::GetDirectorySeparator());
  return path;
}

PMString CJobFileManager::GetJobPreviewFile(const PMString& fileName, const PMString& fileID, bool16 fetch,
                                            uint64 modifiedTime) {
  LogInfo("GetJobPreviewFile", PMString());
  // The name comes from the server: it must not lead out of the preview folder.
  const PMString safeName = GetSafeFileName(fileName);
  if (safeName.IsEmpty()) return PMString();
  PMString path = GetPreviewPath();
  path.Append(safeName);
  if (fetch) {
    InterfacePtr<IQZUtils> utils(UtilsBoss::Query<IQZUtils>(IID_IQZUTILS));
    PMString url = utils ? utils->GetBaseURL() : PMString();
    utils.reset();
    url.Append("/home/rest/fileStream/retrieveFile");
    url.Append("/");
    url.Append(Untranslatable(EscapePathSegment(fileID.GetUTF8String())));
    InterfacePtr<IQZServerFacade> facade(UtilsBoss::Query<IQZServerFacade>(IID_IQZSERVERFACADE));
    if (facade && facade->DownloadFile(url, path, PMString(), -1)) SetTime(path, modifiedTime);
  }
  return path;
}

bool16 CJobFileManager::DoesFileExist(const PMString& path) { return FileUtils::DoesFileExist(IDFile(path)); }

int64 CJobFileManager::GetCurrentSizeOfFile(const PMString& path) {
  return static_cast<int64>(FileUtils::GetFileSize(IDFile(path)));
}

void CJobFileManager::SetTime(const PMString& path, uint64 milliseconds) {
  LogInfo("SetTime", PMString("strFile :") + path);
  InterfacePtr<IQZUtils> utils(UtilsBoss::Query<IQZUtils>(IID_IQZUTILS));
  const IDTime time = utils ? utils->ConvertUnixTimeToIDTime(milliseconds)
                            : IDTime(milliseconds * 10000 + kTicksFrom1601To1970);
  AFile::SetAttribute(IDFile(path), AFile::kModificationTime, time);
}

std::FILE* CJobFileManager::OpenFile(const PMString& path, const char* mode) {
  LogInfo("OpenFile", PMString("strFile :") + path);
  return FileUtils::OpenFile(IDFile(path), mode);
}

PMString CJobFileManager::GetApplicationName() {
  PMString name(HostSession::GetApplicationName());
  name.ToLower();
  name.SetTranslatable(kFalse);
  return name;
}

PMString CJobFileManager::GetSafeFileName(const PMString& name) {
  std::string bytes = name.GetUTF8String();
  const size_t cut = bytes.find_last_of("/\\:");
  if (cut != std::string::npos) bytes = bytes.substr(cut + 1);
  if (bytes.empty() || bytes == "." || bytes == ".." || bytes.find('\0') != std::string::npos) return PMString();
  return Untranslatable(bytes);
}
