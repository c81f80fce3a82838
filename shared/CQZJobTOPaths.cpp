// The job record's working file: its names on the server and its paths in
// the local job folder tree, the read-only and saved copies, and the
// placeholder files that stand in for a file not downloaded yet.
//
// Job IDs, file names and version texts come from the server; each becomes
// exactly one folder or file name (a job ID through
// CJobFileManager::GetJobFolderName, file names through GetSafeFileName, the
// rest through GetSafePathSegment: the same rule), so
// no value can lead a path out of the job's folder, and no two jobs share a
// folder. A job without an ID has no folder: its files would otherwise land
// in the tenant work folder among the template, the temporary and the preview
// folders, and every job without an ID would share them.
#include <string>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "FileUtils.h"
#include "IDFile.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZServices.h"

namespace {

const int32 kStoryPlaceholderResource = 100;
const int32 kFilePlaceholderResource = 150;
const int32 kTextPlaceholderResource = 200;

void LogInfo(const CQZJobTO& job, const char* method, const PMString& text) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->Log("INFO", typeid(job).name(), method, text);
}

PMString CQZJobTOPathsSeparator() { return FileUtils::GetDirectorySeparator(); }

PMString SafeName(const PMString& name) { return CJobFileManager::GetSafeFileName(name); }

// A job's folder: one to one, so no two jobs ever share one.
PMString FolderName(const PMString& jobID) { return CJobFileManager::GetJobFolderName(jobID); }

PMString LowerCased(const PMString& text) {
  PMString lower = text;
  lower.ToLower();
  return lower;
}

// The text as RTF body text: the RTF control characters escaped, other
// characters outside ASCII as Unicode escapes, line breaks and other
// control characters as blanks. A job name cannot add RTF groups or
// control words to the promise file this way.
PMString RtfText(const PMString& text) {
  std::string rtf;
  for (char16_t c : text.GetUTF16()) {
    if (c == u'\\' || c == u'{' || c == u'}') {
      rtf.push_back('\\');
      rtf.push_back(static_cast<char>(c));
    } else if (c < 0x20 || c == 0x7F) {
      rtf.push_back(' ');
    } else if (c < 0x80) {
      rtf.push_back(static_cast<char>(c));
    } else {
      rtf.append("\\u");
      rtf.append(std::to_string(static_cast<int16>(c)));
      rtf.push_back('?');
    }
  }
  return PMString(rtf);
}

}  // namespace

// --- the true file ----------------------------------------------------------

PMString CQZJobTO::GetTrueFileName() const {
  return IsVornithTextComponentType() ? Rare().fOutputFiles.GetTrueFileName() : MD().fRevisionFiles.GetTrueFileName();
}

void CQZJobTO::SetTrueFileName(const PMString& name) {
  if (IsVornithTextComponentType())
    EditRare().fOutputFiles.SetTrueFileName(name);
  else
    MD().fRevisionFiles.SetTrueFileName(name);
}

int64 CQZJobTO::GetTrueFileSize() const {
  return IsVornithTextComponentType() ? Rare().fOutputFiles.GetTrueFileSize() : MD().fRevisionFiles.GetTrueFileSize();
}

PMString CQZJobTO::GetFileIdentifier() const {
  return IsVornithTextComponentType() ? Rare().fOutputFiles.GetFileIdentifier() : MD().fRevisionFiles.GetFileIdentifier();
}

uint64 CQZJobTO::GetTrueFileModifiedDate() const { return MD().fRevisionFiles.GetTrueFileModifiedDate(); }

void CQZJobTO::SetTrueFileModifiedDate(uint64 milliseconds) { MD().fRevisionFiles.SetTrueFileModifiedDate(milliseconds); }

void CQZJobTO::SetTrueFileSize(int64 size) {
  K2Vector<CQZFileInfoTO> files = MD().fRevisionFiles.GetFileInfos();
  if (files.empty()) files.push_back(CQZFileInfoTO());
  files[0].SetFileSize(size);
  MD().fRevisionFiles.SetFileInfos(files);
}

void CQZJobTO::SetFileIdentifier(const PMString& id) {
  K2Vector<CQZFileInfoTO> files = MD().fRevisionFiles.GetFileInfos();
  if (files.empty()) files.push_back(CQZFileInfoTO());
  files[0].SetFileInfoID(id);
  MD().fRevisionFiles.SetFileInfos(files);
}

PMString CQZJobTO::GetUTCModifiedDateString() const {
  LogInfo(*this, "GetUTCModifiedDateString", PMString("m_strLastModified : ") + MD().fLastModified);
  return MD().fLastModified;
}

void CQZJobTO::SetUTCModifiedDateString(const PMString& value) {
  if (&value != &MD().fLastModified) MD().fLastModified = value;
}

// --- the kinds of job the paths depend on -----------------------------------

bool16 CQZJobTO::IsVornithTextComponentType() const { return MD().fDnaRefTO.IsVornithTextType(); }
bool16 CQZJobTO::IsTextFile() const { return MD().fRevisionFiles.IsTextFile(); }
bool16 CQZJobTO::IsWordFile() const { return MD().fRevisionFiles.IsWordFile(); }

bool16 CQZJobTO::IsTextJob() const {
  return IsTextFile() || IsWordFile() || IsVornithTextComponentType() ? kTrue : kFalse;
}

bool16 CQZJobTO::IsEPSJob() const {
  const PMString name = LowerCased(GetTrueFileName());
  return name.Contains(".eps") || name.Contains(".qlr") ? kTrue : kFalse;
}

PMString CQZJobTO::GetWebLinkPath() const {
  if (GetJobID().IsEmpty()) return PMString();
  PMString address("weblink://");
  // Encoded, so that a "#", "?" or "%" in a name stays part of it.
  address.Append(FileUtils::PMStringToURL(FolderName(GetJobID())));
  address.Append("/");
  return address;
}

// --- folders and paths ------------------------------------------------------

PMString CQZJobTO::GetJobIDFolderPath() const {
  if (GetJobID().IsEmpty()) return PMString();
  // The job's folder is made with the folders above it: the work path is
  // only read here.
  const PMString work = CJobFileManager::GetWorkPath(PMString(), PMString(), kFalse);
  PMString folder = work + FolderName(GetJobID());
  // Asked for many times on each step of a check-out: one look at the disk
  // when the folder is there, the usual case.
  if (!FileUtils::IsDirectory(IDFile(folder))) {
    // A job the user holds may still have its work in the folder an earlier
    // version made for it: it moves to the job's own name first, where that
    // is plain (see CJobFileManager::MoveLegacyJobFolders).
    if (IsJobCheckedOutBycurrentUser() && !FileUtils::DoesFileExist(IDFile(folder))) {
      const PMString legacy = CJobFileManager::GetLegacyJobFolderName(GetJobID());
      K2Vector<CQZJobTO> held;
      if (legacy != FolderName(GetJobID()) && FileUtils::IsDirectory(IDFile(work + legacy)) &&
          CJobFileManager::FetchCheckedOutJobs(&held))
        CJobFileManager::MoveLegacyJobFolders(held);
    }
    FileUtils::CreateFolderIfNeeded(IDFile(folder));
  }
  folder.Append(CQZJobTOPathsSeparator());
  return folder;
}

PMString CQZJobTO::GetLocalFile() const {
  const PMString name = GetTrueFileName();
  if (name.IsEmpty()) return PMString();
  PMString folder = GetLocation();
  if (folder.IsEmpty()) {
    folder = GetJobIDFolderPath();
    if (folder.IsEmpty()) return PMString();
  } else if (!folder.EndsWith(CQZJobTOPathsSeparator())) {
    folder.Append(CQZJobTOPathsSeparator());
  }
  return folder + SafeName(name);
}

void CQZJobTO::SetLocalFile(const PMString& path) {
  const IDFile file(path);
  SetLocation(file.GetParent().GetPathString());
  SetTrueFileName(file.GetFileName());
}

// Text, EPS, Word and InDesign files are placed from their local path; every
// other file through its weblink address, which resolves to the same job
// folder. A backslash is an ordinary character in this host's paths, so the
// result keeps it.
PMString CQZJobTO::GetWorkFile() const {
  const PMString name = GetTrueFileName();
  if (name.IsEmpty()) return PMString();
  const bool local = IsTextJob() || IsEPSJob() || IsWordFile() || CJobFileManager::IsInDesignFile(name);
  const PMString folder = local ? GetJobIDFolderPath() : GetWebLinkPath();
  if (folder.IsEmpty()) return PMString();
  return folder + (local ? SafeName(name) : FileUtils::PMStringToURL(SafeName(name)));
}

bool16 CQZJobTO::SetWorkFile(const PMString& path) {
  LogInfo(*this, "SetWorkFile", PMString("strWorkFile : ") + path);
  const IDFile file(path);
  const PMString added = CJobFileManager::AddFileToJobFolder(CQZJobTO(*this), file);
  if (added.IsEmpty()) return kFalse;
  MD().fRevisionFiles.SetTrueFileName(file.GetFileName());
  return kTrue;
}

// --- read-only and saved copies ---------------------------------------------

PMString CQZJobTO::GetReadOnlyFileName() const {
  if (!HasAssets()) return PMString();
  const PMString name = SafeName(GetTrueFileName());
  PMString readOnly = FileUtils::GetBaseFileName(name);
  readOnly.Append("_ReadOnly.");
  readOnly.Append(FileUtils::GetExtension(name));
  return SafeName(readOnly);
}

PMString CQZJobTO::GetReadOnlyFilePath() const {
  const PMString folder = GetJobIDFolderPath();
  return folder.IsEmpty() ? PMString() : folder + GetReadOnlyFileName();
}

PMString CQZJobTO::GetReadOnlyPrevVersionFilePath() const {
  const PMString folder = GetJobIDFolderPath();
  if (folder.IsEmpty() || !HasAssets()) return folder;
  const PMString name = SafeName(GetTrueFileName());
  PMString readOnly = FileUtils::GetBaseFileName(name);
  readOnly.Append("_ReadOnly");
  const PMString version = GetVersionNumber();
  if (!version.IsEmpty()) {
    readOnly.Append("-v");
    readOnly.Append(version);
  }
  readOnly.Append(".");
  readOnly.Append(FileUtils::GetExtension(name));
  return folder + SafeName(readOnly);
}

PMString CQZJobTO::GetSavedJobsPath() const {
  const PMString name = GetTrueFileName();
  if (name.IsEmpty() || GetJobID().IsEmpty()) return PMString();
  PMString folder = CJobFileManager::GetWorkPath(PMString(), "QuzaraSavedJobs");
  folder.Append(FolderName(GetJobID()));
  FileUtils::CreateFolderIfNeeded(IDFile(folder));
  folder.Append(CQZJobTOPathsSeparator());
  return folder + SafeName(name);
}

// --- stand-in files ---------------------------------------------------------

PMString CQZJobTO::GetPromiseFile() const {
  LogInfo(*this, "GetPromiseFile", PMString());
  if (GetJobID().IsEmpty()) return PMString();
  const PMString templatePath = CJobFileManager::GetWorkPath(PMString(), PMString()) + PMString("FPOText.rtf");
  CJobFileManager::CreateFileFromResourceID(kTextPlaceholderResource, templatePath);
  return UpdatePromiseFile(templatePath);
}

// The template's first "%" and first "^" are both found in the template
// before anything is put in: a job ID holding "^" does not take the name's
// place.
PMString CQZJobTO::GetPromiseFilePath() const {
  if (GetJobID().IsEmpty()) return PMString();
  PMString path = GetJobIDFolderPath();
  if (path.IsEmpty()) return PMString();
  path.Append(FolderName(GetJobID()));
  path.Append(".rtf");
  return path;
}

PMString CQZJobTO::UpdatePromiseFile(const PMString& templatePath) const {
  const PMString path = GetPromiseFilePath();
  if (path.IsEmpty()) return PMString();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return path;
  const std::u16string text = utils->GetTailOfFile(templatePath, 0).GetUTF16();
  const size_t idAt = text.find(u'%');
  const size_t nameAt = text.find(u'^');
  std::u16string filled;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == idAt)
      filled += RtfText(GetJobID()).GetUTF16();
    else if (i == nameAt)
      filled += RtfText(GetJobName()).GetUTF16();
    else
      filled.push_back(text[i]);
  }
  utils->CreateFile(path, PMString(std::move(filled)));
  return path;
}

bool16 CQZJobTO::HoldsWorkingFile() const {
  const PMString local = GetLocalFile();
  if (local.IsEmpty() || !CJobFileManager::DoesFileExist(local)) return kFalse;
  return IsJobCheckedOutBycurrentUser() || IsWorkFileModified() ? kTrue : kFalse;
}

PMString CQZJobTO::GetPlaceHolderFile() const {
  LogInfo(*this, "GetPlaceHolderFile", PMString());
  const PMString folder = GetJobIDFolderPath();
  if (folder.IsEmpty()) return PMString();
  const PMString path = folder + SafeName(GetTrueFileName());
  if (!GetTrueFileName().IsEmpty() && path == GetLocalFile() && HoldsWorkingFile()) {
    LogInfo(*this, "GetPlaceHolderFile", PMString("The held working file stays: ") + path);
    return path;
  }
  int32 resource = kFilePlaceholderResource;
  if (CJobFileManager::IsInCopyFile(GetWorkFile()))
    resource = kStoryPlaceholderResource;
  else if (IsTextJob())
    resource = kTextPlaceholderResource;
  // Without a file name the path is the job's folder, which takes no file.
  const bool16 created = !GetTrueFileName().IsEmpty() && CJobFileManager::CreateFileFromResourceID(resource, path);
  LogInfo(*this, "GetPlaceHolderFile", PMString("strPlaceHolderFile : ") + path);
  return created ? path : PMString();
}

// --- names ------------------------------------------------------------------

PMString CQZJobTO::GetConvertFileName() const {
  PMString name = GetJobName();
  name.Append(".");
  name.Append(FileUtils::GetExtension(GetUITrueFileName()));
  ReplaceFileNameSplChars(name);
  // A name of dots only ("." and no extension) would name a folder.
  return SafeName(name);
}

void CQZJobTO::ReplaceFileNameSplChars(PMString& name) {
  static const char16_t kForbidden[] = u"\\/:*?\"<>|";
  std::u16string units = name.GetUTF16();
  for (const char16_t* forbidden = kForbidden; *forbidden; ++forbidden)
    for (char16_t& c : units)
      if (c == *forbidden) c = u'_';
  const bool16 translatable = name.GetTranslatable();
  name = PMString(std::move(units));
  name.SetTranslatable(translatable);
}
