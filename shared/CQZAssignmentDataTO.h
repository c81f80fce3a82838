#pragma once
// The groups and users a selection of jobs can be assigned to, read from the
// whole assignment-data reply and sorted by name.
#include "CQZReferenceTO.h"
#include "K2Vector.h"
#include "PMString.h"

class IIDXMLDOMNode;

// Orders references by name, ignoring letter case.
class CQZAssignmentCompare {
 public:
  bool operator()(const CQZReferenceTO& a, const CQZReferenceTO& b) const;
};

// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZAssignmentDataTO final {
 public:
  CQZAssignmentDataTO() = default;
  // A reply that does not parse or holds no "assignment" element gives two empty lists.
  explicit CQZAssignmentDataTO(const PMString& reply);

  virtual K2Vector<CQZReferenceTO> GetGroups() const;
  virtual K2Vector<CQZReferenceTO> GetUsers() const;
  virtual int32 GetGroupsCount() const;
  virtual int32 GetUsersCount() const;
  // Entries of the sorted lists; "" for an index outside the list.
  virtual PMString GetNthGroupName(int32 index) const;
  virtual PMString GetNthGroupID(int32 index) const;
  virtual PMString GetNthUserName(int32 index) const;
  virtual PMString GetNthUserID(int32 index) const;
  // Lookups compare with case; when several entries match, the last in sorted order wins.
  virtual PMString GetGroupID(const PMString& name) const;
  virtual PMString GetGroupName(const PMString& id) const;
  // The user of that name, else the group of that name.
  virtual PMString GetUserID(const PMString& name) const;
  virtual PMString GetUserName(const PMString& id) const;

 protected:
  void ParseNode(IIDXMLDOMNode* assignment);
  void ProcessElement(IIDXMLDOMNode* child);
  void ProcessGroupNames(IIDXMLDOMNode* wrapper);
  void ProcessUserNames(IIDXMLDOMNode* wrapper);
  PMString FindInGroupList(const PMString& name) const;
  PMString FindInUsersList(const PMString& name) const;

 private:
  K2Vector<CQZReferenceTO> fGroups;
  K2Vector<CQZReferenceTO> fUsers;
};
