// The version gates a login passes first, against the stand-in server's API
// version and a region list's plug-in limits, and the version report.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostClock.h"
#include "HostDesktop.h"
#include "HostUIUser.h"
#include "ModelTestSupport.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace version_gates_test {

namespace {

using qzserver::Request;
using qzserver::Response;

// Checks how version texts are compared, then how those comparisons decide whether a login may
// start. The gate tests set the API version the server answers or the limits in the region list,
// queue the user's answer, and call CanAllowLogin or the login dialog. Afterwards they compare the
// answer, the dialogs shown and the pages opened. Dialogs and opened pages are recorded in shared
// state, so each table case resets them first. Here in the comparison table one flag is true per
// row, and all three functions are asked, so that they cannot contradict each other.
TEST(VersionTextTest, ComparesMajorMinorAndPatchAsNumbers) {
  const struct {
    const char* a;
    const char* b;
    bool greater, equal, lesser;
  } cases[] = {
      {"3.5", "3.5.0", false, true, false},   // a missing patch reads as 0
      {"5.3", "5.20", false, false, true},    // minor 3 is lower than minor 20
      {"5.20.7", "5.20", true, false, false},
      {"6.0", "5.99.99", true, false, false},  // the major decides first
      {"", "0.0.0", false, true, false},
      {"5.x.9", "5", false, true, false},      // reading stops at the first misfit
      // a part too wide for 32 bits is the largest, not a wrapped negative
      {"5.99999999999", "5.20", true, false, false},
      {"99999999999", "2147483647.0.0", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " against " + c.b);
    EXPECT_EQ(bool(QZUIUtils::IsVersionGreater(c.a, c.b)), c.greater);
    EXPECT_EQ(bool(QZUIUtils::IsVersionEqual(c.a, c.b)), c.equal);
    EXPECT_EQ(bool(QZUIUtils::IsVersionLesser(c.a, c.b)), c.lesser);
  }
  // The parts start at 7 so that one left unwritten shows up. "5.20" yields two parts, and the
  // patch must still be overwritten with 0; an empty text yields none and sets all three to 0.
  int32 major = 7, minor = 7, patch = 7;
  EXPECT_EQ(QZUIUtils::GetVersionValue("5.20", major, minor, patch), 2);
  EXPECT_EQ(std::vector<int32>({major, minor, patch}), std::vector<int32>({5, 20, 0}));
  EXPECT_EQ(QZUIUtils::GetVersionValue("", major, minor, patch), 0);
  EXPECT_EQ(std::vector<int32>({major, minor, patch}), std::vector<int32>({0, 0, 0}));
}

// Brings up a server with a settable API version and a region list host beside it. The server
// comes first, because the region list contains its address.
class VersionGatesTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    HostDesktop::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    // The handler reads apiVersion_ at each request, so a test can change the version without
    // restarting the server. It is added before Start, so the first request already finds it.
    server_->AddGet(qzserver::StandInServer::kApiVersionPath,
                    [this](const Request&, Response& response) { response.SetText(apiVersion_); });
    server_->Start();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    // These limits let the plug-in through without a dialog, so a test of the API version sees
    // only that gate's dialogs.
    SetLimits("1.0", "1.2");
  }
  void TearDown() override {
    HostUIUser::Reset();
    // The address points at regions_, which ends with the fixture; a later test must not be sent
    // there.
    QZExternalHost::SetAddress(PMString());
  }

  // Needs server_ to exist, as its address becomes the region's domain. The texts go into the XML
  // as they are, so they must hold no markup; empty ones give a list without limits.
  void SetLimits(const std::string& minimum, const std::string& recommended) {
    regions_.SetRegionList("<QuzaraRegions><CCPIVersion><minVersion>" + minimum + "</minVersion><recVersion>" +
                           recommended + "</recVersion></CCPIVersion><regions><region><domain>" +
                           server_->BaseURL() +
                           "</domain><regionName>local</regionName><label><en>Local</en></label></region>"
                           "</regions></QuzaraRegions>");
  }

  // The user's answer to the gate's dialog, should one open.
  void AnswerDialog(int32 rsrcID, WidgetID end) {
    // An unused turn raises no failure here; callers notice a dialog that did not open by
    // comparing Shown().
    HostUIUser::Turn turn;
    turn.expectRsrcID = rsrcID;
    turn.end = end;
    HostUIUser::QueueTurn(turn);
  }

  // The resource IDs in the order the dialogs opened, repeated ones included.
  std::vector<int32> Shown() const {
    std::vector<int32> ids;
    for (const auto& record : HostUIUser::GetRecord()) ids.push_back(record.rsrcID);
    return ids;
  }

  // The API version the server answers from now on; changed under the
  // server's data lock, which its handler holds while it reads the text.
  void SetApiVersion(const std::string& version) {
    server_->Edit([&](qzserver::ServerData&) { apiVersion_ = version; });
  }

  qzserver::PublishedFileHost regions_;
  // The lowest minor the gate accepts: the cases below let 5.20 pass and refuse 5.3.
  std::string apiVersion_ = "5.20";
};

TEST_F(VersionGatesTest, TheServerAPIMustBeOfOurMajorAndAtLeastOurMinor) {
  // Minors are compared as numbers, so "5.3" is older than 5.20 although it sorts after it as
  // text. An empty answer reads as 0.0.0 and is refused as older, not let through as unknown.
  const struct {
    const char* api;
    bool allowed;
    int32 dialog;  // 0: none
  } cases[] = {
      {"5.20", true, 0},
      {"5.20.7", true, 0},
      {"5.21", true, 0},
      {"5.3", false, kQZUIServerAPIOlderDialogRsrcID},
      {"4.99", false, kQZUIServerAPIOlderDialogRsrcID},
      {"6.0", false, kQZUIServerAPINewerDialogRsrcID},
      {"", false, kQZUIServerAPIOlderDialogRsrcID},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("API version \"") + c.api + "\"");
    HostUIUser::Reset();
    HostDesktop::Reset();
    SetApiVersion(c.api);
    // Queued only where a dialog is expected, so that no leftover answer waits in a case that
    // should pass silently.
    if (c.dialog) AnswerDialog(c.dialog, kCancelButtonWidgetID);
    EXPECT_EQ(bool(QZUIUtils::CanAllowLogin()), c.allowed);
    EXPECT_EQ(Shown(), c.dialog ? std::vector<int32>{c.dialog} : std::vector<int32>{});
    EXPECT_TRUE(HostDesktop::OpenedURLs().empty()) << "cancelled: no download page";
  }
  // Confirmed, the refusal opens the plug-in download page.
  HostUIUser::Reset();
  SetApiVersion("6.1");
  AnswerDialog(kQZUIServerAPINewerDialogRsrcID, kOKButtonWidgetID);
  EXPECT_FALSE(QZUIUtils::CanAllowLogin());
  // Asserted, because the next line reads the first URL.
  ASSERT_EQ(HostDesktop::OpenedURLs().size(), 1u);
  EXPECT_NE(HostDesktop::OpenedURLs()[0].find("download"), std::string::npos);
}

// Return on the server's version alert gives its default: the download page
// where a newer plug-in is the way on, Cancel where the server is the older
// one and the alert sends the person to an administrator.
TEST_F(VersionGatesTest, ReturnOnTheServerAPIAlertGivesTheAnswerItsWordsAdvise) {
  const struct {
    const char* api;
    int32 dialog;
    size_t pagesOpened;
  } cases[] = {
      {"5.3", kQZUIServerAPIOlderDialogRsrcID, 0u},
      {"6.0", kQZUIServerAPINewerDialogRsrcID, 1u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("API version \"") + c.api + "\"");
    HostUIUser::Reset();
    HostDesktop::Reset();
    SetApiVersion(c.api);
    HostUIUser::Turn turn;
    turn.expectRsrcID = c.dialog;
    // The key is pressed on the message text, not on a button, so it is the alert's default button
    // that answers.
    turn.actions = [] { HostUIUser::PressKey(kQZUIMessageTextWidgetID, kVirtualReturnKey); };
    // The turn names no button to end with; the Return key has to close the alert by itself, which
    // the check on the result confirms.
    turn.end = kInvalidWidgetID;
    HostUIUser::QueueTurn(turn);
    EXPECT_FALSE(QZUIUtils::CanAllowLogin());
    EXPECT_EQ(Shown(), std::vector<int32>{c.dialog});
    EXPECT_EQ(HostDesktop::OpenedURLs().size(), c.pagesOpened);
    ASSERT_FALSE(HostUIUser::GetRecord().empty());
    EXPECT_NE(HostUIUser::GetRecord().back().result, IDialog::kNotClosed) << "Return closes it";
  }
}

TEST_F(VersionGatesTest, ThePlugInBelowTheMinimumIsRefusedAndBelowTheRecommendationWarned) {
  // Recommended 3.5 passes silently and 3.5.1 already warns, but a warning still allows the login.
  // A minimum of 3.6 refuses it whichever button is pressed; the button only decides whether a
  // page opens.
  const struct {
    const char* minimum;
    const char* recommended;
    bool allowed;
    int32 dialog;
    WidgetID answer;
  } cases[] = {
      {"3.0", "3.5", true, 0, kInvalidWidgetID},
      {"", "", true, 0, kInvalidWidgetID},  // a list without limits
      {"3.0", "3.5.1", true, kQZUIUpgradeRecommendedDialogRsrcID, kCancelButtonWidgetID},
      {"3.6", "3.7", false, kQZUIUpgradeRequiredDialogRsrcID, kCancelButtonWidgetID},
      {"3.6", "3.7", false, kQZUIUpgradeRequiredDialogRsrcID, kOKButtonWidgetID},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("minimum ") + c.minimum + ", recommended " + c.recommended);
    HostUIUser::Reset();
    HostDesktop::Reset();
    SetLimits(c.minimum, c.recommended);
    if (c.dialog) AnswerDialog(c.dialog, c.answer);
    EXPECT_EQ(bool(QZUIUtils::CanAllowLogin()), c.allowed);
    EXPECT_EQ(Shown(), c.dialog ? std::vector<int32>{c.dialog} : std::vector<int32>{});
    // Among these rows OK is pressed only on the refusal, so that row alone opens a page; Cancel
    // opens none.
    EXPECT_EQ(HostDesktop::OpenedURLs().size(), c.answer == kOKButtonWidgetID ? 1u : 0u);
  }
}

TEST_F(VersionGatesTest, TheLoginDialogStartsNoLoginPastAFailedGate) {
  SetApiVersion("5.3");
  HostUIUser::Turn login;
  login.expectRsrcID = kQZUILoginDialogRsrcID;
  // Typing the name and pressing OK is what sets off the gates, from inside the open login dialog.
  // The turn therefore names no closing widget of its own.
  login.actions = [] {
    ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, "demo"));
    HostUIUser::PressOK();
  };
  login.end = kInvalidWidgetID;
  HostUIUser::QueueTurn(login);
  // Turns are used in the order the dialogs open, so the alert's answer is queued after the login
  // dialog's.
  AnswerDialog(kQZUIServerAPIOlderDialogRsrcID, kCancelButtonWidgetID);
  server_->ClearRequests();
  QZUIUtils::ProcessLogin();
  EXPECT_EQ(Shown(), (std::vector<int32>{kQZUILoginDialogRsrcID, kQZUIServerAPIOlderDialogRsrcID}));
  // Asking for the API version is a request as well, so the record need not be empty; it must only
  // hold no login path.
  for (const auto& request : server_->Requests())
    EXPECT_EQ(request.path.find("/home/login"), std::string::npos) << request.path;
  EXPECT_FALSE(utils_->IsLoggedIn());
}

TEST_F(VersionGatesTest, TheVersionReportNamesServerUserAndVersionsLineByLine) {
  const std::string report = QZUIUtils::GetVersionInfo().GetUTF8String();
  // rfind with position 0 can match only at the very start, so this tests that the report begins
  // with the server line.
  EXPECT_EQ(report.rfind("\r\nServer: " + server_->BaseURL(), 0), 0u) << report;
  EXPECT_NE(report.find("\r\nPI Version: 3.5.2\r\n"), std::string::npos) << report;
  // Only the label is checked, as the number depends on the curl library in use.
  EXPECT_NE(report.find("\r\nCurl Version: "), std::string::npos) << report;
  EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
}

}  // namespace

}  // namespace version_gates_test
