#pragma once
// Login, tenant choice, password change, single sign-on, tokens, logout and
// the session's refresh requests: the logic behind IQZUtils' session
// operations. It holds no state of its own beyond the tenant-switch mark;
// the session lives in the workspace's data interfaces.
#include "IQZServerFacade.h"
#include "K2Vector.h"
#include "KeyValuePair.h"
#include "PMString.h"
#include "PMTypes.h"

class QZSessionService {
 public:
  using TenantList = K2Vector<KeyValuePair<PMString, PMString>>;

  // Message IDs of the session's broadcasts.

  bool16 Login(const PMString& userName, const PMString& password, const PMString& tenantName);
  bool16 LoginScriptCall(const PMString& userName, const PMString& password, const PMString& tenantName);
  bool16 SetTenant(const PMString& tenantID);
  bool16 SwitchTenant(const PMString& tenantID);
  PMString ChangePassword(const PMString& userName, const PMString& oldPassword, const PMString& newPassword);
  ErrorCode SetPassword(const PMString& password);
  bool16 IsValidPassword(const PMString& password);
  PMString GetCookieValue(const PMString& cookieName);

  PMString StartLogin(const PMString& userName, const PMString& tenantName);
  bool16 ContinueLogin(const PMString& shot);
  void SetLoginType(int32 type);
  int32 GetCurrentMode();
  bool16 IsSAMLLogin();
  PMString GetToken();
  void StoreToken(const PMString& token);
  PMString GetStoredToken();
  TenantList GetServerTenantList();
  PMString GetPrefDataValue();

  bool16 Logout();
  PMString GetSessionInfo();
  void UpdateSessionInfo();
  bool16 GetTenantListFromServer();
  ErrorCode SetTenantList(const TenantList& tenants);
  TenantList GetTenantList();
  ErrorCode SetTenantName(const PMString& tenantName);
  PMString GetTenantName();
  ErrorCode SetTenantID(const PMString& tenantID);
  PMString GetTenantID();
  PMString GetOldTenantID();
  ErrorCode SetUsername(const PMString& userName);
  PMString GetUsername();
  PMString GetSessionUserName();
  K2Vector<PMString> GetUserRoles();
  PMString GetClientType();
  void PostLoginProcess();

  void UpdateConfigurationData();
  void ResetConfigurationData();
  PMString GetSystemMessages();
  PMString GetServerVersion();
  PMString GetServerAPIVersion();

  ErrorCode SetQuzaraServer(const PMString& server);
  // Writes server URL and region into the preference data: kFailure when
  // either cannot be written (the server URL may then be written alone).
  PMString GetDomainName();
  PMString GetOSVersion();
  // "https://" and the address behind its "http..." scheme.
  static PMString CreateSecureURL(const PMString& url);
  // The web client's filter manager, signed in by a new one-time token.
  PMString GetManageFiltersURL();

 private:
  std::string Call(const PMString& servletPath, const PMString& query, int32 method);
  std::string Call(const PMString& servletPath, IQZServerFacade::ParameterMap parameters, int32 method);
  // The sign-in requests (login, login start): the one road that asks the
  // transport to try the server again after it was found unreachable.
  std::string CallSignIn(const PMString& servletPath, IQZServerFacade::ParameterMap parameters);
  IQZServerFacade::ParameterMap SignInParameters(const PMString& userName, const PMString& tenantName);
  bool16 HandleSignInReply(const PMString& reply);
  // Logs out the session a sign-in opened on the server though its reply
  // was lost, and forgets its cookie.
  void EndSessionOpenedOnTheWay();
  static bool16 IsLoggedIn();

  bool16 fSwitchingTenant = kFalse;
  // The address the last sign-in followed its server to (same host, http
  // moved to https), "" when it stayed: taken as the server's address and
  // told with the login's record.
  PMString fMovedTo;
};
