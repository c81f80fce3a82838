#pragma once
// Sign-in with tenants, tenant choice, password change, single sign-on,
// one-time tokens, session information, logout, configuration and system
// messages of the stand-in server.
namespace qzserver {

class StandInServer;

void InstallLoginRoutes(StandInServer& server);

// Sign-in replies in JSON (true) or XML (false, the default) from now on.
void SetSignInRepliesJson(bool json);

}  // namespace qzserver
