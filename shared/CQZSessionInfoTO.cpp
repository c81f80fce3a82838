/*
 * Builds the session and status records from XML nodes: each constructor walks the node's
 * children, compares the element name and stores the text, flag or number in the matching field.
 * An element that matches no branch is passed over, and a field whose element is absent keeps its
 * default. The rights share one name table in CQZStatusRightFlags::Read, to which both rights
 * records hand the elements they do not know themselves. HasStatusRight and HasRole then search
 * the lists filled here and change nothing.
 */
#include "CQZSessionInfoTO.h"

#include "QZRecordXml.h"

namespace {

// Every child's text, in order: the entries of "roles" and "authorizedClients".
K2Vector<PMString> ChildTexts(IIDXMLDOMNode* node) {
  // Collected in a fresh list that the caller assigns, so a repeated "roles" element replaces the
  // earlier roles instead of adding to them.
  K2Vector<PMString> texts;
  qz::ForEachChild(node, [&texts](IIDXMLDOMNode* child) { texts.push_back(qz::ElementText(child)); });
  return texts;
}

}  // namespace

// Searches the table from the top and stops at the first equal name. A new right needs a field in
// the struct and a row here: without the row its element is ignored and the flag stays kFalse.
bool CQZStatusRightFlags::Read(IIDXMLDOMNode* child) {
  // Pointers to members name a field without an object, so one static table serves every record.
  static const struct {
    const char16_t* name;
    CQZStatusRight right;
  } kRights[] = {
      {u"canEditMetadata", &CQZStatusRightFlags::canEditMetadata},
      {u"canChangeStatus", &CQZStatusRightFlags::canChangeStatus},
      {u"canChangeAssignment", &CQZStatusRightFlags::canChangeAssignment},
      {u"canChangeProfile", &CQZStatusRightFlags::canChangeProfile},
      {u"canCheckOut", &CQZStatusRightFlags::canCheckOut},
      {u"canAccessReadOnly", &CQZStatusRightFlags::canAccessReadOnly},
      {u"canViewPreview", &CQZStatusRightFlags::canViewPreview},
      {u"canRestoreVersion", &CQZStatusRightFlags::canRestoreVersion},
      {u"canMarkForDeletion", &CQZStatusRightFlags::canMarkForDeletion},
      {u"canDuplicate", &CQZStatusRightFlags::canDuplicate},
      {u"canMove", &CQZStatusRightFlags::canMove},
  };
  const qz::NodeName name = qz::ElementName(child);
  for (const auto& entry : kRights) {
    if (name == entry.name) {
      // The member pointer is applied to this record: for "canMove" the line writes this->canMove.
      this->*entry.right = qz::ElementBool(child);
      return true;
    }
  }
  return false;
}

CQZStatusRightsTO::CQZStatusRightsTO(IIDXMLDOMNode* node) {
  // The result of Read is dropped, so an element that is neither the reference nor a right is
  // skipped silently.
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) {
    if (qz::ElementName(child) == u"statusTORef") fStatusTORef = CQZReferenceTO(child);
    else fRights.Read(child);
  });
}

CQZGroupStatusTOs::CQZGroupStatusTOs(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) {
    const qz::NodeName name = qz::ElementName(child);
    if (name == u"name") fName = qz::ElementText(child);
    else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
    else if (name == u"groupTORef") fGroupTORef = CQZReferenceTO(child);
    else if (name == u"statusTORef") fStatusTORef = CQZReferenceTO(child);
    else fRights.Read(child);
  });
}

CQZStatusTO::CQZStatusTO(IIDXMLDOMNode* node) {
  // Each "groupStatusTOs" element is itself one group's record, not a wrapper around several, so
  // repeated elements append one entry each.
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) {
    const qz::NodeName name = qz::ElementName(child);
    if (name == u"name") fName = qz::ElementText(child);
    else if (name == u"uniqueIdentifier") fID = qz::ElementText(child);
    else if (name == u"wfCount") fWorkflowCount = qz::ElementText(child);
    else if (name == u"groupStatusTOs") fGroupStatuses.push_back(CQZGroupStatusTOs(child));
  });
}

CQZSessionInfoTO::CQZSessionInfoTO(IIDXMLDOMNode* node) {
  // The old tenant ID and the user ID go through their setters because those hold a rule of their
  // own; the other fields are stored directly.
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) {
    const qz::NodeName name = qz::ElementName(child);
    if (name == u"tenantName") fTenantName = qz::ElementText(child);
    else if (name == u"tenantID") fTenantID = qz::ElementText(child);
    else if (name == u"oldTenantID") SetOldTenantID(qz::ElementText(child));
    else if (name == u"userName") fUserName = qz::ElementText(child);
    else if (name == u"canonicalUserName") fCanonicalUserName = qz::ElementText(child);
    else if (name == u"displayUserName") fDisplayUserName = qz::ElementText(child);
    else if (name == u"userID") SetUserID(qz::ElementText(child));
    else if (name == u"clientType") fClientType = qz::ElementText(child);
    else if (name == u"isAdmin") fIsAdmin = qz::ElementBool(child);
    else if (name == u"externalAuth") fExternalAuth = qz::ElementBool(child);
    else if (name == u"authorizedClients") fAuthorizedClients = ChildTexts(child);
    else if (name == u"roles") fRoles = ChildTexts(child);
    else if (name == u"DPSEnabled") fDPSEnabled = qz::ElementBool(child);
    else if (name == u"HTMLEditorEnabled") fHTMLEditorEnabled = qz::ElementBool(child);
    else if (name == u"toolboxExportEnabled") fToolboxExportEnabled = qz::ElementBool(child);
    else if (name == u"toolboxTaggingEnabled") fToolboxTaggingEnabled = qz::ElementBool(child);
    else if (name == u"overviewEnabled") fOverviewEnabled = qz::ElementBool(child);
    else if (name == u"serverTime") fServerTime = qz::ElementInt64(child, 0);
    else if (name == u"statusRights") {
      // Cleared first so that a second "statusRights" element replaces the list, as the
      // assignments do for the other fields.
      fStatusRights.clear();
      qz::ForEachChild(child, [this](IIDXMLDOMNode* entry) { fStatusRights.push_back(CQZStatusRightsTO(entry)); });
    } else if (name == u"dontNotifyUser") fDontNotifyUser = qz::ElementBool(child);
  });
}

void CQZSessionInfoTO::SetOldTenantID(const PMString& v) {
  // Searches the whole text, case-sensitively, and returns before the assignment: the ID held so
  // far stays as it is.
  if (v.GetUTF8String().find("NULL") != std::string::npos) return;
  fOldTenantID = v;
}

void CQZSessionInfoTO::SetUserID(const PMString& v) {
  fUserID = v;
  // Marks the stored copy as needing no translation, so the ID is not treated as a string key when
  // it is displayed.
  fUserID.SetTranslated();
}

// With entries A (canMove true) and B (canMove false), asking canMove for B skips A and returns
// kFalse; an unlisted C runs through the loop to kFalse as well, while the empty ID returns kTrue
// before the loop.
bool16 CQZSessionInfoTO::HasStatusRight(const PMString& statusID, CQZStatusRight right) const {
  if (statusID.IsEmpty()) return kTrue;
  for (const CQZStatusRightsTO& entry : fStatusRights) {
    if (entry.GetStatusTORef().GetReferenceID() == statusID) return entry.Rights().*right;
  }
  return kFalse;
}

// Compares whole entries, not parts of them; an empty role list gives kFalse.
bool16 CQZSessionInfoTO::HasRole(const PMString& role) const {
  for (const PMString& held : fRoles) {
    if (held == role) return kTrue;
  }
  return kFalse;
}
