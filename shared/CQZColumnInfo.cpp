/*
 * Holds the settings of one grid column, reads them from the children of an XML node and writes
 * them back as "columnDetails". Both constructors set the defaults first, so an element missing
 * from the XML leaves its field at the default. The custom metadata field is not part of that XML:
 * it comes in through SetCustomMetaData.
 */
#include "CQZColumnInfo.h"

#include <utility>

#include "FileUtils.h"
#include "QZRecordXml.h"
#include "QZUIGridRsrcIDs.h"

namespace {

constexpr const char* kCheckoutStateKey = "0x1a4f00kQZMColumnHeaderCheckoutStateKey";
constexpr const char* kNameKey = "0x1a4f00kQZMColumnHeaderNameKey";

// A flag of "columnDetails": only a text saying "false" clears it, so an
// empty or unexpected value keeps the column visible and movable.
bool16 ReadFlag(IIDXMLDOMNode* child) { return qz::ElementText(child).Contains(PMString("false")) ? kFalse : kTrue; }

// A value above the maximum becomes 0, not the maximum; anything lower, negatives included, passes
// unchanged.
int32 ClampHeaderResourceID(int32 resourceID) {
  return resourceID <= CQZColumnInfo::kMaxColumnHeaderResourceID ? resourceID : 0;
}

}  // namespace

CQZColumnInfo::CQZColumnInfo() { Initialize(); }

CQZColumnInfo::CQZColumnInfo(IIDXMLDOMNode* node) {
  Initialize();
  ParseColumnInfoNode(node);
}

void CQZColumnInfo::Initialize() {
  fKey.clear();
  fWidth = 0;
  fType = 0;
  fEditType = 0;
  fSortOrder = 0;
  fVisible = kTrue;
  fActionID = 0;
  fRequired = kFalse;
  fMovable = kTrue;
  fResourceID = 0;
  fColumnHeaderResourceID = 0;
  fIsCustomMetaData = kFalse;
}

void CQZColumnInfo::ParseColumnInfoNode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessColumnInfoElement(child); });
}

void CQZColumnInfo::ProcessColumnInfoElement(IIDXMLDOMNode* child) {
  // An element not named here is skipped, so these names must match GenerateXML's to the letter,
  // "visble" included. "required" and "isCustomMetaData" default to kFalse, but an element present
  // with empty text sets them.
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fKey = FileUtils::URLToPMString(qz::ElementText(child));
  else if (name == u"width") fWidth = qz::ElementInt(child);
  else if (name == u"type") fType = qz::ElementInt(child);
  else if (name == u"sortorder") fSortOrder = qz::ElementInt(child);
  else if (name == u"visble") fVisible = ReadFlag(child);
  else if (name == u"required") fRequired = ReadFlag(child);
  else if (name == u"movable") fMovable = ReadFlag(child);
  else if (name == u"resourceID") fResourceID = qz::ElementInt(child);
  else if (name == u"columnHeaderResourceID") fColumnHeaderResourceID = ClampHeaderResourceID(qz::ElementInt(child));
  else if (name == u"isCustomMetaData") fIsCustomMetaData = ReadFlag(child);
}

PMString CQZColumnInfo::GetName() const {
  if (fIsCustomMetaData) return fCustomMetaData.GetName();
  // Translates a copy: fKey must stay the untranslated key, which GetResourceID compares and
  // GenerateXML writes.
  PMString header = fKey;
  header.Translate();
  return header;
}

// Maps the stored header resource to a cell resource. The text header gives the name cell under
// kNameKey and the text cell otherwise; a custom column skips the key tests, so its text header
// gives the text cell whatever its key. An ID without a mapping is returned as it is.
int32 CQZColumnInfo::GetResourceID() const {
  if (!fIsCustomMetaData) {
    if (fResourceID == kQZUICheckoutColumnHeaderRsrcID && fKey == kCheckoutStateKey) return kQZUICheckoutStateCellRsrcID;
    if (fResourceID == kQZUITextColumnHeaderRsrcID && fKey == kNameKey) return kQZUINameCellRsrcID;
  }
  return fResourceID == kQZUITextColumnHeaderRsrcID ? kQZUITextCellRsrcID : fResourceID;
}

int32 CQZColumnInfo::SetColumnHeaderResourceID(int32 resourceID) {
  fColumnHeaderResourceID = ClampHeaderResourceID(resourceID);
  return fColumnHeaderResourceID;
}

// A null field leaves the current one in place. fIsCustomMetaData is not touched, and GetName uses
// the field only when that flag is set.
void CQZColumnInfo::SetCustomMetaData(CQZCustomMetaDataFieldTO* field) {
  if (field) fCustomMetaData.Copy(*field);
}

CQZCustomMetaDataFieldTO CQZColumnInfo::GetCustomMetaData(PMString id,
                                                          K2Vector<CQZCustomMetaDataFieldTO> fields) const {
  // The list was passed by value, so moving the match out leaves the caller's list intact. The
  // first match wins.
  for (CQZCustomMetaDataFieldTO& field : fields)
    if (field.GetID() == id) return std::move(field);
  return CQZCustomMetaDataFieldTO();
}

bool16 CQZColumnInfo::IsCustomMetaDataForProfile(const PMString& profileID) const {
  return fCustomMetaData.IsCustomMetaDataForProfile(profileID);
}

PMString CQZColumnInfo::GenerateXML() const {
  // Numbers go out as signed decimals: the reader takes them back with the
  // host's 32-bit conversion, which would clamp the 64-bit two's-complement
  // text of a negative value (-1 as 18446744073709551615) to 2147483647.
  PMString xml = CQZMXmlUtils::CreateStartTag("columnDetails");
  xml.Append(CQZMXmlUtils::CreateNode("name", FileUtils::PMStringToURL(fKey)));
  xml.Append(CQZMXmlUtils::CreateNode("width", fWidth));
  xml.Append(CQZMXmlUtils::CreateNode("type", fType));
  xml.Append(CQZMXmlUtils::CreateNode("sortorder", fSortOrder));
  xml.Append(CQZMXmlUtils::CreateNode("visble", fVisible));
  xml.Append(CQZMXmlUtils::CreateNode("required", fRequired));
  xml.Append(CQZMXmlUtils::CreateNode("movable", fMovable));
  // Writes the stored ID, not GetResourceID's result: a cell ID read back would no longer match
  // the header tests there.
  xml.Append(CQZMXmlUtils::CreateNode("resourceID", fResourceID));
  xml.Append(CQZMXmlUtils::CreateNode("columnHeaderResourceID", fColumnHeaderResourceID));
  xml.Append(CQZMXmlUtils::CreateNode("isCustomMetaData", fIsCustomMetaData));
  xml.Append(CQZMXmlUtils::CreateEndTag("columnDetails"));
  return xml;
}
