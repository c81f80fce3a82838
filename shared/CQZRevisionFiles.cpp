/*
 * Holds the files of a revision and the output files of a job as plain records filled from XML
 * nodes, the revision's name and ID also from a JSON object. In both lists the first entry stands
 * for the "true" file: its name, size and identifier answer for the whole list, and later entries
 * are only carried along. With no entry these lookups give an empty string, 0 or kFalse instead of
 * failing, so callers need no check of their own but cannot tell a missing file from an empty
 * value.
 */
#include "CQZRevisionFiles.h"

#include <rapidjson/document.h>

#include <string_view>

#include "QZRecordXml.h"
#include "QZTextHelpers.h"

namespace {

// A string member of a JSON object; "" when it is missing or no string.
PMString CQZRevisionFilesStringMember(const rapidjson::Value& object, const char* name) {
  // FindMember may be called on a JSON object only, which the caller checks beforehand. The end
  // test has to come before the type test, since the end iterator must not be dereferenced.
  // Passing the length keeps text that contains a null character whole.
  const auto member = object.FindMember(name);
  if (member == object.MemberEnd() || !member->value.IsString()) return PMString();
  return PMString(std::string_view(member->value.GetString(), member->value.GetStringLength()));
}

// Works on a copy because ToLower changes the string in place.
PMString CQZRevisionFilesLowerCased(const PMString& text) {
  PMString lower(text);
  lower.ToLower();
  return lower;
}

}  // namespace

// --- CQZRevisionFiles -------------------------------------------------------

CQZRevisionFiles::CQZRevisionFiles(IIDXMLDOMNode* node) { ParseRevisionFilesNode(node); }

// The JSON form fills the name and the ID only, so a record built this way has no file infos and
// HasAssets gives kFalse until some are set.
CQZRevisionFiles::CQZRevisionFiles(const rapidjson::Value& value) { ParseRevisionFilesObject(value); }

void CQZRevisionFiles::ParseRevisionFilesNode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessRevisionFilesElement(child); });
}

// The name and the ID are replaced when read again, while file infos are added to those already
// held.
void CQZRevisionFiles::ProcessRevisionFilesElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
  else if (name == u"fileInfos") ProcessFileInfos(child);
}

// Each file built in place, in room taken once: a list of ten thousand jobs
// reads as many of these lists.
void CQZRevisionFiles::ProcessFileInfos(IIDXMLDOMNode* node) {
  // Entries already held count towards the room: with 2 stored and 3 children, 5 are reserved. The
  // tag of a child is not looked at; whatever the wrapper contains becomes a file info.
  fFileInfos.reserve(fFileInfos.size() + qz::ChildCount(node));
  qz::ForEachChild(node, [this](IIDXMLDOMNode* item) { fFileInfos.emplace_back(item); });
}

// A value that is no object leaves the record as it was. For an object both fields are
// overwritten, and a missing member sets its field to an empty string.
void CQZRevisionFiles::ParseRevisionFilesObject(const rapidjson::Value& value) {
  if (!value.IsObject()) return;
  fName = CQZRevisionFilesStringMember(value, "name");
  fID = CQZRevisionFilesStringMember(value, "uniqueIdentifier");
}

bool16 CQZRevisionFiles::CanDownload(const PMString& path, bool16 olderOnly) const {
  return fFileInfos.empty() ? kFalse : fFileInfos[0].CanDownload(path, olderOnly);
}

bool16 CQZRevisionFiles::CanUpdateWFJob() const {
  const PMString name = GetTrueFileName();
  if (name.IsEmpty()) return kFalse;
  return qz::IsDocxFile(name);
}

bool16 CQZRevisionFiles::CanReplaceWFJob() const {
  return IsTextFile() && !GetTrueFileName().Contains(".icml") ? kTrue : kFalse;
}

PMString CQZRevisionFiles::GetFileIdentifier() const {
  return fFileInfos.empty() ? PMString() : fFileInfos[0].GetFileInfoID();
}

K2Vector<CQZFileInfoTO> CQZRevisionFiles::GetFileInfos() const { return fFileInfos; }
PMString CQZRevisionFiles::GetRevisionFileName() const { return fName; }
PMString CQZRevisionFiles::GetRevisionFileID() const { return fID; }

// Milliseconds in UTC, taken from the first file; 0 also stands for "no file".
uint64 CQZRevisionFiles::GetTrueFileModifiedDate() const {
  return fFileInfos.empty() ? 0 : fFileInfos[0].GetLastModifiedMillisUTC();
}

PMString CQZRevisionFiles::GetTrueFileName() const {
  return fFileInfos.empty() ? PMString() : fFileInfos[0].GetFileInfoName();
}

int64 CQZRevisionFiles::GetTrueFileSize() const { return fFileInfos.empty() ? 0 : fFileInfos[0].GetFileSize(); }

// The ID decides the form: without one the result is a single empty element, and a name or file
// infos already set are left out. With an ID the fileInfos wrapper is written even when the list
// is empty.
PMString CQZRevisionFiles::GenerateXML() const {
  if (fID.IsEmpty()) return CQZMXmlUtils::CreateEmptyNodeTag("revisionFiles");
  PMString xml = CQZMXmlUtils::CreateStartTag("revisionFiles");
  xml.Append(CQZMXmlUtils::CreateNode("name", fName));
  xml.Append(CQZMXmlUtils::CreateNode("uniqueIdentifier", fID));
  xml.Append(CQZMXmlUtils::CreateStartTag("fileInfos"));
  for (const CQZFileInfoTO& info : fFileInfos) xml.Append(info.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateEndTag("fileInfos"));
  xml.Append(CQZMXmlUtils::CreateEndTag("revisionFiles"));
  return xml;
}

bool16 CQZRevisionFiles::HasAssets() const { return fFileInfos.empty() ? kFalse : kTrue; }

bool16 CQZRevisionFiles::IsSameWorkFile(const PMString& path) const {
  return fFileInfos.empty() ? kFalse : fFileInfos[0].IsSameWorkFile(path);
}

// Judges by the lower-cased name, so "A.TXT" counts as text. The .docx test must come before the
// table: ".docx" contains ".doc", so "a.docx" would otherwise match that entry. Contains accepts
// the type anywhere in the name, not just at its end.
bool16 CQZRevisionFiles::IsTextFile() const {
  const PMString name = CQZRevisionFilesLowerCased(GetTrueFileName());
  if (name.IsEmpty() || name.Contains(".docx")) return kFalse;
  static const char* const kTextTypes[] = {".odt", ".fodt", ".incx", ".icml", ".rtf", ".txt", ".utxt",
                                           ".ini", ".log",  ".doc",  ".ext",  ".xlsx", ".xls"};
  for (const char* type : kTextTypes)
    if (name.Contains(type)) return kTrue;
  return kFalse;
}

bool16 CQZRevisionFiles::IsWordFile() const {
  const PMString name = GetTrueFileName();
  if (name.IsEmpty()) return kFalse;
  return qz::IsWordFile(name);
}

void CQZRevisionFiles::SetFileInfos(const K2Vector<CQZFileInfoTO>& fileInfos) { fFileInfos = fileInfos; }
void CQZRevisionFiles::SetRevisionFileID(const PMString& id) { fID = id; }
void CQZRevisionFiles::SetRevisionFileName(const PMString& name) { fName = name; }

// Creates a first entry when there is none, after which HasAssets gives kTrue even though only a
// name is known.
void CQZRevisionFiles::SetTrueFileName(const PMString& name) {
  if (fFileInfos.empty()) fFileInfos.push_back(CQZFileInfoTO());
  fFileInfos[0].SetFileInfoName(name);
}

// Unlike the name setter this adds no entry: on an empty list the date is dropped. To keep both on
// a new record, set the name first.
void CQZRevisionFiles::SetTrueFileModifiedDate(uint64 milliseconds) {
  if (!fFileInfos.empty()) fFileInfos[0].SetLastModifiedMillisUTC(milliseconds);
}

// --- CQZOutputFileTO --------------------------------------------------------

CQZOutputFileTO::CQZOutputFileTO(IIDXMLDOMNode* node) { ParseOutputFileTONode(node); }

void CQZOutputFileTO::ParseOutputFileTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessOutputFileTOElement(child); });
}

// Fields whose element is absent keep their value, and unknown tags are ignored.
void CQZOutputFileTO::ProcessOutputFileTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
  else if (name == u"mimeType") fMimeType = qz::ElementText(child);
  else if (name == u"encoding") fEncoding = qz::ElementText(child);
  else if (name == u"creationDateMillisUTC") fCreationDateMillisUTC = qz::ElementUInt64(child, 0);
  else if (name == u"modificationDateMillisUTC") fModificationDateMillisUTC = qz::ElementUInt64(child, 0);
  // Output files pass 2 GB: the size is read at full width.
  else if (name == u"dataSize") fDataSize = qz::ElementInt64(child);
  else if (name == u"outputType") SetOutputType(CQZOutputType(child));
}

void CQZOutputFileTO::SetName(const PMString& name) { fName = name; }
PMString CQZOutputFileTO::GetName() const { return fName; }
void CQZOutputFileTO::SetID(const PMString& id) { fID = id; }
PMString CQZOutputFileTO::GetID() const { return fID; }
void CQZOutputFileTO::SetMimeType(const PMString& mimeType) { fMimeType = mimeType; }
PMString CQZOutputFileTO::GetMimeType() const { return fMimeType; }
void CQZOutputFileTO::SetEncoding(const PMString& encoding) { fEncoding = encoding; }
PMString CQZOutputFileTO::GetEncoding() const { return fEncoding; }
void CQZOutputFileTO::SetCreationDateMillisUTC(uint64 milliseconds) { fCreationDateMillisUTC = milliseconds; }
uint64 CQZOutputFileTO::GetCreationDateMillisUTC() const { return fCreationDateMillisUTC; }
void CQZOutputFileTO::SetModificationDateMillisUTC(uint64 milliseconds) { fModificationDateMillisUTC = milliseconds; }
uint64 CQZOutputFileTO::GetModificationDateMillisUTC() const { return fModificationDateMillisUTC; }
void CQZOutputFileTO::SetDataSize(int64 size) { fDataSize = size; }
int64 CQZOutputFileTO::GetDataSize() const { return fDataSize; }
// Carries over the name and the ID through the getters; a field added to CQZOutputType would have
// to be copied here as well.
void CQZOutputFileTO::SetOutputType(const CQZOutputType& outputType) {
  fOutputType.SetName(outputType.GetName());
  fOutputType.SetID(outputType.GetID());
}
CQZOutputType CQZOutputFileTO::GetOutputType() const { return fOutputType; }

// --- CQZOutputFiles ---------------------------------------------------------

CQZOutputFiles::CQZOutputFiles(IIDXMLDOMNode* node) { ParseOutputFilesNode(node); }

// Appends an output file for every child whatever its tag, without clearing the list first.
void CQZOutputFiles::ParseOutputFilesNode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* item) { fOutputFiles.push_back(CQZOutputFileTO(item)); });
}

void CQZOutputFiles::SetOutputFileTOs(const K2Vector<CQZOutputFileTO>& outputFiles) { fOutputFiles = outputFiles; }

// Renames the first output file; an empty list stays empty, where CQZRevisionFiles would create an
// entry.
void CQZOutputFiles::SetTrueFileName(const PMString& name) {
  if (!fOutputFiles.empty()) fOutputFiles[0].SetName(name);
}

// Returns a copy; to change the stored files, pass the edited list to SetOutputFileTOs.
K2Vector<CQZOutputFileTO> CQZOutputFiles::GetOutputFileTOs() const { return fOutputFiles; }

PMString CQZOutputFiles::GetFileIdentifier() const {
  return fOutputFiles.empty() ? PMString() : fOutputFiles[0].GetID();
}

PMString CQZOutputFiles::GetTrueFileName() const {
  return fOutputFiles.empty() ? PMString() : fOutputFiles[0].GetName();
}

// Kept at 64 bits from the element to the caller: a file of 3,000,000,000 bytes would not fit an
// int32, which ends at 2,147,483,647.
int64 CQZOutputFiles::GetTrueFileSize() const { return fOutputFiles.empty() ? 0 : fOutputFiles[0].GetDataSize(); }
