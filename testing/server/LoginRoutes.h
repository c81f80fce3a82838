#pragma once
// Sign-in with tenants, tenant choice, password change, single sign-on,
// one-time tokens, session information, logout, configuration and system
// messages of the stand-in server.
namespace qzserver {

class StandInServer;

void InstallLoginRoutes(StandInServer& server);

// Sign-in replies in JSON (true) or XML (false, the default) from now on.
void SetSignInRepliesJson(bool json);

// From now on (true) a user of a single tenant is asked to choose it, as a
// server does that leaves every choice of tenant to the client; false (the
// default) signs such a user in to the one tenant at once.
void SetSignInAsksForASingleTenant(bool ask);

}  // namespace qzserver
