/*
 * Keeps the links between a layout and the jobs placed in it: reads them from server XML, matches
 * them with items of the open document and writes them back as XML. A CQZLinkTO ties a job
 * reference and a target file to a link-to ID, and its client data, a text of comma-separated
 * "key:value" items, carries that ID across the server and back. A CQZLinkListTO holds the links
 * of one job, finds them by link-to ID, server ID or job ID, and passes work on to them. Setting
 * client data can replace the link-to ID, while a freshly drawn ID enters the client data only
 * when that text is built or rebuilt, so the two must be brought together before the XML is
 * generated.
 */
#include "CQZLinkTO.h"

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "ComponentModel.h"
#include "IDataBase.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "IScriptLabel.h"
#include "ISession.h"
#include "QZLabelKeys.h"
#include "QZLinkClientData.h"
#include "QZRecordXml.h"
#include "QZServices.h"

namespace {

const PMString kLinkKey("link", PMString::kDontTranslateDuringCall);
const PMString kAssetIDKey("assetid", PMString::kDontTranslateDuringCall);
const PMString kParentIDKey("parentid", PMString::kDontTranslateDuringCall);
const PMString kLinkToIDKey("linktoid", PMString::kDontTranslateDuringCall);
const PMString kPromiseKey("promise", PMString::kDontTranslateDuringCall);
const PMString kFileIDKey("fileid", PMString::kDontTranslateDuringCall);
const PMString kLinkToIDLabel(QZLabelKeys::kLinkToID, PMString::kDontTranslateDuringCall);

// A version-4 UUID made here, for links made where the model's service is
// not reachable: a link must never be without a link-to ID.
PMString LocalUUID() {
  // One engine per thread, seeded once on first use, so that threads need no lock and do not share
  // a random sequence.
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  // The mask clears the four version bits and the OR sets them to 4, so the third group of the
  // text starts with "4".
  const uint64 high = (engine() & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;
  // The top two bits become binary 10, the variant of a standard UUID: the fourth group starts
  // with 8, 9, a or b.
  const uint64 low = (engine() & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
  // 32 hex digits, 4 hyphens and the closing null make 37.
  char text[37];
  std::snprintf(text, sizeof text, "%08llx-%04llx-%04llx-%04llx-%012llx",
                static_cast<unsigned long long>(high >> 32), static_cast<unsigned long long>((high >> 16) & 0xFFFF),
                static_cast<unsigned long long>(high & 0xFFFF), static_cast<unsigned long long>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
  return PMString(text);
}

// The service may be there and still give an empty string. Both cases end in LocalUUID, so callers
// can take the result as non-empty without a test.
PMString NewLinkToID() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  PMString uuid = utils ? utils->GenerateUUID() : PMString();
  return uuid.IsEmpty() ? LocalUUID() : uuid;
}

// One "key:value" item of the client data, split as the readers split it:
// the key before the first ":", the value up to the next ":".
struct ClientItem {
  PMString key;
  // Tells an item that is a bare key from one that has a value part; ItemIndexOfKey prefers the
  // latter.
  bool hasValue = false;
  PMString value;
};

// A third part is dropped here: "assetid:7/a:x" gives the key "assetid" and the value "7/a".
// SetAssetId, which must keep that tail, goes back to the item text for it. The value is still
// escaped.
ClientItem SplitItem(const PMString& item) {
  ClientItem split;
  if (std::unique_ptr<PMString> key = item.GetItem(":", 1)) split.key = *key;
  if (std::unique_ptr<PMString> value = item.GetItem(":", 2)) {
    split.hasValue = true;
    split.value = *value;
  }
  return split;
}

// The items of the client data in order, empty ones included, so that the
// text can be put together again unchanged.
K2Vector<PMString> ClientItems(const PMString& clientData) {
  K2Vector<PMString> items;
  if (clientData.IsEmpty()) return items;
  // GetItem counts from 1 and the loop ends at the first number it has no item for.
  for (int32 n = 1;; ++n) {
    std::unique_ptr<PMString> item = clientData.GetItem(",", n);
    if (!item) break;
    items.push_back(*item);
  }
  return items;
}

// The index of the item whose value a reader takes for `key`: the first with
// that key and a value; else the first with that key; -1 when none has it.
int32 ItemIndexOfKey(const K2Vector<PMString>& items, const PMString& key) {
  // Remembers the first bare key as second choice. For the key "assetid" in
  // "assetid,link:5,assetid:7/a" this becomes 0, but the search goes on and returns 2, the item
  // GetClientDataValue reads too.
  int32 keyOnly = -1;
  for (int32 i = 0; i < items.Length(); ++i) {
    const ClientItem split = SplitItem(items[i]);
    if (split.key.IsEmpty() || !split.key.IsEqual(key)) continue;
    if (split.hasValue) return i;
    if (keyOnly < 0) keyOnly = i;
  }
  return keyOnly;
}

// The reverse of ClientItems: commas go only between items, so an empty item comes back as two
// commas in a row.
PMString JoinItems(const K2Vector<PMString>& items) {
  PMString text;
  for (int32 i = 0; i < items.Length(); ++i) {
    if (i > 0) text.Append(",");
    text.Append(items[i]);
  }
  return text;
}

// The value is escaped, the key is not, so a key must hold no "," or ":" itself. Pass the plain
// value: one already escaped would be escaped twice.
PMString Item(const PMString& key, const PMString& value) {
  PMString item(key);
  item.Append(":");
  item.Append(CQZLinkTO::EscapeClientDataValue(value));
  return item;
}

PMString NumberText(int32 value) {
  PMString text;
  text.AppendNumber(value);
  return text;
}

// Goes through the workspace of the current session, for callers that have no widget ID to pick a
// jobs model with. The result may be nil and must be tested.
InterfacePtr<IQZJobsModel> QueryWorkspaceJobsModel() {
  ISession* session = GetExecutionContextSession();
  if (!session) return InterfacePtr<IQZJobsModel>();
  InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
  return InterfacePtr<IQZJobsModel>(workspace.get(), IID_IQZJOBSMODEL);
}

}  // namespace

// --- CQZLinkTO --------------------------------------------------------------

CQZLinkTO::CQZLinkTO() { Init(); }

// Records made for links that carry their ID already: drawing one only to
// overwrite it costs a random draw per link of a layout.
CQZLinkTO::CQZLinkTO(const PMString& linkToID) {
  // Leaves the link-to ID empty for a moment; the next line must fill it.
  ResetFields();
  fLinkToID = linkToID.IsEmpty() ? NewLinkToID() : linkToID;
}

// A link read from the server mostly carries its link-to ID in the client
// data: a fresh one is drawn only when the element gave none.
CQZLinkTO::CQZLinkTO(IIDXMLDOMNode* node) {
  // Must come before the parsing, which sets only the fields whose elements are present: the
  // others keep these defaults, such as a link kind of -1.
  ResetFields();
  ParseLinkTONode(node);
  if (fLinkToID.IsEmpty()) fLinkToID = NewLinkToID();
}

// Gives the record a new identity as well as empty fields: whatever was known under the old
// link-to ID no longer matches it.
void CQZLinkTO::Init() {
  ResetFields();
  fLinkToID = NewLinkToID();
}

// Also empties the link-to ID, which the rest of the class takes to be set. A caller must
// therefore give the record an ID before it is used, as Init and the constructors do.
void CQZLinkTO::ResetFields() {
  fLinkName.clear();
  fServerLinkID.clear();
  fLinkToID.clear();
  fLinkToGUID.clear();
  fLinkToSourceID.clear();
  fLinkKind = -1;
  fJobRef = CQZJobRefTO();
  fTargetFile = CQZTargetFile();
  fClientData.clear();
}

void CQZLinkTO::ParseLinkTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessLinkTOElement(child); });
}

// Elements with other names are passed over. "uniqueIdentifier" is the server's ID for the link,
// not the link-to ID; that one arrives inside "clientData", through SetClientData.
void CQZLinkTO::ProcessLinkTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") SetLinkToName(qz::ElementText(child));
  else if (name == u"uniqueIdentifier") fServerLinkID = qz::ElementText(child);
  else if (name == u"originalIdentifier") SetLinkToGUID(qz::ElementText(child));
  else if (name == u"sourceIdentifier") SetLinkToSourceID(qz::ElementText(child));
  else if (name == u"linkKind") SetLinkKind(qz::ElementInt(child));
  else if (name == u"jobRefTO") ProcessJobRefTO(child);
  else if (name == u"targetFile") ProcessTargetFile(child);
  else if (name == u"clientData") SetClientData(qz::ElementText(child));
}

void CQZLinkTO::ProcessJobRefTO(IIDXMLDOMNode* node) { SetJobRefTO(CQZJobRefTO(node)); }
void CQZLinkTO::ProcessTargetFile(IIDXMLDOMNode* node) { SetTargetFile(CQZTargetFile(node)); }

void CQZLinkTO::SetLinkToName(const PMString& name) { fLinkName = name; }
PMString CQZLinkTO::GetLinkToName() const { return fLinkName; }
// An empty ID is ignored, so the link keeps the one it has. SetClientData relies on this when the
// new text has no "linktoid" item.
void CQZLinkTO::SetLinkToID(const PMString& linkToID) {
  if (!linkToID.IsEmpty()) fLinkToID = linkToID;
}
PMString CQZLinkTO::GetLinkToID() const { return fLinkToID; }
void CQZLinkTO::SetLinkToGUID(const PMString& guid) { fLinkToGUID = guid; }
PMString CQZLinkTO::GetLinkToGUID() const { return fLinkToGUID; }
void CQZLinkTO::SetLinkToSourceID(const PMString& sourceID) { fLinkToSourceID = sourceID; }
PMString CQZLinkTO::GetLinkToSourceID() const { return fLinkToSourceID; }
void CQZLinkTO::SetLinkKind(int32 kind) { fLinkKind = kind; }
int32 CQZLinkTO::GetLinkKind() const { return fLinkKind; }
void CQZLinkTO::SetServerLinkToID(const PMString& serverLinkID) { fServerLinkID = serverLinkID; }
PMString CQZLinkTO::GetServerLinkToID() const { return fServerLinkID; }

// Copies the name and the ID into the reference already held instead of replacing it whole;
// anything further in the given reference is not taken over.
void CQZLinkTO::SetJobRefTO(const CQZJobRefTO& jobRef) {
  fJobRef.SetJobRefName(jobRef.GetJobRefName());
  fJobRef.SetJobRefID(jobRef.GetJobRefID());
}
CQZJobRefTO CQZLinkTO::GetJobRefTO() const { return fJobRef; }

void CQZLinkTO::SetClientData(const PMString& clientData) {
  // Must be stored first, because GetClientLinkToId reads from this field. With
  // "link:12,linktoid:ab" the link-to ID becomes "ab"; without the second item it stays as it was.
  fClientData = clientData;
  SetLinkToID(GetClientLinkToId());
}
PMString CQZLinkTO::GetClientData() const { return fClientData; }

// Read for every link of every layout job in a reply: the items are split
// as ClientItems and SplitItem split them, without a string per item.
PMString CQZLinkTO::GetClientDataValue(const PMString& key) const {
  const std::u16string_view data(fClientData.GetUTF16());
  const std::u16string_view wanted(key.GetUTF16());
  // An empty key finds nothing, even where an item starts with ":".
  if (data.empty() || wanted.empty()) return PMString();
  for (size_t begin = 0;;) {
    const size_t end = data.find(u',', begin);
    // In the last item there is no further comma, and npos as the length takes everything up to
    // the end.
    const std::u16string_view item = data.substr(begin, end == std::u16string_view::npos ? end : end - begin);
    const size_t colon = item.find(u':');
    // A bare key without ":" is passed over, so a later item with the same key and a value still
    // counts. The comparison covers the whole key: "link" does not hit "linktoid:ab".
    if (colon != std::u16string_view::npos && item.substr(0, colon) == wanted) {
      const std::u16string_view rest = item.substr(colon + 1);
      // Unescaping comes after the splitting, so an escaped "," or ":" in the value is never taken
      // for a separator. For "link:12,assetid:7/a:x" and the key "assetid", the rest is "7/a:x"
      // and the value "7/a".
      return UnescapeClientDataValue(PMString(std::u16string(rest.substr(0, rest.find(u':')))));
    }
    // A missing key gives the same empty string as a key with an empty value; callers cannot tell
    // the two apart.
    if (end == std::u16string_view::npos) return PMString();
    begin = end + 1;
  }
}

// Only the three escapes written here are read back, so data written before
// values were escaped (without "," or ":") read as they always did.
PMString CQZLinkTO::EscapeClientDataValue(const PMString& value) {
  const std::u16string_view text(value.GetUTF16());
  // "%" has to be escaped along with the separators: a plain value "50%2C" written as it is would
  // be read back as "50,".
  if (text.find_first_of(u"%,:") == std::u16string_view::npos) return value;
  std::u16string escaped;
  QZLinkClientData::AppendEscaped(escaped, value);
  return PMString(escaped);
}

PMString CQZLinkTO::UnescapeClientDataValue(const PMString& value) {
  const std::u16string_view text(value.GetUTF16());
  if (text.find(u'%') == std::u16string_view::npos) return value;
  std::u16string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    // Near the end this piece is shorter than three characters and equals none of the codes, so a
    // trailing "%2" stays as it stands.
    const std::u16string_view code = text.substr(i, 3);
    if (code == u"%25" || code == u"%2C" || code == u"%3A" || code == u"%2c" || code == u"%3a") {
      // "%25" must be told apart first, as it shares its "2" with the comma's code; what remains
      // with a "2" is the comma, otherwise the colon.
      plain += code[1] == u'2' && code[2] == u'5' ? u'%' : (code[1] == u'2' ? u',' : u':');
      // Skips the rest of the code, and the decoded character is not looked at again: "%252C"
      // becomes "%2C" and not a comma.
      i += 2;
    } else {
      plain += text[i];
    }
  }
  return PMString(plain);
}

PMString CQZLinkTO::GetAssetId() const { return GetClientDataValue(kAssetIDKey); }
PMString CQZLinkTO::GetClientLinkToId() const { return GetClientDataValue(kLinkToIDKey); }

// The asset item is rewritten in place, by its key: replacing the old asset
// text wherever it first occurs in the whole client data would, for a link
// without asset ID, write the new one in front of the first item, and could
// otherwise hit another item that happens to hold the same text.
void CQZLinkTO::SetAssetId(const PMString& assetID) {
  K2Vector<PMString> items = ClientItems(fClientData);
  const int32 index = ItemIndexOfKey(items, kAssetIDKey);
  if (index < 0) {
    // No such item yet: it goes to the end, and the items before it are not touched.
    items.push_back(Item(kAssetIDKey, assetID));
  } else {
    // Whatever followed the value in its item (a further ":...") stays.
    const PMString& item = items[index];
    const int32 valueStart = item.IndexOfString(":");
    // Start of a second ":" in the item, or -1 when the value runs to its end. The value itself
    // cannot confuse this search, since its own colons are escaped.
    const int32 valueEnd = valueStart < 0 ? -1 : item.IndexOfString(":", valueStart + 1);
    PMString rewritten = Item(kAssetIDKey, assetID);
    if (valueEnd >= 0) rewritten.Append(item.Substring(valueEnd));
    // Comes last because "item" refers to this very element and its tail is read just above. With
    // the new ID "7/b", "link:5,assetid:7/a:x" turns into "link:5,assetid:7/b:x".
    items[index] = rewritten;
  }
  fClientData = JoinItems(items);
}

// The asset ID is the linked job's ID, a slash and the file name: job "42" and file "ad.indd" give
// "42/ad.indd". The job reference must be set before this is called. DoesAssetIdMatch builds the
// same form, so the two must change together.
void CQZLinkTO::UpdateAssetId(const PMString& fileName) {
  PMString assetID = GetLinkJobID();
  assetID.Append("/");
  assetID.Append(fileName);
  SetAssetId(assetID);
}

// Only the file name comes from the given job; the ID half is taken from the link's own reference.
// A mismatch therefore means that the file name or the linked job has changed since the asset ID
// was written.
bool16 CQZLinkTO::DoesAssetIdMatch(const CQZJobTO& job) const {
  PMString assetID = GetLinkJobID();
  assetID.Append("/");
  assetID.Append(job.GetTrueFileName());
  return assetID.IsEqual(GetAssetId());
}

// Builds the text anew from five items, so other items of the old text are gone afterwards. The
// link-to ID is taken from the field and not from the old text, which is how a newly drawn ID gets
// into the client data. The old values are read unescaped and escaped again by Item, and must be
// read before SetClientData replaces the text.
void CQZLinkTO::ReBuildClientData() {
  PMString text = Item(kLinkKey, NumberText(GetClientDataValue(kLinkKey).GetAsNumber()));
  text.Append(",");
  text.Append(Item(kAssetIDKey, GetAssetId()));
  text.Append(",");
  text.Append(Item(kParentIDKey, NumberText(GetClientDataValue(kParentIDKey).GetAsNumber())));
  text.Append(",");
  text.Append(Item(kLinkToIDKey, fLinkToID));
  text.Append(",");
  text.Append(Item(kPromiseKey, GetClientDataValue(kPromiseKey)));
  SetClientData(text);
}

void CQZLinkTO::UpdateClientData(const CQZJobTO& job) {
  // Must precede the rebuild, which copies the asset ID out of the client data.
  UpdateAssetId(job.GetTrueFileName());
  ReBuildClientData();
}

PMString CQZLinkTO::GetLinkJobID() const { return fJobRef.GetJobRefID(); }

// Changes the link's own reference and also returns a copy of it. Without a job the reference
// stays as it is.
CQZJobRefTO CQZLinkTO::CreateJobRefTO(const CQZJobTO* job) {
  if (job) {
    fJobRef.SetJobRefID(job->GetJobID());
    fJobRef.SetJobRefName(job->GetJobName());
  }
  return fJobRef;
}

// Empty means "not this link", which works because a link-to ID is never empty. An invalid UID
// asks for the job alone; otherwise the item must also be the one numbered under "link" in the
// client data.
PMString CQZLinkTO::GetLinkID(const PMString& jobID, UID item) const {
  if (!GetLinkJobID().IsEqual(jobID)) return PMString();
  if (item == kInvalidUID) return fLinkToID;
  return GetClientDataValue(kLinkKey).GetAsNumber() == item.Get() ? fLinkToID : PMString();
}

void CQZLinkTO::SetFileID(const PMString& fileID) { fTargetFile.SetJobRefID(fileID); }
PMString CQZLinkTO::GetFileID() const { return fTargetFile.GetJobRefID(); }

// Compares the file the client data was written for with the target file now held. Two empty IDs
// count as the same.
bool16 CQZLinkTO::IsFileIDSame() const { return GetClientDataValue(kFileIDKey).IsEqual(GetFileID()); }

// True when the client data still says "promise:true" although a target file ID is present by now.
bool16 CQZLinkTO::IsPromiseChanged() const {
  return GetClientDataValue(kPromiseKey) == PMString("true") && !GetFileID().IsEmpty() ? kTrue : kFalse;
}

void CQZLinkTO::SetTargetFile(const CQZTargetFile& targetFile) {
  fTargetFile.SetJobRefName(targetFile.GetJobRefName());
  fTargetFile.SetJobRefID(targetFile.GetJobRefID());
}
CQZTargetFile CQZLinkTO::GetTargetFile() const { return fTargetFile; }

// New means that the document item carries no link-to label yet. An invalid item, one without a
// label interface or one that is neither a placed file link nor a placed story link gives kFalse,
// so UpdateDocLinks leaves it alone.
bool16 CQZLinkTO::IsNewLinkID(const UIDRef& doc, UID link) const {
  IDataBase* db = doc.GetDataBase();
  if (!db || !db->IsValidUID(link)) return kFalse;
  InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(db, link));
  if (!label) return kFalse;
  const ClassID cls = GetBossClass(label.get());
  if (cls != kPlacedFileLinkBoss && cls != kPlacedStoryLinkBoss) return kFalse;
  return label->GetTag(kLinkToIDLabel).IsEmpty();
}

void CQZLinkTO::UpdateDocLinks(const UIDRef& doc) {
  const UID link(GetClientDataValue(kLinkKey).GetAsNumber());
  // An item that already has a label is skipped, so its link-to ID is not overwritten.
  if (!IsNewLinkID(doc, link)) return;
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!documentUtils) return;  // nothing labelled, so the client data stays as it is
  documentUtils->UpdateDocLink(doc, link, fLinkToID);
  documentUtils.reset();
  // Puts the ID just given to the document item into the client data too, so that both name the
  // same link.
  ReBuildClientData();
}

// The returned string is empty on every path and says nothing about whether a download was
// started. The linked job must be known to the jobs model of the widget, must be allowed by
// CanDownloadLinkJob for this parent, and its status must grant read-only access.
PMString CQZLinkTO::DownloadLinkedJob(int32 widgetID, const CQZJobTO& parent) const {
  const PMString jobID = GetLinkJobID();
  if (jobID.IsEmpty()) return PMString();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return PMString();
  InterfacePtr<IQZJobsModel> jobsModel(utils->GetJobsModel(widgetID));
  if (!jobsModel) return PMString();
  const std::unique_ptr<CQZJobTO> linked(IQZJobsModel::Known(jobsModel->FindJob(jobID)));
  jobsModel.reset();
  if (!linked || !linked->CanDownloadLinkJob(parent)) return PMString();
  if (!utils->CanAccessReadOnly(linked->GetStatusTORefID())) return PMString();
  utils.reset();
  CJobFileManager::Download(*linked, widgetID, kFalse);
  return PMString();
}

// Answers kFalse whenever it cannot tell, that is without a job ID or a jobs model, so that in
// doubt the file is kept. Otherwise only the linked job's own file name is refused.
bool16 CQZLinkTO::CanDeleteWorkFile(const PMString& fileName) const {
  const PMString jobID = GetLinkJobID();
  if (jobID.IsEmpty()) return kFalse;
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceJobsModel());
  if (!jobsModel) return kFalse;
  return jobsModel->GetTrueFileName(jobID).IsEqual(fileName) ? kFalse : kTrue;
}

// Uses the element names ProcessLinkTOElement reads, so the two must change together. The link-to
// ID has no element of its own: it travels only within the client data, and an ID missing there
// does not reach the server.
PMString CQZLinkTO::GenerateXML() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("LinkTO");
  xml.Append(CQZMXmlUtils::CreateNode("name", fLinkName));
  xml.Append(CQZMXmlUtils::CreateNode("uniqueIdentifier", fServerLinkID));
  xml.Append(CQZMXmlUtils::CreateNode("originalIdentifier", fLinkToGUID));
  xml.Append(CQZMXmlUtils::CreateNode("sourceIdentifier", fLinkToSourceID));
  xml.Append(CQZMXmlUtils::CreateNode("linkKind", fLinkKind));
  xml.Append(fJobRef.GenerateXML());
  xml.Append(fTargetFile.Generate_XML("targetFile"));
  xml.Append(CQZMXmlUtils::CreateNode("clientData", fClientData));
  xml.Append(CQZMXmlUtils::CreateEndTag("LinkTO"));
  return xml;
}

// --- CQZLinkListTO ----------------------------------------------------------

CQZLinkListTO::CQZLinkListTO(IIDXMLDOMNode* node) { ParseLinkListTONode(node); }

// The links themselves are not touched here; RemoveLinks empties those.
void CQZLinkListTO::Init() {
  fName.clear();
  fID.clear();
  fDeletedLinks.clear();
  fModifiedLinks.clear();
}

void CQZLinkListTO::ParseLinkListTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessLinkListTOElement(child); });
}

void CQZLinkListTO::ProcessLinkListTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") SetLinkListToName(qz::ElementText(child));
  else if (name == u"uniqueIdentifier") SetLinkListToID(qz::ElementText(child));
  else if (name == u"linkTOs") ProcessLinkTOs(child);
}

// Sorts the links while reading: one without a job ID is noted as deleted, one whose file ID
// differs or whose promise has been met as modified. Both kinds stay in the list as well. The maps
// hold copies from the time of reading and do not follow later changes to the links.
void CQZLinkListTO::ProcessLinkTOs(IIDXMLDOMNode* node) {
  fLinks.reserve(fLinks.size() + qz::ChildCount(node));
  qz::ForEachChild(node, [this](IIDXMLDOMNode* item) {
    // The reference is good only until the next link is added, so it is not kept beyond this step.
    const CQZLinkTO& link = fLinks.emplace_back(item);
    // emplace keeps the first link stored under a link-to ID.
    if (link.GetLinkJobID().IsEmpty()) fDeletedLinks.emplace(link.GetLinkToID(), link);
    else if (!link.IsFileIDSame() || link.IsPromiseChanged()) fModifiedLinks.emplace(link.GetLinkToID(), link);
  });
}

PMString CQZLinkListTO::GetLinkListToID() const { return fID; }
PMString CQZLinkListTO::GetLinkListToName() const { return fName; }
void CQZLinkListTO::SetLinkListToID(const PMString& id) { fID = id; }
void CQZLinkListTO::SetLinkListToName(const PMString& name) { fName = name; }

// Hands out a copy: changes to it reach the list only through SetLinkTOs, which leaves the deleted
// and modified maps as they were.
K2Vector<CQZLinkTO> CQZLinkListTO::GetLinkTOs() const { return fLinks; }
void CQZLinkListTO::SetLinkTOs(const K2Vector<CQZLinkTO>& links) { fLinks = links; }
int32 CQZLinkListTO::GetLinksCount() const { return fLinks.Length(); }
void CQZLinkListTO::RemoveLinks() { fLinks.clear(); }
CQZLinkListTO::LinkMap CQZLinkListTO::GetDeletedLinksList() const { return fDeletedLinks; }
CQZLinkListTO::LinkMap CQZLinkListTO::GetModifiedLinksList() const { return fModifiedLinks; }

// Counts the links that name a job, leaving out those ProcessLinkTOs would note as deleted.
int32 CQZLinkListTO::GetValidLinksCount() const {
  int32 count = 0;
  for (const CQZLinkTO& link : fLinks)
    if (!link.GetLinkJobID().IsEmpty()) ++count;
  return count;
}

// Lets callers pass the result of GetLinkIndex unchecked: -1 becomes 4294967295, beyond the
// length, and gives null. The pointer leads into the list and must not be kept across adding or
// removing links.
const CQZLinkTO* CQZLinkListTO::LinkAt(int32 index) const {
  // As an unsigned number a negative index is out of range too.
  if (static_cast<uint32>(index) >= static_cast<uint32>(fLinks.Length())) return nullptr;
  return &fLinks[index];
}

PMString CQZLinkListTO::GetLinkAssetId(int32 index) const {
  const CQZLinkTO* link = LinkAt(index);
  return link ? link->GetAssetId() : PMString();
}

PMString CQZLinkListTO::GetLinkJobID(int32 index) const {
  const CQZLinkTO* link = LinkAt(index);
  return link ? link->GetLinkJobID() : PMString();
}

PMString CQZLinkListTO::GetLinkTOID(int32 index) const {
  const CQZLinkTO* link = LinkAt(index);
  return link ? link->GetLinkToID() : PMString();
}

void CQZLinkListTO::UpdateLinkAssetId(int32 index, const PMString& fileName) {
  if (LinkAt(index)) fLinks[index].UpdateAssetId(fileName);
}

// Gives the first link with this ID, or -1.
int32 CQZLinkListTO::GetLinkIndex(const PMString& linkToID) const {
  for (int32 i = 0; i < fLinks.Length(); ++i)
    if (fLinks[i].GetLinkToID().IsEqual(linkToID)) return i;
  return -1;
}

int32 CQZLinkListTO::GetServerLinkTOIDLinkIndex(const PMString& serverLinkID) const {
  for (int32 i = 0; i < fLinks.Length(); ++i)
    if (fLinks[i].GetServerLinkToID().IsEqual(serverLinkID)) return i;
  return -1;
}

// Runs through to the end, so among links with the same link-to ID the last one decides, while
// GetLinkIndex gives the first.
PMString CQZLinkListTO::GetServerLinkTOID(const PMString& linkToID) const {
  PMString serverLinkID;
  for (const CQZLinkTO& link : fLinks)
    if (link.GetLinkToID().IsEqual(linkToID)) serverLinkID = link.GetServerLinkToID();
  return serverLinkID;
}

PMString CQZLinkListTO::GetFileID(const PMString& linkToID) const {
  const CQZLinkTO* link = LinkAt(GetLinkIndex(linkToID));
  return link ? link->GetFileID() : PMString();
}

bool16 CQZLinkListTO::DoesAssetIdMatch(const CQZJobTO& job, const PMString& linkToID) const {
  const CQZLinkTO* link = LinkAt(GetLinkIndex(linkToID));
  return link ? link->DoesAssetIdMatch(job) : kFalse;
}

void CQZLinkListTO::UpdateClientData(const CQZJobTO& job, const PMString& linkToID) {
  const int32 index = GetLinkIndex(linkToID);
  if (LinkAt(index)) fLinks[index].UpdateClientData(job);
}

// The given link serves only for its ID: the list's own link is updated, not the one passed in.
void CQZLinkListTO::UpdateClientData(const CQZJobTO& job, const CQZLinkTO& link) {
  UpdateClientData(job, link.GetLinkToID());
}

bool16 CQZLinkListTO::Remove(const PMString& linkToID) {
  if (linkToID.IsEmpty()) return kFalse;
  // Searches from the end and removes a single link, the last of several with the same ID.
  // Returning at once means the shifted indexes are not used again.
  for (int32 i = fLinks.Length() - 1; i >= 0; --i) {
    if (!fLinks[i].GetLinkToID().IsEqual(linkToID)) continue;
    fLinks.Remove(i);
    return kTrue;
  }
  return kFalse;
}

bool16 CQZLinkListTO::RemoveLink(const PMString& linkToID) { return Remove(linkToID); }

K2Vector<CQZLinkTO> CQZLinkListTO::GetJobLinkTOs(const PMString& jobID) const {
  K2Vector<CQZLinkTO> links;
  for (const CQZLinkTO& link : fLinks)
    if (link.GetLinkJobID().IsEqual(jobID)) links.push_back(link);
  return links;
}

// Index of the first link to this job, or -1. Test it against -1 and not for truth, since 0 is a
// hit.
int16 CQZLinkListTO::DoesRefExist(const PMString& jobID) const {
  for (int32 i = 0; i < fLinks.Length(); ++i)
    if (fLinks[i].GetLinkJobID().IsEqual(jobID)) return static_cast<int16>(i);
  return -1;
}

PMString CQZLinkListTO::GetLinkID(const PMString& jobID, UID item) const {
  for (const CQZLinkTO& link : fLinks) {
    const PMString linkToID = link.GetLinkID(jobID, item);
    if (!linkToID.IsEmpty()) return linkToID;
  }
  return PMString();
}

// Compares job IDs and not link-to IDs: two placements of one job count as the same.
bool16 CQZLinkListTO::IsFound(const CQZLinkTO& link, const K2Vector<CQZLinkTO>& links) {
  const PMString jobID = link.GetLinkJobID();
  for (const CQZLinkTO& candidate : links)
    if (candidate.GetLinkJobID().IsEqual(jobID)) return kTrue;
  return kFalse;
}

// Keeps the first link per job, in list order: jobs 7, 8, 7 give the first two links. Links
// without a job ID count as one job together.
K2Vector<CQZLinkTO> CQZLinkListTO::GetUniqueLinkTOs() const {
  K2Vector<CQZLinkTO> unique;
  for (const CQZLinkTO& link : fLinks)
    if (!IsFound(link, unique)) unique.push_back(link);
  return unique;
}

// An empty name still gets its separator, so "A", "" and "B" give "A, , B"; GetUniqueListAsString
// gives "A, B" for them.
PMString CQZLinkListTO::GetListAsString() const {
  PMString names;
  for (int32 i = 0; i < fLinks.Length(); ++i) {
    if (i > 0) names.Append(", ");
    names.Append(fLinks[i].GetJobRefTO().GetJobRefName());
  }
  return names;
}

PMString CQZLinkListTO::GetUniqueListAsString() const {
  PMString names;
  for (const CQZLinkTO& link : GetUniqueLinkTOs()) {
    const PMString name = link.GetJobRefTO().GetJobRefName();
    if (!names.IsEmpty() && !name.IsEmpty()) names.Append(", ");
    names.Append(name);
  }
  return names;
}

// A single refusal is enough, and a link without a job ID refuses too. An empty list allows the
// deletion.
bool16 CQZLinkListTO::CanDeleteWorkFile(const PMString& fileName) const {
  for (const CQZLinkTO& link : fLinks)
    if (!link.CanDeleteWorkFile(fileName)) return kFalse;
  return kTrue;
}

void CQZLinkListTO::DownloadLinkedJobs(int32 widgetID, const CQZJobTO& job) const {
  for (const CQZLinkTO& link : fLinks) link.DownloadLinkedJob(widgetID, job);
}

void CQZLinkListTO::UpdateDocLinks(const UIDRef& doc) {
  for (CQZLinkTO& link : fLinks) link.UpdateDocLinks(doc);
}

// The caller owns the returned link and must delete it, as Place does through its unique_ptr. The
// link is not added to the list. Without a job it has neither reference nor client data, only its
// ID and kind.
CQZLinkTO* CQZLinkListTO::CreateLinkTO(const CQZJobTO* job, UID link, UID parent) const {
  auto made = std::make_unique<CQZLinkTO>();
  if (job) {
    made->SetJobRefTO(made->CreateJobRefTO(job));
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    // The link's own ID goes into the text, so when SetClientData reads it back the ID and the
    // client data agree. Without the service the client data stays empty.
    if (utils)
      made->SetClientData(utils->BuildLinkInfoString(job->GetJobID(), made->GetLinkToID(), job->GetTrueFileName(),
                                                     job->HasAssets() ? kFalse : kTrue, link, parent));
  }
  made->SetLinkKind(4);
  return made.release();
}

void CQZLinkListTO::Place(const CQZJobTO* job, UID link, UID parent) {
  const std::unique_ptr<CQZLinkTO> made(CreateLinkTO(job, link, parent));
  // The list stores a copy; the link made above is freed on return.
  fLinks.push_back(*made);
}

void CQZLinkListTO::UpdateLinkTOs(const K2Vector<PMString>& jobIDs, const CQZLinkListTO& other) {
  for (const PMString& jobID : jobIDs) UpdateLinkTOs(jobID, other);
}

// Takes over the server's link IDs from the other list, matched by link-to ID, as a link made here
// has no server ID yet. If ours is "ab" without one and theirs is "ab" with "901", ours gets
// "901". Links the other list lacks stay unchanged. The loop runs over copies, so the change has
// to be made through the index into fLinks.
void CQZLinkListTO::UpdateLinkTOs(const PMString& jobID, const CQZLinkListTO& other) {
  for (const CQZLinkTO& link : GetJobLinkTOs(jobID)) {
    const int32 theirs = other.GetLinkIndex(link.GetLinkToID());
    if (theirs < 0) continue;
    const int32 ours = GetLinkIndex(link.GetLinkToID());
    if (ours >= 0) fLinks[ours].SetServerLinkToID(other.fLinks[theirs].GetServerLinkToID());
  }
}

// Writes the links of the list in order, including those without a job ID; the deleted and
// modified maps are not written. The element names are the ones ProcessLinkListTOElement reads.
PMString CQZLinkListTO::GenerateXML() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("linkListTO");
  xml.Append(CQZMXmlUtils::CreateNode("name", fName));
  xml.Append(CQZMXmlUtils::CreateNode("uniqueIdentifier", fID));
  xml.Append(CQZMXmlUtils::CreateStartTag("linkTOs"));
  for (const CQZLinkTO& link : fLinks) xml.Append(link.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateEndTag("linkTOs"));
  xml.Append(CQZMXmlUtils::CreateEndTag("linkListTO"));
  return xml;
}
