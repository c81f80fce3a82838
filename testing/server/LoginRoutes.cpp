#include "LoginRoutes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "StandInServer.h"
#include "WorldRoutes.h"

namespace qzserver {

namespace {

using Tenant = TenantRecord;

// The tenants of a user of the data folder; one not listed there, or listed
// without tenants, has the one tenant "Default" (7).
std::vector<Tenant> TenantsOf(const StandInServer& server, const std::string& userName) {
  const UserRecord* user = server.Data().FindUser(userName);
  return user ? qzserver::TenantsOf(*user) : std::vector<Tenant>{{"Default", "7"}};
}

// The client type this plug-in signs in with.
constexpr const char* kPlugInClientType = "ROLE_INDESIGN_PI_USER";

std::atomic<bool> gJson{false};
std::atomic<bool> gAskSingleTenant{false};

struct State {
  std::mutex mutex;
  // session ID -> the client type the session signed in with ("clientType")
  std::map<std::string, std::string> clientTypeOfSession;
  std::map<std::string, std::string> passwords;        // user -> changed password
  std::map<std::string, std::string> shots;            // one-time value -> user
  int64_t configurationStamp = 1700000000000;
};

std::string JsonEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string TenantListXml(const std::vector<Tenant>& tenants) {
  std::string xml;
  for (const Tenant& t : tenants)
    xml += "<TenantTO><name>" + XmlEscape(t.name) + "</name><uniqueIdentifier>" + t.id + "</uniqueIdentifier></TenantTO>";
  return xml;
}

void SetSessionCookies(Response& response, const std::string& sessionId, const std::string& tenantId) {
  response.headers.emplace_back("Set-Cookie", std::string(StandInServer::kSessionCookie) + "=" + sessionId +
                                                  "; Path=/home; HttpOnly");
  if (!tenantId.empty()) response.headers.emplace_back("Set-Cookie", "Tenant=" + tenantId + "; Path=/home");
}

// Every user of the server holds these roles and, in each status of the
// world's workflow, these rights. Draft ("S1") is where jobs are worked on:
// checked out, edited, moved, assigned, restored to a version. An Approved
// job waits for its last look: it can be checked out again, to be sent back
// to Draft or on to Final. A Final job is only read and placed; taking one
// back is for those users.xml grants it to (the chief). Every status lets
// a job be read and placed (canAccessReadOnly) and its pages be looked at
// (canViewPreview): a finished job's preview is what a desk checks it by.
// Cancelling another user's check-out (ROLE_JOB_OVERRIDE) is no common role:
// users.xml grants it to whom it names.
constexpr const char* kCommonRoles[] = {"ROLE_INDESIGN_PI_USER"};
const std::vector<std::pair<std::string, std::vector<std::string>>>& CommonStatusRights() {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> rights = {
      {WorldStatusID("Draft"),
       {"canCheckOut", "canEditMetadata", "canChangeStatus", "canMove", "canDuplicate", "canChangeAssignment",
        "canViewPreview", "canRestoreVersion", "canAccessReadOnly"}},
      {WorldStatusID("Approved"),
       {"canCheckOut", "canChangeStatus", "canDuplicate", "canChangeAssignment", "canViewPreview", "canAccessReadOnly"}},
      {WorldStatusID("Final"), {"canViewPreview", "canAccessReadOnly"}}};
  return rights;
}

// The name of the world's status of that ID; a status the world does not
// have goes by its ID.
std::string StatusNameOf(const std::string& statusID) {
  for (const char* name : kWorldStatuses)
    if (WorldStatusID(name) == statusID) return name;
  return statusID;
}

// The session record's "roles" element and its "statusRights" element: the
// common ones with what users.xml grants the user added, as a server merges
// the rights of the user's groups. A status of the grants the common rights
// do not name gets a record of its own, named by its ID.
std::vector<std::pair<std::string, std::vector<std::string>>> MergedStatusRights(const UserGrants* grants) {
  std::vector<std::pair<std::string, std::vector<std::string>>> statuses = CommonStatusRights();
  if (grants) {
    for (const auto& grant : grants->statusRights) {
      auto status = statuses.begin();
      while (status != statuses.end() && status->first != grant.first) ++status;
      if (status == statuses.end()) status = statuses.insert(statuses.end(), {grant.first, {}});
      for (const std::string& right : grant.second)
        if (std::find(status->second.begin(), status->second.end(), right) == status->second.end())
          status->second.push_back(right);
    }
  }
  return statuses;
}

std::pair<std::string, std::string> SessionRightsXml(const UserGrants* grants) {
  std::string roles = "<roles>";
  for (const char* role : kCommonRoles) roles += std::string("<role>") + role + "</role>";
  if (grants)
    for (const std::string& role : grants->roles) roles += "<role>" + XmlEscape(role) + "</role>";
  roles += "</roles>";

  const std::vector<std::pair<std::string, std::vector<std::string>>> statuses = MergedStatusRights(grants);
  std::string rights = "<statusRights>";
  for (const auto& status : statuses) {
    const std::string name = StatusNameOf(status.first);
    rights += "<StatusRightsTO><statusTORef><name>" + XmlEscape(name) + "</name><uniqueIdentifier>" +
              XmlEscape(status.first) + "</uniqueIdentifier></statusTORef>";
    for (const std::string& right : status.second) rights += "<" + right + ">true</" + right + ">";
    rights += "</StatusRightsTO>";
  }
  rights += "</statusRights>";
  return {roles, rights};
}

bool TenantBelongs(const StandInServer& server, const std::string& user, const std::string& tenantId) {
  for (const Tenant& t : TenantsOf(server, user))
    if (t.id == tenantId) return true;
  return false;
}

}  // namespace

std::optional<bool> StatusRightOf(const StandInServer& server, const std::string& userName,
                                  const std::string& statusID, const std::string& right) {
  for (const auto& status : MergedStatusRights(server.Data().FindGrants(userName)))
    if (status.first == statusID)
      return std::find(status.second.begin(), status.second.end(), right) != status.second.end();
  return std::nullopt;
}

bool HoldsRole(const StandInServer& server, const std::string& userName, const std::string& role) {
  for (const char* common : kCommonRoles)
    if (role == common) return true;
  const UserGrants* grants = server.Data().FindGrants(userName);
  return grants && std::find(grants->roles.begin(), grants->roles.end(), role) != grants->roles.end();
}

void SetSignInRepliesJson(bool json) { gJson = json; }
void SetSignInAsksForASingleTenant(bool ask) { gAskSingleTenant = ask; }

void InstallLoginRoutes(StandInServer& server) {
  auto state = std::make_shared<State>();
  StandInServer* host = &server;

  auto passwordOf = [state](const UserRecord& user) {
    std::lock_guard<std::mutex> lock(state->mutex);
    auto changed = state->passwords.find(user.userName);
    return changed != state->passwords.end() ? changed->second : user.password;
  };

  server.AddPost(StandInServer::kLoginPath, [host, state, passwordOf](const Request& request, Response& response) {
    const UserRecord* user = host->Data().FindUser(request.Param("j_username"));
    if (!user || passwordOf(*user) != request.Param("j_password")) {
      if (gJson) {
        response.SetText(R"({"serverResponse":{"success":false,"message":"Invalid user name or password."}})");
        response.contentType = "application/json; charset=UTF-8";
      } else {
        response.SetEnvelope(Envelope{false, "Invalid user name or password.", "", "", "", 401});
      }
      return;
    }
    const std::vector<Tenant> tenants = TenantsOf(*host, user->userName);
    std::string tenantId;
    if (tenants.size() == 1 && !gAskSingleTenant) tenantId = tenants[0].id;
    // A user of several tenants may name the one to sign in to.
    for (const Tenant& t : tenants)
      if (tenants.size() > 1 && t.name == request.Param("tenantName")) tenantId = t.id;
    // The session works in one tenant from its start, as on a server: the
    // one named, else the user's first until the user chooses (the reply
    // asks for the choice). A session of no tenant would reach every
    // tenant's jobs.
    const std::string sessionId = host->Sessions().Create(user->userName, tenantId.empty() ? tenants[0].id : tenantId);
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      state->clientTypeOfSession[sessionId] = request.Param("clientType");
    }
    SetSessionCookies(response, sessionId, tenantId);
    if (gJson) {
      std::string list;
      for (const Tenant& t : tenants) {
        if (!list.empty()) list += ",";
        list += R"({"name":")" + JsonEscape(t.name) + R"(","uniqueIdentifier":")" + t.id + "\"}";
      }
      // As in the XML form: a user who is to choose a tenant is told so.
      const std::string context = tenantId.empty() ? R"(,"queryContext":"tenantSelection")" : "";
      response.SetText(R"({"serverResponse":{"success":true,"message":"")" + context + R"(,"resultList":[)" + list +
                       "]}}");
      response.contentType = "application/json; charset=UTF-8";
      return;
    }
    Envelope envelope;
    envelope.resultList = TenantListXml(tenants);
    // A user of several tenants who named none is asked to choose one.
    if (tenantId.empty()) envelope.queryContext = "tenantSelection";
    response.SetEnvelope(envelope);
  });

  server.AddGet("/home/tenant/rest/set.xml", [host](const Request& request, Response& response) {
    const std::string tenantId = request.Param("tenantID");
    if (!TenantBelongs(*host, request.sessionUser, tenantId)) {
      response.SetEnvelope(Envelope{false, "Unknown tenant.", "", "", "", 404});
      return;
    }
    host->Sessions().SetTenant(request.sessionId, tenantId);
    response.headers.emplace_back("Set-Cookie", "Tenant=" + tenantId + "; Path=/home");
    response.SetEnvelope(Envelope{});
  });

  server.AddGet("/home/rest/tenant/listForUser.xml", [host](const Request& request, Response& response) {
    Envelope envelope;
    envelope.resultList = TenantListXml(TenantsOf(*host, request.sessionUser));
    response.SetEnvelope(envelope);
  });

  server.AddGet("/home/user/rest/sessionInfo.xml", [host, state](const Request& request, Response& response) {
    const UserRecord* user = host->Data().FindUser(request.sessionUser);
    // The tenant the session works in, as the server keeps it.
    const std::string tenantId = request.sessionTenant;
    std::string clientType;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      clientType = state->clientTypeOfSession[request.sessionId];
    }
    std::string tenantName;
    for (const Tenant& t : TenantsOf(*host, request.sessionUser))
      if (t.id == tenantId) tenantName = t.name;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // The record travels inside the reply envelope: clients look for it
    // below the document's root element.
    const auto [roles, rights] = SessionRightsXml(host->Data().FindGrants(request.sessionUser));
    std::string xml = "<SessionInfoTO><tenantName>" + XmlEscape(tenantName) +
                      "</tenantName><tenantID>" + tenantId + "</tenantID><oldTenantID>NULL</oldTenantID><userName>" +
                      XmlEscape(request.sessionUser) + "</userName><canonicalUserName>" +
                      XmlEscape(user ? user->userName : request.sessionUser) + "</canonicalUserName><displayUserName>" +
                      XmlEscape(user ? user->displayName : "") + "</displayUserName><userID>" +
                      (user ? user->userID : "") + "</userID><clientType>" + XmlEscape(clientType) +
                      "</clientType>" + roles +
                      "<overviewEnabled>true</overviewEnabled><serverTime>" + std::to_string(now.count() - 1000) +
                      "</serverTime>" + rights +
                      "</SessionInfoTO>";
    Envelope envelope;
    envelope.resultList = xml;
    response.SetEnvelope(envelope);
  });

  server.AddGet("/home/logout", [host](const Request& request, Response& response) {
    if (!request.sessionId.empty()) host->Sessions().Remove(request.sessionId);
    response.SetEnvelope(Envelope{});
  });

  server.AddPost("/home/rest/password/change.xml", [host, state, passwordOf](const Request& request,
                                                                               Response& response) {
    const UserRecord* user = host->Data().FindUser(request.Param("username"));
    if (!user || user->userName != request.sessionUser || passwordOf(*user) != request.Param("oldPassword")) {
      response.SetEnvelope(Envelope{false, "The old password is not correct.", "", "", "", 403});
      return;
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    state->passwords[user->userName] = request.Param("newPassword");
    response.SetEnvelope(Envelope{true, "Password changed.", "", "", "", 0});
  });

  server.AddPost("/home/login/start.xml", [host](const Request& request, Response& response) {
    const std::string userName = request.Param("j_username");
    Envelope envelope;
    envelope.queryContext = userName.rfind("sso.", 0) == 0 ? "auth_SAML" : "auth_QZ";
    if (!host->Data().FindUser(userName) && envelope.queryContext == "auth_QZ") {
      envelope = Envelope{false, "Unknown user.", "", "", "", 404};
    }
    response.SetEnvelope(envelope);
  });

  // A web sign-in hands out one-time values; tests register them here by
  // signing in as "sso.<user>" through this test-only path.
  server.AddPost("/home/login/issueShot", [state](const Request& request, Response& response) {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->shots[request.Param("shot")] = request.Param("user");
    response.SetEnvelope(Envelope{});
  });

  server.AddPost("/home/login/continue.xml", [host, state](const Request& request, Response& response) {
    std::string userName;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      auto shot = state->shots.find(request.Param("shot"));
      if (shot == state->shots.end()) {
        response.SetEnvelope(Envelope{false, "Sign-in expired.", "", "auth_SAML", "", 401});
        return;
      }
      userName = shot->second;
      state->shots.erase(shot);  // one time only
    }
    const std::string sessionId = host->Sessions().Create(userName);
    {
      // The one-time value ends a web sign-in the plug-in started, whose
      // start named the plug-in's client type; the continuation names none.
      std::lock_guard<std::mutex> lock(state->mutex);
      state->clientTypeOfSession[sessionId] = kPlugInClientType;
    }
    SetSessionCookies(response, sessionId, "");
    Envelope envelope;
    envelope.queryContext = "#CS_PI#";
    response.SetEnvelope(envelope);
  });

  server.AddPost("/home/login/token.xml", [](const Request& request, Response& response) {
    if (request.sessionId.empty()) {
      response.SetEnvelope(Envelope{false, "No session.", "", "", "", 403});
      return;
    }
    Envelope envelope;
    envelope.resultList = "<string>tok-" + request.sessionId.substr(0, 6) + "</string>";
    response.SetEnvelope(envelope);
  });

  server.AddGet("/home/rest/updatedConfigurationData.xml", [state](const Request&, Response& response) {
    std::lock_guard<std::mutex> lock(state->mutex);
    response.SetText("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConfigurationDataTO><latestUpdated>" +
                     std::to_string(state->configurationStamp) + "</latestUpdated></ConfigurationDataTO>");
  });
}

}  // namespace qzserver
