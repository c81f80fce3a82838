/*
 * Parses an assignment-data reply into a group list and a user list in the constructor, and from
 * then on only answers queries on them. ParseNode hands each child of the "assignment" element to
 * ProcessElement, which fills one list or the other, and then sorts both. The getters by position
 * and the lookups work on that sorted order and report a missing entry as an empty string.
 */
#include "CQZAssignmentDataTO.h"

#include <algorithm>
#include <memory>

#include "QZRecordXml.h"

namespace {

// The entry at `index`, or nullptr outside the list: the dialogs ask by
// widget position, which need not match the list.
const CQZReferenceTO* Nth(const K2Vector<CQZReferenceTO>& list, int32 index) {
  // With three entries, 0 to 2 give a pointer into the list, while -1 and 3 give nullptr.
  return index >= 0 && index < list.Length() ? &list[index] : nullptr;
}

// Walks the whole list; the last entry whose key matches gives the result.
template <class Key, class Value>
PMString FindLast(const K2Vector<CQZReferenceTO>& list, const PMString& wanted, Key key, Value value) {
  // Stays empty when nothing matches, so callers cannot tell that from a match whose value is
  // empty.
  PMString found;
  for (const CQZReferenceTO& entry : list)
    if ((entry.*key)() == wanted) found = (entry.*value)();
  return found;
}

}  // namespace

// Lowers copies, so the entries keep their spelling. Names that differ only in case count as
// equal, and std::sort promises no order between equals, so which of them comes last is not fixed.
bool CQZAssignmentCompare::operator()(const CQZReferenceTO& a, const CQZReferenceTO& b) const {
  PMString nameA = a.GetReferenceName();
  PMString nameB = b.GetReferenceName();
  nameA.ToLower();
  nameB.ToLower();
  return nameA.Compare(kTrue, nameB) < 0;
}

CQZAssignmentDataTO::CQZAssignmentDataTO(const PMString& reply) {
  // Owns the parsed tree until the constructor returns, so ParseNode has to finish with the nodes
  // before then.
  std::unique_ptr<IIDXMLDOMDocument> document(CQZMXmlUtils::ParseXML(reply));
  if (!document) return;
  if (IIDXMLDOMNode* assignment = CQZMXmlUtils::GetNodeByName("assignment", document.get())) ParseNode(assignment);
}

void CQZAssignmentDataTO::ParseNode(IIDXMLDOMNode* assignment) {
  qz::ForEachChild(assignment, [this](IIDXMLDOMNode* child) { ProcessElement(child); });
  // Sorting waits until the children are read, since a repeated section appends to the same list.
  std::sort(fGroups.begin(), fGroups.end(), CQZAssignmentCompare());
  std::sort(fUsers.begin(), fUsers.end(), CQZAssignmentCompare());
}

void CQZAssignmentDataTO::ProcessElement(IIDXMLDOMNode* child) {
  const qz::NodeName name = qz::ElementName(child);
  if (name == u"groupNames") ProcessGroupNames(child);
  else if (name == u"userNames") ProcessUserNames(child);
}

void CQZAssignmentDataTO::ProcessGroupNames(IIDXMLDOMNode* wrapper) {
  qz::ForEachChild(wrapper, [this](IIDXMLDOMNode* item) { fGroups.push_back(CQZReferenceTO(item)); });
}

void CQZAssignmentDataTO::ProcessUserNames(IIDXMLDOMNode* wrapper) {
  qz::ForEachChild(wrapper, [this](IIDXMLDOMNode* item) { fUsers.push_back(CQZReferenceTO(item)); });
}

K2Vector<CQZReferenceTO> CQZAssignmentDataTO::GetGroups() const { return fGroups; }
K2Vector<CQZReferenceTO> CQZAssignmentDataTO::GetUsers() const { return fUsers; }
int32 CQZAssignmentDataTO::GetGroupsCount() const { return fGroups.Length(); }
int32 CQZAssignmentDataTO::GetUsersCount() const { return fUsers.Length(); }

PMString CQZAssignmentDataTO::GetNthGroupName(int32 index) const {
  const CQZReferenceTO* entry = Nth(fGroups, index);
  return entry ? entry->GetReferenceName() : PMString();
}
PMString CQZAssignmentDataTO::GetNthGroupID(int32 index) const {
  const CQZReferenceTO* entry = Nth(fGroups, index);
  return entry ? entry->GetReferenceID() : PMString();
}
PMString CQZAssignmentDataTO::GetNthUserName(int32 index) const {
  const CQZReferenceTO* entry = Nth(fUsers, index);
  return entry ? entry->GetReferenceName() : PMString();
}
PMString CQZAssignmentDataTO::GetNthUserID(int32 index) const {
  const CQZReferenceTO* entry = Nth(fUsers, index);
  return entry ? entry->GetReferenceID() : PMString();
}

PMString CQZAssignmentDataTO::GetGroupID(const PMString& name) const { return FindInGroupList(name); }

PMString CQZAssignmentDataTO::GetGroupName(const PMString& id) const {
  return FindLast(fGroups, id, &CQZReferenceTO::GetReferenceID, &CQZReferenceTO::GetReferenceName);
}

PMString CQZAssignmentDataTO::GetUserID(const PMString& name) const {
  PMString id = FindInUsersList(name);
  // The test is on the ID, so a user found with an empty ID also falls through to the groups.
  // GetUserName has no such fallback: a group's ID must go to GetGroupName.
  return id.IsEmpty() ? FindInGroupList(name) : id;
}

PMString CQZAssignmentDataTO::GetUserName(const PMString& id) const {
  return FindLast(fUsers, id, &CQZReferenceTO::GetReferenceID, &CQZReferenceTO::GetReferenceName);
}

PMString CQZAssignmentDataTO::FindInGroupList(const PMString& name) const {
  return FindLast(fGroups, name, &CQZReferenceTO::GetReferenceName, &CQZReferenceTO::GetReferenceID);
}

PMString CQZAssignmentDataTO::FindInUsersList(const PMString& name) const {
  return FindLast(fUsers, name, &CQZReferenceTO::GetReferenceName, &CQZReferenceTO::GetReferenceID);
}
