/*
 * Holds the parsed session and status data as values and answers questions about rights and roles
 * from them. The rights are a flat struct of flags, and a pointer to one of its members names a
 * right, so the single search in HasStatusRight serves all the session's per-status queries.
 * CQZStatusRightsTO ties a set of flags to a status, CQZGroupStatusTOs ties one to a group and a
 * status, and CQZStatusTO collects the group records. Lists and references are returned as copies,
 * so changing a result does not change the record.
 */
#pragma once
// The session record the server sends after login ("SessionInfoTO"): who is
// logged in, in which tenant, with which roles, tenant features and rights
// per workflow status; and the status records of the configuration with their
// rights per group.
#include "CQZReferenceTO.h"
#include "FileUtils.h"
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"

// Only pointers to the node appear in this header, so the declaration is enough.
class IIDXMLDOMNode;

// The eleven rights a user has on jobs of one workflow status, read from the
// elements of the same names.
struct CQZStatusRightFlags {
  // Every flag starts as kFalse, so a right whose element is missing from the XML is denied. The
  // flags are independent: none is derived from another, and canCheckOut does not switch on
  // canAccessReadOnly.
  bool16 canEditMetadata = kFalse;
  bool16 canChangeStatus = kFalse;
  bool16 canChangeAssignment = kFalse;
  bool16 canChangeProfile = kFalse;
  bool16 canCheckOut = kFalse;
  bool16 canAccessReadOnly = kFalse;
  bool16 canViewPreview = kFalse;
  bool16 canRestoreVersion = kFalse;
  bool16 canMarkForDeletion = kFalse;
  bool16 canDuplicate = kFalse;
  bool16 canMove = kFalse;

  // Stores the element's flag when `child` names one of the rights; false
  // when it names none.
  bool Read(IIDXMLDOMNode* child);
};

// One right flag of CQZStatusRightFlags, for the session record's queries.
using CQZStatusRight = bool16 CQZStatusRightFlags::*;

// One entry of the session's status rights: the flags together with a reference to the status they
// apply to. The session finds an entry by the ID in that reference.
class CQZStatusRightsTO {
 public:
  CQZStatusRightsTO() = default;
  explicit CQZStatusRightsTO(IIDXMLDOMNode* node);

  // Returned by value: to change the reference, use the setter, not the result.
  CQZReferenceTO GetStatusTORef() const { return fStatusTORef; }
  void SetStatusTORef(const CQZReferenceTO& ref) { fStatusTORef = ref; }
  const CQZStatusRightFlags& Rights() const { return fRights; }
  // Gives access to the record's own flags, so a write through the reference changes this record.
  // The reference must not outlive the record.
  CQZStatusRightFlags& Rights() { return fRights; }

  // Shortcuts for a caller that already holds the entry. Unlike the session's methods of the same
  // names they take no status ID and search nothing, so the rule for the empty ID does not apply
  // here.
  bool16 CanEditMetadata() const { return fRights.canEditMetadata; }
  bool16 CanChangeStatus() const { return fRights.canChangeStatus; }
  bool16 CanChangeAssignment() const { return fRights.canChangeAssignment; }
  bool16 CanChangeProfile() const { return fRights.canChangeProfile; }
  bool16 CanCheckOut() const { return fRights.canCheckOut; }
  bool16 CanAccessReadOnly() const { return fRights.canAccessReadOnly; }
  bool16 CanViewPreview() const { return fRights.canViewPreview; }
  bool16 CanRestoreVersion() const { return fRights.canRestoreVersion; }
  bool16 CanMarkForDeletion() const { return fRights.canMarkForDeletion; }
  bool16 CanDuplicate() const { return fRights.canDuplicate; }
  bool16 CanMove() const { return fRights.canMove; }

 private:
  CQZReferenceTO fStatusTORef;
  CQZStatusRightFlags fRights;
};

// One group's rights on one status (one record per group despite the name).
class CQZGroupStatusTOs {
 public:
  CQZGroupStatusTOs() = default;
  explicit CQZGroupStatusTOs(IIDXMLDOMNode* node);

  PMString GetName() const { return fName; }
  void SetName(const PMString& name) { fName = name; }
  PMString GetID() const { return fID; }
  void SetID(const PMString& id) { fID = id; }
  CQZReferenceTO GetGroupTORef() const { return fGroupTORef; }
  void SetGroupTORef(const CQZReferenceTO& ref) { fGroupTORef = ref; }
  CQZReferenceTO GetStatusTORef() const { return fStatusTORef; }
  void SetStatusTORef(const CQZReferenceTO& ref) { fStatusTORef = ref; }
  // The same pair of accessors as in CQZStatusRightsTO: the const one reads, the other lets the
  // caller change this record's flags.
  const CQZStatusRightFlags& Rights() const { return fRights; }
  CQZStatusRightFlags& Rights() { return fRights; }

 private:
  PMString fName;
  PMString fID;
  CQZReferenceTO fGroupTORef;
  CQZReferenceTO fStatusTORef;
  CQZStatusRightFlags fRights;
};

// A workflow status of the configuration with its per-group rights.
class CQZStatusTO {
 public:
  CQZStatusTO() = default;
  explicit CQZStatusTO(IIDXMLDOMNode* node);

  // The server sends the name URL-encoded.
  PMString GetName() const { return FileUtils::URLToPMString(PMString(fName.GetPlatformString())); }
  PMString GetID() const { return fID; }
  // The count is kept as the text of "wfCount" and is empty when the element is missing; a caller
  // that needs a number must convert it.
  PMString GetWorkflowCount() const { return fWorkflowCount; }
  // Copies the whole list on each call, so keep the result in a local when looping over it.
  K2Vector<CQZGroupStatusTOs> GetGroupStatusTOs() const { return fGroupStatuses; }

 private:
  // Kept as received; GetName decodes it anew at each call.
  PMString fName;
  PMString fID;
  PMString fWorkflowCount;
  K2Vector<CQZGroupStatusTOs> fGroupStatuses;
};

// The logged-in user's record. The per-status queries look at fStatusRights alone: neither
// fIsAdmin nor a role makes up for a status that is not listed or a flag that is off. A
// default-constructed session therefore grants a right only for the empty status ID.
class CQZSessionInfoTO {
 public:
  CQZSessionInfoTO() = default;
  explicit CQZSessionInfoTO(IIDXMLDOMNode* node);

  // A right for a status: true for the empty status ID, false for a status
  // the session does not list, else the first listed entry's flag.
  bool16 HasStatusRight(const PMString& statusID, CQZStatusRight right) const;
  // Each query passes the member that names its right: CanMove("S2") reads the canMove flag of the
  // first entry whose status reference has the ID "S2". All these pointers have the same type, so
  // a mismatch between method and member would compile without complaint.
  bool16 CanAccessReadOnly(const PMString& id) const { return HasStatusRight(id, &CQZStatusRightFlags::canAccessReadOnly); }
  bool16 CanEditMetadata(const PMString& id) const { return HasStatusRight(id, &CQZStatusRightFlags::canEditMetadata); }
  bool16 CanChangeAssignment(const PMString& id) const { return HasStatusRight(id, &CQZStatusRightFlags::canChangeAssignment); }
  bool16 CanChangeProfile(const PMString& id) const { return HasStatusRight(id, &CQZStatusRightFlags::canChangeProfile); }
  bool16 CanChangeStatus(const PMString& id) const { return HasStatusRight(id, &CQZStatusRightFlags::canChangeStatus); }
  bool16 CanCheckOut(const PMString& id) const { return HasStatusRight(id, &CQZStatusRightFlags::canCheckOut); }
  bool16 CanDuplicate(const PMString& id) const { return HasStatusRight(id, &CQZStatusRightFlags::canDuplicate); }
  bool16 CanMarkForDeletion(const PMString& id) const { return HasStatusRight(id, &CQZStatusRightFlags::canMarkForDeletion); }
  bool16 CanMove(const PMString& id) const { return HasStatusRight(id, &CQZStatusRightFlags::canMove); }
  bool16 CanRestoreVersion(const PMString& id) const { return HasStatusRight(id, &CQZStatusRightFlags::canRestoreVersion); }
  bool16 CanViewPreview(const PMString& id) const { return HasStatusRight(id, &CQZStatusRightFlags::canViewPreview); }
  bool16 HasRole(const PMString& role) const;
  // The literal must equal the text of one of the "roles" entries in full.
  bool16 CanAccessVornith() const { return HasRole("ROLE_CAN_ACCESS_VORNITH"); }

  // Returns the text as stored, without the URL decoding that CQZStatusTO::GetName does.
  PMString GetTenantName() const { return fTenantName; }
  void SetTenantName(const PMString& v) { fTenantName = v; }
  PMString GetTenantID() const { return fTenantID; }
  void SetTenantID(const PMString& v) { fTenantID = v; }
  PMString GetOldTenantID() const { return fOldTenantID; }
  // The server writes "NULL" for a missing old tenant: that is no ID.
  void SetOldTenantID(const PMString& v);
  PMString GetUserName() const { return fUserName; }
  void SetUserName(const PMString& v) { fUserName = v; }
  PMString GetCanonicalUserName() const { return fCanonicalUserName; }
  void SetCanonicalUserName(const PMString& v) { fCanonicalUserName = v; }
  PMString GetDisplayUserName() const { return fDisplayUserName; }
  void SetDisplayUserName(const PMString& v) { fDisplayUserName = v; }
  PMString GetUserID() const { return fUserID; }
  // Stores the ID and marks it as not to be translated, which plain assignment by a caller would
  // not ensure.
  void SetUserID(const PMString& v);
  PMString GetClientType() const { return fClientType; }
  void SetClientType(const PMString& v) { fClientType = v; }
  bool16 IsAdmin() const { return fIsAdmin; }
  void SetIsAdmin(bool16 v) { fIsAdmin = v; }
  bool16 IsExternalAuth() const { return fExternalAuth; }
  void SetExternalAuth(bool16 v) { fExternalAuth = v; }
  K2Vector<PMString> GetAuthorizedClients() const { return fAuthorizedClients; }
  // Replaces the whole list, as do the setters for roles and status rights; there is no way to add
  // a single entry.
  void SetAuthorizedClients(const K2Vector<PMString>& v) { fAuthorizedClients = v; }
  K2Vector<PMString> GetRoles() const { return fRoles; }
  void SetRoles(const K2Vector<PMString>& v) { fRoles = v; }
  bool16 IsDPSEnabled() const { return fDPSEnabled; }
  void SetDPSEnabled(bool16 v) { fDPSEnabled = v; }
  bool16 IsHTMLEditorEnabled() const { return fHTMLEditorEnabled; }
  void SetHTMLEditorEnabled(bool16 v) { fHTMLEditorEnabled = v; }
  bool16 IsToolboxExportEnabled() const { return fToolboxExportEnabled; }
  void SetToolboxExportEnabled(bool16 v) { fToolboxExportEnabled = v; }
  bool16 IsToolboxTaggingEnabled() const { return fToolboxTaggingEnabled; }
  void SetToolboxTaggingEnabled(bool16 v) { fToolboxTaggingEnabled = v; }
  bool16 IsOverviewEnabled() const { return fOverviewEnabled; }
  void SetOverviewEnabled(bool16 v) { fOverviewEnabled = v; }
  // The number read from "serverTime", or 0 when the element is missing. Nothing here advances it,
  // so it is no running clock.
  int64 GetServerTime() const { return fServerTime; }
  void SetServerTime(int64 v) { fServerTime = v; }
  K2Vector<CQZStatusRightsTO> GetStatusRights() const { return fStatusRights; }
  // The order of the entries matters when a status occurs twice: with S1 allowed first and S1
  // denied second, the queries answer allowed.
  void SetStatusRights(const K2Vector<CQZStatusRightsTO>& v) { fStatusRights = v; }
  bool16 IsDontNotifyUser() const { return fDontNotifyUser; }
  void SetDontNotifyUser(bool16 v) { fDontNotifyUser = v; }

 private:
  PMString fTenantName;
  PMString fTenantID;
  // Stays empty until SetOldTenantID accepts a value, so empty means that no old tenant is known.
  PMString fOldTenantID;
  PMString fUserName;
  PMString fCanonicalUserName;
  PMString fDisplayUserName;
  PMString fUserID;
  PMString fClientType;
  bool16 fIsAdmin = kFalse;
  bool16 fExternalAuth = kFalse;
  K2Vector<PMString> fAuthorizedClients;
  K2Vector<PMString> fRoles;
  bool16 fDPSEnabled = kFalse;
  bool16 fHTMLEditorEnabled = kFalse;
  bool16 fToolboxExportEnabled = kFalse;
  bool16 fToolboxTaggingEnabled = kFalse;
  bool16 fOverviewEnabled = kFalse;
  int64 fServerTime = 0;
  // In document order, with repeated statuses kept; the first entry for a status decides.
  K2Vector<CQZStatusRightsTO> fStatusRights;
  bool16 fDontNotifyUser = kFalse;
};
