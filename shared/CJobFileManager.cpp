#include "CJobFileManager.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "CQZJobTO.h"
#include "FileUtils.h"
#include "HostSession.h"
#include "IDFile.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZClassLog.h"
#include "QZMID.h"
#include "QZServices.h"

namespace {

// The longest file or folder name the file systems the documents folder lies
// on take, in bytes.
constexpr size_t kMaxNameBytes = 255;
// An extension longer than this is no extension worth keeping whole.
constexpr size_t kMaxKeptExtensionBytes = 32;

// `name` (safe already, longer than kMaxNameBytes) cut to fit: its start,
// "~", eight hex digits of a hash of the whole `original` text (so that long
// names that differ only past the cut stay apart), and its extension, whole.
// The same text always gives the same name, so a file is found again under
// the name it was written with.
PMString ShortenedName(const PMString& name, const PMString& original) {
  const std::string bytes = original.GetUTF8String();
  uint64_t hash = 1469598103934665603ULL;  // FNV-1a
  for (const unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ULL;
  static const char kHex[] = "0123456789abcdef";
  std::u16string tail(u"~");
  for (int shift = 28; shift >= 0; shift -= 4) tail.push_back(static_cast<char16_t>(kHex[(hash >> shift) & 0xF]));
  std::u16string units = name.GetUTF16();
  const size_t dot = units.rfind(u'.');
  if (dot != std::u16string::npos && dot > 0) {
    const std::u16string extension = units.substr(dot);
    if (PMString(extension).GetUTF8String().size() <= kMaxKeptExtensionBytes) {
      tail += extension;
      units.erase(dot);
    }
  }
  const size_t room = kMaxNameBytes - PMString(tail).GetUTF8String().size();
  // The start, whole characters only (never half of a surrogate pair).
  size_t used = 0;
  size_t keep = 0;
  while (keep < units.size()) {
    const bool pair = units[keep] >= 0xD800 && units[keep] <= 0xDBFF && keep + 1 < units.size();
    const char16_t c = units[keep];
    const size_t width = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    if (used + width > room) break;
    used += width;
    keep += pair ? 2 : 1;
  }
  PMString shortened(units.substr(0, keep) + tail);
  shortened.SetTranslatable(kFalse);
  return shortened;
}

const char kClassName[] = "CJobFileManager";

const QZClassLog Log(kClassName);

const char kQuzaraFolder[] = "Quzara";
const char kSavedJobsFolder[] = "QuzaraSavedJobs";

PMString Separator() { return FileUtils::GetDirectorySeparator(); }

// The application's documents folder as a path text without a trailing
// separator, so that the tree below it never holds an empty component.
PMString DocumentsFolder() {
  std::string path = FileUtils::GetDocumentsFolder().GetPath();
  while (path.size() > 1 && path.back() == kDirSeparator) path.pop_back();
  return PMString(path);
}

PMString ApplicationFolder() {
  return CJobFileManager::GetApplicationName().Contains("indesign") ? PMString("InDesign") : PMString("InCopy");
}

// "/Quzara/work/InDesign": the part of a path that marks that work tree.
PMString WorkTreeMark(const char* application) {
  PMString mark = Separator();
  mark.Append(kQuzaraFolder);
  mark.Append(Separator());
  mark.Append("work");
  mark.Append(Separator());
  mark.Append(application);
  return mark;
}

bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }

bool IsSameFile(const IDFile& a, const IDFile& b) {
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a.GetPath(), b.GetPath(), ec);
}


}  // namespace

PMString CJobFileManager::AddFileToJobFolder(const CQZJobTO& job, const IDFile& file) {
  Log("INFO", "AddFileToJobFolder", PMString());
  PMString target = job.GetJobIDFolderPath();
  if (target.IsEmpty()) return PMString();
  target.Append(GetSafePathSegment(file.GetFileName()));
  // The copy replaces the target in one step; deleting it first would lose
  // the old file whenever the copy fails, and the source itself when it is
  // the target under another spelling.
  // A document open on the target goes first, unless closing it would drop
  // its unsaved changes.
  const bool16 added = IsSameFile(file, IDFile(target)) || (CloseDocumentOfFile(IDFile(target)) &&
                                                             FileUtils::CopyFile(file, IDFile(target)))
                           ? kTrue
                           : kFalse;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils)
    utils->Log("INFO", kClassName, "AddFileToJobFolder", PMString("bFileAdded = ") + utils->GetBoolAsString(added));
  return added ? target : PMString();
}

PMString CJobFileManager::GetWorkFolderPath() {
  PMString path = DocumentsFolder();
  path.Append(Separator());
  path.Append(kQuzaraFolder);
  path.Append(Separator());
  path.Append("work");
  FileUtils::CreateFolderIfNeeded(IDFile(path));
  path.Append(Separator());
  Log("INFO", "GetWorkFolderPath", PMString("strWorkFolderPath : ") + path);
  return path;
}

PMString CJobFileManager::GetWorkPath(const PMString& tenantFolder, const PMString& rootFolder, bool16 create) {
  PMString tenant = tenantFolder;
  if (tenant.IsEmpty()) {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils) tenant = utils->GetTenantID();
  }
  PMString path = DocumentsFolder();
  path.Append(Separator());
  path.Append(rootFolder.IsEmpty() ? PMString(kQuzaraFolder) : rootFolder);
  path.Append(Separator());
  path.Append("work");
  path.Append(Separator());
  path.Append(ApplicationFolder());
  path.Append(Separator());
  // Before login there is no server or tenant yet: their levels are left out
  // rather than written as empty names ("a//b").
  for (const PMString& segment : {GetServerDomainFolder(), GetSafePathSegment(tenant)}) {
    if (segment.IsEmpty()) continue;
    path.Append(segment);
    path.Append(Separator());
  }
  if (create) FileUtils::CreateFolderIfNeeded(IDFile(path));
  Log("INFO", "GetWorkPath", PMString("strWorkPath :") + path);
  return path;
}

PMString CJobFileManager::GetTempFolderPath() {
  PMString path = GetWorkPath(PMString(), PMString());
  path.Append("temp");
  FileUtils::CreateFolderIfNeeded(IDFile(path));
  path.Append(Separator());
  Log("INFO", "GetTempFolderPath", PMString("strTempFolderPath :") + path);
  return path;
}

PMString CJobFileManager::GetPreviewPath() {
  PMString path = GetWorkPath(PMString(), PMString());
  path.Append("preview");
  FileUtils::CreateFolderIfNeeded(IDFile(path));
  path.Append(Separator());
  return path;
}

PMString CJobFileManager::GetCacheFolder() {
  PMString path = DocumentsFolder();
  path.Append(Separator());
  path.Append(kQuzaraFolder);
  path.Append(Separator());
  path.Append("cache");
  path.Append(Separator());
  path.Append(ApplicationFolder());
  path.Append(Separator());
  Log("INFO", "GetCacheFolder", PMString("strCacheDirPath : ") + path);
  return path;
}

PMString CJobFileManager::GetJobPreviewFile(const PMString& fileName, const PMString& fileID, bool16 fetch,
                                            uint64 modifiedTime) {
  Log("INFO", "GetJobPreviewFile", PMString());
  // The name comes from the server: it must not lead out of the preview folder.
  const PMString safeName = GetSafeFileName(fileName);
  if (safeName.IsEmpty()) return PMString();
  PMString path = GetPreviewPath();
  path.Append(safeName);
  if (fetch) {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    PMString url = utils ? utils->GetBaseURL() : PMString();
    utils.reset();
    url.Append("/home/rest/fileStream/retrieveFile");
    url.Append("/");
    url.Append(PMString::Verbatim(FileUtils::PMStringToURL(fileID).GetUTF8String()));
    InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
    if (facade && facade->DownloadFile(url, path, PMString(), -1)) SetTime(path, modifiedTime);
  }
  return path;
}

bool16 CJobFileManager::DoesFileExist(const PMString& path) { return FileUtils::DoesFileExist(IDFile(path)); }

int64 CJobFileManager::GetCurrentSizeOfFile(const PMString& path) {
  return static_cast<int64>(FileUtils::GetFileSize(IDFile(path)));
}

void CJobFileManager::SetTime(const PMString& path, uint64 milliseconds) {
  Log("INFO", "SetTime", PMString("strFile :") + path);
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const IDTime time = utils ? utils->ConvertUnixTimeToIDTime(milliseconds)
                            : IDTime(milliseconds * 10000 + kTicksFrom1601To1970);
  AFile::SetAttribute(IDFile(path), AFile::kModificationTime, time);
}

std::FILE* CJobFileManager::OpenFile(const PMString& path, const char* mode) {
  Log("INFO", "OpenFile", PMString("strFile :") + path);
  return FileUtils::OpenFile(IDFile(path), mode);
}

PMString CJobFileManager::GetApplicationName() {
  PMString name(HostSession::GetApplicationName());
  name.ToLower();
  name.SetTranslatable(kFalse);
  return name;
}

PMString CJobFileManager::GetJobIDFromFile(const IDFile& file) {
  Log("INFO", "GetJobIDFromFile", PMString());
  if (file.IsEmpty() || FileUtils::IsDirectory(file)) return PMString();
  const IDFile parent = file.GetParent();
  const PMString parentPath = parent.GetPathString();
  // Saved jobs are copies the user keeps; they belong to no job.
  if (parentPath.Contains(kSavedJobsFolder)) return PMString();
  {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils && utils->IsWebLink(parentPath)) return GetJobIDFromWebLinkPath(parent);
  }
  const PMString application = GetApplicationName();
  if (!(application.Contains("indesign") && parentPath.Contains(WorkTreeMark("InDesign"))) &&
      !(application.Contains("incopy") && parentPath.Contains(WorkTreeMark("InCopy"))))
    return PMString();
  // Only the earlier naming made folder names holding "_".
  const PMString name = parent.GetFileName();
  return name.Contains("_") ? GetJobIDFromLegacyFolderName(name) : GetJobIDFromFolderName(name);
}

PMString CJobFileManager::GetTenantIDFromFile(const IDFile& file) {
  Log("INFO", "GetTenantIDFromFile", PMString());
  if (file.IsEmpty() || FileUtils::IsDirectory(file)) return PMString();
  const IDFile tenantFolder = file.GetParent().GetParent();
  const PMString path = tenantFolder.GetPathString();
  if (path.Contains(WorkTreeMark("InDesign")) || path.Contains(WorkTreeMark("InCopy")))
    return tenantFolder.GetFileName();
  return PMString();
}

PMString CJobFileManager::GetJobIDFromWebLinkPath(const IDFile& file) {
  PMString name = file.GetFileName();
  if (name.BeginsWith("weblink")) name.Remove(0, std::min<int32>(8, name.CharCount()));
  // The address carries the job's folder name, encoded as a URL.
  if (!name.Contains("%")) return name;
  return GetJobIDFromFolderName(FileUtils::URLToPMString(name));
}

bool16 CJobFileManager::IsInDesignFile(const PMString& path) {
  return FileUtils::GetExtension(path) == PMString("indd") ? kTrue : kFalse;
}

bool16 CJobFileManager::IsInCopyFile(const PMString& path) {
  return FileUtils::GetExtension(path) == PMString("icml") ? kTrue : kFalse;
}

bool16 CJobFileManager::IsNativeFile(const PMString& path) {
  Log("INFO", "IsNativeFile", PMString());
  return GetApplicationName().Contains("indesign") ? IsInDesignFile(path) : IsInCopyFile(path);
}

bool16 CJobFileManager::IsDocXFile(const PMString& name) {
  PMString lower = name;
  lower.ToLower();
  return lower.Contains(".docx");
}

PMString CJobFileManager::GetJobName(const PMString& path) {
  const PMString name = FileUtils::GetBaseFileName(path);
  Log("INFO", "GetJobName", PMString("strJobName : ") + name);
  return name;
}

PMString CJobFileManager::GetFileExtension(const PMString& path) {
  PMString extension = FileUtils::GetExtension(path);
  extension.ToLower();
  Log("INFO", "GetFileExtension", PMString("strExtension : ") + extension);
  return extension;
}

// One rule for every name a server gives a file (working files, previews,
// icons): the local name of a file is then always the same for the same
// server name, whoever builds the path and whoever looks for it.
PMString CJobFileManager::GetSafeFileName(const PMString& name) { return GetSafePathSegment(name); }

PMString CJobFileManager::GetSafePathSegment(const PMString& text) {
  std::u16string units = text.GetUTF16();
  bool dotsOnly = !units.empty();
  for (char16_t& c : units) {
    if (c == u'/' || c == u'\\' || c == u':' || IsControl(c)) c = u'_';
    if (c != u'.') dotsOnly = false;
  }
  // "." and ".." would name the folder itself or its parent.
  if (dotsOnly) units.assign(units.size(), u'_');
  PMString segment(std::move(units));
  segment.SetTranslatable(kFalse);
  return segment.GetUTF8String().size() <= kMaxNameBytes ? segment : ShortenedName(segment, text);
}

PMString CJobFileManager::GetJobFolderName(const PMString& jobID) {
  static const char kHex[] = "0123456789ABCDEF";
  const std::u16string units = jobID.GetUTF16();
  const bool dotsOnly = !units.empty() && units.find_first_not_of(u'.') == std::u16string::npos;
  std::u16string name;
  name.reserve(units.size());
  for (const char16_t c : units) {
    if (c == u'%' || c == u'_' || c == u'/' || c == u'\\' || c == u':' || IsControl(c) || (dotsOnly && c == u'.')) {
      name.push_back(u'%');
      name.push_back(static_cast<char16_t>(kHex[(c >> 4) & 0xF]));
      name.push_back(static_cast<char16_t>(kHex[c & 0xF]));
    } else {
      name.push_back(c);
    }
  }
  PMString folder(std::move(name));
  folder.SetTranslatable(kFalse);
  return folder;
}

PMString CJobFileManager::GetJobIDFromFolderName(const PMString& folderName) {
  const auto hexValue = [](char16_t c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
  };
  const std::u16string units = folderName.GetUTF16();
  if (units.find(u'%') == std::u16string::npos) return folderName;
  std::u16string id;
  id.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const int high = units[i] == u'%' && i + 2 < units.size() ? hexValue(units[i + 1]) : -1;
    const int low = high >= 0 ? hexValue(units[i + 2]) : -1;
    if (low < 0) {
      id.push_back(units[i]);
      continue;
    }
    id.push_back(static_cast<char16_t>(high * 16 + low));
    i += 2;
  }
  PMString decoded(std::move(id));
  decoded.SetTranslatable(kFalse);
  return decoded;
}

PMString CJobFileManager::GetLegacyJobFolderName(const PMString& jobID) { return GetSafePathSegment(jobID); }

PMString CJobFileManager::GetServerDomainFolder() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // The base URL without its scheme (a path or port after the host stays),
  // as the session names the server's domain.
  std::u16string domain = (utils ? utils->GetDomainName() : PMString()).GetUTF16();
  while (!domain.empty() && domain.back() == u'/') domain.pop_back();
  return GetSafePathSegment(PMString(std::move(domain)));
}
