/*
 * Turns the XML element of a field definition into a record and answers lookups on it. The node
 * constructor passes the element to a parser that sends each child through one dispatch by element
 * name; plain children end in the setters, the value list and the profile references in helpers of
 * their own. An absent child leaves its member at its initial value, so a definition without flags
 * reads with them off.
 */
#include "CQZCustomMetaDataFieldTO.h"

#include "QZRecordXml.h"

CQZCustomMetaDataFieldTO::CQZCustomMetaDataFieldTO(IIDXMLDOMNode* node) { ParseMetaDataFieldTONode(node); }

void CQZCustomMetaDataFieldTO::ParseMetaDataFieldTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessMetaDataFieldTOElement(child); });
}

// The first name that matches ends the chain, and an unknown element is ignored. A repeated child
// overwrites what the earlier one set, except DNARef, whose references add up.
void CQZCustomMetaDataFieldTO::ProcessMetaDataFieldTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") SetName(qz::ElementText(child));
  else if (name == u"uniqueIdentifier") SetID(qz::ElementText(child));
  else if (name == u"uiDataType") SetUIType(qz::ElementInt(child));
  else if (name == u"multiple") SetIsMultipleFlag(qz::ElementBool(child));
  else if (name == u"valueList") SetValueList(ExtractValueList(child));
  else if (name == u"DNARef") ExtractReferenceToList(child);
  else if (name == u"dataType") SetDataType(GetDataTypeValue(qz::ElementInt(child)));
  else if (name == u"defaultValue") SetDefaultValue(qz::ElementText(child));
  else if (name == u"nullable") SetIsNullableFlag(qz::ElementBool(child));
  else if (name == u"visible") SetIsVisibleFlag(qz::ElementBool(child));
}

K2Vector<PMString> CQZCustomMetaDataFieldTO::ExtractValueList(IIDXMLDOMNode* node) const {
  K2Vector<PMString> values;
  qz::ForEachChild(node, [&values](IIDXMLDOMNode* item) { values.push_back(qz::ElementText(item)); });
  return values;
}

void CQZCustomMetaDataFieldTO::ExtractReferenceToList(IIDXMLDOMNode* node) {
  qz::ForEachChildElement(node, [this](IIDXMLDOMNode* item) { fProfileRefs.push_back(CQZReferenceTO(item)); });
}

// Codes 3 and 5 share the integer type, so the code cannot be got back from the result. A code not
// listed, such as 2, gives kCMDNone, and BuildValueListNode then writes the items of such a field
// as strings.
CQZCustomMetaDataValueTO::ValueType CQZCustomMetaDataFieldTO::GetDataTypeValue(int code) const {
  switch (code) {
    case 1: return CQZCustomMetaDataValueTO::kCMDString;
    case 3:
    case 5: return CQZCustomMetaDataValueTO::kCMDLong;
    case 4: return CQZCustomMetaDataValueTO::kCMDDouble;
    case 6: return CQZCustomMetaDataValueTO::kCMDBoolean;
    case 10: return CQZCustomMetaDataValueTO::kCMDReferenceTO;
    default: return CQZCustomMetaDataValueTO::kCMDNone;
  }
}

void CQZCustomMetaDataFieldTO::SetName(const PMString& name) { fName = name; }
PMString CQZCustomMetaDataFieldTO::GetName() const { return fName; }
void CQZCustomMetaDataFieldTO::SetID(const PMString& id) { fID = id; }
PMString CQZCustomMetaDataFieldTO::GetID() const { return fID; }
void CQZCustomMetaDataFieldTO::SetUIType(int32 uiType) { fUIType = uiType; }
int32 CQZCustomMetaDataFieldTO::GetUIType() const { return fUIType; }
void CQZCustomMetaDataFieldTO::SetIsMultipleFlag(bool16 multiple) { fIsMultiple = multiple; }
bool16 CQZCustomMetaDataFieldTO::IsMultiple() const { return fIsMultiple; }
void CQZCustomMetaDataFieldTO::SetValueList(K2Vector<PMString> values) { fValueList = std::move(values); }
K2Vector<PMString> CQZCustomMetaDataFieldTO::GetValueList() const { return fValueList; }
void CQZCustomMetaDataFieldTO::SetIsNullableFlag(bool16 nullable) { fIsNullable = nullable; }
bool16 CQZCustomMetaDataFieldTO::IsNullable() const { return fIsNullable; }
void CQZCustomMetaDataFieldTO::SetIsVisibleFlag(bool16 visible) { fIsVisible = visible; }
bool16 CQZCustomMetaDataFieldTO::IsVisible() const { return fIsVisible; }
void CQZCustomMetaDataFieldTO::SetDefaultValue(const PMString& value) { fDefaultValue = value; }
PMString CQZCustomMetaDataFieldTO::GetDefaultValue() const { return fDefaultValue; }
void CQZCustomMetaDataFieldTO::SetDataType(CQZCustomMetaDataValueTO::ValueType type) { fDataType = type; }
CQZCustomMetaDataValueTO::ValueType CQZCustomMetaDataFieldTO::GetDataType() const { return fDataType; }

// Members are copied one by one, so a new member has to be added here too or Copy drops it without
// notice.
void CQZCustomMetaDataFieldTO::Copy(CQZCustomMetaDataFieldTO other) {
  fName = other.fName;
  fID = other.fID;
  fValueList = other.fValueList;
  fUIType = other.fUIType;
  fIsMultiple = other.fIsMultiple;
  fProfileRefs = other.fProfileRefs;
  fIsNullable = other.fIsNullable;
  fIsVisible = other.fIsVisible;
  fDefaultValue = other.fDefaultValue;
  fDataType = other.fDataType;
}

// An empty reference list matches no profile, so a field without references applies to none rather
// than to all.
bool16 CQZCustomMetaDataFieldTO::IsCustomMetaDataForProfile(const PMString& profileID) const {
  for (const CQZReferenceTO& profile : fProfileRefs)
    if (profile.GetReferenceID() == profileID) return kTrue;
  return kFalse;
}

// Lowercases its own copies, so the definitions keep their spelling. The result is a strict
// less-than, as a sort needs: Color and color compare false both ways and count as equal, while
// color comes before Size.
bool CustomMetaDataFieldTOCompare::Compare(const CQZCustomMetaDataFieldTO& a,
                                           const CQZCustomMetaDataFieldTO& b) const {
  PMString nameA = a.GetName();
  PMString nameB = b.GetName();
  nameA.ToLower();
  nameB.ToLower();
  return nameA.Compare(kTrue, nameB) < 0;
}
