#pragma once
// Sign-in with tenants, tenant choice, password change, single sign-on,
// one-time tokens, session information, logout, configuration and system
// messages of the stand-in server.
#include <optional>
#include <string>

namespace qzserver {

class StandInServer;

void InstallLoginRoutes(StandInServer& server);

// Sign-in replies in JSON (true) or XML (false, the default) from now on.
void SetSignInRepliesJson(bool json);

// From now on (true) a user of a single tenant is asked to choose it, as a
// server does that leaves every choice of tenant to the client; false (the
// default) signs such a user in to the one tenant at once.
void SetSignInAsksForASingleTenant(bool ask);

// Whether the user's session holds `right` (e.g. "canCheckOut") in the
// workflow status `statusID`, as the session record lists the rights:
// every user's with what users.xml grants the user. Nothing for a status
// the record has no rights for.
std::optional<bool> StatusRightOf(const StandInServer& server, const std::string& userName,
                                  const std::string& statusID, const std::string& right);

// Whether the user's session record lists the role (e.g. "ROLE_JOB_OVERRIDE"):
// every user's roles with those users.xml grants the user.
bool HoldsRole(const StandInServer& server, const std::string& userName, const std::string& role);

}  // namespace qzserver
