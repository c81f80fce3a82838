// Sign-in and session cookies, driven by curl's own cookie engine.
#include <gtest/gtest.h>

#include <string>

#include "CurlClient.h"
#include "ServerFixture.h"

namespace qztest {
namespace {

using qzserver::Envelope;
using qzserver::Request;
using qzserver::Response;
using qzserver::StandInServer;

// Checks over HTTP which requests get past the server's session guard and which user the handler
// then sees. A test restarts the fixture's server with the guard on or off, signs in by posting a
// form, then requests a ping route that echoes the session's user. The session lives in two
// places, the client's cookie store and the server's session table, and the tests change one side
// at a time to tell the refusals apart. The server must be restarted before a client signs in,
// because the restart replaces the server object.
const char* const kForm = "application/x-www-form-urlencoded";
const char* const kPing = "/home/rest/ping.xml";

class ServerSessionTest : public ServerTest {
 protected:
  // Replaces the server that SetUp started, so the route has to be added after StartServer, and
  // URLs built earlier may name a port no longer in use.
  void StartWithSessions(bool requireSession) {
    StandInServer::Options options;
    options.requireSession = requireSession;
    StartServer(options);
    // Answers with the user of the request's session.
    Server().AddGet(kPing, [](const Request& request, Response& response) {
      Envelope envelope;
      // An empty message in the reply therefore means that the handler ran without a session user.
      envelope.message = request.sessionUser;
      response.SetEnvelope(envelope);
    });
  }

  // Both values go into the form body unescaped, so they must not contain characters such as &, +
  // or %. Call EnableCookies on the client first if later requests are to carry the session.
  CurlReply SignIn(CurlClient& client, const std::string& user, const std::string& password) {
    return client.Post(Url(StandInServer::kLoginPath),
                       "clientType=ROLE_INDESIGN_PI_USER&j_password=" + password + "&j_username=" + user, kForm);
  }
};

TEST_F(ServerSessionTest, SignInSetsTheSessionCookieThatLaterRequestsCarry) {
  StartWithSessions(true);
  CurlClient client;
  client.EnableCookies();
  CurlReply login = SignIn(client, "demo", "demo");
  ASSERT_EQ(login.code, CURLE_OK);
  EXPECT_EQ(login.status, 200);
  const std::string cookie = login.Header("Set-Cookie");
  EXPECT_EQ(cookie.rfind("QUZARA_SESSION=", 0), 0u) << cookie;
  EXPECT_NE(cookie.find("; Path=/home"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(login.body.find("<success>true</success>"), std::string::npos) << login.body;
  // The result list names the user's tenants.
  EXPECT_NE(login.body.find("<name>Default</name><uniqueIdentifier>7</uniqueIdentifier>"), std::string::npos)
      << login.body;
  // User name and password are both "demo", so the closing tag is part of the search to single out
  // the password.
  EXPECT_EQ(login.body.find("demo</password>"), std::string::npos);

  CurlReply ping = client.Get(Url(kPing));
  EXPECT_EQ(ping.status, 200);
  EXPECT_NE(ping.body.find("<message>demo</message>"), std::string::npos) << ping.body;
  EXPECT_EQ(Server().Sessions().Size(), 1u);
}

TEST_F(ServerSessionTest, RestRequestsWithoutALiveSessionAreRefusedWith403) {
  StartWithSessions(true);
  CurlClient signedIn;
  signedIn.EnableCookies();
  ASSERT_NE(SignIn(signedIn, "demo", "demo").body.find("<success>true</success>"), std::string::npos);
  // Shows that the session was live, so the 412 at the end can be put down to Clear.
  ASSERT_EQ(signedIn.Get(Url(kPing)).status, 200);

  // Neither client has cookies enabled, so the Cookie header in a case is what decides its
  // outcome.
  CurlClient anonymous;
  CurlClient forged;
  struct Case {
    const char* name;
    CurlClient* client;
    std::vector<std::string> headers;
    // Expected both as the HTTP status and as the envelope's errCode: 403 without a session
    // cookie, 412 when the cookie names a session the server doesn't hold.
    int status;
  } cases[] = {
      {"no cookie", &anonymous, {}, 403},
      {"unknown session", &forged, {"Cookie: QUZARA_SESSION=0123456789ABCDEF"}, 412},
      {"cookie of another name", &forged, {"Cookie: JSESSIONID=0123456789ABCDEF"}, 403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CurlReply reply = c.client->Get(Url(kPing), c.headers);
    ASSERT_EQ(reply.code, CURLE_OK);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_NE(reply.body.find("<success>false</success>"), std::string::npos) << reply.body;
    EXPECT_NE(reply.body.find("<errCode>" + std::to_string(c.status) + "</errCode>"), std::string::npos)
        << reply.body;
  }
  // Every REST servlet is guarded, not only those under "/home/rest/".
  EXPECT_EQ(anonymous.Get(Url("/home/user/rest/sessionInfo.xml")).status, 403);
  EXPECT_EQ(anonymous.Get(Url("/home/tenant/rest/set.xml?tenantID=T1")).status, 403);
  // The versions are read before anyone signs in.
  EXPECT_EQ(anonymous.Get(Url("/home/info/apiVersion.txt")).status, 200);

  // A session the server dropped no longer opens the door: it has expired.
  Server().Sessions().Clear();
  // The client still sends its old cookie, hence 412 and not 403.
  EXPECT_EQ(signedIn.Get(Url(kPing)).status, 412);
}

TEST_F(ServerSessionTest, WrongCredentialsGiveAFailedEnvelopeAndNoCookie) {
  StartWithSessions(true);
  struct Case {
    const char* user;
    const char* password;
  } cases[] = {{"demo", "wrong"}, {"nobody", "demo"}, {"", ""}, {"demo", "DEMO"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.password);
    // A fresh client per case keeps cookies from carrying over.
    CurlClient client;
    client.EnableCookies();
    CurlReply login = SignIn(client, c.user, c.password);
    EXPECT_EQ(login.Header("Set-Cookie"), "");
    EXPECT_NE(login.body.find("<success>false</success>"), std::string::npos) << login.body;
    // 403 rather than 412 confirms that the client had no session cookie to send.
    EXPECT_EQ(client.Get(Url(kPing)).status, 403);
  }
  EXPECT_EQ(Server().Sessions().Size(), 0u);
}

TEST_F(ServerSessionTest, UsersComeFromTheDataFolder) {
  StartWithSessions(true);
  CurlClient client;
  client.EnableCookies();
  // StartWithSessions sets no data folder, so this account has to exist in the default one.
  ASSERT_NE(SignIn(client, "editor", "editor-Pass1").body.find("<success>true</success>"), std::string::npos);
  EXPECT_NE(client.Get(Url(kPing)).body.find("<message>editor</message>"), std::string::npos);
}

TEST_F(ServerSessionTest, WithoutRequireSessionRestRequestsPassButStillSeeTheirSession) {
  StartWithSessions(false);
  CurlClient anonymous;
  CurlReply reply = anonymous.Get(Url(kPing));
  EXPECT_EQ(reply.status, 200);
  EXPECT_NE(reply.body.find("<message></message>"), std::string::npos) << reply.body;

  CurlClient signedIn;
  signedIn.EnableCookies();
  // The reply goes unchecked here; a failed sign-in would show up as a missing name in the ping
  // below.
  SignIn(signedIn, "demo", "demo");
  EXPECT_NE(signedIn.Get(Url(kPing)).body.find("<message>demo</message>"), std::string::npos);
}

}  // namespace
}  // namespace qztest
