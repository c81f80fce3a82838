// The login dialog against the stand-in server, driven by the scripted user
// through its views: user name, password, tenant and single sign-on, with
// what the server answers in each state, and what the user is told when the
// login fails.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HostClock.h"
#include "HostDesktop.h"
#include "HostUIUser.h"
#include "IEvent.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IQZServerFacade.h"
#include "IQZServerResponseData.h"
#include "LoginRoutes.h"
#include "ITextControlData.h"
#include "ModelTestSupport.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "ServerEnvelope.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace login_dialog_test {

namespace {
using qzuitest::Find;
using qzuitest::FrontPanel;
using qzuitest::MessageOf;
using qzuitest::TextOf;


using qzserver::Envelope;
using qzserver::Request;
using qzserver::Response;

bool Visible(WidgetID id) {
  IControlView* view = Find(id);
  return view && view->IsVisible();
}

// Which of the four views shows, by name.
std::string VisibleView() {
  if (Visible(kQZUILoginUserNameViewWidgetID)) return "user name";
  if (Visible(kQZUILoginPasswordViewWidgetID)) return "password";
  if (Visible(kQZUILoginSAMLViewWidgetID)) return "single sign-on";
  if (Visible(kQZUILoginTenantViewWidgetID)) return "tenant";
  return "none";
}

WidgetID Selected() {
  InterfacePtr<IDialogMgr> dialogs = QueryHostApplication<IDialogMgr>();
  IDialog* front = dialogs ? dialogs->GetFrontmostDialog() : nullptr;
  return front ? front->GetSelectedWidget() : kInvalidWidgetID;
}

// The value of a query item of an address ("" without it).
std::string QueryValue(const std::string& url, const std::string& name) {
  const size_t at = url.find(name + "=");
  if (at == std::string::npos) return "";
  const size_t begin = at + name.size() + 1;
  return url.substr(begin, url.find('&', begin) - begin);
}

class LoginDialogTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    // The model plug-in's words, as the host has them once it is loaded.
    HostStrings::AddTranslation("0x1a4f00kCouldNotConnectToServerErrorKey", "Could not connect to the server.");
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    HostDesktop::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
  }
  void TearDown() override {
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  // The region list the login dialog fetches when it opens.
  qzserver::PublishedFileHost regions_;

  // A server of the test's own, not logged in; the stored server is its
  // address (no region) and the stored user the one given.
  void StartServer(const std::function<void(qzserver::StandInServer&)>& install = nullptr) {
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    if (install) install(*server_);
    server_->Start();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    prefs_->SetRegionName(PMString());
  }

  // Runs the login dialog with one turn in which `actions` play the user.
  void RunLogin(std::function<void()> actions, WidgetID end = kInvalidWidgetID) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = kQZUILoginDialogRsrcID;
    turn.actions = std::move(actions);
    turn.end = end;
    HostUIUser::QueueTurn(turn);
    QZUIUtils::ProcessLogin();
  }

  // The message dialogs shown over the login dialog, as "title: text".
  std::vector<std::string> Messages() const {
    std::vector<std::string> shown;
    for (const auto& record : HostUIUser::GetRecord()) {
      if (record.rsrcID != kQZUIMessageDialogRsrcID) continue;
      const std::string dump = record.dumpWhenOpened;
      const size_t quote = dump.find('"');
      shown.push_back(record.title.GetUTF8String() + ": " +
                      (quote == std::string::npos ? "" : dump.substr(quote + 1, dump.find('"', quote + 1) - quote - 1)));
    }
    return shown;
  }

  HostUIUser::DialogRecord LoginRecord() const {
    for (const auto& record : HostUIUser::GetRecord())
      if (record.rsrcID == kQZUILoginDialogRsrcID) return record;
    return HostUIUser::DialogRecord();
  }

  std::vector<std::string> ModelLogLines() const {
    return qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  }

  std::vector<qzserver::RecordedRequest> RequestsTo(const std::string& path) const {
    std::vector<qzserver::RecordedRequest> found;
    for (auto& r : server_->Requests())
      if (r.path == path) found.push_back(r);
    return found;
  }

  static std::string FormValue(const qzserver::RecordedRequest& request, const std::string& name) {
    for (const auto& item : request.formItems)
      if (item.first == name) return item.second;
    for (const auto& item : request.queryItems)
      if (item.first == name) return item.second;
    return "(absent)";
  }

  // The web sign-in: the server learns that the one-time value belongs to
  // the user once the user has signed in in the browser.
  void SignInInBrowser(const std::string& shot, const std::string& user) {
    InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
    ASSERT_TRUE(facade);
    facade->CallServlet(PMString(server_->BaseURL()), "/home/login/issueShot",
                        PMString("shot=" + shot + "&user=" + user), IQZServerFacade::kMethodPost);
  }

  // The one-time value of the last single-sign-on page opened.
  std::string LastToken() const {
    const std::vector<std::string> urls = HostDesktop::OpenedURLs();
    return urls.empty() ? "" : QueryValue(urls.back(), "forToken");
  }
};

TEST_F(LoginDialogTest, APasswordLoginRunsThroughItsViewsToTheTenantTheUserPicks) {
  const struct {
    const char* name;
    const char* user;
    const char* password;
    const char* tenant;  // chosen in the tenant view; "" when none is shown
    const char* tenantID;
  } cases[] = {
      {"one tenant: no tenant view", "demo", "demo", "", "7"},
      {"two tenants: the second chosen", "editor", "editor-Pass1", "Tenant B & Co", "22"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    StartServer();
    std::vector<std::string> views;
    RunLogin([&] {
      views.push_back(VisibleView());
      ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, PMString::Verbatim(std::string("  ") + c.user + " ")));
      ASSERT_TRUE(HostUIUser::PressOK());
      views.push_back(VisibleView());
      EXPECT_EQ(Selected(), kQZUILoginPasswordWidgetID);
      EXPECT_TRUE(Visible(kQZUILoginBackButtonWidgetID));
      ASSERT_TRUE(HostUIUser::SetText(kQZUILoginPasswordWidgetID, PMString::Verbatim(c.password)));
      ASSERT_TRUE(HostUIUser::PressOK());
      if (*c.tenant) {
        views.push_back(VisibleView());
        EXPECT_EQ(Selected(), kQZUILoginTenantDropDownWidgetID);
        ASSERT_TRUE(HostUIUser::Choose(kQZUILoginTenantDropDownWidgetID, PMString::Verbatim(c.tenant)));
        ASSERT_TRUE(HostUIUser::PressOK());
      }
    });
    const std::vector<std::string> expected =
        *c.tenant ? std::vector<std::string>{"user name", "password", "tenant"}
                  : std::vector<std::string>{"user name", "password"};
    EXPECT_EQ(views, expected);
    EXPECT_EQ(LoginRecord().result, IDialog::kClosedOK);
    EXPECT_TRUE(utils_->IsLoggedIn());
    EXPECT_EQ(qztest::U8(utils_->GetTenantID()), c.tenantID);
    EXPECT_EQ(qztest::U8(utils_->GetUsername()), c.user) << "the user name trimmed and kept for the next opening";
    EXPECT_TRUE(utils_->IsValidPassword(PMString::Verbatim(c.password))) << "the session's password";
    const auto signIns = RequestsTo(qzserver::StandInServer::kLoginPath);
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_EQ(FormValue(signIns[0], "j_username"), c.user);
    EXPECT_TRUE(Messages().empty());
    utils_->Logout();
  }
}

// A server may ask a user of one tenant to choose it: with nothing to choose,
// the dialog shows no tenant view and the login completes.
TEST_F(LoginDialogTest, ATenantChoiceOfOneTenantIsNotShown) {
  qzserver::SetSignInAsksForASingleTenant(true);
  StartServer();
  for (bool json : {false, true}) {
    SCOPED_TRACE(json ? "JSON" : "XML");
    qzserver::SetSignInRepliesJson(json);
    HostUIUser::Reset();
    std::vector<std::string> views;
    RunLogin([&] {
      views.push_back(VisibleView());
      ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, PMString::Verbatim("demo")));
      ASSERT_TRUE(HostUIUser::PressOK());
      views.push_back(VisibleView());
      ASSERT_TRUE(HostUIUser::SetText(kQZUILoginPasswordWidgetID, PMString::Verbatim("demo")));
      ASSERT_TRUE(HostUIUser::PressOK());
      if (Visible(kQZUILoginTenantViewWidgetID)) {
        views.push_back("tenant");
        HostUIUser::PressCancel();
      }
    });
    EXPECT_EQ(views, (std::vector<std::string>{"user name", "password"}));
    EXPECT_EQ(LoginRecord().result, IDialog::kClosedOK);
    EXPECT_TRUE(utils_->IsLoggedIn());
    utils_->Logout();
  }
  qzserver::SetSignInRepliesJson(false);
  qzserver::SetSignInAsksForASingleTenant(false);
}

TEST_F(LoginDialogTest, ThePasswordIsSentAsTypedAndNeverLoggedNorKeptInTheDialog) {
  StartServer();
  // A password the change-password dialog lets a user set: blanks at its ends.
  const std::string password = " Demo-Pass1 ";
  utils_->Login("demo", "demo", "");
  ASSERT_NE(utils_->ChangePassword("demo", "demo", PMString::Verbatim(password)).GetUTF8String(), "");
  utils_->Logout();
  server_->ClearRequests();

  std::string shownWhileTyped;
  RunLogin([&] {
    ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, "demo"));
    ASSERT_TRUE(HostUIUser::PressOK());
    ASSERT_TRUE(HostUIUser::SetText(kQZUILoginPasswordWidgetID, PMString::Verbatim(password)));
    // Typed, it shows as one bullet a character, in the window and its dump.
    shownWhileTyped = HostUIUser::Dump();
    ASSERT_TRUE(HostUIUser::PressOK());
  });
  EXPECT_TRUE(utils_->IsLoggedIn()) << "the blanks are part of the password";
  EXPECT_EQ(shownWhileTyped.find("Demo-Pass1"), std::string::npos) << shownWhileTyped;
  EXPECT_NE(shownWhileTyped.find("0x1AA103 EditBox \"\xE2\x80\xA2\xE2\x80\xA2"), std::string::npos) << shownWhileTyped;
  const auto signIns = RequestsTo(qzserver::StandInServer::kLoginPath);
  ASSERT_EQ(signIns.size(), 1u);
  // The server itself checked the password it received (its request log
  // masks it): the login above succeeded with the blanks in place.
  EXPECT_EQ(LoginRecord().result, IDialog::kClosedOK);
  for (const std::string& line : ModelLogLines())
    EXPECT_EQ(line.find("Demo-Pass1"), std::string::npos) << line;
  utils_->Logout();
}

TEST_F(LoginDialogTest, AFailedLoginSaysInPlainWordsWhetherThePasswordWasRefusedOrTheServerIsGone) {
  StartServer();
  std::vector<std::string> views;
  RunLogin(
      [&] {
        ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, "   "));
        ASSERT_TRUE(HostUIUser::PressOK());
        EXPECT_EQ(Selected(), kQZUILoginUserNameWidgetID) << "blanks only: no user name";
        ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, "demo"));
        ASSERT_TRUE(HostUIUser::PressOK());
        ASSERT_TRUE(HostUIUser::PressOK());
        EXPECT_EQ(Selected(), kQZUILoginPasswordWidgetID) << "no password";
        ASSERT_TRUE(HostUIUser::SetText(kQZUILoginPasswordWidgetID, "wrong"));
        ASSERT_TRUE(HostUIUser::PressOK());
        views.push_back(VisibleView());
        // The server goes away between the two attempts.
        server_->Stop();
        ASSERT_TRUE(HostUIUser::SetText(kQZUILoginPasswordWidgetID, "demo"));
        ASSERT_TRUE(HostUIUser::PressOK());
        views.push_back(VisibleView());
        ASSERT_TRUE(HostUIUser::Press(kQZUILoginBackButtonWidgetID));
        views.push_back(VisibleView());
        EXPECT_EQ(TextOf(kQZUILoginUserNameWidgetID), "demo") << "Back shows the user of this attempt";
        ASSERT_TRUE(HostUIUser::PressOK());
        views.push_back(VisibleView());
      },
      kCancelButtonWidgetID);
  // A login type the server could not tell closes the dialog.
  EXPECT_EQ(views, (std::vector<std::string>{"password", "password", "user name", "none"}));
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[0], "Login failed: Please enter your user name.");
  EXPECT_EQ(messages[1], "Login failed: Please enter your password.");
  EXPECT_EQ(messages[2], "Login failed: Invalid user name or password.") << "the server's own words";
  // The server cannot be reached: not the refusal's words, and not a key.
  EXPECT_EQ(messages[3], "Login failed: Could not connect to the server.");
  EXPECT_EQ(messages[4], "Login failed: Could not connect to the server.");
  EXPECT_FALSE(utils_->IsLoggedIn());
}

// A server that answers the start of the login with what is not its reply
// (another format, a reply cut off but passed on whole) was reached: the user
// is not sent to check the address and the network.
TEST_F(LoginDialogTest, AnUnreadableAnswerIsNotToldAsAServerNotReached) {
  StartServer();
  qzserver::Fault json;
  json.status = 200;
  json.body = "{\"unexpected\": true}";
  json.contentType = "application/json";
  qzserver::Fault shortened;
  shortened.shortenTo = 30;
  for (const qzserver::Fault& fault : {json, shortened}) {
    server_->SetFault("/home/login/start.xml", fault);
    RunLogin(
        [&] {
          ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, "demo"));
          ASSERT_TRUE(HostUIUser::PressOK());
        },
        kCancelButtonWidgetID);
    server_->ClearFaults();
  }
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  for (const std::string& message : messages)
    EXPECT_EQ(message, "Login failed: The Quzara server answered, but its answer could not be read. Try again in a "
                       "moment; if it goes on, tell your administrator.");
  EXPECT_FALSE(utils_->IsLoggedIn());
}

TEST_F(LoginDialogTest, TheTenantViewRestartsOrStaysByTheServersErrorCode) {
  const struct {
    int errCode;
    const char* viewAfter;
    bool sessionAfter;
  } cases[] = {{3004, "user name", false}, {3012, "user name", false}, {404, "tenant", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errCode);
    HostUIUser::Reset();
    // The handler runs on a server thread: it keeps a copy of what it answers,
    // never a reference into this thread's stack.
    StartServer([&](qzserver::StandInServer& server) {
      server.AddGet("/home/tenant/rest/set.xml", [errCode = c.errCode](const Request&, Response& response) {
        response.SetEnvelope(Envelope{false, "Tenant refused " + std::to_string(errCode), "", "", "", errCode});
      });
    });
    std::string view;
    WidgetID selected = kInvalidWidgetID;
    bool session = false;
    RunLogin(
        [&] {
          ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, "editor"));
          ASSERT_TRUE(HostUIUser::PressOK());
          ASSERT_TRUE(HostUIUser::SetText(kQZUILoginPasswordWidgetID, "editor-Pass1"));
          ASSERT_TRUE(HostUIUser::PressOK());
          ASSERT_EQ(VisibleView(), "tenant");
          ASSERT_TRUE(HostUIUser::PressOK());
          view = VisibleView();
          selected = Selected();
          session = utils_->IsLoggedIn();
        },
        kCancelButtonWidgetID);
    EXPECT_EQ(view, c.viewAfter);
    EXPECT_EQ(selected, std::string(c.viewAfter) == "tenant" ? kQZUILoginTenantDropDownWidgetID
                                                              : kQZUILoginUserNameWidgetID);
    EXPECT_EQ(session, c.sessionAfter);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), "Login failed: Tenant refused " + std::to_string(c.errCode));
    EXPECT_FALSE(utils_->IsLoggedIn()) << "Cancel logs out";
  }
}

TEST_F(LoginDialogTest, ARegistrationReplyOpensTheLoginPageAndEmptiesBothBoxes) {
  StartServer([](qzserver::StandInServer& server) {
    server.AddPost(qzserver::StandInServer::kLoginPath, [&server](const Request&, Response& response) {
      const std::string session = server.Sessions().Create("demo");
      response.headers.emplace_back("Set-Cookie", std::string(qzserver::StandInServer::kSessionCookie) + "=" +
                                                      session + "; Path=/home");
      Envelope envelope;
      envelope.queryContext = "registration";
      response.SetEnvelope(envelope);
    });
  });
  std::string view, userName, password;
  RunLogin(
      [&] {
        ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, "demo"));
        ASSERT_TRUE(HostUIUser::PressOK());
        ASSERT_TRUE(HostUIUser::SetText(kQZUILoginPasswordWidgetID, "demo"));
        ASSERT_TRUE(HostUIUser::PressOK());
        view = VisibleView();
        userName = TextOf(kQZUILoginUserNameWidgetID);
        password = TextOf(kQZUILoginPasswordWidgetID);
      },
      kCancelButtonWidgetID);
  EXPECT_EQ(view, "password");
  EXPECT_EQ(userName, "");
  EXPECT_EQ(password, "");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("not registered"), std::string::npos);
  EXPECT_EQ(HostDesktop::OpenedURLs(), std::vector<std::string>{server_->BaseURL()});
}

TEST_F(LoginDialogTest, SingleSignOnOpensTheBrowserWithEveryValueEncodedAndContinuesWithTheSameToken) {
  StartServer();
  std::string view;
  std::vector<std::string> tokens;
  bool okShown = false;
  RunLogin([&] {
    ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, PMString::Verbatim("sso.erin+x@example.com")));
    ASSERT_TRUE(HostUIUser::PressOK());
    view = VisibleView();
    okShown = Visible(kOKButtonWidgetID);
    EXPECT_EQ(Selected(), kQZUILoginSAMLFocusWidgetID);
    tokens.push_back(LastToken());
    // OK before the browser sign-in is done: refused, the same token kept.
    ASSERT_TRUE(HostUIUser::PressOK());
    EXPECT_EQ(VisibleView(), "single sign-on");
    SignInInBrowser(LastToken(), "editor");
    ASSERT_TRUE(HostUIUser::PressOK());
  });
  EXPECT_EQ(view, "single sign-on");
  EXPECT_TRUE(okShown);
  const std::vector<std::string> urls = HostDesktop::OpenedURLs();
  ASSERT_EQ(urls.size(), 1u) << "a refused continuation opens no new page";
  const std::string& url = urls[0];
  EXPECT_EQ(url.rfind(server_->BaseURL() + "/home/login/start.html?j_username=", 0), 0u) << url;
  EXPECT_EQ(QueryValue(url, "j_username"), "sso.erin%2Bx%40example.com");
  EXPECT_EQ(QueryValue(url, "cspiVersion"), "3.5.2%28CC%29");
  EXPECT_EQ(QueryValue(url, "clientType"), "ROLE_INDESIGN_PI_USER");
  EXPECT_EQ(url.find("tenantName"), std::string::npos) << "no tenant before a session";
  const std::string withTenant =
      QZUIUtils::BuildSAMLLoginURL("a b", PMString::Verbatim("t&k=1"), PMString::Verbatim("Tenant B & Co")).GetUTF8String();
  EXPECT_EQ(QueryValue(withTenant, "tenantName"), "Tenant%20B%20%26%20Co");
  EXPECT_EQ(QueryValue(withTenant, "forToken"), "t%26k%3D1");
  EXPECT_EQ(QueryValue(withTenant, "j_username"), "a%20b");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].size(), 36u) << "a version-4 UUID";
  const auto continues = RequestsTo("/home/login/continue.xml");
  ASSERT_EQ(continues.size(), 2u);
  EXPECT_EQ(FormValue(continues[0], "shot"), tokens[0]);
  EXPECT_EQ(FormValue(continues[1], "shot"), tokens[0]);
  EXPECT_EQ(LoginRecord().result, IDialog::kClosedOK);
  EXPECT_TRUE(utils_->IsLoggedIn());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Login failed: Sign-in expired.");
  // The one-time value reached the browser only, never the log.
  for (const std::string& line : ModelLogLines()) EXPECT_EQ(line.find(tokens[0]), std::string::npos) << line;
  utils_->Logout();
}

TEST_F(LoginDialogTest, SingleSignOnContinueStatesLeadWhereTheServerSays) {
  const struct {
    const char* state;
    const char* viewAfter;  // after OK in the single-sign-on view
    size_t pagesOpened;
    bool closed;
  } cases[] = {
      {"auth_SAML", "single sign-on", 2, false},  // a new token, the page again
      {"username", "password", 1, false},         // the login type asked again: a password user now
      {"done", "none", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    HostUIUser::Reset();
    HostDesktop::Reset();
    // The handlers run on the server's threads, which only the reply orders
    // after this thread's change of the start type: that is shared through an
    // atomic the handlers hold themselves (this thread's stack is reused while
    // the server still runs), and the continue state is copied.
    const auto startType = std::make_shared<std::atomic<const char*>>("auth_SAML");
    StartServer([&](qzserver::StandInServer& server) {
      server.AddPost("/home/login/start.xml", [startType](const Request&, Response& response) {
        Envelope envelope;
        envelope.queryContext = startType->load();
        response.SetEnvelope(envelope);
      });
      server.AddPost("/home/login/continue.xml", [state = c.state](const Request&, Response& response) {
        Envelope envelope;
        envelope.queryContext = state;
        response.SetEnvelope(envelope);
      });
    });
    std::string view = "(not read)";
    IDialog::Result result = IDialog::kNotClosed;
    RunLogin(
        [&] {
          ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, "sso.user"));
          ASSERT_TRUE(HostUIUser::PressOK());
          ASSERT_EQ(VisibleView(), "single sign-on");
          startType->store("auth_QZ");
          ASSERT_TRUE(HostUIUser::PressOK());
          if (FrontPanel() && Find(kQZUILoginSAMLViewWidgetID)) view = VisibleView();
          else view = "none";
        },
        kInvalidWidgetID);
    result = LoginRecord().result;
    EXPECT_EQ(view, c.viewAfter);
    EXPECT_EQ(HostDesktop::OpenedURLs().size(), c.pagesOpened);
    EXPECT_EQ(result == IDialog::kClosedOK, c.closed);
    if (std::string(c.state) == "auth_SAML") {
      ASSERT_EQ(HostDesktop::OpenedURLs().size(), 2u);
      EXPECT_NE(QueryValue(HostDesktop::OpenedURLs()[0], "forToken"),
                QueryValue(HostDesktop::OpenedURLs()[1], "forToken"));
    }
  }
}

TEST_F(LoginDialogTest, CancelDuringSingleSignOnGoesBackUnlessASessionExists) {
  StartServer();
  std::string viewAfterCancel;
  bool loggedOutByCancel = false;
  RunLogin([&] {
    ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, "sso.editor"));
    ASSERT_TRUE(HostUIUser::PressOK());
    ASSERT_TRUE(HostUIUser::Press(kQZUILoginCancelButtonWidgetID));
    viewAfterCancel = VisibleView();
    EXPECT_EQ(TextOf(kQZUILoginUserNameWidgetID), "sso.editor");
  }, kInvalidWidgetID);
  EXPECT_EQ(viewAfterCancel, "user name");
  EXPECT_EQ(LoginRecord().result, IDialog::kClosedCancelled) << "the turn's end cancels what is left open";

  // With a session of single sign-on, the dialog starts the browser sign-in at
  // once, and its Cancel logs out and closes.
  HostUIUser::Reset();
  HostDesktop::Reset();
  SignInInBrowser("shot-1", "editor");
  ASSERT_TRUE(utils_->ContinueLogin("shot-1"));
  utils_->SetLoginType(2);
  utils_->SetUserDataCommand("editor", kTrue);
  std::string firstView;
  RunLogin([&] {
    firstView = VisibleView();
    ASSERT_TRUE(HostUIUser::Press(kQZUILoginCancelButtonWidgetID));
    loggedOutByCancel = !utils_->IsLoggedIn();
  }, kInvalidWidgetID);
  EXPECT_EQ(firstView, "single sign-on");
  EXPECT_EQ(HostDesktop::OpenedURLs().size(), 1u);
  EXPECT_TRUE(loggedOutByCancel);
  EXPECT_EQ(LoginRecord().result, IDialog::kClosedCancelled);
}

TEST_F(LoginDialogTest, TheFirstViewShowsTheStoredUserOnlyWhenRememberedAndTheServerOrRegion) {
  StartServer();
  const struct {
    bool remember;
    const char* userNameShown;
  } cases[] = {{true, "editor"}, {false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remember);
    HostUIUser::Reset();
    utils_->SetUserDataCommand("editor", c.remember ? kTrue : kFalse);
    std::string shown, server;
    bool ticked = true, serverShown = false, regionEnabled = true;
    RunLogin([&] {
      shown = TextOf(kQZUILoginUserNameWidgetID);
      InterfacePtr<IPanelControlData> panel(FrontPanel(), IID_IPANELCONTROLDATA);
      ticked = QZUIUtils::GetCheckBoxValue(panel, kQZUILoginRememberWidgetID);
      server = TextOf(kQZUILoginServerURLWidgetID);
      serverShown = Visible(kQZUILoginServerGroupWidgetID);
      regionEnabled = Find(kQZUILoginRegionDropDownWidgetID)->IsEnabled();
    }, kCancelButtonWidgetID);
    EXPECT_EQ(shown, c.userNameShown);
    EXPECT_EQ(ticked, c.remember);
    EXPECT_EQ(server, server_->BaseURL()) << "a server of its own: shown as it is stored";
    EXPECT_TRUE(serverShown);
    EXPECT_FALSE(regionEnabled);
  }
}

// The remember box is kept as the user leaves it: ticked keeps the user name
// for the next opening, unticked forgets it (the stored flag follows the box,
// whatever it was before).
TEST_F(LoginDialogTest, TheRememberBoxIsStoredAsTheUserLeftIt) {
  StartServer();
  for (bool remember : {false, true, false}) {
    SCOPED_TRACE(remember);
    HostUIUser::Reset();
    utils_->SetUserDataCommand("demo", remember ? kFalse : kTrue);  // the opposite stored before
    RunLogin([&] {
      ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, PMString::Verbatim("demo")));
      ASSERT_TRUE(HostUIUser::Tick(kQZUILoginRememberWidgetID, remember ? kTrue : kFalse));
      ASSERT_TRUE(HostUIUser::PressOK());
      ASSERT_TRUE(HostUIUser::SetText(kQZUILoginPasswordWidgetID, PMString::Verbatim("demo")));
      ASSERT_TRUE(HostUIUser::PressOK());
    });
    ASSERT_TRUE(utils_->IsLoggedIn());
    EXPECT_EQ(static_cast<bool>(utils_->GetSavedLoginFlag()), remember);
    utils_->Logout();
  }
}

// Each view as a person sees it: its own widgets, and the OK button's words
// for its step. With QZ_SCREENS_DIR set (scripts/screens), each view is also
// written as a PNG beside the other dialogs' pictures.
TEST_F(LoginDialogTest, EachViewShowsItsOwnWidgetsAndStep) {
  StartServer();
  const char* screens = std::getenv("QZ_SCREENS_DIR");
  std::vector<std::string> seen;
  const auto look = [&](const char* view, const char* okText) {
    seen.push_back(VisibleView());
    EXPECT_EQ(VisibleView(), view);
    InterfacePtr<ITextControlData> ok(Find(kOKButtonWidgetID), IID_ITEXTCONTROLDATA);
    EXPECT_EQ(ok ? ok->GetShownString().GetUTF8String() : "", okText) << view;
    if (screens && *screens) {
      std::string name = view;
      for (char& c : name) c = c == ' ' ? '-' : c;
      HostUIUser::Screenshot(std::string(screens) + "/1AA100-9000-" + name + ".png");
    }
  };
  RunLogin([&] {
    look("user name", "Continue");
    ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, "editor"));
    ASSERT_TRUE(HostUIUser::PressOK());
    ASSERT_TRUE(HostUIUser::SetText(kQZUILoginPasswordWidgetID, "editor-Pass1"));
    look("password", "Log In");
    // The can't-access link opens the server's reset page and keeps the view.
    ASSERT_TRUE(HostUIUser::Press(kQZUILoginCantAccessWidgetID));
    EXPECT_EQ(HostDesktop::OpenedURLs(),
              std::vector<std::string>{server_->BaseURL() + "/home/sign-in/#resetPassword"});
    EXPECT_EQ(VisibleView(), "password");
    ASSERT_TRUE(HostUIUser::PressOK());
    look("tenant", "Log In");
    ASSERT_TRUE(HostUIUser::Press(kQZUILoginCancelButtonWidgetID));
  }, kInvalidWidgetID);
  RunLogin([&] {
    ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, "sso.editor"));
    ASSERT_TRUE(HostUIUser::PressOK());
    look("single sign-on", "Log In");
  }, kCancelButtonWidgetID);
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(LoginDialogTest, WithoutAServerOfItsOwnTheDialogOffersTheRegions) {
  StartServer();
  // The second region is the stand-in: the login goes nowhere else.
  regions_.SetRegionList(
      "<QuzaraRegions><regions>"
      "<region><domain>https://eu.quzara.test</domain><regionName>eu</regionName><label><en>Europe</en></label></region>"
      "<region><domain>" + server_->BaseURL() + "</domain><regionName>local</regionName>"
      "<label><en>Local</en></label></region></regions></QuzaraRegions>");
  const struct {
    const char* name;
    const char* storedServer;
    const char* storedRegion;
    const char* selected;
  } cases[] = {
      {"first start: nothing stored", "", "", "Europe"},
      {"a stored region", "http://127.0.0.1:9", "local", "Local"},
      {"a region name the list does not hold", "https://xx.quzara.test", "xx", "Europe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    prefs_->SetServerURL(c.storedServer);
    prefs_->SetRegionName(c.storedRegion);
    std::string selected;
    bool regionEnabled = false, serverShown = true;
    RunLogin([&] {
      selected = QZUIUtils::GetDDSelectedName(Find(kQZUILoginRegionDropDownWidgetID)).GetUTF8String();
      regionEnabled = Find(kQZUILoginRegionDropDownWidgetID)->IsEnabled();
      serverShown = Visible(kQZUILoginServerGroupWidgetID);
      // The login goes to the region chosen: its domain becomes the server.
      ASSERT_TRUE(HostUIUser::Choose(kQZUILoginRegionDropDownWidgetID, PMString("Local")));
      ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, "demo"));
      ASSERT_TRUE(HostUIUser::PressOK());
    }, kCancelButtonWidgetID);
    EXPECT_EQ(selected, c.selected);
    EXPECT_TRUE(regionEnabled);
    EXPECT_FALSE(serverShown);
    EXPECT_EQ(qztest::U8(utils_->GetBaseURL()), server_->BaseURL());
    EXPECT_EQ(qztest::U8(utils_->GetRegionName()), "local");
    EXPECT_EQ(RequestsTo("/home/login/start.xml").size(), 1u) << "asked of the chosen region's server";
    server_->ClearRequests();
  }
}

TEST_F(LoginDialogTest, AnExpiredSingleSignOnSessionIsRenewedInTheLoginDialog) {
  StartServer();
  SignInInBrowser("shot-1", "editor");
  ASSERT_TRUE(utils_->ContinueLogin("shot-1"));
  utils_->SetUserDataCommand("sso.editor", kTrue);
  HostDesktop::Reset();
  // The session expires: the user is told, then signs in in the browser again.
  HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, nullptr, kOKButtonWidgetID});
  HostUIUser::Turn login;
  login.expectRsrcID = kQZUILoginDialogRsrcID;
  login.actions = [&] {
    EXPECT_EQ(VisibleView(), "single sign-on");
    SignInInBrowser(LastToken(), "editor");
  };
  HostUIUser::QueueTurn(login);
  // Logged in again, the user reads the server's system messages.
  HostUIUser::QueueTurn({kQZUISystemMessagesDialogRsrcID, nullptr, kOKButtonWidgetID});
  EXPECT_TRUE(QZUIUtils::HandleSessionExpired());
  const auto record = HostUIUser::GetRecord();
  ASSERT_EQ(record.size(), 3u);
  EXPECT_EQ(record[2].rsrcID, kQZUISystemMessagesDialogRsrcID);
  EXPECT_EQ(record[0].title.GetUTF8String(), "Session expired");
  EXPECT_EQ(record[1].result, IDialog::kClosedOK);
  EXPECT_TRUE(utils_->IsLoggedIn());

  // Closed without signing in: not renewed.
  utils_->Logout();
  HostUIUser::Reset();
  HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, nullptr, kOKButtonWidgetID});
  HostUIUser::QueueTurn({kQZUILoginDialogRsrcID, nullptr, kCancelButtonWidgetID});
  EXPECT_FALSE(QZUIUtils::HandleSessionExpired());
}

TEST_F(LoginDialogTest, TheKeyboardAloneLogsIn) {
  StartServer();
  std::vector<std::string> views;
  RunLogin([&] {
    // Once logged in, the user reads the server's system messages.
    HostUIUser::QueueTurn({kQZUISystemMessagesDialogRsrcID, nullptr, kOKButtonWidgetID});
    ASSERT_TRUE(HostUIUser::TypeKeys(kQZUILoginUserNameWidgetID, "demo"));
    // Return is the dialog's OK: each press runs the visible view's step.
    HostUIUser::PressKey(kQZUILoginUserNameWidgetID, kVirtualReturnKey);
    views.push_back(VisibleView());
    ASSERT_TRUE(HostUIUser::TypeKeys(kQZUILoginPasswordWidgetID, "demo"));
    HostUIUser::PressKey(kQZUILoginPasswordWidgetID, kVirtualReturnKey);
  }, kInvalidWidgetID);
  EXPECT_EQ(views, std::vector<std::string>{"password"});
  EXPECT_EQ(HostUIUser::GetRecord().size(), 2u) << "one press a key: no step ran twice (and the system messages)";
  EXPECT_EQ(HostUIUser::GetRecord().at(1).rsrcID, kQZUISystemMessagesDialogRsrcID);
  EXPECT_EQ(LoginRecord().result, IDialog::kClosedOK);
  EXPECT_TRUE(utils_->IsLoggedIn());
  utils_->Logout();
}

}  // namespace

}  // namespace login_dialog_test
