// Check-out from the UI against the stand-in server: the selection's jobs
// checked out once each and downloaded by the model's process; a session that
// expires on the way is renewed with the password and the check-out runs
// again, and a declined renewal stops it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CIdleTaskThread.h"
#include "CJobsUIUtils.h"
#include "CQZJobTO.h"
#include "CmdUtils.h"
#include "ISubject.h"
#include "HostClock.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "IDataBase.h"
#include "IStringListControlData.h"
#include "IQZJobsController.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZMNotificationIDs.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "ServerEnvelope.h"
#include "UITestSupport.h"

namespace checkout_road_test {

using qzserver::Envelope;

constexpr const char* kPassword = "demo";
constexpr const char* kCheckOutPath = "/home/rest/job/checkOutJobContextPairs.xml";
constexpr const char* kJobID = "8801";
constexpr const char* kServerBytes = "The harbour, as the server holds it.";

// The strings of a drop-down of the front dialog.
std::vector<std::string> StringsOf(WidgetID id) {
  std::vector<std::string> strings;
  InterfacePtr<IStringListControlData> list(qzuitest::Find(id), IID_ISTRINGLISTCONTROLDATA);
  for (int32 i = 0; list && i < list->Length(); ++i) strings.push_back(list->GetString(i).GetUTF8String());
  return strings;
}

class CheckoutRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    LogInToNewServer();
    utils_->SetPassword(kPassword);  // kept by the model, as the login dialog leaves it
    utils_->SetUserDataCommand("demo", kTrue);
    utils_->UpdateSessionInfo();
    // The job the user selected, nobody holding it yet.
    qzserver::StoredJob job;
    job.id = kJobID;
    job.name = "Harbour";
    job.statusID = "S1";
    server_->Jobs().Put(job);
    server_->Jobs().AddRevision(kJobID, "harbour.txt", kServerBytes, 1767225600000LL);
    server_->ClearRequests();
  }
  void TearDown() override {
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
    HostSession::SetApplicationName(application_);
  }

  static void Queue(int32 rsrcID, WidgetID end, std::function<void()> actions = nullptr) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = rsrcID;
    turn.end = end;
    turn.actions = std::move(actions);
    HostUIUser::QueueTurn(turn);
  }
  size_t CountRequests(const std::string& path) const {
    size_t count = 0;
    for (const auto& request : server_->Requests()) count += request.path == path;
    return count;
  }
  std::vector<HostUIUser::DialogRecord> RecordsOf(int32 rsrcID) const {
    std::vector<HostUIUser::DialogRecord> found;
    for (const auto& record : HostUIUser::GetRecord())
      if (record.rsrcID == rsrcID) found.push_back(record);
    return found;
  }
  // The job's working file as the download left it; "" when missing.
  std::string Downloaded() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(documents_.path()))
      if (entry.path().filename() == "harbour.txt") return qztest::ReadFile(entry.path());
    return "";
  }
  // What the user does in the panel: the check-out of the selection, run
  // again after a renewed session.
  int32 CheckOutSelection() {
    int32 count = -1;
    QZUIUtils::RunWithRetry(
        [&] { count = CJobsUIUtils::Checkout(qztest::IDList({kJobID, kJobID}), kQZUIJobsPanelWidgetID, nullptr); });
    return count;
  }

  void ExpireOnDetails() {
    qzserver::Fault fault;
    fault.status = 412;
    fault.body = qzserver::EnvelopeXml(Envelope{false, "Your session has expired.", "", "", "", 412});
    fault.times = 1;
    server_->SetFault("/home/rest/job/details.xml", fault);
  }

  qzserver::PublishedFileHost regions_;
  const std::string application_ = HostSession::GetApplicationName();
};

TEST_F(CheckoutRoadTest, TheSelectionIsCheckedOutOnceAndItsFileDownloaded) {
  // What the UI's notification observer hears to open the job.
  struct Downloads : CObserver {
    std::vector<std::string> jobs;
    void Update(ClassID, ISubject*, PMIID protocol, void* data) override {
      if (protocol == kQZMDocumentDownloadedMsg && data)
        jobs.push_back(static_cast<CQZJobTO*>(data)->GetJobID().GetUTF8String());
    }
  } downloads;
  InterfacePtr<ISubject> subject = qztest::WorkspaceData<ISubject>(IID_ISUBJECT);
  ASSERT_TRUE(subject);
  subject->AttachObserver(&downloads, kQZMDocumentDownloadedMsg);
  EXPECT_EQ(CheckOutSelection(), 1);
  ASSERT_TRUE(qztest::PumpIdleTasks());
  subject->DetachObserver(&downloads, kQZMDocumentDownloadedMsg);
  EXPECT_EQ(downloads.jobs, std::vector<std::string>{kJobID}) << "told once, to be opened";
  EXPECT_EQ(CountRequests(kCheckOutPath), 1u);
  EXPECT_EQ(server_->Jobs().Get(kJobID)->checkedOutByName, "Demo User");
  EXPECT_EQ(Downloaded(), kServerBytes);
  EXPECT_TRUE(HostUIUser::GetRecord().empty()) << "nothing to tell";
}

// Each refusal is told once, at its step, and the rest of the selection is
// checked out: a message for each job gone from the server, one for all the
// jobs whose status denies a check-out.
TEST_F(CheckoutRoadTest, EachRefusalIsToldOnceAndTheRestIsCheckedOut) {
  for (const char* id : {"8830", "8831"}) {
    qzserver::StoredJob final;
    final.id = id;
    final.name = std::string("Final ") + id;
    final.statusID = "S2";  // the user may read it, not check it out
    server_->Jobs().Put(final);
    server_->Jobs().AddRevision(id, std::string(id) + ".txt", "final", 1767225600000LL);
  }
  EXPECT_EQ(CJobsUIUtils::Checkout(qztest::IDList({"9901", "8830", "9902", "8801", "8831", "9903"}),
                                   kQZUIJobsPanelWidgetID, nullptr),
            1);
  ASSERT_TRUE(qztest::PumpIdleTasks());
  std::vector<std::string> told;
  for (const auto& record : RecordsOf(kQZUIMessageDialogRsrcID)) told.push_back(qzuitest::MessageOf(record));
  ASSERT_EQ(told.size(), 4u) << "three jobs gone, one message for the two denied";
  for (size_t i = 0; i < 3; ++i) EXPECT_NE(told[i].find("0x1a4f00kQZMJobDeletedMsgKey"), std::string::npos) << told[i];
  EXPECT_EQ(told[3], "Some jobs may not be checked out in their workflow status. They were left out of the check-out.");
  EXPECT_EQ(server_->Jobs().Get(kJobID)->checkedOutByName, "Demo User");
  EXPECT_EQ(server_->Jobs().Get("8830")->checkedOutByName, "");
  EXPECT_EQ(CountRequests(kCheckOutPath), 1u);
}

// The session expires while the check-out asks whether the selected jobs are
// still on the server: the question is not taken for "not deleted", the
// session is renewed and the whole check-out runs again.
TEST_F(CheckoutRoadTest, ASessionThatExpiresIsRenewedWithThePasswordAndTheCheckOutRunsAgain) {
  ExpireOnDetails();
  // With QZ_SCREENS_DIR set (scripts/screens), the renewal is written with
  // its tenant and user name shown and the password typed.
  const char* screens = std::getenv("QZ_SCREENS_DIR");
  Queue(kQZUIRenewLoginDialogRsrcID, kOKButtonWidgetID, [screens] {
    ASSERT_TRUE(HostUIUser::SetText(kQZUIRenewLoginPasswordWidgetID, kPassword));
    if (screens) {
      EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-63880-renew.png"));
    }
  });
  // Logged in again, the user reads the server's system messages.
  Queue(kQZUISystemMessagesDialogRsrcID, kOKButtonWidgetID);

  EXPECT_EQ(CheckOutSelection(), 1);
  ASSERT_TRUE(qztest::PumpIdleTasks());
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
  const auto renewals = RecordsOf(kQZUIRenewLoginDialogRsrcID);
  ASSERT_EQ(renewals.size(), 1u);
  EXPECT_EQ(renewals[0].result, IDialog::kClosedOK);
  EXPECT_TRUE(RecordsOf(kQZUIMessageDialogRsrcID).empty()) << "a renewed session is no failure to report";
  EXPECT_EQ(CountRequests(qzserver::StandInServer::kLoginPath), 1u);
  EXPECT_EQ(CountRequests(kCheckOutPath), 1u) << "checked out once, after the renewal";
  EXPECT_EQ(server_->Jobs().Get(kJobID)->checkedOutByName, "Demo User");
  EXPECT_EQ(Downloaded(), kServerBytes);
}

TEST_F(CheckoutRoadTest, DecliningTheRenewalStopsTheCheckOut) {
  ExpireOnDetails();
  Queue(kQZUIRenewLoginDialogRsrcID, kCancelButtonWidgetID);

  EXPECT_EQ(CheckOutSelection(), -1) << "the check-out never finished";
  ASSERT_TRUE(qztest::PumpIdleTasks());
  EXPECT_EQ(RecordsOf(kQZUIRenewLoginDialogRsrcID).at(0).result, IDialog::kClosedCancelled);
  EXPECT_FALSE(utils_->IsLoggedIn());
  EXPECT_EQ(CountRequests(qzserver::StandInServer::kLoginPath), 0u);
  EXPECT_EQ(CountRequests(kCheckOutPath), 0u);
  EXPECT_EQ(server_->Jobs().Get(kJobID)->checkedOutByName, "");
  EXPECT_EQ(Downloaded(), "");
}

// In the layout program a story goes with the layout it is placed in: the
// layout joins the check-out with one alert naming it, or, when the user may
// neither check it out nor in, the story stays out with one alert.
TEST_F(CheckoutRoadTest, AStoryBringsItsClosedLayoutAlongOrStaysOutWithItsReason) {
  const struct {
    const char* name;
    const char* layoutHolder;  // "" nobody
    std::vector<std::string> alerts;
    int32 count;
    std::vector<std::string> heldByDemo;
  } cases[] = {
      {"a free layout", "", {"The layout Harbour Spread is checked out with the story."}, 2, {"8810", "8802"}},
      {"another user's layout",
       "Erin Editor",
       {"The story's layout can be neither checked out nor checked in by you, so the story was not checked out."},
       0,
       {}},
  };
  // Drafts may also be opened read-only here: a layout is offered only in a
  // status the user may open.
  prefs_->SetSessionInfo(
      "<ServerResponse><success>true</success><resultList><SessionInfoTO><tenantName>Default</tenantName>"
      "<tenantID>1</tenantID><userName>demo</userName><userID>1</userID><roles></roles><statusRights>"
      "<StatusRightsTO><statusTORef><name>Draft</name><uniqueIdentifier>S1</uniqueIdentifier></statusTORef>"
      "<canCheckOut>true</canCheckOut><canAccessReadOnly>true</canAccessReadOnly></StatusRightsTO>"
      "</statusRights></SessionInfoTO></resultList></ServerResponse>");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    qzserver::StoredJob layout;
    layout.id = "8810";
    layout.name = "Harbour Spread";
    layout.statusID = "S1";
    if (*c.layoutHolder) {
      layout.checkedOutByID = "2";
      layout.checkedOutByName = c.layoutHolder;
    }
    server_->Jobs().Put(layout);
    server_->Jobs().AddRevision("8810", "harbour spread.indd", "layout", 1767225600000LL);
    qzserver::StoredJob story;
    story.id = "8802";
    story.name = "Harbour story";
    story.statusID = "S1";
    story.placedIn = {{"8810", "Harbour Spread"}};
    server_->Jobs().Put(story);
    server_->Jobs().AddRevision("8802", "harbour story.icml", "<story/>", 1767225600000LL);
    server_->ClearRequests();

    int32 count = -1;
    EXPECT_TRUE(QZUIUtils::RunWithRetry(
        [&] { count = CJobsUIUtils::Checkout(qztest::IDList({"8802"}), kQZUIJobsPanelWidgetID, nullptr); }));
    ASSERT_TRUE(qztest::PumpIdleTasks());
    EXPECT_EQ(count, c.count);
    std::vector<std::string> alerts;
    for (const auto& record : RecordsOf(kQZUIMessageDialogRsrcID)) alerts.push_back(qzuitest::MessageOf(record));
    EXPECT_EQ(alerts, c.alerts);
    std::vector<std::string> held;
    for (const char* id : {"8810", "8802"})
      if (server_->Jobs().Get(id)->checkedOutByName == "Demo User") held.push_back(id);
    EXPECT_EQ(held, c.heldByDemo);
  }
}

// In the text editor a story placed in two closed layouts is checked out for
// the one the user picks in the select-layout dialog; the layouts are opened,
// the chosen one in front.
TEST_F(CheckoutRoadTest, InTheTextEditorTheUserPicksTheStorysLayoutAndTheLayoutsOpen) {
  HostSession::SetApplicationName("InCopy");
  prefs_->SetSessionInfo(
      "<ServerResponse><success>true</success><resultList><SessionInfoTO><tenantName>Default</tenantName>"
      "<tenantID>1</tenantID><userName>demo</userName><userID>1</userID><roles></roles><statusRights>"
      "<StatusRightsTO><statusTORef><name>Draft</name><uniqueIdentifier>S1</uniqueIdentifier></statusTORef>"
      "<canCheckOut>true</canCheckOut><canAccessReadOnly>true</canAccessReadOnly></StatusRightsTO>"
      "</statusRights></SessionInfoTO></resultList></ServerResponse>");
  for (const char* id : {"8810", "8811"}) {
    qzserver::StoredJob layout;
    layout.id = id;
    layout.name = std::string("Spread ") + id;
    layout.statusID = "S1";
    layout.links = {{std::string("LT-") + id, std::string("SL-") + id, "8803", "Harbour story", "", ""}};
    server_->Jobs().Put(layout);
    server_->Jobs().AddRevision(id, std::string("spread ") + id + ".indd", "layout", 1767225600000LL);
  }
  qzserver::StoredJob story;
  story.id = "8803";
  story.name = "Harbour story";
  story.statusID = "S1";
  story.placedIn = {{"8810", "Spread 8810"}, {"8811", "Spread 8811"}};
  server_->Jobs().Put(story);
  server_->Jobs().AddRevision("8803", "harbour story.icml", "<story/>", 1767225600000LL);
  server_->ClearRequests();

  std::vector<std::string> offered;
  Queue(kQZUISelectLayoutDialogRsrcID, kOKButtonWidgetID, [&] {
    offered = StringsOf(kQZUISelectLayoutDropDownWidgetID);
    ASSERT_TRUE(HostUIUser::Choose(kQZUISelectLayoutDropDownWidgetID, 1));
  });
  int32 count = -1;
  EXPECT_TRUE(QZUIUtils::RunWithRetry(
      [&] { count = CJobsUIUtils::Checkout(qztest::IDList({"8803"}), kQZUIJobsPanelWidgetID, nullptr); }));
  ASSERT_TRUE(qztest::PumpIdleTasks());

  EXPECT_EQ(count, 1);
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
  EXPECT_EQ(offered, (std::vector<std::string>{"Spread 8810", "Spread 8811"}));
  EXPECT_EQ(server_->Jobs().Get("8803")->checkedOutByName, "Demo User");
  EXPECT_EQ(server_->Jobs().Get("8811")->checkedOutByName, "") << "a layout is opened, not checked out";
  // The story goes for the chosen layout; both layouts come down to be
  // opened, the chosen one first.
  std::string pairs;
  std::vector<std::string> fetched;
  for (const auto& request : server_->Requests()) {
    if (request.path == kCheckOutPath) pairs = request.body;
    if (request.path.rfind("/home/rest/fileStream/retrieveFile/jf-881", 0) == 0) fetched.push_back(request.path.substr(35));
  }
  EXPECT_NE(pairs.find("jobContextPair=8803:SL-8811&"), std::string::npos) << pairs;
  EXPECT_EQ(fetched, (std::vector<std::string>{"jf-8811-1", "jf-8810-1"}));
  EXPECT_TRUE(RecordsOf(kQZUIMessageDialogRsrcID).empty());
}

namespace {

// The panel the user checked out from reaches the jobs controller.
TEST_F(CheckoutRoadTest, TheControllerIsToldWhichPanelAsked) {
  EXPECT_EQ(CheckOutSelection(), 1);
  ASSERT_TRUE(qztest::PumpIdleTasks());
  const std::string told = "panel : " + std::to_string(int32(kQZUIJobsPanelWidgetID));
  size_t found = 0;
  for (const std::string& line :
       qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
    found += line.find("Checkout") != std::string::npos && line.find(told) != std::string::npos;
  EXPECT_EQ(found, 1u) << told;
}

}  // namespace

}  // namespace checkout_road_test
