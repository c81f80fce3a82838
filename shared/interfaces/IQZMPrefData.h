#pragma once
// The model's session-wide store of who is logged in where, on the session
// workspace (interface 0x1A4F01).
#include "IPMUnknown.h"
#include "PMString.h"
#include "QZMID.h"

class IQZMPrefData : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1A4F01 };

  virtual PMString GetSessionID() const = 0;
  virtual PMString GetServerURL() const = 0;
  virtual PMString GetSessionUserName() const = 0;
  virtual PMString GetTenantID() const = 0;
  // Client clock minus server clock, in milliseconds.
  virtual int64 GetTimeDifference() const = 0;
  virtual PMString GetUserID() const = 0;
  virtual void SetSessionID(const PMString& sessionID) = 0;
  virtual void SetServerURL(const PMString& serverURL) = 0;
  virtual void SetTenantID(const PMString& tenantID) = 0;

  // The values the server's session information carries. Until that reply is
  // read into a session record of its own, they are set one by one.
  virtual void SetUserID(const PMString& userID) = 0;
  virtual void SetSessionUserName(const PMString& userName) = 0;
  virtual void SetTimeDifference(int64 milliseconds) = 0;
};
