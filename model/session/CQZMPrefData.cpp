#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IQZMPrefData.h"

// Session-wide login state on the workspace. Nothing here is written to disk yet.
class CQZMPrefData : public CPMUnknown<IQZMPrefData> {
 public:
  explicit CQZMPrefData(IPMUnknown* boss) : CPMUnknown<IQZMPrefData>(boss) {}

  PMString GetSessionID() const override { return fSessionID; }
  PMString GetServerURL() const override { return fServerURL; }
  PMString GetSessionUserName() const override { return fSessionUserName; }
  PMString GetTenantID() const override { return fTenantID; }
  int64 GetTimeDifference() const override { return fTimeDifference; }
  PMString GetUserID() const override { return fUserID; }
  void SetSessionID(const PMString& sessionID) override { fSessionID = sessionID; }
  void SetServerURL(const PMString& serverURL) override { fServerURL = serverURL; }
  void SetTenantID(const PMString& tenantID) override { fTenantID = tenantID; }
  void SetUserID(const PMString& userID) override { fUserID = userID; }
  void SetSessionUserName(const PMString& userName) override { fSessionUserName = userName; }
  void SetTimeDifference(int64 milliseconds) override { fTimeDifference = milliseconds; }

 private:
  PMString fServerURL;
  PMString fSessionID;
  PMString fTenantID;
  int64 fTimeDifference = 0;
  PMString fUserID;
  PMString fSessionUserName;
};

CREATE_PMINTERFACE(CQZMPrefData, kQZMPrefDataImpl)
