/*
 * Reads, stores and writes small records made of a name and an ID, and a list of such references.
 * Each record's constructor hands its node to a parse method, which passes every child to an
 * element handler, and all handlers end in ProcessNameAndID. The records differ in how they store
 * the two texts, directly or through setters that may mark them as not for translation, and in the
 * element name they are written under. The generic list builds one CQZReferenceTO per child and
 * does its lookups by ID, never by name.
 */
#include "CQZReferenceTO.h"

#include <utility>

#include "QZRecordXml.h"

namespace {

// The element handler shared by every reference record: "name" first, then
// "uniqueIdentifier"; other children are ignored. `setName`/`setID` receive the
// text so a record can store directly or through its setters.
template <class SetName, class SetID>
void ProcessNameAndID(IIDXMLDOMNode* child, SetName&& setName, SetID&& setID) {
  // Read once and compared twice. A child that matches neither name calls no setter, so the
  // record's fields stay as they are.
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"name") setName(qz::ElementText(child));
  else if (name == u"uniqueIdentifier") setID(qz::ElementText(child));
}

}  // namespace

// --- CQZReferenceTO ---------------------------------------------------------

CQZReferenceTO::CQZReferenceTO(IIDXMLDOMNode* node) { ParseReferenceTONode(node); }

// Fields are not cleared before parsing: a record parsed a second time keeps its old name or ID
// where the new node has no such element.
void CQZReferenceTO::ParseReferenceTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessReferenceTOElement(child); });
}

void CQZReferenceTO::ProcessReferenceTOElement(IIDXMLDOMNode* child) {
  // The lambdas take the text by value and move it into the field, so text read from the node is
  // not copied again.
  ProcessNameAndID(child, [this](PMString v) { fName = std::move(v); }, [this](PMString v) { fID = std::move(v); });
}

void CQZReferenceTO::SetReferenceName(const PMString& name) { fName = name; }
// Rebuilt from its UTF-8 form rather than copied, so the copy carries no
// translation marks of the stored text.
PMString CQZReferenceTO::GetReferenceName() const { return PMString(fName.GetUTF8String()); }
void CQZReferenceTO::SetReferenceID(const PMString& id) { fID = id; }
PMString CQZReferenceTO::GetReferenceID() const { return fID; }
PMString CQZReferenceTO::GenerateXML() const { return qz::NameAndIDElement("ReferenceTO", fName, fID); }

// --- CQZWorkflowStatusRef ---------------------------------------------------

CQZWorkflowStatusRef::CQZWorkflowStatusRef(IIDXMLDOMNode* node) { ParseWorkflowStatusRefNode(node); }

// Same path as CQZReferenceTO: if an element occurs twice, the one handled later overwrites the
// earlier.
void CQZWorkflowStatusRef::ParseWorkflowStatusRefNode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessWorkflowStatusRefElement(child); });
}

void CQZWorkflowStatusRef::ProcessWorkflowStatusRefElement(IIDXMLDOMNode* child) {
  // Stores past SetName and SetID, which only assign. Should a setter ever do more, parsed records
  // would miss it unless this line calls it.
  ProcessNameAndID(child, [this](PMString v) { fName = std::move(v); }, [this](PMString v) { fID = std::move(v); });
}

void CQZWorkflowStatusRef::SetName(const PMString& name) { fName = name; }
PMString CQZWorkflowStatusRef::GetName() const { return fName; }
void CQZWorkflowStatusRef::SetID(const PMString& id) { fID = id; }
PMString CQZWorkflowStatusRef::GetID() const { return fID; }
PMString CQZWorkflowStatusRef::GenerateXML() const {
  // Written through the OrEmpty helper, as are the assigned-to and check-out records, while
  // CQZReferenceTO uses NameAndIDElement; the two helpers should not be swapped as if they were
  // one.
  return qz::NameAndIDElementOrEmpty("workflowStatusRef", fName, fID);
}

// --- CQZAssignedTo ----------------------------------------------------------

CQZAssignedTo::CQZAssignedTo(IIDXMLDOMNode* node) { ParseAssignedToNode(node); }

void CQZAssignedTo::ParseAssignedToNode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessAssignedToElement(child); });
}

void CQZAssignedTo::ProcessAssignedToElement(IIDXMLDOMNode* child) {
  // Direct storage again, so a rule added to SetAssignedToName or SetAssignedToID would not reach
  // parsed values.
  ProcessNameAndID(child, [this](PMString v) { fName = std::move(v); }, [this](PMString v) { fID = std::move(v); });
}

void CQZAssignedTo::SetAssignedToName(const PMString& name) { fName = name; }
PMString CQZAssignedTo::GetAssignedToName() const { return fName; }
void CQZAssignedTo::SetAssignedToID(const PMString& id) { fID = id; }
PMString CQZAssignedTo::GetAssignedToID() const { return fID; }
PMString CQZAssignedTo::GenerateXML() const { return qz::NameAndIDElementOrEmpty("assignedTo", fName, fID); }

// --- CQZCheckOutBy ----------------------------------------------------------

CQZCheckOutBy::CQZCheckOutBy(IIDXMLDOMNode* node) { ParseCheckOutByNode(node); }

void CQZCheckOutBy::ParseCheckOutByNode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessCheckOutByElement(child); });
}

void CQZCheckOutBy::ProcessCheckOutByElement(IIDXMLDOMNode* child) {
  // Goes through the setters, unlike the handlers above, because they add the translated mark;
  // storing directly would leave parsed names without it.
  ProcessNameAndID(child, [this](const PMString& v) { SetCheckOutByName(v); },
                   [this](const PMString& v) { SetCheckOutByID(v); });
}

// User names are shown as they are: marked translated so no string table touches them.
void CQZCheckOutBy::SetCheckOutByName(const PMString& name) {
  fName = name;
  // Must follow the assignment, which replaces the whole string; a mark set before it would not be
  // sure to survive.
  fName.SetTranslated();
}
PMString CQZCheckOutBy::GetCheckOutByName() const { return fName; }
void CQZCheckOutBy::SetCheckOutByID(const PMString& id) {
  fID = id;
  // The ID gets the same mark as the name, so both can be displayed as they stand.
  fID.SetTranslated();
}
PMString CQZCheckOutBy::GetCheckOutByID() const { return fID; }
PMString CQZCheckOutBy::GenerateXML() const { return qz::NameAndIDElementOrEmpty("checkOutBy", fName, fID); }

// --- CQZDeletedBy -----------------------------------------------------------

CQZDeletedBy::CQZDeletedBy(IIDXMLDOMNode* node) { ParseDeletedByNode(node); }

void CQZDeletedBy::ParseDeletedByNode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessDeletedByElement(child); });
}

void CQZDeletedBy::ProcessDeletedByElement(IIDXMLDOMNode* child) {
  // Parsed values and values set by callers take the same way in, so a change to SetName or SetID
  // covers both.
  ProcessNameAndID(child, [this](const PMString& v) { SetName(v); }, [this](const PMString& v) { SetID(v); });
}

void CQZDeletedBy::SetName(const PMString& name) { fName = name; }
PMString CQZDeletedBy::GetName() const { return fName; }
void CQZDeletedBy::SetID(const PMString& id) { fID = id; }
PMString CQZDeletedBy::GetID() const { return fID; }

// --- CQZJobRefTO ------------------------------------------------------------

CQZJobRefTO::CQZJobRefTO(IIDXMLDOMNode* node) { ParseJobRefTONode(node); }

void CQZJobRefTO::ParseJobRefTONode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessJobRefTOElement(child); });
}

void CQZJobRefTO::ProcessJobRefTOElement(IIDXMLDOMNode* child) {
  // The setter is needed for the name, which it marks as not translatable; the ID is stored
  // without a mark.
  ProcessNameAndID(child, [this](const PMString& v) { SetJobRefName(v); },
                   [this](const PMString& v) { SetJobRefID(v); });
}

// Job names are user text: never looked up in the string tables.
void CQZJobRefTO::SetJobRefName(const PMString& name) {
  fName = name;
  // Set on the stored copy after the assignment, so the caller's own string keeps its state.
  fName.SetTranslatable(kFalse);
}
PMString CQZJobRefTO::GetJobRefName() const { return fName; }
void CQZJobRefTO::SetJobRefID(const PMString& id) { fID = id; }
PMString CQZJobRefTO::GetJobRefID() const { return fID; }
PMString CQZJobRefTO::GenerateXML() const { return Generate_XML("jobRefTO"); }
// Lets the caller choose the element name, for a place where the same job reference appears under
// another tag; GenerateXML is this with "jobRefTO".
PMString CQZJobRefTO::Generate_XML(const PMString& tag) const { return qz::NameAndIDElement(tag, fName, fID); }

// --- CQZCustomMetaDataFieldRef ----------------------------------------------

CQZCustomMetaDataFieldRef::CQZCustomMetaDataFieldRef(IIDXMLDOMNode* node) { ParseMetaDataFieldRefNode(node); }

void CQZCustomMetaDataFieldRef::ParseMetaDataFieldRefNode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessFieldRefElement(child); });
}

void CQZCustomMetaDataFieldRef::ProcessFieldRefElement(IIDXMLDOMNode* child) {
  // Through the setters, which here only assign, so the result equals direct storage.
  ProcessNameAndID(child, [this](const PMString& v) { SetName(v); }, [this](const PMString& v) { SetID(v); });
}

void CQZCustomMetaDataFieldRef::SetName(const PMString& name) { fName = name; }
PMString CQZCustomMetaDataFieldRef::GetName() const { return fName; }
void CQZCustomMetaDataFieldRef::SetID(const PMString& id) { fID = id; }
PMString CQZCustomMetaDataFieldRef::GetID() const { return fID; }
PMString CQZCustomMetaDataFieldRef::GenerateXML() const {
  return qz::NameAndIDElement("customMetaDataFieldRef", fName, fID);
}

// --- CQZOutputType ----------------------------------------------------------

CQZOutputType::CQZOutputType(IIDXMLDOMNode* node) { ParseOutputTypeNode(node); }

void CQZOutputType::ParseOutputTypeNode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessOutputTypeElement(child); });
}

void CQZOutputType::ProcessOutputTypeElement(IIDXMLDOMNode* child) {
  // Moves the texts straight into the fields; SetName and SetID are not involved in parsing.
  ProcessNameAndID(child, [this](PMString v) { fName = std::move(v); }, [this](PMString v) { fID = std::move(v); });
}

void CQZOutputType::SetName(const PMString& name) { fName = name; }
PMString CQZOutputType::GetName() const { return fName; }
void CQZOutputType::SetID(const PMString& id) { fID = id; }
PMString CQZOutputType::GetID() const { return fID; }

// --- CQZGenericListOfReferenceTO --------------------------------------------

CQZGenericListOfReferenceTO::CQZGenericListOfReferenceTO(IIDXMLDOMNode* node) { ParseNode(node); }

void CQZGenericListOfReferenceTO::ParseNode(IIDXMLDOMNode* node) {
  // Room for the entries already held plus the new ones: with 2 held and 3 children it asks for 5,
  // which spares regrowth during the loop.
  fReferences.reserve(fReferences.size() + qz::ChildCount(node));
  // Appends, so parsing a second node extends the list. The child's own element name is not
  // checked here, and a child without name or ID still yields an entry with both empty.
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { fReferences.push_back(CQZReferenceTO(child)); });
}

bool16 CQZGenericListOfReferenceTO::DoesRefExist(const PMString& id) const { return Find(id) != -1; }

// Walks the list from the front and returns the index of the first match, so with duplicate IDs
// the later ones are not reached. An empty ID matches the first reference that has none.
int32 CQZGenericListOfReferenceTO::Find(const PMString& id) const {
  for (int32 i = 0; i < fReferences.Length(); ++i)
    if (fReferences[i].GetReferenceID().IsEqual(id)) return i;
  return -1;
}

// Returns a copy; changes to it reach the list only through SetReferenceTOs.
K2Vector<CQZReferenceTO> CQZGenericListOfReferenceTO::GetReferenceTOs() const { return fReferences; }

PMString CQZGenericListOfReferenceTO::GetRefNamesAsString() const {
  PMString names;
  for (int32 i = 0; i < fReferences.Length(); ++i) {
    // The separator goes before every name but the first, so none trails. An empty name keeps its
    // place: "A", "" and "B" give "A, , B".
    if (i > 0) names.Append(", ");
    names.Append(fReferences[i].GetReferenceName());
  }
  return names;
}

PMString CQZGenericListOfReferenceTO::Generate_XML(const PMString& tag) const {
  // An empty list still writes its element, as a single empty tag in place of a start and end
  // pair.
  if (fReferences.empty()) return CQZMXmlUtils::CreateEmptyNodeTag(tag);
  PMString xml = CQZMXmlUtils::CreateStartTag(tag);
  // Each entry writes itself as "ReferenceTO", whatever tag encloses the list.
  for (const CQZReferenceTO& reference : fReferences) xml.Append(reference.GenerateXML());
  xml.Append(CQZMXmlUtils::CreateEndTag(tag));
  return xml;
}

void CQZGenericListOfReferenceTO::SetReferenceTOs(const K2Vector<CQZReferenceTO>& references) {
  // Replaces the whole list, where ParseNode adds to it.
  fReferences = references;
}

K2Vector<CQZReferenceTO> CQZGenericListOfReferenceTO::GetUniqueReferenceTOs() const {
  K2Vector<CQZReferenceTO> unique;
  // Keeps the first reference of each ID in list order: IDs 7, 9, 7 give 7, 9. Names are not
  // compared, so a later entry with a known ID is dropped even if its name differs, and entries
  // without ID shrink to one. Each entry is checked against all those kept so far, so the cost
  // grows with the square of the list's length.
  for (const CQZReferenceTO& reference : fReferences)
    if (!IsFound(reference, unique)) unique.push_back(reference);
  return unique;
}

bool16 CQZGenericListOfReferenceTO::IsFound(const CQZReferenceTO& reference, const K2Vector<CQZReferenceTO>& in) {
  // Fetched once before the loop, since GetReferenceID returns a new string on each call.
  const PMString id = reference.GetReferenceID();
  for (const CQZReferenceTO& candidate : in)
    if (candidate.GetReferenceID().IsEqual(id)) return kTrue;
  return kFalse;
}
