#pragma once
// Logs a test session in as a user with roles and status rights, the way the
// session information reply does.
#include <string>

#include "IQZMPrefData.h"
#include "InterfacePtr.h"
#include "FileRecordTestSupport.h"

namespace qztest {

// `rights` is a list of "StatusRightsTO" elements; `roles` of "role" elements.
inline void LogInAs(const std::string& userID, const std::string& userName, const std::string& roles = "",
                    const std::string& rights = "") {
  InterfacePtr<IQZMPrefData> prefs = SessionWorkspaceData<IQZMPrefData>();
  if (!prefs) return;
  prefs->SetUsername(PMString(userName));
  prefs->SetSessionInfo(PMString(
      "<ServerResponse><success>true</success><resultList><SessionInfoTO><tenantName>Default</tenantName>"
      "<tenantID>7</tenantID><userName>" + userName + "</userName><userID>" + userID + "</userID><roles>" + roles +
      "</roles><statusRights>" + rights + "</statusRights></SessionInfoTO></resultList></ServerResponse>"));
}

// One status's rights: each named right true, all others false.
inline std::string StatusRights(const std::string& statusID, std::initializer_list<const char*> granted) {
  std::string xml = "<StatusRightsTO><statusTORef><name>" + statusID + "</name><uniqueIdentifier>" + statusID +
                    "</uniqueIdentifier></statusTORef>";
  for (const char* right : granted) xml += std::string("<") + right + ">true</" + right + ">";
  return xml + "</StatusRightsTO>";
}

}  // namespace qztest
