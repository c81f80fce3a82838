// Login, tenant choice, password change, single sign-on and logout against
// the stand-in server over loopback HTTP.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "QZServices.h"
#include "CQZMXmlUtils.h"
#include "CmdUtils.h"
#include "HostSession.h"
#include "HostUserName.h"
#include "GridTestSupport.h"
#include "IQZConfigurationData.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZMPrefData.h"
#include "IQZServerFacade.h"
#include "IQZServerResponseData.h"
#include "LoginRoutes.h"
#include "ModelTestSupport.h"
#include "QZMWorkspaceStateIDs.h"
#include "BroadcastRecorder.h"
#include "HostAlerts.h"
#include "ISubject.h"
#include "StandInServer.h"
#include "TestUIFacade.h"
#include "UtilsBoss.h"

// The native transfer log's own (model/transport/ModelLog.h, outside this
// binary's include path): the application its folder is named after.
void SetNativeLogApplicationName(const std::string& utf8Name);
std::string GetNativeLogApplicationName();
#include "TestSupport.h"
#include "QZMID.h"

namespace {

using qztest::U8;

constexpr int32 kLoggedInMsg = kQZMLoggedInMsg;

// A message's text, or its key where the string tables are not loaded.
std::string Text(const char* key) { return U8(HostStrings::Translate(PMString(key))); }

class LoginTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    qzserver::StandInServer::Options options;
    options.requireSession = true;
    options.threads = 4;
    server_ = std::make_unique<qzserver::StandInServer>(options);
    server_->Start();
    qzserver::SetSignInRepliesJson(false);
    ASSERT_TRUE(prefs_);
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    HostAlerts::Reset();
  }
  void TearDown() override {
    qzserver::SetSignInRepliesJson(false);
    server_.reset();
  }

  // The broadcasts queued since the last call, delivered from the host's
  // command queue and counted by ID as the workspace observer saw them.
  int LoggedInBroadcasts() { return Delivered(kLoggedInMsg); }
  int Delivered(int32 messageID) {
    recorder_.Drain();
    int count = 0;
    for (const auto& b : recorder_.Take()) count += b.messageID == messageID;
    return count;
  }
  std::vector<qzserver::RecordedRequest> RequestsTo(const std::string& path) const {
    std::vector<qzserver::RecordedRequest> found;
    for (auto& r : server_->Requests())
      if (r.path == path) found.push_back(r);
    return found;
  }

  // A session opened the single-sign-on way: the web sign-in hands out a
  // one-time value, the client continues with it and marks the session.
  void SignInWithSingleSignOn(const char* userName) {
    InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
    ASSERT_TRUE(facade);
    const std::string shot = std::string("shot-") + userName;
    facade->CallServlet(PMString(server_->BaseURL()), "/home/login/issueShot",
                        PMString("shot=" + shot + "&user=" + userName), IQZServerFacade::kMethodPost);
    ASSERT_TRUE(utils_->ContinueLogin(PMString(shot)));
    utils_->SetLoginType(2);
    ASSERT_TRUE(utils_->IsSAMLLogin());
  }
  // Signs `userName` in with its password (login type 1) or single sign-on.
  void SignIn(bool singleSignOn, const char* userName, const char* password) {
    if (singleSignOn) {
      SignInWithSingleSignOn(userName);
      return;
    }
    ASSERT_TRUE(utils_->LoginScriptCall(userName, password, ""));
    utils_->SetLoginType(1);
  }

  std::unique_ptr<qzserver::StandInServer> server_;
  qztest::BroadcastRecorder recorder_;
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
  InterfacePtr<IQZMPrefData> prefs_ = qztest::WorkspaceData<IQZMPrefData>();
};

TEST_F(LoginTest, OneTenantIsChosenFromTheCookieAndTheSessionIsRead) {
  const PMString hostName = HostUserName::Get();
  ASSERT_TRUE(utils_->Login("demo", "demo", ""));
  EXPECT_EQ(LoggedInBroadcasts(), 1);
  EXPECT_TRUE(utils_->IsLoggedIn());
  EXPECT_EQ(U8(prefs_->GetTenantID()), "7");
  const auto setTenant = RequestsTo("/home/tenant/rest/set.xml");
  ASSERT_EQ(setTenant.size(), 1u);
  EXPECT_EQ(setTenant[0].QueryValue("tenantID"), "7");

  utils_->UpdateSessionInfo();
  utils_->UpdateSessionInfo();  // a refresh must not save the session's own name as the user's
  EXPECT_EQ(U8(utils_->GetUserID()), "1");
  EXPECT_EQ(U8(utils_->GetTenantName()), "Default");
  EXPECT_TRUE(prefs_->CanCheckOut("S1"));
  EXPECT_FALSE(prefs_->CanCheckOut("S2"));
  EXPECT_FALSE(prefs_->CanCheckOut("unknown"));
  EXPECT_TRUE(prefs_->CanCheckOut(""));
  EXPECT_FALSE(prefs_->HasJobOverrideRole()) << "the session's roles: cancelling others' check-outs is not demo's";
  EXPECT_TRUE(utils_->GetOldTenantID().IsEmpty()) << "\"NULL\" is no tenant";
  EXPECT_GE(prefs_->GetTimeDifference(), 900);
  EXPECT_EQ(U8(HostUserName::Get()), "demo");

  EXPECT_TRUE(utils_->Logout());
  EXPECT_FALSE(utils_->IsLoggedIn());
  EXPECT_TRUE(prefs_->GetTenantID().IsEmpty());
  EXPECT_EQ(U8(HostUserName::Get()), U8(hostName)) << "logout gives the user's own name back";
  EXPECT_EQ(RequestsTo("/home/logout").size(), 1u);
}

TEST_F(LoginTest, SeveralTenantsAreListedInTheReplysFormatAndOneIsChosen) {
  for (bool json : {false, true}) {
    SCOPED_TRACE(json ? "JSON" : "XML");
    qzserver::SetSignInRepliesJson(json);
    recorder_.Drain();
    recorder_.Take();
    ASSERT_TRUE(utils_->Login("editor", "editor-Pass1", ""));
    EXPECT_EQ(LoggedInBroadcasts(), 1);
    const auto tenants = utils_->GetServerTenantList();
    ASSERT_EQ(tenants.size(), 2u);
    EXPECT_EQ(U8(tenants[1].Key()), "Tenant B & Co");
    EXPECT_TRUE(prefs_->GetTenantID().IsEmpty()) << "the user chooses";
    ASSERT_TRUE(utils_->SetTenant(tenants[1].Value()));
    EXPECT_EQ(U8(prefs_->GetTenantID()), "22");
    EXPECT_FALSE(utils_->SetTenant("22&tenantID=11")) << "a crafted ID stays one value";
    EXPECT_EQ(RequestsTo("/home/tenant/rest/set.xml").back().QueryValue("tenantID"), "22&tenantID=11");
    utils_->Logout();
  }
}

TEST_F(LoginTest, WrongPasswordStoresNothingAndKeepsTheServersMessage) {
  for (bool json : {false, true}) {
    SCOPED_TRACE(json ? "JSON" : "XML");
    qzserver::SetSignInRepliesJson(json);
    recorder_.Drain();
    recorder_.Take();
    EXPECT_FALSE(utils_->Login("demo", "wrong \xc3\xa9&=", ""));
    EXPECT_EQ(LoggedInBroadcasts(), 0);
    EXPECT_FALSE(utils_->IsLoggedIn());
    EXPECT_EQ(U8(utils_->GetServerResponseMessage(IID_IQZLOGINRESPONSEDATA)),
              "Invalid user name or password.");
    EXPECT_TRUE(RequestsTo("/home/tenant/rest/set.xml").empty());
  }
}

// A JSON sign-in reply nested far deeper than any real one (150 KB of "[") is
// refused with a message that says why; it must not exhaust the stack.
TEST_F(LoginTest, ADeeplyNestedSignInReplyIsRefusedAndNamedAsSuch) {
  for (const std::string& reply : {"{\"a\":" + std::string(150 * 1024, '['), "{\"serverResponse\":" + std::string(150 * 1024, '[')}) {
    server_->SetFault("/home/signIn", qzserver::Fault{200, reply, "application/json"});
    EXPECT_FALSE(utils_->Login("demo", "demo", ""));
    EXPECT_FALSE(utils_->IsLoggedIn());
    EXPECT_NE(U8(utils_->GetServerResponseMessage(IID_IQZLOGINRESPONSEDATA)).find("nested more than"),
              std::string::npos);
  }
}

// A script runs unattended: a refused login opens no dialog; the server's
// message goes to the log, and nothing of the attempt is kept.
TEST_F(LoginTest, AScriptLoginWithAWrongPasswordLogsTheServersMessage) {
  for (bool json : {false, true}) {
    SCOPED_TRACE(json ? "JSON" : "XML");
    qzserver::SetSignInRepliesJson(json);
    HostAlerts::Reset();
    HostAlerts::SetDefaultAnswer(HostAlerts::Answer{HostAlerts::kOK, {}});
    EXPECT_FALSE(utils_->LoginScriptCall("demo", "wrong \xc3\xa9&=", ""));
    EXPECT_EQ(LoggedInBroadcasts(), 0);
    recorder_.Drain();
    EXPECT_TRUE(HostAlerts::GetRecord().empty()) << "no dialog for a script";
    EXPECT_EQ(U8(utils_->GetServerResponseMessage(IID_IQZLOGINRESPONSEDATA)),
              "Invalid user name or password.");
    EXPECT_FALSE(utils_->IsLoggedIn());
    EXPECT_TRUE(prefs_->GetUsername().IsEmpty());
    EXPECT_TRUE(prefs_->GetPassword().IsEmpty());
    EXPECT_TRUE(RequestsTo("/home/tenant/rest/set.xml").empty());
  }
  HostAlerts::Reset();
  EXPECT_FALSE(utils_->Login("demo", "wrong", ""));
  recorder_.Drain();
  EXPECT_TRUE(HostAlerts::GetRecord().empty()) << "the dialog road reads the record itself";
}

TEST_F(LoginTest, ATenantSwitchRunsTheLogoutsCommandsAndRestoresTheUser) {
  ASSERT_TRUE(utils_->LoginScriptCall("editor", "editor-Pass1", ""));
  ASSERT_TRUE(utils_->SetTenant("11"));
  prefs_->SetSavedLoginFlag(kFalse);
  EXPECT_EQ(LoggedInBroadcasts(), 1);

  ASSERT_TRUE(utils_->SwitchTenant("22"));
  // The logout's broadcast was delivered inside the switch; the new login's
  // waits for the queue.
  const auto during = recorder_.Take();
  ASSERT_EQ(during.size(), 1u);
  EXPECT_EQ(during[0].messageID, kQZMLoggedOutMsg);
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), 1);
  EXPECT_EQ(LoggedInBroadcasts(), 1);

  EXPECT_EQ(U8(prefs_->GetTenantID()), "22");
  EXPECT_EQ(U8(prefs_->GetUsername()), "editor");
  EXPECT_FALSE(prefs_->GetSavedLoginFlag()) << "the user's choice survives the switch";
  EXPECT_TRUE(utils_->IsValidPassword("editor-Pass1"));
  EXPECT_EQ(RequestsTo("/home/logout").size(), 1u);
  EXPECT_EQ(RequestsTo("/home/signIn").size(), 2u);
  utils_->Logout();
}

// Whatever way the user signed in, a logout reaches the server and ends the
// session on the client.
TEST_F(LoginTest, EveryLoginTypeLogsOutOnTheServer) {
  for (bool singleSignOn : {false, true}) {
    SCOPED_TRACE(singleSignOn ? "single sign-on" : "password");
    server_->ClearRequests();
    SignIn(singleSignOn, "demo", "demo");
    ASSERT_TRUE(utils_->IsLoggedIn());
    EXPECT_TRUE(utils_->Logout());
    EXPECT_EQ(RequestsTo("/home/logout").size(), 1u);
    EXPECT_FALSE(utils_->IsLoggedIn());
    EXPECT_FALSE(utils_->IsSAMLLogin());
    EXPECT_EQ(Delivered(kQZMLoggedOutMsg), 1);
  }
}

// A password session is ended and opened again with the stored password; a
// single-sign-on session has no password to sign in with, so it is kept and
// only the tenant changes.
TEST_F(LoginTest, ATenantSwitchKeepsASingleSignOnSession) {
  struct Case {
    bool singleSignOn;
    size_t logouts;
    size_t signIns;
    bool sameSession;
  };
  for (const Case& c : {Case{false, 1, 1, false}, Case{true, 0, 0, true}}) {
    SCOPED_TRACE(c.singleSignOn ? "single sign-on" : "password");
    SignIn(c.singleSignOn, "editor", "editor-Pass1");
    ASSERT_TRUE(utils_->SetTenant("11"));
    const std::string session = U8(prefs_->GetSessionID());
    server_->ClearRequests();

    ASSERT_TRUE(utils_->SwitchTenant("22"));
    EXPECT_TRUE(utils_->IsLoggedIn());
    EXPECT_EQ(U8(prefs_->GetTenantID()), "22");
    EXPECT_EQ(utils_->IsSAMLLogin(), c.singleSignOn ? kTrue : kFalse);
    // A password session is one still after the switch: its password may
    // be changed (the sign-on service keeps a single-sign-on user's).
    EXPECT_EQ(utils_->CanChangeJobData(), c.singleSignOn ? kFalse : kTrue);
    EXPECT_EQ(U8(prefs_->GetSessionID()) == session, c.sameSession);
    EXPECT_EQ(RequestsTo("/home/logout").size(), c.logouts);
    EXPECT_EQ(RequestsTo("/home/signIn").size(), c.signIns);
    ASSERT_EQ(RequestsTo("/home/tenant/rest/set.xml").size(), 1u) << "the user has two tenants: no choice at sign-in";
    EXPECT_EQ(RequestsTo("/home/tenant/rest/set.xml").back().QueryValue("tenantID"), "22");
    utils_->Logout();
    recorder_.Drain();
    recorder_.Take();
  }
}

// With the UI plug-in the switch logs out through the UI, whose logout runs
// the model's: a single-sign-on session is kept through it (no request, the
// session values stay) while the jobs and lists go and the logout is
// broadcast; a password session is ended once and opened again.
class LogoutThroughTheUITest : public qztest::ScopedTestUIPlugIn, public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    qztest::TestUI().logoutRunsModelLogout = kTrue;
  }
};

TEST_F(LogoutThroughTheUITest, ATenantSwitchThroughTheUIKeepsASingleSignOnSession) {
  struct Case {
    bool singleSignOn;
    size_t logouts;
    size_t signIns;
    bool sameSession;
  };
  for (const Case& c : {Case{false, 1, 1, false}, Case{true, 0, 0, true}}) {
    SCOPED_TRACE(c.singleSignOn ? "single sign-on" : "password");
    SignIn(c.singleSignOn, "editor", "editor-Pass1");
    ASSERT_TRUE(utils_->SetTenant("11"));
    ASSERT_TRUE(utils_->IsUIPluginLoaded());
    const std::string session = U8(prefs_->GetSessionID());
    ASSERT_FALSE(session.empty());
    server_->ClearRequests();
    recorder_.Drain();
    recorder_.Take();

    ASSERT_TRUE(utils_->SwitchTenant("22"));
    EXPECT_TRUE(utils_->IsLoggedIn());
    EXPECT_EQ(U8(prefs_->GetTenantID()), "22");
    EXPECT_EQ(utils_->IsSAMLLogin(), c.singleSignOn ? kTrue : kFalse);
    // A password session is one still after the switch: its password may
    // be changed (the sign-on service keeps a single-sign-on user's).
    EXPECT_EQ(utils_->CanChangeJobData(), c.singleSignOn ? kFalse : kTrue);
    EXPECT_EQ(U8(prefs_->GetSessionID()) == session, c.sameSession);
    EXPECT_EQ(RequestsTo("/home/logout").size(), c.logouts);
    EXPECT_EQ(RequestsTo("/home/signIn").size(), c.signIns);
    EXPECT_EQ(Delivered(kQZMLoggedOutMsg), 1) << "every logout is broadcast";
    ASSERT_EQ(RequestsTo("/home/tenant/rest/set.xml").size(), 1u);
    EXPECT_EQ(RequestsTo("/home/tenant/rest/set.xml").back().QueryValue("tenantID"), "22");

    // A logout outside a switch ends even a single-sign-on session.
    server_->ClearRequests();
    EXPECT_TRUE(utils_->Logout());
    EXPECT_EQ(RequestsTo("/home/logout").size(), 1u);
    EXPECT_FALSE(utils_->IsLoggedIn());
    EXPECT_TRUE(prefs_->GetSessionID().IsEmpty());
    recorder_.Drain();
    recorder_.Take();
  }
}

// Without the UI plug-in a script's login does what the login dialog's
// post-login steps would: the session, configuration, jobs and saved filters.
TEST_F(LoginTest, AScriptLoginWithoutTheUIRunsThePostLoginStepsAndLoadsTheFilters) {
  SetNativeLogApplicationName("");
  ASSERT_TRUE(utils_->LoginScriptCall("demo", "demo", ""));
  std::string application = HostSession::GetApplicationName();
  for (char& c : application) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_FALSE(application.empty());
  EXPECT_EQ(GetNativeLogApplicationName(), application) << "the native transfer log's folder";
  for (const char* path : {"/home/user/rest/sessionInfo.xml", "/home/rest/updatedConfigurationData.xml",
                           "/home/rest/query/forUser2.xml"})
    EXPECT_EQ(RequestsTo(path).size(), 1u) << path;
  utils_->Logout();
}

// Whatever the server answers, the jobs grid shows the custom-metadata
// columns of the configuration the session holds after a tenant choice.
TEST_F(LoginTest, ATenantChoiceRefreshesTheCustomMetaDataColumns) {
  ASSERT_TRUE(utils_->Login("editor", "editor-Pass1", ""));
  InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
  InterfacePtr<IQZJobGridColumnInfo> grid = qztest::WorkspaceData<IQZJobGridColumnInfo>(IID_IQZGRIDCOLUMNINFO);
  ASSERT_TRUE(configuration && grid);
  const struct {
    const char* tenantID;
    bool accepted;
    const char* fieldID;
  } cases[] = {{"22", true, "F-22"}, {"99", false, "F-99"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tenantID);
    configuration->SetCustomMetaDataFields(K2Vector<CQZCustomMetaDataFieldTO>{qztest::GridField(c.fieldID, "Issue")});
    EXPECT_EQ(grid->GetCustomMetaDataType(c.fieldID), -1);
    EXPECT_EQ(utils_->SetTenant(c.tenantID), c.accepted ? kTrue : kFalse);
    EXPECT_NE(grid->GetCustomMetaDataType(c.fieldID), -1);
  }
  utils_->Logout();
}

// A refresh sends the stamp of the configuration the client holds: 0 after a
// reset, the server's last stamp in full digits after that; a refresh that
// fails or cannot be read keeps what the client has.
TEST_F(LoginTest, AConfigurationRefreshSendsTheStampItHoldsAndKeepsItOnFailure) {
  ASSERT_TRUE(utils_->Login("demo", "demo", ""));
  InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
  ASSERT_TRUE(configuration);
  const std::string path = "/home/rest/updatedConfigurationData.xml";
  utils_->ResetConfigurationData();
  EXPECT_EQ(configuration->GetLatestUpdated(), 0);
  server_->ClearRequests();
  utils_->UpdateConfigurationData();
  utils_->UpdateConfigurationData();
  const auto sent = RequestsTo(path);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].QueryValue("configurationDataLastModified"), "0");
  EXPECT_EQ(sent[1].QueryValue("configurationDataLastModified"), "1700000000000");

  qzserver::Fault serverError;
  serverError.status = 500;
  qzserver::Fault unreadable;
  unreadable.status = 200;
  unreadable.body = "<ConfigurationDataTO><latestUpdated>17";
  for (const qzserver::Fault& fault : {serverError, unreadable}) {
    SCOPED_TRACE(fault.status);
    server_->SetFault(path, fault);
    try {
      utils_->UpdateConfigurationData();
      EXPECT_EQ(fault.status, 200) << "only a failed request throws";
    } catch (const std::exception&) {
      EXPECT_NE(fault.status, 200);
    }
    EXPECT_EQ(configuration->GetLatestUpdated(), 1700000000000);
    server_->ClearFaults();
  }
  utils_->Logout();
}

TEST_F(LoginTest, NonAsciiPasswordsTravelAsUtf8AndChangeTheSecret) {
  ASSERT_TRUE(utils_->Login("demo", "demo", ""));
  const PMString newPassword("gr\xc3\xbc\xc3\x9f & mehr=1");
  EXPECT_EQ(U8(utils_->ChangePassword("demo", "nope", newPassword)), "The old password is not correct.");
  EXPECT_EQ(U8(utils_->ChangePassword("demo", "demo", newPassword)), "Password changed.");
  EXPECT_TRUE(utils_->IsValidPassword(newPassword));
  utils_->Logout();
  EXPECT_FALSE(utils_->Login("demo", "demo", ""));
  EXPECT_TRUE(utils_->Login("demo", newPassword, ""));
}

TEST_F(LoginTest, ExpiredSessionIsRefusedAndLogoutStillCleansUp) {
  ASSERT_TRUE(utils_->Login("demo", "demo", ""));
  server_->Sessions().Clear();  // the server forgets the session
  try {
    utils_->GetTenantListFromServer();
    ADD_FAILURE() << "an expired session must be refused";
  } catch (const std::exception& e) {
    // 412 is what makes the exception handler ask the user to log in again.
    EXPECT_EQ(CQZMXmlUtils::GetErrorCode(PMString(e.what())), 412) << e.what();
  }
  EXPECT_FALSE(utils_->HandleSessionExpired()) << "no UI plug-in to renew the session";
  recorder_.Drain();
  recorder_.Take();
  qzserver::Fault broken;
  broken.status = 500;
  server_->SetFault("/home/logout", broken);
  EXPECT_FALSE(utils_->Logout()) << "the logout request failed";
  EXPECT_FALSE(RequestsTo("/home/logout").empty());
  EXPECT_TRUE(prefs_->GetTenantID().IsEmpty());
  EXPECT_FALSE(utils_->IsLoggedIn());
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), 2)
      << "the LoggedOut broadcast and the emptied jobs list's announcement wait for the queue";
  EXPECT_EQ(Delivered(kQZMLoggedOutMsg), 1);

  server_->ClearRequests();
  EXPECT_FALSE(utils_->Logout()) << "not logged in";
  EXPECT_TRUE(RequestsTo("/home/logout").empty());
}

// A server found unreachable leaves the transport sending nothing; the next
// login must reach the server again once it is back, and while it is down the
// user reads why, through the dialog's record and a script's alert alike.
TEST_F(LoginTest, ALoginAfterAnOutageReachesTheServerOnceItIsBack) {
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  ASSERT_TRUE(facade);
  ASSERT_TRUE(utils_->Login("demo", "demo", ""));
  ASSERT_EQ(LoggedInBroadcasts(), 1);
  server_->Stop();
  EXPECT_ANY_THROW(utils_->GetTenantListFromServer()) << "a request to a stopped server fails";
  EXPECT_FALSE(facade->IsConnected());
  EXPECT_FALSE(utils_->IsLoggedIn()) << "the unreachable server ends the stored session";

  const std::string unreachable = Text("0x1a4f00kCouldNotConnectToServerErrorKey");
  ASSERT_FALSE(unreachable.empty());
  EXPECT_FALSE(utils_->Login("demo", "demo", ""));
  EXPECT_EQ(U8(utils_->GetServerResponseMessage(IID_IQZLOGINRESPONSEDATA)), unreachable);
  HostAlerts::Reset();
  HostAlerts::SetDefaultAnswer(HostAlerts::Answer{HostAlerts::kOK, {}});
  EXPECT_FALSE(utils_->LoginScriptCall("demo", "demo", ""));
  recorder_.Drain();
  EXPECT_TRUE(HostAlerts::GetRecord().empty()) << "a script's login opens no dialog";
  EXPECT_EQ(U8(utils_->GetServerResponseMessage(IID_IQZLOGINRESPONSEDATA)), unreachable);
  EXPECT_FALSE(facade->IsConnected());

  server_->Start();
  server_->ClearRequests();
  EXPECT_TRUE(utils_->Login("demo", "demo", ""));
  EXPECT_TRUE(utils_->IsLoggedIn());
  EXPECT_TRUE(facade->IsConnected());
  EXPECT_EQ(RequestsTo("/home/signIn").size(), 1u);
  EXPECT_EQ(LoggedInBroadcasts(), 1);

  // A single sign-on start is a login as well.
  server_->Stop();
  EXPECT_ANY_THROW(utils_->GetTenantListFromServer());
  ASSERT_FALSE(facade->IsConnected());
  server_->Start();
  EXPECT_NE(U8(utils_->StartLogin("sso.demo", "")).find("auth_SAML"), std::string::npos);
}

// A sign-in whose connection breaks, whose server fails or whose proxy answers
// with its own page is a refused login with the failure's words in the
// record, never an empty message or an exception out of the login.
TEST_F(LoginTest, ASignInThatFailsOnTheWayNamesTheFailure) {
  qzserver::Fault cut;
  cut.closeConnection = true;
  qzserver::Fault broken;
  broken.status = 500;
  qzserver::Fault proxyPage;
  proxyPage.status = 502;
  proxyPage.body = "<html><body><h1>502 Bad Gateway</h1></body></html>";
  proxyPage.contentType = "text/html";
  const struct {
    qzserver::Fault fault;
    std::string message;
  } cases[] = {
      {cut, Text("0x1a4f00kQZMConnectionCutErrorKey")},
      {broken, Text("0x1a4f00kHTTPServerErrorKey") + "500"},
      // A proxy's page is not shown: the plain message with its status is.
      {proxyPage, Text("0x1a4f00kHTTPServerErrorKey") + "502"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    server_->SetFault("/home/signIn", c.fault);
    bool in = true;
    EXPECT_NO_THROW(in = utils_->Login("demo", "demo", ""));
    EXPECT_FALSE(in);
    EXPECT_FALSE(utils_->IsLoggedIn());
    EXPECT_EQ(U8(utils_->GetServerResponseMessage(IID_IQZLOGINRESPONSEDATA)), c.message);
    server_->ClearFaults();
  }
  EXPECT_TRUE(utils_->Login("demo", "demo", ""));
}

// A sign-in whose reply is cut short after the server opened the session
// leaves no session open on the server: the client ends it, whether the cut
// showed on the wire or a proxy passed the cut reply on as complete.
TEST_F(LoginTest, ACutSignInReplyLeavesNoSessionOpenOnTheServer) {
  qzserver::Fault cut;
  cut.truncateAfter = 10;
  cut.times = 1;
  qzserver::Fault shortened;
  shortened.shortenTo = 10;
  shortened.times = 1;
  const struct {
    const char* name;
    qzserver::Fault fault;
    std::string message;
  } cases[] = {
      {"cut on the wire", cut, Text("0x1a4f00kQZMConnectionCutErrorKey")},
      {"cut and passed on as complete", shortened, Text("0x1a4f00kCommunicatingErrorKey")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_->SetFault("/home/signIn", c.fault);
    EXPECT_FALSE(utils_->Login("demo", "demo", ""));
    EXPECT_FALSE(utils_->IsLoggedIn());
    EXPECT_EQ(U8(utils_->GetServerResponseMessage(IID_IQZLOGINRESPONSEDATA)), c.message);
    EXPECT_EQ(server_->Sessions().Size(), 0u) << "the session the server opened is ended";
    // The next sign-in is the user's one session.
    EXPECT_TRUE(utils_->Login("demo", "demo", ""));
    EXPECT_EQ(server_->Sessions().Size(), 1u);
    utils_->Logout();
  }
}

TEST_F(LoginTest, SingleSignOnContinuesWithAnEncodedOneTimeValue) {
  const std::string shot = "a+b/c=d&e";
  ASSERT_EQ(U8(utils_->StartLogin("sso.demo", "")).find("auth_SAML") != std::string::npos, true);
  EXPECT_FALSE(utils_->ContinueLogin(PMString(shot)));
  EXPECT_FALSE(utils_->IsLoggedIn());
  EXPECT_EQ(RequestsTo("/home/login/continue.xml").back().FormValue("shot"), shot);
}

TEST_F(LoginTest, LogsHoldNoSecrets) {
  ASSERT_TRUE(utils_->Login("demo", "demo", ""));
  const std::string session = U8(prefs_->GetSessionID());
  ASSERT_FALSE(session.empty());
  utils_->ChangePassword("demo", "demo", "S3cr3t-Neu");
  utils_->ContinueLogin("one-time-XYZ");
  utils_->Logout();
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(documents_.path())) {
    if (!entry.is_regular_file() || entry.path().extension() != ".log") continue;
    ++files;
    const std::string text = qztest::ReadFile(entry.path());
    for (const std::string& secret : {session, std::string("S3cr3t-Neu"), std::string("one-time-XYZ")})
      EXPECT_EQ(text.find(secret), std::string::npos) << entry.path() << " holds " << secret;
    EXPECT_EQ(text.find("j_password=demo"), std::string::npos) << entry.path();
  }
  EXPECT_GT(files, 0);
}

class LoginWithUITest : public qztest::ScopedTestUIPlugIn, public LoginTest {};

// With the UI plug-in a script's login tells the UI at once, which runs its
// own post-login steps: the model runs none of them itself.
TEST_F(LoginWithUITest, AScriptLoginTellsTheUIAndLeavesThePostLoginStepsToIt) {
  struct PostLoginObserver : CObserver {
    int told = 0;
    void Update(ClassID, ISubject*, PMIID protocol, void*) override { told += protocol == kQZMPostLoginMsg; }
  } observer;
  InterfacePtr<ISubject> subject = qztest::WorkspaceData<ISubject>(IID_ISUBJECT);
  ASSERT_TRUE(subject);
  subject->AttachObserver(&observer, kQZMPostLoginMsg);
  ASSERT_TRUE(utils_->LoginScriptCall("demo", "demo", ""));
  EXPECT_EQ(observer.told, 1) << "told inside the call, not through the queue";
  subject->DetachObserver(&observer, kQZMPostLoginMsg);
  EXPECT_TRUE(RequestsTo("/home/user/rest/sessionInfo.xml").empty());
  EXPECT_TRUE(RequestsTo("/home/rest/query/forUser2.xml").empty());
  EXPECT_EQ(U8(prefs_->GetUsername()), "demo");
  utils_->Logout();
}

TEST(PrefDataPersistenceTest, PersistentFieldsSurviveReopeningTheWorkspaceSessionFieldsDoNot) {
  qztest::TempDir documents;
  setenv("QZ_DOCUMENTS_DIR", documents.path().c_str(), 1);
  {
    ScopedHostSession session;
    auto prefs = qztest::WorkspaceData<IQZMPrefData>();
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(prefs->GetSavedLoginFlag());
    prefs->SetServerURL("https://qz.example.test");
    prefs->SetRegionName("eu");
    prefs->SetUsername("j\xc3\xbcrgen");
    prefs->SetSavedLoginFlag(kFalse);
    prefs->SetSessionID("S");
    prefs->SetPassword("pw");
    prefs->StoreToken("t");
  }
  {
    ScopedHostSession session;
    auto prefs = qztest::WorkspaceData<IQZMPrefData>();
    EXPECT_EQ(prefs->GetServerURL().GetUTF8String(), "https://qz.example.test");
    EXPECT_EQ(prefs->GetRegionName().GetUTF8String(), "eu");
    EXPECT_EQ(prefs->GetUsername().GetUTF8String(), "j\xc3\xbcrgen");
    EXPECT_FALSE(prefs->GetSavedLoginFlag());
    EXPECT_TRUE(prefs->GetSessionID().IsEmpty());
    EXPECT_TRUE(prefs->GetPassword().IsEmpty());
    EXPECT_TRUE(prefs->GetStoredToken().IsEmpty());
  }
  unsetenv("QZ_DOCUMENTS_DIR");
}

}  // namespace
