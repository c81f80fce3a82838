/*
 * Carries the custom metadata values of jobs between server XML, display text, user edits and sort
 * keys. The class attribute of a value element picks the value type, and that type then decides
 * which member an edit fills, which one goes back to the server and which one a sort uses; a
 * display text is kept beside it. The list type holds such values, finds them by their field
 * reference or ID and leaves the work on a single value to the value itself. Field definitions and
 * the conversion of lists, integers and dates come from the utility service, which is fetched anew
 * for each use and may be absent.
 */
#include "CQZCustomMetaDataValueTO.h"

#include <cmath>
#include <utility>

#include "CQZCustomMetaDataFieldTO.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "QZRecordXml.h"
#include "QZServices.h"

namespace {

// Text helpers of the utility service; without it there is nothing to split,
// join or convert.
K2Vector<PMString> SplitText(const PMString& text, const char* separator) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils ? utils->BuildStringList(text, separator) : K2Vector<PMString>();
}

PMString JoinTexts(const K2Vector<PMString>& items, const char* separator) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils ? utils->BuildStringFromList(items, separator) : PMString();
}

// A missing service gives 0, which ProcessValue then treats like a stored zero: the type becomes
// kCMDLong, but no date text is built.
int64 TextToInt64(const PMString& text) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils ? utils->ConvertStringToInt64(text) : 0;
}

// The field definition of a value's field, or an empty one.
CQZCustomMetaDataFieldTO FieldDefinition(const CQZCustomMetaDataFieldRef& fieldRef) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // The empty definition is not multiple and has type kCMDNone, so without the service a value
  // counts as single and list items are written as strings.
  return utils ? utils->GetCustomMetaDataField(fieldRef.GetID()) : CQZCustomMetaDataFieldTO();
}

// For values whose body is put together piece by piece: the caller has to append the end tag
// itself. ValueNode writes the whole element in one go.
PMString ValueStartTag(const char* valueClass) {
  return CQZMXmlUtils::CreateStartTag("value", K2Vector<PMString>{CQZMXmlUtils::CreateTagAttribute("class", valueClass)});
}

PMString ValueNode(const char* valueClass, const PMString& text) {
  return CQZMXmlUtils::CreateNode("value", K2Vector<PMString>{CQZMXmlUtils::CreateTagAttribute("class", valueClass)},
                                  text);
}

// Needs only operator<, and returns exactly -1, 0 or 1, so a result can be negated to reverse an
// order. A NaN is neither smaller nor larger than a number and would come out as 0 here, which is
// why CompareReals handles it first.
template <class T>
int32 Sign(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Sorting. Comparing each pair by the type of its left-hand value alone, as
// the grid once did, is no ordering: a missing value against 0 or "" was
// equal one way and smaller the other, and a list against a text compared
// different fields depending on the side. std::sort needs a strict weak
// ordering, so every value gets one place: missing values (kCMDNone) first,
// then one group per kind of key in the order of the types, and inside a
// group the type's own order. Texts, references and lists share a group and
// compare by the text they are sorted by, so a field whose jobs hold one or
// several values sorts as one column.
enum class SortGroup { kMissing, kText, kReal, kInteger, kBoolean };

// The key stores the enumerator's number, so the declaration order of SortGroup is the order of
// the groups in a column: missing is 0, text 1, real 2, integer 3 and boolean 4. Moving an
// enumerator moves its values.
SortGroup GroupOf(const CQZCustomMetaDataValueTO& value) {
  switch (value.GetValueType()) {
    case CQZCustomMetaDataValueTO::kCMDNone: return SortGroup::kMissing;
    case CQZCustomMetaDataValueTO::kCMDDouble: return SortGroup::kReal;
    case CQZCustomMetaDataValueTO::kCMDLong: return SortGroup::kInteger;
    case CQZCustomMetaDataValueTO::kCMDBoolean: return SortGroup::kBoolean;
    default: return SortGroup::kText;  // texts, references, lists and unknown types
  }
}


// A boolean without a field name counts as not set yet: before true, then false.
int32 BooleanKey(const CQZCustomMetaDataValueTO& value) {
  // The name tested is the value's own, not the one in its field reference.
  if (value.GetName().IsEmpty()) return -1;
  return value.GetValueBoolean() ? 1 : 2;
}

// Reals in numeric order; a NaN (the text "nan" reads as one) after every number.
int32 CompareReals(double a, double b) {
  const bool nanA = std::isnan(a), nanB = std::isnan(b);
  // Compares the two flags instead of the numbers: NaN against 5 is Sign(true, false), which is 1,
  // so the NaN goes last, and two NaNs are equal.
  if (nanA || nanB) return Sign(nanA, nanB);
  return Sign(a, b);
}

// Builds both keys on each call, including a copy of any text. Code that compares many values can
// keep the keys from GetSortKey and pass them to CompareSortKeys.
int32 CompareAscending(const CQZCustomMetaDataValueTO& a, const CQZCustomMetaDataValueTO& b) {
  return CQZCustomMetaDataValueTO::CompareSortKeys(a.GetSortKey(), b.GetSortKey());
}

}  // namespace

// --- CQZCustomMetaDataValueTO -----------------------------------------------

CQZCustomMetaDataValueTO::CQZCustomMetaDataValueTO() { Init(); }

CQZCustomMetaDataValueTO::CQZCustomMetaDataValueTO(IIDXMLDOMNode* node) {
  Init();
  ParseMetaDataValueTONode(node);
}

// Runs before parsing, so a child missing from the XML leaves an empty or zero member and the type
// kCMDNone. The display text, the list, the reference and the field reference are not reset here;
// in a new object they start from their own default construction.
void CQZCustomMetaDataValueTO::Init() {
  fValueType = kCMDNone;
  fName = PMString();
  fID = PMString();
  fValueString = PMString();
  fValueBoolean = 0;
  fValueDouble = 0;
  fValueLong = 0;
}

void CQZCustomMetaDataValueTO::ParseMetaDataValueTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessMetaDataValueTOElement(child); });
}

// No branch reads what another has stored, so the children may come in any order.
void CQZCustomMetaDataValueTO::ProcessMetaDataValueTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
  else if (name == u"value") ProcessValue(child);
  else if (name == u"customMetaDataFieldRef") ProcessMetaDataFieldRef(child);
}

void CQZCustomMetaDataValueTO::ProcessMetaDataFieldRef(IIDXMLDOMNode* node) {
  SetCustomMetaDataFieldRef(CQZCustomMetaDataFieldRef(node));
}

// Each known class sets the type, the typed member and the display text together. An unknown or
// absent class changes nothing, so a new value stays kCMDNone: it sorts as missing and is written
// back without a value element.
void CQZCustomMetaDataValueTO::ProcessValue(IIDXMLDOMNode* valueNode) {
  const PMString valueClass = CQZMXmlUtils::GetAttributeValue(valueNode, "class");
  if (valueClass == "string") {
    fValueType = kCMDString;
    fValueString = qz::ElementText(valueNode);
    fValueAsString = fValueString;
  } else if (valueClass == "double") {
    fValueType = kCMDDouble;
    fValueDouble = qz::ElementText(valueNode).GetAsDouble();
    // The display text is rebuilt from the parsed number, and BuildValueDoubleNode later sends
    // that text, so the server's own spelling of the number is not kept.
    fValueAsString = FormatDoubleValue(fValueDouble);
  } else if (valueClass == "list") {
    fValueType = kCMDList;
    fValueList = ProcessValueList(valueNode);
    // Comma and space are for display only: items a and b show as "a, b", while edits are split at
    // a bare comma.
    fValueAsString = JoinTexts(fValueList, ", ");
  } else if (valueClass == "ReferenceTO") {
    fValueType = kCMDReferenceTO;
    fValueReferenceTO = CQZReferenceTO(valueNode);
    fValueAsString = fValueReferenceTO.GetReferenceName();
  } else if (valueClass == "boolean") {
    fValueType = kCMDBoolean;
    // Only the exact lowercase text counts as true; an empty or other text reads as false.
    fValueBoolean = qz::ElementText(valueNode) == "true" ? 1 : 0;
    fValueAsString = fValueBoolean ? "True" : "False";
  } else if (valueClass == "long") {
    fValueType = kCMDLong;
    fValueLong = TextToInt64(qz::ElementText(valueNode));
    // A zero date-time is no date: the display text stays as it was.
    if (fValueLong != 0) {
      InterfacePtr<IQZUtils> utils(QZServices::Utils());
      if (utils) fValueAsString = utils->BuildDateTimeStringWithSeconds(fValueLong);
    }
  }
}

K2Vector<PMString> CQZCustomMetaDataValueTO::ProcessValueList(IIDXMLDOMNode* valueNode) const {
  K2Vector<PMString> items;
  qz::ForEachChildElement(valueNode, [this, &items](IIDXMLDOMNode* item) {
    PMString text = qz::ElementText(item);
    // Real items get the same formatting as a single real, so both show a number alike. Items of
    // other kinds keep the server's text.
    if (qz::ElementName(item) == u"double") text = FormatDoubleValue(text.GetAsDouble());
    items.push_back(text);
  });
  return items;
}

PMString CQZCustomMetaDataValueTO::FormatDoubleValue(double value) const {
  PMString text;
  text.AppendNumber(PMReal(value), -1, kFalse, kTrue);
  return text;
}

// Asks the definition, not the value: a value that holds one item still counts as multiple when
// its field allows several.
bool16 CQZCustomMetaDataValueTO::IsMultipleFieldType() const { return FieldDefinition(fFieldRef).IsMultiple(); }

void CQZCustomMetaDataValueTO::SetName(PMString name) { fName = std::move(name); }
PMString CQZCustomMetaDataValueTO::GetName() const { return fName; }
void CQZCustomMetaDataValueTO::SetID(PMString id) { fID = std::move(id); }
PMString CQZCustomMetaDataValueTO::GetID() const { return fID; }
// The value setters store one member and keep nothing else in step: neither the value type nor the
// display text follows. A caller building a real this way also has to set the type and the display
// text, because the XML is written from the text while the sort key is taken from the number.
void CQZCustomMetaDataValueTO::SetValueString(PMString value) { fValueString = std::move(value); }
PMString CQZCustomMetaDataValueTO::GetValueString() const { return fValueString; }
void CQZCustomMetaDataValueTO::SetValueDouble(double value) { fValueDouble = value; }
double CQZCustomMetaDataValueTO::GetValueDouble() const { return fValueDouble; }
void CQZCustomMetaDataValueTO::SetValueLong(int64 value) { fValueLong = value; }
int64 CQZCustomMetaDataValueTO::GetValueLong() const { return fValueLong; }
void CQZCustomMetaDataValueTO::SetValueReferenceTO(CQZReferenceTO value) { fValueReferenceTO = std::move(value); }
CQZReferenceTO CQZCustomMetaDataValueTO::GetValueReferenceTO() const { return fValueReferenceTO; }
void CQZCustomMetaDataValueTO::SetValueList(K2Vector<PMString> values) { fValueList = std::move(values); }
K2Vector<PMString> CQZCustomMetaDataValueTO::GetValueList() const { return fValueList; }
void CQZCustomMetaDataValueTO::SetValueBoolean(int16 value) { fValueBoolean = value; }
int16 CQZCustomMetaDataValueTO::GetValueBoolean() const { return fValueBoolean; }
void CQZCustomMetaDataValueTO::SetCustomMetaDataFieldRef(CQZCustomMetaDataFieldRef fieldRef) {
  fFieldRef = std::move(fieldRef);
}
CQZCustomMetaDataFieldRef CQZCustomMetaDataValueTO::GetCustomMetaDataFieldRef() const { return fFieldRef; }
void CQZCustomMetaDataValueTO::SetValueAsString(PMString text) { fValueAsString = std::move(text); }
PMString CQZCustomMetaDataValueTO::GetValueAsString() const { return fValueAsString; }
CQZCustomMetaDataValueTO::ValueType CQZCustomMetaDataValueTO::GetValueType() const { return fValueType; }
void CQZCustomMetaDataValueTO::SetValueType(ValueType type) { fValueType = type; }

// Not the opposite of IsEqual. Values with different names belong to different entries, and for
// them both methods return kFalse; only the same name with another display text counts as
// different. CombineMetaData relies on this.
bool16 CQZCustomMetaDataValueTO::IsValueDifferent(const CQZCustomMetaDataValueTO& other) const {
  if (!fName.IsEqual(other.fName, kTrue)) return kFalse;
  return fValueAsString.IsEqual(other.fValueAsString, kTrue) ? kFalse : kTrue;
}

// Type, IDs and typed members play no part: a text "5" and a real shown as "5" under the same name
// are equal.
bool16 CQZCustomMetaDataValueTO::IsEqual(const CQZCustomMetaDataValueTO& other) const {
  if (!fName.IsEqual(other.fName, kTrue)) return kFalse;
  return fValueAsString.IsEqual(other.fValueAsString, kTrue);
}

PMString CQZCustomMetaDataValueTO::GenerateXML() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("CustomMetaDataValueTO");
  xml.Append(CQZMXmlUtils::CreateNode("name", fName));
  xml.Append(CQZMXmlUtils::CreateNode("uniqueIdentifier", fID));
  // Adds nothing for an untyped value, so the element goes out without a value child and reads
  // back as kCMDNone.
  xml.Append(BuildValueNodeXML());
  xml.Append(fFieldRef.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateEndTag("CustomMetaDataValueTO"));
  return xml;
}

PMString CQZCustomMetaDataValueTO::BuildValueNodeXML() const {
  switch (fValueType) {
    case kCMDString: return BuildValueStringNode();
    case kCMDDouble: return BuildValueDoubleNode();
    case kCMDLong: return BuildValueLongNode();
    case kCMDReferenceTO: return BuildValueReferenceTONode();
    case kCMDList: return BuildValueListNode();
    case kCMDBoolean: return BuildValueBooleanNode();
    default: return PMString();
  }
}

PMString CQZCustomMetaDataValueTO::BuildValueStringNode() const {
  // A text value that was given several items but never a text sends the items.
  PMString text = fValueString;
  // Items a and b go out as "a,b", with the separator that UpdateCustomMetaData splits at.
  if (text.IsEmpty() && !fValueList.empty()) text = JoinTexts(fValueList, ",");
  return ValueNode("string", text);
}

PMString CQZCustomMetaDataValueTO::BuildValueDoubleNode() const {
  // The display text only decides between the two forms; the items written come from fValueList,
  // which must already be filled. The definition is asked first, so "1,5" in a field that takes
  // one value stays a single real.
  if (IsMultipleFieldType() && SplitText(fValueAsString, ",").size() > 1) return BuildValueListNode();
  // The display text is what the user typed; the real is only its reading.
  return ValueNode("double", fValueAsString);
}

// Sends the number and not the display text, which for a value read from the server is a formatted
// date-time.
PMString CQZCustomMetaDataValueTO::BuildValueLongNode() const {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  PMString digits;
  if (utils) digits = utils->ConvertInt64ToString(fValueLong);
  else digits.AppendNumber(fValueLong);
  return ValueStartTag("long") + digits + CQZMXmlUtils::CreateEndTag("value");
}

// Writes the name and ID of the stored reference, in the nesting that ProcessValue reads. The
// display text is not used, so an edit of the text alone does not change what is sent.
PMString CQZCustomMetaDataValueTO::BuildValueReferenceTONode() const {
  PMString xml = ValueStartTag("ReferenceTO");
  xml.Append(CQZMXmlUtils::CreateNode("name", fValueReferenceTO.GetReferenceName()));
  xml.Append(CQZMXmlUtils::CreateNode("uniqueIdentifier", fValueReferenceTO.GetReferenceID()));
  xml.Append(CQZMXmlUtils::CreateEndTag("value"));
  return xml;
}

// The value's own type says only that it is a list, and its items are plain texts, so the item
// element is named after the field's data type. A field read with code 5 has type kCMDLong and
// gets long items; types other than real and integer get string items. An empty list still writes
// its start and end tags.
PMString CQZCustomMetaDataValueTO::BuildValueListNode() const {
  const char* itemName = "string";
  switch (FieldDefinition(fFieldRef).GetDataType()) {
    case kCMDDouble: itemName = "double"; break;
    case kCMDLong: itemName = "long"; break;
    default: break;
  }
  PMString xml = ValueStartTag("list");
  for (const PMString& item : fValueList) xml.Append(CQZMXmlUtils::CreateNode(itemName, item));
  xml.Append(CQZMXmlUtils::CreateEndTag("value"));
  return xml;
}

PMString CQZCustomMetaDataValueTO::BuildValueBooleanNode() const {
  // Written in lowercase because ProcessValue accepts nothing else as true; the display text
  // "True" would read back as false.
  return ValueStartTag("boolean") + PMString(fValueBoolean ? "true" : "false") + CQZMXmlUtils::CreateEndTag("value");
}

void CQZCustomMetaDataValueTO::UpdateCustomMetaData(PMString text) {
  fValueAsString = text;
  // Has to come before the switch, so that the new type picks the list branch. In a field that
  // takes several values, "red,blue" turns a text value into a list of two items. The change is
  // one way: a later edit to "red" leaves the type kCMDList.
  if (IsMultipleFieldType() && SplitText(text, ",").size() > 1) fValueType = kCMDList;
  switch (fValueType) {
    case kCMDDouble: fValueDouble = text.GetAsDouble(); break;
    // Uses the same conversion as for the server's text. The display text is then the text passed
    // in, not a formatted date-time.
    case kCMDLong: fValueLong = TextToInt64(text); break;
    case kCMDList: fValueList = SplitText(text, ","); break;
    // Case is ignored here, so the display text "True" can be passed back as an edit.
    case kCMDBoolean: fValueBoolean = text.IsEqual("true", kFalse) ? 1 : 0; break;
    // Texts, references (whose name and ID stay) and untyped values keep the text.
    default: fValueString = std::move(text); break;
  }
}

// Equal values return before the service is asked. Otherwise a nonzero sort order of the model
// negates the whole result, which also turns the groups round: a missing value against a text
// gives -1 ascending and 1 descending, so missing values end up last. Without the service the
// order is ascending.
int32 CQZCustomMetaDataValueTO::CompareCMDValues(const CQZCustomMetaDataValueTO& other,
                                                 IQZJobsModel* jobsModel) const {
  const int32 ascending = CompareAscending(*this, other);
  if (ascending == 0) return 0;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const bool descending = utils && utils->GetSortOrder(jobsModel) != 0;
  return descending ? -ascending : ascending;
}

// Fills the group and at most one further member; the rest keep their defaults and are not
// compared. The integer member serves both integers and booleans, which cannot clash because the
// groups are compared first. A plain text sorts by its value, while references and lists sort by
// their display text, such as "a, b".
CQZCustomMetaDataValueTO::SortKey CQZCustomMetaDataValueTO::GetSortKey() const {
  SortKey key;
  const SortGroup group = GroupOf(*this);
  key.group = static_cast<int32>(group);
  switch (group) {
    case SortGroup::kMissing: break;
    case SortGroup::kReal: key.real = GetValueDouble(); break;
    case SortGroup::kInteger: key.integer = GetValueLong(); break;
    case SortGroup::kBoolean: key.integer = BooleanKey(*this); break;
    // Copied once, straight into the key.
    case SortGroup::kText: key.text = (fValueType == kCMDString ? fValueString : fValueAsString).GetUTF16(); break;
  }
  return key;
}

// SortGroup is local to this source, so this is how a caller holding a key learns that its text
// member is the one that counts.
bool CQZCustomMetaDataValueTO::IsTextSortKey(const SortKey& key) {
  return key.group == static_cast<int32>(SortGroup::kText);
}

// The group decides before any content: a real 9.5 (group 2) comes before an integer 3 (group 3).
// Only keys of the same group compare their members, so both sides are known to have filled the
// same one. Texts compare by code unit, which puts "Zebra" before "apple".
int32 CQZCustomMetaDataValueTO::CompareSortKeys(const SortKey& a, const SortKey& b) {
  if (a.group != b.group) return Sign(a.group, b.group);
  switch (static_cast<SortGroup>(a.group)) {
    case SortGroup::kMissing: return 0;
    case SortGroup::kReal: return CompareReals(a.real, b.real);
    case SortGroup::kInteger:
    case SortGroup::kBoolean: return Sign(a.integer, b.integer);
    case SortGroup::kText: break;
  }
  // Code units with case, as PMString::Compare does.
  return Sign(a.text.compare(b.text), 0);
}

// --- CQZCustomMetaDataValueListTO -------------------------------------------

CQZCustomMetaDataValueListTO::CQZCustomMetaDataValueListTO(IIDXMLDOMNode* node) {
  ParseMetaDataValueListTONode(node);
}

void CQZCustomMetaDataValueListTO::ParseMetaDataValueListTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessMetaDataValueListTOElement(child); });
}

void CQZCustomMetaDataValueListTO::ProcessMetaDataValueListTOElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") fName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
  else if (name == u"customMetaDataListTO") ProcessCustomMetaDataValueTO(child);
}

void CQZCustomMetaDataValueListTO::ProcessCustomMetaDataValueTO(IIDXMLDOMNode* listNode) {
  // Values are appended to those already held, so the room asked for is the present size plus the
  // new elements. Counting first lets the vector grow once instead of copying the values
  // repeatedly.
  fValues.reserve(fValues.size() + qz::ChildElementCount(listNode));
  qz::ForEachChildElement(listNode, [this](IIDXMLDOMNode* item) { Add(CQZCustomMetaDataValueTO(item)); });
}

void CQZCustomMetaDataValueListTO::SetCustomMetaDataName(PMString name) { fName = std::move(name); }
PMString CQZCustomMetaDataValueListTO::GetCustomMetaDataName() const { return fName; }
void CQZCustomMetaDataValueListTO::SetCustomMetaDataID(PMString id) { fID = std::move(id); }
PMString CQZCustomMetaDataValueListTO::GetCustomMetaDataID() const { return fID; }
// Does not look for a value of the same field. If two are held, the lookups by field below find
// the first; UpdateCMD is the way to replace one.
void CQZCustomMetaDataValueListTO::Add(CQZCustomMetaDataValueTO value) { fValues.push_back(std::move(value)); }
void CQZCustomMetaDataValueListTO::Clear() { fValues.clear(); }

// Returns copies of the values whose field definition is visible, so changing them does not change
// this list. A definition that carries no visible flag counts as hidden, and without the service
// the result is empty.
K2Vector<CQZCustomMetaDataValueTO> CQZCustomMetaDataValueListTO::GetCustomMetaData() const {
  K2Vector<CQZCustomMetaDataValueTO> visible;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return visible;
  // Room for all at once: growing copies every value again (a pane refresh
  // asks this of each selected job).
  visible.reserve(fValues.size());
  for (const CQZCustomMetaDataValueTO& value : fValues)
    if (utils->GetCustomMetaDataField(value.GetCustomMetaDataFieldRef().GetID()).IsVisible()) visible.push_back(value);
  return visible;
}

// The first match wins and letter case is ignored. When nothing matches, the result is an untyped
// value with an empty ID, which GetValueAsString and the comparison below take as no value.
CQZCustomMetaDataValueTO CQZCustomMetaDataValueListTO::GetCMDValueTOFromFieldRef(const PMString& fieldID) const {
  for (const CQZCustomMetaDataValueTO& value : fValues)
    if (value.GetCustomMetaDataFieldRef().GetID().IsEqual(fieldID, kFalse)) return value;
  return CQZCustomMetaDataValueTO();
}

// Matches fields by the same rule as GetCMDValueTOFromFieldRef, so sorting by keys agrees with
// CompareCMDValues in ascending order. The two have to be changed together.
CQZCustomMetaDataValueTO::SortKey CQZCustomMetaDataValueListTO::GetSortKey(const PMString& fieldID) const {
  // A sort asks this of every job of a list: the field references are
  // compared in place, and a job without the value gets the key of an empty
  // value made once.
  for (const CQZCustomMetaDataValueTO& value : fValues)
    if (value.PeekFieldID().IsEqual(fieldID, kFalse)) return value.GetSortKey();
  static const CQZCustomMetaDataValueTO::SortKey kMissing = CQZCustomMetaDataValueTO().GetSortKey();
  return kMissing;
}

// There are three outcomes: the display text of a stored value, an empty text when the field is
// listed for the profile but has no stored value, and "--" when it is not listed.
PMString CQZCustomMetaDataValueListTO::GetValueAsString(const PMString& fieldID, const PMString& profileID) const {
  const CQZCustomMetaDataValueTO value = GetCMDValueTOFromFieldRef(fieldID);
  // A value the server has not stored yet is no value of the job.
  if (!value.GetID().IsEmpty()) return value.GetValueAsString();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // Without the service the field counts as not listed, so the result is "--".
  const bool listed = utils && utils->IsCustomMetaDataValueListed(fieldID, profileID);
  return listed ? PMString() : PMString("--");
}

K2Vector<CQZCustomMetaDataValueTO> CQZCustomMetaDataValueListTO::GetCMDFilesCustomMetaDataValueTO(
    const PMString& fieldName) const {
  for (const CQZCustomMetaDataValueTO& value : fValues) {
    // Both conditions must hold: a value of that field name with another type is passed over and
    // the search goes on. The result holds one value at most.
    if (value.GetCustomMetaDataFieldRef().GetName() == fieldName &&
        value.GetValueType() == CQZCustomMetaDataValueTO::kCMDReferenceTO)
      return K2Vector<CQZCustomMetaDataValueTO>{value};
  }
  return K2Vector<CQZCustomMetaDataValueTO>();
}

int32 CQZCustomMetaDataValueListTO::CompareCMDValues(const CQZCustomMetaDataValueListTO& other,
                                                     const PMString& fieldID, IQZJobsModel* jobsModel) const {
  // A list that lacks the field supplies an untyped value, so two such lists compare equal and one
  // of them comes before a typed value in ascending order. The direction is applied inside the
  // call.
  return GetCMDValueTOFromFieldRef(fieldID).CompareCMDValues(other.GetCMDValueTOFromFieldRef(fieldID), jobsModel);
}

// Meant to be called for one list after another with the same vector. It starts empty for a new
// selection, since entries from earlier calls take part in the comparison.
void CQZCustomMetaDataValueListTO::CombineCustomMetaData(K2Vector<CQZCustomMetaDataValueTO>& combined) const {
  for (const CQZCustomMetaDataValueTO& value : fValues) CombineMetaData(value, combined);
}

// Keeps one entry per value name. With the texts red, red and blue, the first is added, the second
// equals it and changes nothing, and the third replaces the entry's display text with the
// multiple-values text. A further red differs from that text and sets it again, so the mark stays.
// The entry's type and typed members remain those of the first value.
void CQZCustomMetaDataValueListTO::CombineMetaData(const CQZCustomMetaDataValueTO& value,
                                                   K2Vector<CQZCustomMetaDataValueTO>& combined) {
  PMString multipleValues("0x1a4f00kQZMultipleValuesKey");
  multipleValues.Translate();
  for (CQZCustomMetaDataValueTO& entry : combined) {
    if (entry.IsEqual(value)) return;
    if (entry.IsValueDifferent(value)) {
      entry.SetValueAsString(multipleValues);
      return;
    }
  }
  // Reached only when no entry has this name, because for an equal name one of the two tests above
  // returns.
  combined.push_back(value);
}

PMString CQZCustomMetaDataValueListTO::GenerateXML() const {
  PMString xml = CQZMXmlUtils::CreateStartTag("customMetaDataValueListTO");
  xml.Append(CQZMXmlUtils::CreateNode("name", fName));
  xml.Append(CQZMXmlUtils::CreateNode("uniqueIdentifier", fID));
  xml.Append(CQZMXmlUtils::CreateStartTag("customMetaDataListTO"));
  // Writes every held value, including those of hidden fields that GetCustomMetaData leaves out.
  for (const CQZCustomMetaDataValueTO& value : fValues) xml.Append(value.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateEndTag("customMetaDataListTO"));
  xml.Append(CQZMXmlUtils::CreateEndTag("customMetaDataValueListTO"));
  return xml;
}

// Changes only the type of the first value of that field and converts nothing. The order of calls
// matters: with type kCMDDouble set first, UpdateCustomMetaData reads its text as a real; on an
// untyped value it would store it as plain text.
void CQZCustomMetaDataValueListTO::SetValueType(CQZCustomMetaDataFieldTO field) {
  const PMString fieldID = field.GetID();
  for (CQZCustomMetaDataValueTO& value : fValues) {
    if (value.GetCustomMetaDataFieldRef().GetID().IsEqual(fieldID, kFalse)) {
      value.SetValueType(field.GetDataType());
      return;
    }
  }
}

void CQZCustomMetaDataValueListTO::UpdateCMD(CQZCustomMetaDataValueTO value) {
  const PMString id = value.GetID();
  // Values the server has not stored yet all have an empty ID: among them
  // the field tells which one this is, or one new field's value would
  // overwrite another's.
  const PMString fieldID = value.GetCustomMetaDataFieldRef().GetID();
  for (CQZCustomMetaDataValueTO& held : fValues) {
    if (!held.GetID().IsEqual(id, kTrue)) continue;
    // With two unsaved values for fields F1 and F2, an update for F2 skips the first and replaces
    // the second. For a nonempty ID the field is not compared. Both comparisons respect letter
    // case.
    if (id.IsEmpty() && !held.GetCustomMetaDataFieldRef().GetID().IsEqual(fieldID, kTrue)) continue;
    held = std::move(value);
    return;
  }
  fValues.push_back(std::move(value));
}

// Returns 1 when a value was changed and 0 when the field has none; it does not add one. The ID
// must match in letter case, unlike in GetCMDValueTOFromFieldRef.
int16 CQZCustomMetaDataValueListTO::UpdateCustomMetaData(const PMString& fieldID, const PMString& text) {
  for (CQZCustomMetaDataValueTO& value : fValues) {
    if (value.GetCustomMetaDataFieldRef().GetID().IsEqual(fieldID, kTrue)) {
      value.UpdateCustomMetaData(text);
      return 1;
    }
  }
  return 0;
}

// Searches by the name in the field reference, not by the value's own name. If two fields share a
// name, only the first value found is changed.
int16 CQZCustomMetaDataValueListTO::UpdateCustomMetaDataByName(const PMString& fieldName, const PMString& text) {
  for (CQZCustomMetaDataValueTO& value : fValues) {
    if (value.GetCustomMetaDataFieldRef().GetName().IsEqual(fieldName, kTrue)) {
      value.UpdateCustomMetaData(text);
      return 1;
    }
  }
  return 0;
}
