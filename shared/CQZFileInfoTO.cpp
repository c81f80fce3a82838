/*
 * Holds the server's records of stored files and decides from a record's time and size whether a
 * local copy has to be fetched. Records are filled from XML, with CQZPreviewFiles building one
 * CQZFileInfoTO per child of "fileInfos", and can be written back. Local stamps and server
 * milliseconds are brought to one tick scale and cut to whole seconds before CanDownload or
 * IsSameWorkFile compares them. Download relies on both: the first says whether to fetch, the
 * second whether the fetch worked.
 */
#include "CQZFileInfoTO.h"

#include <cstdio>
#include <exception>
#include <typeinfo>

#include "CJobFileManager.h"
#include "FileUtils.h"
#include "IDTime.h"
#include "IQZUtils.h"
#include "QZRecordXml.h"
#include "QZServices.h"
#include "QZTextHelpers.h"
#include "QZTimeHelpers.h"

namespace {

constexpr uint64 kCQZFileInfoTOTicksPerSecond = 10000000;

// Integer division drops the part of a second: 25,000,000 ticks become 20,000,000. Both sides of a
// comparison must go through this, or stamps within the same second would differ.
uint64 WholeSeconds(uint64 ticks) { return ticks / kCQZFileInfoTOTicksPerSecond * kCQZFileInfoTOTicksPerSecond; }

// The local file's stamp in host ticks; 0 when there is no file.
uint64 LocalFileTicks(const PMString& path) {
  IDTime stamp;
  AFile::GetAttribute(IDFile(path), AFile::kModificationTime, &stamp);
  return stamp.GetRawTime();
}

// A millisecond is 10,000 ticks, and the offset moves the start from 1970 to 1601: 1,500 ms give
// 15,000,000 ticks plus the offset. A time of 0 thus becomes the start of 1970 and stays above the
// 0 of a missing file.
uint64 ServerTicks(uint64 milliseconds) { return milliseconds * 10000 + kTicksFrom1601To1970; }

// What a file at a path looked like, to tell whether an attempt touched it.
struct FileState {
  explicit FileState(const PMString& path)
      : exists(FileUtils::DoesFileExist(IDFile(path)) != kFalse),
        ticks(LocalFileTicks(path)),
        size(FileUtils::GetFileSize(IDFile(path))) {}
  // The ticks are compared uncut here, unlike in the tests against the server, so a rewrite within
  // the same second still shows.
  bool operator==(const FileState& other) const {
    return exists == other.exists && ticks == other.ticks && size == other.size;
  }
  bool exists;
  uint64 ticks;
  uint64 size;
};

}  // namespace

// --- CQZFileInfoTO ----------------------------------------------------------

CQZFileInfoTO::CQZFileInfoTO(IIDXMLDOMNode* node) { ParseFileInfoTONode(node); }

void CQZFileInfoTO::ParseFileInfoTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessFileInfoTOElement(child); });
}

void CQZFileInfoTO::ProcessFileInfoTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
  else if (name == u"mimeType") fMimeType = qz::ElementText(child);
  else if (name == u"encoding") fEncoding = qz::ElementText(child);
  else if (name == u"lastModifiedMillisUTC") fLastModifiedMillisUTC = qz::ElementUInt64(child, 0);
  // Working files pass 2 GB: the size is read at full width.
  else if (name == u"size") fSize = qz::ElementInt64(child);
  else if (name == u"pageNum") fPageNum = qz::ElementInt(child);
  else if (name == u"previewKind") fPreviewKind = qz::ElementInt(child);
  else if (name == u"pageLabel") fPageLabel = qz::ElementText(child);
}

void CQZFileInfoTO::SetFileInfoName(const PMString& name) { fName = name; }
PMString CQZFileInfoTO::GetFileInfoName() const { return fName; }
void CQZFileInfoTO::SetFileInfoID(const PMString& id) { fID = id; }
PMString CQZFileInfoTO::GetFileInfoID() const { return fID; }
void CQZFileInfoTO::SetMimeType(const PMString& mimeType) { fMimeType = mimeType; }
PMString CQZFileInfoTO::GetMimeType() const { return fMimeType; }
void CQZFileInfoTO::SetEncoding(const PMString& encoding) { fEncoding = encoding; }
PMString CQZFileInfoTO::GetEncoding() const { return fEncoding; }
void CQZFileInfoTO::SetLastModifiedMillisUTC(uint64 milliseconds) { fLastModifiedMillisUTC = milliseconds; }
uint64 CQZFileInfoTO::GetLastModifiedMillisUTC() const { return fLastModifiedMillisUTC; }
void CQZFileInfoTO::SetFileSize(int64 size) { fSize = size; }
int64 CQZFileInfoTO::GetFileSize() const { return fSize; }
int32 CQZFileInfoTO::GetPreviewKind() const { return fPreviewKind; }
int32 CQZFileInfoTO::GetPagenumber() const { return fPageNum; }
PMString CQZFileInfoTO::GetPageLabel() const { return fPageLabel; }

// A missing file has time 0, which is below the server's time and never equal to it, so both modes
// ask for a fetch.
bool16 CQZFileInfoTO::CanDownload(const PMString& path, bool16 olderOnly) const {
  const uint64 localTime = WholeSeconds(LocalFileTicks(path));
  const uint64 serverTime = WholeSeconds(ServerTicks(GetLastModifiedMillisUTC()));
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const PMString className(typeid(*this).name());
  if (utils) {
    PMString times("tWorkFileTime = ");
    times.Append(qz::ConvertInt64ToString(static_cast<int64>(localTime)));
    times.Append(", ");
    times.Append("nJobFileModifiedTime = ");
    times.Append(qz::ConvertInt64ToString(static_cast<int64>(serverTime)));
    utils->Log("INFO", className, "CanDownload", times);
  }

  const int64 localSize = static_cast<int64>(CJobFileManager::GetCurrentSizeOfFile(path));
  // With `olderOnly` the size plays no part: a local 12:00:05 against the server's 12:00:03 gives
  // kFalse. Without it the same pair gives kTrue, since a newer local file differs too; only equal
  // seconds together with equal sizes give kFalse.
  const bool16 canDownload =
      olderOnly ? (localTime < serverTime ? kTrue : kFalse)
                : (localTime == serverTime && localSize == GetFileSize() ? kFalse : kTrue);

  if (utils) {
    PMString result("bCanDownload = ");
    result.Append(qz::GetBoolAsString(canDownload));
    utils->Log("INFO", className, "CanDownload", result);
  }
  return canDownload;
}

// Looks at the time alone, so a file of another size passes here though CanDownload without
// `olderOnly` would ask for it.
bool16 CQZFileInfoTO::IsSameWorkFile(const PMString& path) const {
  return WholeSeconds(LocalFileTicks(path)) == WholeSeconds(ServerTicks(GetLastModifiedMillisUTC())) ? kTrue
                                                                                                     : kFalse;
}

// The page number, preview kind and page label are read by ProcessFileInfoTOElement but not
// written, so a record rebuilt from this XML has -1, -1 and an empty label.
PMString CQZFileInfoTO::GenerateXML() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("FileInfoTO");
  xml.Append(CQZMXmlUtils::CreateNode("name", fName));
  xml.Append(CQZMXmlUtils::CreateNode("uniqueIdentifier", fID));
  xml.Append(CQZMXmlUtils::CreateNode("mimeType", fMimeType));
  xml.Append(CQZMXmlUtils::CreateNode("encoding", fEncoding));
  xml.Append(CQZMXmlUtils::CreateNode("lastModifiedMillisUTC", fLastModifiedMillisUTC));
  xml.Append(CQZMXmlUtils::CreateNode("size", qz::ConvertInt64ToString(fSize)));
  xml.Append(CQZMXmlUtils::CreateEndTag("FileInfoTO"));
  return xml;
}

PMString CQZFileInfoTO::Download(const PMString& fileName) const {
  PMString name;
  if (fileName.IsEmpty()) {
    name = qz::ConvertInt64ToString(qz::GetCurrentTimeInMilliseconds());
    name.Append(".");
    name.Append("jpg");
  } else {
    // The name comes from the server: it names a file inside the preview
    // folder and nothing else.
    name = CJobFileManager::GetSafeFileName(fileName);
    // Leaves before a path is built: with an empty name the path would be that of the preview
    // folder itself, and the steps below would treat it as the preview.
    if (name.IsEmpty()) return PMString();
  }

  // The name is joined on without a separator, so the folder path has to bring its own.
  PMString localPath = CJobFileManager::GetPreviewPath();
  localPath.Append(name);
  const bool16 fetch = CanDownload(localPath, kFalse);
  // Must be taken before the fetch; afterwards there would be nothing to compare with the file the
  // attempt left.
  const FileState before(localPath);
  PMString result = localPath;
  try {
    result = CJobFileManager::GetJobPreviewFile(name, GetFileInfoID(), fetch, GetLastModifiedMillisUTC());
  } catch (const std::exception& e) {
    // A preview that cannot be fetched is missing, not an error of the
    // caller's operation: the path comes back all the same.
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils) utils->Log("ERROR", PMString(typeid(*this).name()), "Download", PMString(e.what()));
  }
  // A fetch that did not end in the server's stamp failed; whatever it left
  // (a part, an error page) is no preview. A file the attempt did not touch
  // stays: it is the previous preview and already counts as stale.
  if (fetch && !IsSameWorkFile(localPath)) {
    // Three outcomes: with no file there is nothing to do; with an unchanged state the old preview
    // stays; a new or changed file is deleted, even where an older preview stood at that path
    // before.
    const FileState after(localPath);
    if (after.exists && !(after == before)) FileUtils::DeleteFile(IDFile(localPath));
  }
  // After a failed fetch this may name a file that does not exist, so a returned path is no proof
  // of a preview.
  return result;
}

// --- CQZPreviewFiles --------------------------------------------------------

CQZPreviewFiles::CQZPreviewFiles(IIDXMLDOMNode* node) { ParsePreviewsNode(node); }

// Name and ID are overwritten by a later element, but file records add up: parsing a second node
// into the same object keeps the earlier records in front.
void CQZPreviewFiles::ParsePreviewsNode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessPreviewsElement(child); });
}

void CQZPreviewFiles::ProcessPreviewsElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
  else if (name == u"fileInfos") ProcessFileInfos(child);
}

void CQZPreviewFiles::ProcessFileInfos(IIDXMLDOMNode* node) {
  fFileInfos.reserve(fFileInfos.size() + qz::ChildCount(node));
  qz::ForEachChild(node, [this](IIDXMLDOMNode* item) { fFileInfos.emplace_back(item); });
}

void CQZPreviewFiles::SetPreviewsName(const PMString& name) { fName = name; }
PMString CQZPreviewFiles::GetPreviewsName() const { return fName; }
void CQZPreviewFiles::SetPreviewsID(const PMString& id) { fID = id; }
PMString CQZPreviewFiles::GetPreviewsID() const { return fID; }
void CQZPreviewFiles::SetPreviewFileInfos(const K2Vector<CQZFileInfoTO>& fileInfos) { fFileInfos = fileInfos; }
K2Vector<CQZFileInfoTO> CQZPreviewFiles::GetPreviewFileInfos() const { return fFileInfos; }

int32 CQZPreviewFiles::GetPreviewCount(bool16 largePreview) const {
  const int32 kind = largePreview ? 1 : 0;
  int32 count = 0;
  for (const CQZFileInfoTO& info : fFileInfos)
    if (info.GetPreviewKind() == kind) ++count;
  return count;
}

// The default record has an empty ID and name and kind -1; GetPreviewFileIdentifier passes that
// empty ID on to its caller.
CQZFileInfoTO CQZPreviewFiles::GetPreviewInfoByType(bool16 largePreview) const {
  const int32 kind = largePreview ? 1 : 0;
  for (const CQZFileInfoTO& info : fFileInfos)
    if (info.GetPreviewKind() == kind) return info;
  return CQZFileInfoTO();
}

PMString CQZPreviewFiles::GetPreviewFileName(const PMString& prefix, bool16 largePreview) const {
  const PMString name = CJobFileManager::GetSafeFileName(GetPreviewInfoByType(largePreview).GetFileInfoName());
  // Tested before the prefix is put on, or a set without such a preview would yield a bare "12_"
  // for the prefix "12". With the name "page.jpg" the result is "12_page.jpg".
  if (name.IsEmpty()) return PMString();
  PMString fileName(prefix);
  fileName.Append("_");
  fileName.Append(name);
  return fileName;
}

PMString CQZPreviewFiles::GetPreviewFileIdentifier(bool16 largePreview) const {
  return GetPreviewInfoByType(largePreview).GetFileInfoID();
}

bool16 CQZPreviewFiles::CanDownloadPreviewFile(const PMString& path, bool16 secondPreview) const {
  if (fFileInfos.empty()) return kFalse;
  // Asking for the second of a single record falls back to the first instead of reading past the
  // end.
  const size_t position = secondPreview && fFileInfos.size() >= 2 ? 1 : 0;
  return fFileInfos[position].CanDownload(path, kFalse);
}

PMString CQZPreviewFiles::GenerateXML() const {
  // The ID decides whether there is a set at all: without one, the name and the records held are
  // left out of the XML.
  if (fID.IsEmpty()) return CQZMXmlUtils::CreateEmptyNodeTag("previews");
  PMString xml = CQZMXmlUtils::CreateStartTag("previews");
  xml.Append(CQZMXmlUtils::CreateNode("name", fName));
  xml.Append(CQZMXmlUtils::CreateNode("uniqueIdentifier", fID));
  xml.Append(CQZMXmlUtils::CreateStartTag("fileInfos"));
  for (const CQZFileInfoTO& info : fFileInfos) xml.Append(info.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateEndTag("fileInfos"));
  xml.Append(CQZMXmlUtils::CreateEndTag("previews"));
  return xml;
}

K2Vector<CQZFileInfoTO> CQZPreviewFiles::GetLargePreviews() const {
  K2Vector<CQZFileInfoTO> large;
  for (const CQZFileInfoTO& info : fFileInfos)
    if (info.GetPreviewKind() == 1) large.push_back(info);
  return large;
}

// --- CQZTargetFile ----------------------------------------------------------

PMString CQZTargetFile::GenerateXML() const { return Generate_XML("targetFile"); }

// --- CCheckInData -----------------------------------------------------------

void CCheckInData::SetFileSize(int64 size) { fFileSize = size; }
int64 CCheckInData::GetFileSize() const { return fFileSize; }
// Replaces the count, as SetFileSize does the size: neither adds, so the caller passes totals.
void CCheckInData::SetNoOfFiles(int32 count) { fNoOfFiles = count; }
int32 CCheckInData::GetNoOfFiles() const { return fNoOfFiles; }
