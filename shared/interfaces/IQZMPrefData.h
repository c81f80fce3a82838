#pragma once
// The model's session-wide store of who is logged in where, on the session
// workspace (interface 0x1A4F01). The server URL, region name, user name and
// saved-login flag persist with the workspace; everything else lives for the
// session only. Both plug-ins call it, so the order of operations is binding.
#include "CQZSessionInfoTO.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "KeyValuePair.h"
#include "PMString.h"
#include "QZMID.h"

class IQZJobsModel;

class IQZMPrefData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMODELPREFDATA.Get() };
  using TenantList = K2Vector<KeyValuePair<PMString, PMString>>;

  // Fetches the published region list and rebuilds the regions from it; a
  // reply that does not parse leaves the old list.
  virtual void CacheRegionList() = 0;
  virtual bool16 CanAccessReadOnly(const PMString& statusID) const = 0;
  virtual bool16 CanEditMetadata(const PMString& statusID) const = 0;
  virtual bool16 CanChangeAssignment(const PMString& statusID) const = 0;
  virtual bool16 CanChangeProfile(const PMString& statusID) const = 0;
  virtual bool16 CanChangeStatus(const PMString& statusID) const = 0;
  virtual bool16 CanCheckOut(const PMString& statusID) const = 0;
  virtual bool16 CanDuplicate(const PMString& statusID) const = 0;
  virtual bool16 CanMarkForDeletion(const PMString& statusID) const = 0;
  virtual bool16 CanMove(const PMString& statusID) const = 0;
  virtual bool16 CanRestoreVersion(const PMString& statusID) const = 0;
  virtual bool16 HasJobOverrideRole() const = 0;
  virtual bool16 CanAccessJobsForOtherUsers() const = 0;
  virtual bool16 CanViewPreview(const PMString& statusID) const = 0;
  // Forgets the logged-in session; server, region, user name, flag, session
  // record and clock offset stay.
  virtual void ClearSessionData() = 0;
  virtual void ClearTenantList() = 0;
  // Applies a session-information reply; one that is not XML or has no
  // "SessionInfoTO" changes nothing.
  virtual void SetSessionInfo(const PMString& reply) = 0;
  virtual PMString GetSessionID() const = 0;
  virtual PMString GetServerURL() const = 0;
  virtual K2Vector<PMString> GetUserRoles() const = 0;
  virtual PMString GetClientType() const = 0;
  virtual int32 GetLoginType() const = 0;
  virtual PMString GetDomain(const PMString& regionLabel) const = 0;
  virtual bool16 GetDontNotifyUser() const = 0;
  virtual PMString GetOldTenantID() const = 0;
  virtual PMString GetPassword() const = 0;
  virtual PMString GetTenantID() const = 0;
  virtual PMString GetRegion(const PMString& domain) const = 0;
  virtual PMString GetRegionByName(const PMString& regionName) const = 0;
  virtual PMString GetRegionName() const = 0;
  virtual PMString GetRegionNameForDomain(const PMString& domain) const = 0;
  virtual K2Vector<PMString> GetRegions() const = 0;
  virtual bool16 GetSavedLoginFlag() const = 0;
  virtual IQZJobsModel* GetScriptJobsModel() const = 0;
  virtual CQZSessionInfoTO GetSessionInfo() const = 0;
  virtual PMString GetSessionUserName() const = 0;
  virtual PMString GetStoredToken() const = 0;
  virtual PMString GetSessionTenantID() const = 0;
  virtual TenantList GetTenantList() const = 0;
  virtual PMString GetSessionTenantName() const = 0;
  // Client clock minus server clock, in milliseconds.
  virtual int64 GetTimeDifference() const = 0;
  virtual PMString GetUserID() const = 0;
  virtual PMString GetUsername() const = 0;
  virtual bool16 IsRegionServer() const = 0;
  virtual bool16 IsSAMLLogin() const = 0;
  virtual void SetSessionID(const PMString& sessionID) = 0;
  virtual void SetServerURL(const PMString& serverURL) = 0;
  virtual void SetLoginType(int32 type) = 0;
  virtual void SetPassword(const PMString& password) = 0;
  virtual void SetRegionName(const PMString& regionName) = 0;
  virtual void SetSavedLoginFlag(bool16 saved) = 0;
  virtual void SetScriptJobsModel(IQZJobsModel* model) = 0;
  virtual void SetTenantID(const PMString& tenantID) = 0;
  virtual void SetTenantList(const TenantList& tenants) = 0;
  virtual void SetTenantName(const PMString& tenantName) = 0;
  virtual void SetUsername(const PMString& userName) = 0;
  virtual void StoreToken(const PMString& token) = 0;

  // Set one value of the session record (user ID, its "userName") or the
  // clock offset without a server reply: for callers that build a session
  // by hand (tools, benchmarks).
  virtual void SetUserID(const PMString& userID) = 0;
  virtual void SetSessionUserName(const PMString& userName) = 0;
  virtual void SetTimeDifference(int64 milliseconds) = 0;
};
