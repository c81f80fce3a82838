// The do-not-show-again flags on the workspace, the server reply messages the
// UI reads, and the web pages and mail messages handed to the desktop.
#include <gtest/gtest.h>

#include <functional>

#include "HostDesktop.h"
#include "HostSession.h"
#include "IQZServerResponseData.h"
#include "ModelTestSupport.h"
#include "QZMID.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"

void RegisterQuzaraUIStrings();

namespace {

// Pairs the reader and the writer of one flag, so that a test can go through the flags without
// naming them.
struct FlagCase {
  const char* name;
  std::function<bool16()> read;
  std::function<void(bool16)> store;
};

// A flag added to this list is covered by both the independence test and the test without a
// workspace.
std::vector<FlagCase> Flags() {
  return {
      {"link warning", &QZUIUtils::CanShowLinkWarning, &QZUIUtils::SetLinkWarningFlag},
      {"output placement", &QZUIUtils::CanShowOutputPlacementWarning, &QZUIUtils::SetShowOutputPlacementWarningFlag},
      {"open read-only", &QZUIUtils::CanShowOpenReadOnlyPrompt, &QZUIUtils::SetShowOpenReadOnlyPromptFlag},
      {"open previous version", &QZUIUtils::CanShowOpenReadOnlyPrevVersionPrompt,
       &QZUIUtils::SetShowOpenReadOnlyPrevVersionPromptFlag},
  };
}

class FlagsAndDesktopTest : public qzuitest::UISessionTest {
 protected:
  // The link warning reads false in the text editor, so the test that expects flags to start true
  // needs the layout application.
  FlagsAndDesktopTest() { HostSession::SetApplication(HostSession::Application::kLayout); }
};

TEST_F(FlagsAndDesktopTest, EachFlagStartsTrueAndKeepsWhatIsStoredApartFromTheOthers) {
  for (const FlagCase& flag : Flags()) {
    SCOPED_TRACE(flag.name);
    EXPECT_TRUE(flag.read());
    flag.store(kFalse);
    EXPECT_FALSE(flag.read());
    // One flag is false at this point, and the rest must still read true; two flags sharing one
    // stored value would fail here.
    for (const FlagCase& other : Flags())
      if (std::string(other.name) != flag.name) {
        EXPECT_TRUE(other.read()) << other.name;
      }
    // Besides checking the way back, this restores the flag, which the next rounds expect to find
    // true among the others.
    flag.store(kTrue);
    EXPECT_TRUE(flag.read());
  }
}

TEST_F(FlagsAndDesktopTest, WithoutAWorkspaceTheFlagsReadFalseAndStoringDoesNothing) {
  HostSession::SetWorkspaceAvailable(false);
  for (const FlagCase& flag : Flags()) {
    SCOPED_TRACE(flag.name);
    // True is stored because false is what must be read back: the answer then cannot come from the
    // stored value.
    flag.store(kTrue);
    EXPECT_FALSE(flag.read());
  }
  HostSession::SetWorkspaceAvailable(true);
}

TEST_F(FlagsAndDesktopTest, TheLinkWarningIsNeverShownInTheTextEditor) {
  HostSession::SetApplication(HostSession::Application::kTextEditor);
  EXPECT_TRUE(QZUIUtils::IsIncopyApplication());
  // The flag is stored as true and still reads false, so the application decides before the stored
  // value does. Back in the layout application the warning can be shown again.
  QZUIUtils::SetLinkWarningFlag(kTrue);
  EXPECT_FALSE(QZUIUtils::CanShowLinkWarning());
  HostSession::SetApplication(HostSession::Application::kLayout);
  EXPECT_FALSE(QZUIUtils::IsIncopyApplication());
  EXPECT_TRUE(QZUIUtils::CanShowLinkWarning());
}

TEST_F(FlagsAndDesktopTest, StoringTheLinkWarningFlagLogsItsEntry) {
  QZUIUtils::SetLinkWarningFlag(kTrue);
  const std::vector<std::string> lines = ModelLogLines();
  ASSERT_FALSE(lines.empty());
  // Only the start of the entry is compared, with the level INFO between tabs before it; whatever
  // follows the method's name is left open.
  EXPECT_NE(lines.back().find("\tINFO\tQZUIUtils - SetLinkWarningFlag"), std::string::npos) << lines.back();
}

TEST_F(FlagsAndDesktopTest, GetMessageReadsTheReplyKeptUnderTheInterfaceAsked) {
  auto login = qztest::WorkspaceData<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA);
  auto tenants = qztest::WorkspaceData<IQZServerResponseData>(IID_IQZTENANTLISTRESPONSEDATA);
  ASSERT_TRUE(login && tenants);
  // The text has the form of a string key on purpose: it must come back unchanged and marked as
  // not translatable. The second reply holds a different text, so mixing up the two interfaces
  // would show.
  login->SetMessage("0x1aa100kQZUIPeriodAM_Key");
  tenants->SetMessage("No tenant");
  const PMString loginMessage = QZUIUtils::GetMessage(IID_IQZLOGINRESPONSEDATA.Get());
  EXPECT_EQ(loginMessage, PMString("0x1aa100kQZUIPeriodAM_Key"));
  EXPECT_FALSE(loginMessage.GetTranslatable()) << "a server's words are never looked up as a key";
  EXPECT_EQ(QZUIUtils::GetMessage(IID_IQZTENANTLISTRESPONSEDATA.Get()), PMString("No tenant"));
  EXPECT_TRUE(QZUIUtils::GetMessage(0x1AA1FF).IsEmpty());  // nothing kept under it
  HostSession::SetWorkspaceAvailable(false);
  EXPECT_TRUE(QZUIUtils::GetMessage(IID_IQZLOGINRESPONSEDATA.Get()).IsEmpty());
  HostSession::SetWorkspaceAvailable(true);
}

TEST_F(FlagsAndDesktopTest, TheReadOnlyFileMessageNamesTheFileWithoutItsFolder) {
  // The file is itself named like the placeholder. Both placeholders must be replaced, and the
  // inserted name must not be searched again, or its own %filename% would be replaced in turn.
  HostStrings::AddTranslation("0x1aa100kQZUICannotAttachReadOnlyFileMsgKey", "%filename% is read-only (%filename%)");
  const PMString message = QZUIUtils::GetCannotAttachReadOnlyFileMsg(IDFile(std::string("/tmp/jobs/%filename%.indd")));
  EXPECT_EQ(message.GetUTF8String(), "%filename%.indd is read-only (%filename%.indd)");
  // Registers the strings again, since the text put in above would otherwise outlast this test.
  RegisterQuzaraUIStrings();
}

TEST_F(FlagsAndDesktopTest, WebPagesGoToTheBrowserAsTheyStandAndAreLogged) {
  HostDesktop::Reset();
  // The address holds both an escape and raw UTF-8 bytes. Escaping it again would turn %20 into
  // %2520 and open another page.
  QZUIUtils::ShowURL("https://example.test/a%20b?x=1&y=\xC3\xA9");
  QZUIUtils::OpenPluginDownloadURL();
  const std::vector<std::string> urls = HostDesktop::OpenedURLs();
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[0], "https://example.test/a%20b?x=1&y=\xC3\xA9");
  // Searching backwards from position 0 is a test for the start of the text; the rest of the
  // address is not fixed here.
  EXPECT_EQ(urls[1].rfind("https://", 0), 0u);
  const std::vector<std::string> lines = ModelLogLines();
  ASSERT_GE(lines.size(), 2u);
  // The entry sought is the last but one, because opening the download page afterwards logs a line
  // too.
  EXPECT_NE(lines[lines.size() - 2].find("\tQZUtils - ShowURL : StrUrl : https://example.test/a%20b?x=1&y=\xC3\xA9"),
            std::string::npos);
}

TEST_F(FlagsAndDesktopTest, MailMessagesArePercentEscapedAsUTF8AndNotLogged) {
  HostDesktop::Reset();
  const size_t linesBefore = ModelLogLines().size();
  // The space becomes %20 and the two bytes of the umlaut %C3%BC. The percent sign in "50% done"
  // is not followed by two hex digits, so it becomes %25, while the separators ?, & and = stay.
  QZUIUtils::SendMail("mailto:help@example.test?subject=Log of J\xC3\xBCrgen&body=50% done");
  ASSERT_EQ(HostDesktop::OpenedURLs().size(), 1u);
  EXPECT_EQ(HostDesktop::OpenedURLs()[0],
            "mailto:help@example.test?subject=Log%20of%20J%C3%BCrgen&body=50%25%20done");
  EXPECT_EQ(ModelLogLines().size(), linesBefore);
}

TEST_F(FlagsAndDesktopTest, AMailsEncodedValuesStayOneValueEach) {
  HostDesktop::Reset();
  // Here the percent signs do begin valid escapes and are kept. Decoding %26 would end the subject
  // early and turn the rest into a cc field of its own.
  QZUIUtils::SendMail("mailto:help@example.test?subject=a%26cc%3Devil%40example.test&body=x y");
  ASSERT_EQ(HostDesktop::OpenedURLs().size(), 1u);
  EXPECT_EQ(HostDesktop::OpenedURLs()[0], "mailto:help@example.test?subject=a%26cc%3Devil%40example.test&body=x%20y");
}

TEST_F(FlagsAndDesktopTest, LoggedAddressesHaveTheirSecretValuesMasked) {
  const struct {
    const char* url;
    const char* logged;
  } cases[] = {
      {"https://h.test/home/login/start.html?j_username=erin&forToken=t-1&tenantName=A",
       "https://h.test/home/login/start.html?j_username=erin&forToken=***&tenantName=A"},
      {"https://h.test/p?shot=s1#frag?token=x", "https://h.test/p?shot=***#frag?token=x"},
      {"https://h.test/p?QUZARA_SESSION=abc&x=1", "https://h.test/p?QUZARA_SESSION=***&x=1"},
      {"https://h.test/home/sign-in/#resetPassword", "https://h.test/home/sign-in/#resetPassword"},
      {"https://h.test/p?flag", "https://h.test/p?flag"},
  };
  // A value is masked by its parameter's name, up to the next & or #, while the name and the other
  // parameters stay readable. A parameter without a value, such as "flag", is left as it is.
  for (const auto& c : cases) EXPECT_EQ(QZUIUtils::RedactURL(PMString::Verbatim(c.url)).GetUTF8String(), c.logged);
  QZUIUtils::ShowURL(PMString::Verbatim(cases[0].url));
  const std::vector<std::string> lines = ModelLogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("forToken=***"), std::string::npos) << lines.back();
  EXPECT_EQ(HostDesktop::OpenedURLs().back(), cases[0].url) << "the browser gets the whole address";
}

// A login the server answers with a page to visit: the login reply's first
// result is opened in the browser, and only under the "redirectURL" context.
TEST_F(FlagsAndDesktopTest, ALoginReplyThatRedirectsOpensItsFirstResultOnly) {
  InterfacePtr<IQZServerResponseData> reply =
      qztest::WorkspaceData<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA);
  ASSERT_TRUE(reply);
  // Two results are given so that opening the second one, or both, would be noticed.
  const std::string entries =
      "<r><name>https://h.test/home/terms.html</name><uniqueIdentifier>1</uniqueIdentifier></r>"
      "<r><name>https://h.test/other.html</name><uniqueIdentifier>2</uniqueIdentifier></r>";
  const struct {
    const char* context;
    std::string results;
    std::vector<std::string> opened;
  } cases[] = {
      {"redirectURL", entries, {"https://h.test/home/terms.html"}},
      {"tenantList", entries, {}},
      {"redirectURL", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.context) + (c.results.empty() ? ", no results" : ""));
    // The record is emptied for each case, so what is compared below was opened by this reply
    // alone.
    HostDesktop::Reset();
    reply->SetXMLResponseWithResultList(PMString(("<ServerResponse><success>true</success><queryContext>" +
                                                  std::string(c.context) + "</queryContext><resultList>" + c.results +
                                                  "</resultList></ServerResponse>")
                                                     .c_str()));
    // The helper takes no argument: it reads the login reply stored on the workspace just before,
    // so the reply has to be set first. An empty result list opens nothing, even under the right
    // context.
    QZUIUtils::HandleRedirectURL();
    EXPECT_EQ(HostDesktop::OpenedURLs(), c.opened);
  }
}

}  // namespace
