// The whole road of a person at the stand-in server, through the scripted
// user alone: the host starts, the user chooses Log In from the plug-in's
// menu, logs in through the login dialog and picks one of two tenants, the
// jobs panel fills, a double click on a job's row checks it out and its
// layout opens, the user drags a frame, checks the job in from the row's
// right-click menu through the job-details dialog, sees the row change and
// logs out from the plug-in's menu. What the server holds at the end is the
// edited document, and nothing is left checked out. Each step is written as a
// PNG: into QZ_SCREENS_DIR when it is set, else under CTest into the build
// folder's road-screens/<case>/. The same road runs under the server's
// faults: a refused check-out, a cut download, a server gone during the
// check-in and a session that expires on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CmdUtils.h"
#include "HostClock.h"
#include "HostLayoutView.h"
#include "HostShell.h"
#include "HostTools.h"
#include "HostUI.h"
#include "ComponentModel.h"
#include "IActionComponent.h"
#include "IActiveContext.h"
#include "HostUIUser.h"
#include "IActionManager.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IJobsPanelController.h"
#include "ITreeViewController.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "IStartupShutdownService.h"
#include "JobStore.h"
#include "MainLoop.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIJobRowIDs.h"
#include "QZUIMenus.h"
#include "QZUIPaletteIDs.h"
#include "ServerEnvelope.h"
#include "TransportRoutes.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace user_road_test {

namespace {

constexpr const char* kCheckOutPath = "/home/rest/job/checkOutJobContextPairs.xml";
constexpr const char* kCheckInPath = "/home/rest/job/unifiedCheckin.xml";
// The road's user has two tenants and works in the second.
constexpr const char* kUser = "editor";
constexpr const char* kPassword = "editor-Pass1";
constexpr const char* kUserName = "Erin Editor";
constexpr const char* kTenant = "Tenant B & Co";
constexpr const char* kTenantID = "22";

constexpr const char* kJobID = "7100";  // the server's job IDs are numbers
constexpr const char* kFileName = "harbour front.indd";
// A one-page layout with one empty frame, in the host's document format.
constexpr const char* kLayout =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<hostdocument format=\"2\" kind=\"layout\" name=\"harbour front.indd\" nextuid=\"7\" workspaceflag=\"0\">\n"
    " <labels/>\n"
    " <sections><section uid=\"2\" start=\"0\" name=\"\" prefix=\"\"/></sections>\n"
    " <pages><page uid=\"3\" width=\"612\" height=\"792\"/></pages>\n"
    " <stories/>\n"
    " <items>\n"
    "  <item uid=\"6\" page=\"3\" layer=\"Layer 1\" left=\"72\" top=\"72\" right=\"372\" bottom=\"272\" content=\"0\" "
    "grey=\"200\"><labels/></item>\n"
    " </items>\n"
    " <links/>\n"
    " <storylist/>\n"
    "</hostdocument>\n";

class UserRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    HostClock::UseVirtualClock();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    // A fresh server with the demo world and one layout of our own, nobody
    // logged in yet. Like the real server, it answers only a live session.
    serverOptions_.requireSession = true;
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    qzserver::InstallWorld(*server_);
    qzserver::StoredJob job;
    job.id = kJobID;
    job.name = "Harbour Front";
    job.statusID = "S1";
    job.statusName = "Draft";
    job.assigneeID = "2";  // the user's own job, so the panel lists it
    job.assigneeName = kUserName;
    server_->Jobs().Put(job);
    server_->Jobs().AddRevision(kJobID, kFileName, kLayout, 1767225600000LL);
    server_->Start();
    utils_->Logout();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    prefs_->SetRegionName(PMString());
    // scripts/screens names the folder; under CTest the road's pictures go
    // to the build folder, a folder a case (the cases may run at once).
    if (const char* dir = std::getenv("QZ_SCREENS_DIR")) {
      screens_ = dir;
    } else if (const char* road = std::getenv("QZ_ROAD_SCREENS_DIR")) {
      const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
      screens_ = std::string(road) + "/" + test->name();
    }
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  // With a folder for the pictures, the window of `where` (the front dialog
  // when null) as a PNG named after the step.
  void Shot(const std::string& step, IControlView* where = nullptr) {
    // Only a back end draws pictures; headless, the steps run without.
    if (screens_.empty() || !HostUI::GetBackend()) return;
    std::error_code ignored;
    std::filesystem::create_directories(screens_, ignored);
    const std::string png = screens_ + "/road-" + step + ".png";
    ASSERT_TRUE(HostUIUser::Screenshot(png, where)) << step;
    EXPECT_EQ(qztest::ReadFile(png).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << png << " is no PNG";
  }
  // Runs the main loop on the virtual clock until `done`.
  static bool Until(const std::function<bool()>& done) {
    for (int turn = 0; turn < 4000; ++turn) {
      if (done()) return true;
      HostClock::Advance(50);
      HostMainLoop::RunOnce(0);
    }
    return done();
  }
  // The user chooses Log In (or, logged in, Log Out) from the plug-in's menu.
  static bool ChooseLogInLogOut() {
    return HostUIUser::ChooseMenuItem(
               PMString((std::string(QZUIMenus::kPluginMenu) + ":0x1aa100kQZUILogInLogOutMenuKey").c_str())) != kFalse;
  }
  // Whether the job's row shows its mark of a job checked out to the user.
  bool CheckedOutMark(const PMString& id) {
    InterfacePtr<IPanelControlData> parts(Row(id), IID_IPANELCONTROLDATA);
    IControlView* mark = parts ? parts->FindWidget(kQZUIJobNodeCheckedOutByMeWidgetID) : nullptr;
    return mark && mark->IsVisible();
  }
  size_t RequestsTo(const std::string& path) const {
    size_t count = 0;
    for (const auto& request : server_->Requests()) count += request.path == path;
    return count;
  }
  // The rows the jobs tree shows a person (the toolkit's view when there is
  // one) must be the widget model's rows, one for one: a row left over from
  // before a change shows a job twice.
  // A list that arrives on an idle task's thread changes the widget model
  // there, and the toolkit's view hears of it at the main loop's next turn:
  // the rows are compared once the loop has had the time to tell it, so a
  // row left over stays a difference while a view that is merely a turn
  // behind does not.
  void ExpectShownRowsAreTheTreesRows(const std::string& when) {
    std::vector<std::string> model, shown;
    const auto read = [&] {
      model = TreeRows();
      shown = ShownRows();
      return !model.empty() && shown == model;
    };
    HostMainLoop::RunUntil(read, 5000);
    read();
    EXPECT_EQ(shown, model) << when;
  }
  // The rows of the jobs tree's widget model, and those its toolkit's view
  // shows (the same when there is no toolkit), as "ID@name".
  std::vector<std::string> TreeRows() {
    std::vector<std::string> model;
    IControlView* tree = controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID);
    InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
    if (!rows) return model;
    for (int32 row = 0, count = rows->GetShownRowCount(); row < count; ++row)
      model.push_back(rows->GetNodeAtRow(row).GetDescription().GetUTF8String());
    return model;
  }
  std::vector<std::string> ShownRows() {
    std::vector<std::string> shown;
    for (const NodeID& node : HostUIUser::ShownTreeRows(kQZUIJobsTreeWidgetID, panel_))
      shown.push_back(node.GetDescription().GetUTF8String());
    return shown;
  }
  IControlView* Row(const PMString& id) {
    return HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(id), panel_);
  }

  // Start-up, and the login through the login dialog, the second tenant
  // chosen; the panel lists the job.
  void StartAndLogIn() {
    HostStartup::Startup();
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return panels->IsPanelRegistered(kQZUIFilterPanel1WidgetID); }, 5000));
    ASSERT_FALSE(utils_->IsLoggedIn());
    HostUIUser::Turn turn;
    turn.expectRsrcID = kQZUILoginDialogRsrcID;
    turn.actions = [this] {
      ASSERT_TRUE(HostUIUser::TypeKeys(kQZUILoginUserNameWidgetID, PMString::Verbatim(kUser)));
      Shot("1-login");
      ASSERT_TRUE(HostUIUser::PressOK());
      ASSERT_TRUE(HostUIUser::TypeKeys(kQZUILoginPasswordWidgetID, PMString::Verbatim(kPassword)));
      ASSERT_TRUE(HostUIUser::PressOK());
      // The user has two tenants: the dialog asks which one.
      ASSERT_TRUE(HostUIUser::Choose(kQZUILoginTenantDropDownWidgetID, PMString::Verbatim(kTenant)));
      Shot("1-tenant");
      ASSERT_TRUE(HostUIUser::PressOK());
    };
    turn.end = kInvalidWidgetID;
    HostUIUser::QueueTurn(turn);
    ASSERT_TRUE(ChooseLogInLogOut()) << "the plug-in's menu offers Log In";
    EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the login dialog opened";
    ASSERT_TRUE(utils_->IsLoggedIn());
    EXPECT_EQ(qztest::U8(utils_->GetTenantID()), kTenantID);
    // The panel fills with the jobs of its filter, ours among them.
    panel_ = CJobsPanelUtils::GetJobsPanelView(kQZUIFilterPanel1WidgetID);
    ASSERT_TRUE(panel_);
    controller_ = InterfacePtr<IJobsPanelController>(panel_, IID_IJOBSPANELCONTROLLER);
    model_ = InterfacePtr<IQZJobsModel>(panel_, IID_IQZJOBSMODEL);
    ASSERT_TRUE(controller_ && model_);
    ASSERT_TRUE(Until([&] { return Row(job_) != nullptr; })) << HostUIUser::Dump(panel_);
    // What the user reads is the window's rows, a turn of the loop behind
    // the widget model's when the list came in on an idle task's thread.
    ExpectShownRowsAreTheTreesRows("once the panel filled");
    Shot("2-panel", panel_);
  }
  // The user picks the job and double-clicks its row.
  void DoubleClickTheJob() {
    ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {QZJobsTONodeID::Create(job_)}, panel_));
    ASSERT_EQ(controller_->GetSelectedJobs(0, 1), K2Vector<PMString>{job_});
    ASSERT_TRUE(HostUIUser::DoubleClick(kQZUIJobNodeNameTextWidgetID, Row(job_)));
  }
  // The user drags the frame of the front layout 50 points right and 30
  // down.
  void MoveTheFrame(const UIDRef& doc) {
    const UIDRef frame(doc.GetDataBase(), UID(6));
    const PMRect before = HostLayoutView::GetPasteboardBounds(frame);
    const PMPoint from((before.Left() + before.Right()) / 2, (before.Top() + before.Bottom()) / 2);
    ASSERT_TRUE(HostUIUser::PressDragRelease(from, {PMPoint(from.X() + 10, from.Y())},
                                             PMPoint(from.X() + 50, from.Y() + 30)));
    EXPECT_EQ(InstantiateInterface<IGeometry>(frame)->GetStrokeBoundingBox(), PMRect(122, 102, 422, 302));
  }
  // The user right-clicks the job's row, chooses Check In from its menu and
  // confirms the job-details dialog with OK.
  void CheckInThroughDetails() {
    HostUIUser::Turn details;
    details.expectRsrcID = kQZUIJobDetailsDialogRsrcID;
    details.actions = [this] { Shot("4-details"); };
    HostUIUser::QueueTurn(details);
    server_->ClearRequests();
    HostUIUser::QueueMenuChoice(PMString("0x1aa100kQZUICheckInMenuKey"));
    ASSERT_TRUE(HostUIUser::RightClick(kQZUIJobNodeNameTextWidgetID, Row(job_)));
    const std::vector<HostUIUser::PoppedMenu> menus = HostUIUser::GetPoppedMenus();
    ASSERT_FALSE(menus.empty());
    EXPECT_EQ(menus.back().path.GetUTF8String(), QZUIMenus::kJobsMenu);
    EXPECT_EQ(menus.back().chosen.GetUTF8String(), "0x1aa100kQZUICheckInMenuKey") << "Check In is there and enabled";
    EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the job-details dialog opened";
  }
  // Logged in, the user double-clicks the job, its layout opens and the
  // frame is moved.
  void OpenTheJobAndMoveTheFrame() {
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_NO_FATAL_FAILURE(DoubleClickTheJob());
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    ASSERT_TRUE(Until([&] { return documents->GetDocCount() > 0 && CmdUtils::CountScheduledCmds() == 0; }));
    ASSERT_NO_FATAL_FAILURE(MoveTheFrame(documents->GetFrontDoc()));
  }
  // The server forgets the session, as it does when it expires, and the
  // user chooses Check In from the row's menu. The renew-login dialog is
  // answered with the password and OK when `renew`, else cancelled; the
  // job-details and system-messages dialogs with OK. The dialogs that
  // opened, in order.
  std::vector<int32> CheckInAfterTheSessionExpired(bool renew) {
    server_->Sessions().Clear();
    auto answered = std::make_shared<std::vector<int32>>();
    HostUIUser::SetTurnPolicy([this, renew, answered](int32 rsrcID, HostUIUser::Turn* turn) -> bool16 {
      answered->push_back(rsrcID);
      if (rsrcID == kQZUIRenewLoginDialogRsrcID) {
        if (!renew) {
          turn->end = kCancelButtonWidgetID;
          return kTrue;
        }
        turn->actions = [this] {
          ASSERT_TRUE(HostUIUser::TypeKeys(kQZUIRenewLoginPasswordWidgetID, PMString::Verbatim(kPassword)));
          Shot("4-renew-login");
        };
        return kTrue;
      }
      // Logged in again, the user reads the server's system messages.
      return rsrcID == kQZUIJobDetailsDialogRsrcID || rsrcID == kQZUISystemMessagesDialogRsrcID ? kTrue : kFalse;
    });
    server_->ClearRequests();
    HostUIUser::QueueMenuChoice(PMString("0x1aa100kQZUICheckInMenuKey"));
    EXPECT_TRUE(HostUIUser::RightClick(kQZUIJobNodeNameTextWidgetID, Row(job_)));
    return *answered;
  }
  // The texts of the message dialogs the user was shown.
  static std::vector<std::string> Told() {
    std::vector<std::string> told;
    for (const auto& record : HostUIUser::GetRecord())
      if (record.rsrcID == kQZUIMessageDialogRsrcID) told.push_back(qzuitest::MessageOf(record));
    return told;
  }

  qzserver::PublishedFileHost regions_;
  std::string screens_;
  const PMString job_{kJobID};
  IControlView* panel_ = nullptr;
  InterfacePtr<IJobsPanelController> controller_;
  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(UserRoadTest, LogInCheckOutEditCheckInAndLogOut) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());

  // A double click checks the job out; its layout opens.
  ASSERT_NO_FATAL_FAILURE(DoubleClickTheJob());
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  ASSERT_TRUE(Until([&] { return documents->GetDocCount() > 0 && CmdUtils::CountScheduledCmds() == 0; }));
  EXPECT_EQ(RequestsTo(kCheckOutPath), 1u);
  EXPECT_EQ(server_->Jobs().Get(kJobID)->checkedOutByName, kUserName);
  const UIDRef doc = documents->GetFrontDoc();
  ASSERT_TRUE(doc.GetDataBase());
  Shot("3-opened", panel_);
  EXPECT_TRUE(CheckedOutMark(job_)) << "the row shows the job checked out to the user";
  ExpectShownRowsAreTheTreesRows("after the check-out");

  ASSERT_NO_FATAL_FAILURE(MoveTheFrame(doc));
  // A page added from the host's Layout menu, and words typed into the
  // frame with the Type Tool (the empty frame becomes a text frame). The
  // host's menus are the application window's, as `qzhost --gui` shows them.
  HostShell::InstallFileMenu();
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:Layout:Add Page")));
  ASSERT_TRUE(HostUIUser::ChooseTool(kTextToolBoss));
  ASSERT_TRUE(HostUIUser::ClickItem(UIDRef(doc.GetDataBase(), UID(6))));
  ASSERT_TRUE(HostUIUser::TypeText(PMString::Verbatim("Ferry times change")));
  ASSERT_TRUE(HostUIUser::ChooseTool(kPointerToolBoss));
  ASSERT_NO_FATAL_FAILURE(CheckInThroughDetails());
  ASSERT_TRUE(Until([&] { return server_->Jobs().Get(kJobID)->checkedOutByName.empty() &&
                                 CmdUtils::CountScheduledCmds() == 0; }));
  Shot("5-checked-in", panel_);

  // The server's new revision is the edited layout.
  const auto stored = server_->Jobs().Get(kJobID);
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->revisions.size(), 2u);
  const std::string bytes = stored->revisions.back().bytes;
  EXPECT_NE(bytes.find("left=\"122\" top=\"102\" right=\"422\" bottom=\"302\""), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("Ferry times change"), std::string::npos) << bytes;
  size_t pages = 0;
  for (size_t at = bytes.find("<page "); at != std::string::npos; at = bytes.find("<page ", at + 1)) ++pages;
  EXPECT_EQ(pages, 2u) << bytes;

  // The row shows the job free again; nothing of the user's is checked out.
  EXPECT_TRUE(Until([&] { return !CheckedOutMark(job_); })) << HostUIUser::Dump(Row(job_));
  EXPECT_FALSE(model_->IsJobCheckedOut(job_));
  for (const qzserver::StoredJob& any : server_->Jobs().All())
    EXPECT_EQ(any.checkedOutByName, "") << any.id;

  // Log out, from the plug-in's menu.
  ASSERT_TRUE(ChooseLogInLogOut());
  Until([] { return CmdUtils::CountScheduledCmds() == 0; });
  EXPECT_FALSE(utils_->IsLoggedIn());
  Shot("6-logged-out", panel_);
  EXPECT_EQ(Told(), std::vector<std::string>{}) << "nothing went wrong to tell";
}

// The enabled state of each entry of the row's right-click menu, the menu
// dismissed.
std::map<std::string, bool> RowMenuOf(IControlView* row) {
  std::map<std::string, bool> states;
  if (!HostUIUser::RightClick(kQZUIJobNodeNameTextWidgetID, row)) return states;
  const std::vector<HostUIUser::PoppedMenu> menus = HostUIUser::GetPoppedMenus();
  if (menus.empty()) return states;
  for (size_t i = 0; i < menus.back().items.size(); ++i)
    states[menus.back().items[i].GetUTF8String()] = menus.back().enabled[i] != kFalse;
  return states;
}

constexpr const char* kCheckOutEntry = "0x1aa100kQZUICheckOutMenuKey";
constexpr const char* kCheckInEntry = "0x1aa100kQZUICheckInMenuKey";
constexpr const char* kCancelCheckOutEntry = "0x1aa100kQZUICancelCheckOutMenuKey";

// A check-in that changes nothing leaves the job as it was: in its status,
// free to check out again at once, and no news to the user who did it.
// Beside it, the row menu offers the check-out commands only where they can
// run: another user's job and a job nobody holds have Check In and Cancel
// Check-Out greyed.
TEST_F(UserRoadTest, APlainCheckInLeavesTheJobAsItWasAndTheRowMenusOfferWhatCanRun) {
  // The session's clock reads the server's time, so the world's jobs,
  // assigned long before, are no news when the panels first look.
  HostClock::UseVirtualClock(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count());
  qzserver::StoredJob theirs;
  theirs.id = "7101";
  theirs.name = "Harbour Lights";
  theirs.statusID = "S1";
  theirs.statusName = "Draft";
  theirs.assigneeID = "2";
  theirs.assigneeName = kUserName;
  theirs.checkedOutByID = "1";
  theirs.checkedOutByName = "Demo User";
  server_->Jobs().Put(theirs);
  qzserver::StoredJob free = theirs;
  free.id = "7102";
  free.name = "Harbour Tides";
  free.checkedOutByID.clear();
  free.checkedOutByName.clear();
  server_->Jobs().Put(free);
  ASSERT_NO_FATAL_FAILURE(OpenTheJobAndMoveTheFrame());
  ASSERT_TRUE(Until([&] { return Row(PMString("7101")) && Row(PMString("7102")); })) << HostUIUser::Dump(panel_);

  const struct {
    const char* job;
    bool checkOut, checkIn, cancelCheckOut;
  } menus[] = {
      {kJobID, false, true, true},  // the user's own, checked out
      {"7101", false, false, false},
      {"7102", true, false, false},
  };
  for (const auto& menu : menus) {
    SCOPED_TRACE(menu.job);
    std::map<std::string, bool> states = RowMenuOf(Row(PMString(menu.job)));
    ASSERT_TRUE(states.count(kCheckOutEntry) && states.count(kCheckInEntry) && states.count(kCancelCheckOutEntry));
    EXPECT_EQ(states[kCheckOutEntry], menu.checkOut);
    EXPECT_EQ(states[kCheckInEntry], menu.checkIn);
    EXPECT_EQ(states[kCancelCheckOutEntry], menu.cancelCheckOut);
  }

  // Cancel Check-Out asks first, its buttons naming what they do; keeping
  // the check-out keeps it.
  HostUIUser::Turn question;
  question.expectRsrcID = kQZUICancelCheckOutPromptRsrcID;
  std::string asked;
  question.actions = [&asked] { asked = HostUIUser::Dump(); };
  question.end = kCancelButtonWidgetID;
  HostUIUser::QueueTurn(question);
  HostUIUser::QueueMenuChoice(PMString(kCancelCheckOutEntry));
  ASSERT_TRUE(HostUIUser::RightClick(kQZUIJobNodeNameTextWidgetID, Row(job_)));
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the question was asked";
  for (const char* shown : {"The changes made since the check-out will be lost. Do you want to cancel the check-out?",
                            "Cancel Check-Out", "Keep Check-Out"})
    EXPECT_NE(asked.find(shown), std::string::npos) << shown << "\n" << asked;
  EXPECT_EQ(asked.find("\"OK\""), std::string::npos) << asked;
  Until([] { return CmdUtils::CountScheduledCmds() == 0; });
  EXPECT_EQ(server_->Jobs().Get(kJobID)->checkedOutByName, kUserName) << "kept";

  ASSERT_NO_FATAL_FAILURE(CheckInThroughDetails());
  ASSERT_TRUE(Until([&] { return server_->Jobs().Get(kJobID)->checkedOutByName.empty() &&
                                 CmdUtils::CountScheduledCmds() == 0; }));
  const auto stored = server_->Jobs().Get(kJobID);
  EXPECT_EQ(stored->statusID, "S1");
  EXPECT_EQ(stored->statusName, "Draft");
  // Once the check-in is done on the user's side too, the user refreshes
  // every panel: the panels ask for the jobs assigned since they last looked,
  // and the user's own check-in is none of them.
  ASSERT_TRUE(Until([&] { return !utils_->IsCheckinInProcess(job_) && !CheckedOutMark(job_); }));
  server_->ClearRequests();
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(
      PMString((std::string(QZUIMenus::kPluginMenu) + ":0x1aa100kQZUIRefreshAllPanelsMenuKey").c_str())));
  Until([] { return CmdUtils::CountScheduledCmds() == 0; });
  EXPECT_EQ(RequestsTo("/home/rest/job/fetchJobsAssignedAfter.xml"), 1u) << "the panels did look";
  EXPECT_TRUE(Until([&] { return RowMenuOf(Row(job_))[kCheckOutEntry]; })) << "free to check out again at once";
  for (const auto& record : HostUIUser::GetRecord())
    EXPECT_NE(record.rsrcID, kQZUINewAssignmentsDialogRsrcID) << "the user's own check-in is no news\n" << record.dumpWhenOpened;
}

// The server refuses the check-out: the user is told why, in plain words,
// and nothing opens or stays checked out.
TEST_F(UserRoadTest, ARefusedCheckOutIsToldAndOpensNothing) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  qzserver::Fault refused;
  refused.status = 200;
  refused.body = qzserver::EnvelopeXml(
      qzserver::Envelope{false, "The job is locked for printing.", "", "", "", 409});
  server_->SetFault(kCheckOutPath, refused);
  ASSERT_NO_FATAL_FAILURE(DoubleClickTheJob());
  EXPECT_TRUE(Until([] { return !Told().empty() && CmdUtils::CountScheduledCmds() == 0; }));
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  EXPECT_EQ(documents->GetDocCount(), 0);
  EXPECT_EQ(server_->Jobs().Get(kJobID)->checkedOutByName, "");
  EXPECT_FALSE(CheckedOutMark(job_));
  const std::vector<std::string> told = Told();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("The job is locked for printing."), std::string::npos) << told[0];
}

// The server goes away while the edited layout goes in: the user is told,
// the edit is kept in the working file, and the job is still the user's.
TEST_F(UserRoadTest, AServerGoneDuringCheckInIsToldAndKeepsTheEdit) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  ASSERT_NO_FATAL_FAILURE(DoubleClickTheJob());
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  ASSERT_TRUE(Until([&] { return documents->GetDocCount() > 0 && CmdUtils::CountScheduledCmds() == 0; }));
  const UIDRef doc = documents->GetFrontDoc();
  ASSERT_NO_FATAL_FAILURE(MoveTheFrame(doc));
  qzserver::Fault gone;
  gone.closeConnection = true;
  server_->SetFault(kCheckInPath, gone);
  ASSERT_NO_FATAL_FAILURE(CheckInThroughDetails());
  EXPECT_TRUE(Until([] { return !Told().empty() && CmdUtils::CountScheduledCmds() == 0; }));
  EXPECT_EQ(server_->Jobs().Get(kJobID)->checkedOutByName, kUserName) << "still the user's, to check in again";
  EXPECT_TRUE(CheckedOutMark(job_));
  // The check-in was not made (the job read back still the user's), told
  // once in the check-in's words with the cut connection as the cause (the
  // model's words by their keys in this test; the record shows the line
  // break as "\n").
  EXPECT_EQ(Told(), std::vector<std::string>{"0x1a4f00kQZMCheckInFailedJobsMsgKey\\n\\nHarbour Front: "
                                             "0x1aae00kQZMWriteUnifiedCheckInNotMadeKey "
                                             "0x1a4f00kQZMConnectionCutErrorKey"});
  // The working file on disk holds the moved frame.
  std::string kept;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(documents_.path()))
    if (entry.path().filename() == kFileName) kept = qztest::ReadFile(entry.path());
  EXPECT_NE(kept.find("left=\"122\" top=\"102\" right=\"422\" bottom=\"302\""), std::string::npos) << kept;
}

// The download of the granted layout is cut short: the user is told at the
// check-out, nothing half-written is opened or left in the job's folder,
// and the job is not left checked out to the user.
TEST_F(UserRoadTest, ACutDownloadIsToldAndLeavesNothingHalfDone) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  qzserver::Fault cut;
  cut.truncateAfter = 40;
  server_->SetFault(qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor(kJobID, 1), cut);
  ASSERT_NO_FATAL_FAILURE(DoubleClickTheJob());
  EXPECT_TRUE(Until([] { return !Told().empty() && CmdUtils::CountScheduledCmds() == 0; }));
  EXPECT_EQ(RequestsTo(kCheckOutPath), 1u);
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  EXPECT_EQ(documents->GetDocCount(), 0);
  EXPECT_EQ(server_->Jobs().Get(kJobID)->checkedOutByName, "") << "the check-out given back";
  EXPECT_FALSE(model_->IsJobCheckedOut(job_));
  EXPECT_FALSE(CheckedOutMark(job_));
  const std::vector<std::string> told = Told();
  ASSERT_EQ(told.size(), 1u) << "told once";
  EXPECT_NE(told[0].find("Harbour Front"), std::string::npos) << told[0];
  for (const auto& entry : std::filesystem::recursive_directory_iterator(documents_.path()))
    EXPECT_NE(entry.path().filename(), kFileName) << "no half-written working file: " << entry.path();
}

// The session expires while the user edits: the check-in meets it when it
// asks the server about the job, the renew-login dialog asks for the
// password alone, and once renewed the check-in goes on through the
// job-details dialog to its end without another word.
TEST_F(UserRoadTest, ASessionExpiredOnTheWayIsRenewedInTheDialogAndTheCheckInGoesOn) {
  ASSERT_NO_FATAL_FAILURE(OpenTheJobAndMoveTheFrame());
  const std::vector<int32> answered = CheckInAfterTheSessionExpired(true);
  EXPECT_TRUE(Until([&] { return server_->Jobs().Get(kJobID)->checkedOutByName.empty() &&
                                 CmdUtils::CountScheduledCmds() == 0; }));
  EXPECT_EQ(answered, (std::vector<int32>{kQZUIRenewLoginDialogRsrcID, kQZUISystemMessagesDialogRsrcID,
                                          kQZUIJobDetailsDialogRsrcID}));
  EXPECT_EQ(RequestsTo(qzserver::StandInServer::kLoginPath), 1u) << "one renewal";
  EXPECT_TRUE(utils_->IsLoggedIn());
  EXPECT_EQ(qztest::U8(utils_->GetTenantID()), kTenantID) << "the same tenant again";
  const auto stored = server_->Jobs().Get(kJobID);
  ASSERT_EQ(stored->revisions.size(), 2u);
  EXPECT_NE(stored->revisions.back().bytes.find("left=\"122\" top=\"102\" right=\"422\" bottom=\"302\""),
            std::string::npos);
  EXPECT_TRUE(Until([&] { return !CheckedOutMark(job_); }));
  EXPECT_EQ(Told(), std::vector<std::string>{}) << "a renewed session is no failure to tell";
}

// The user cancels the renew-login dialog: the check-in stops there, the
// layout stays open with the edit, and the job is still the user's on the
// server. Nothing of the failed session leaves the menu's action.
TEST_F(UserRoadTest, ADeclinedRenewalStopsTheCheckInAndKeepsTheEditAndTheJob) {
  ASSERT_NO_FATAL_FAILURE(OpenTheJobAndMoveTheFrame());
  const std::vector<int32> answered = CheckInAfterTheSessionExpired(false);
  Until([] { return CmdUtils::CountScheduledCmds() == 0; });
  EXPECT_EQ(answered, std::vector<int32>{kQZUIRenewLoginDialogRsrcID}) << "no job-details dialog";
  EXPECT_EQ(RequestsTo(kCheckInPath), 0u);
  EXPECT_EQ(server_->Jobs().Get(kJobID)->checkedOutByName, kUserName);
  EXPECT_EQ(server_->Jobs().Get(kJobID)->revisions.size(), 1u);
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  ASSERT_EQ(documents->GetDocCount(), 1);
  EXPECT_EQ(InstantiateInterface<IGeometry>(UIDRef(documents->GetFrontDoc().GetDataBase(), UID(6)))
                ->GetStrokeBoundingBox(),
            PMRect(122, 102, 422, 302))
      << "the edit is still in the open layout";
}

// A person's job stands in a folder: "My Jobs" lists it at the top as a copy
// of the folder's child. Checked out, it shows once, with its mark, in the
// rows a person sees, and those are the tree's rows one for one.
TEST_F(UserRoadTest, AJobInAFolderShowsOnceWithItsMarkAfterItsCheckOut) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  const auto rowsOf = [this](const std::string& trueID) {
    std::vector<std::string> ids;
    for (const NodeID& node : HostUIUser::ShownTreeRows(kQZUIJobsTreeWidgetID, panel_)) {
      const std::string text = node.GetDescription().GetUTF8String();
      const std::string id = text.substr(0, text.find('@'));
      if (id.substr(0, id.find('~')) == trueID) ids.push_back(id);
    }
    return ids;
  };
  const std::vector<std::string> before = rowsOf("7002");  // Harbour Spread, in Harbour Issue
  ASSERT_EQ(before.size(), 1u);
  const PMString row(before.front().c_str());
  ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {QZJobsTONodeID::Create(row)}, panel_));
  ASSERT_TRUE(HostUIUser::DoubleClick(kQZUIJobNodeNameTextWidgetID, Row(row)));
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  ASSERT_TRUE(Until([&] { return documents->GetDocCount() > 0 && CmdUtils::CountScheduledCmds() == 0; }));
  ASSERT_EQ(server_->Jobs().Get("7002")->checkedOutByName, kUserName);
  ExpectShownRowsAreTheTreesRows("after the check-out");
  EXPECT_EQ(rowsOf("7002"), before) << "the job shows once, in its row";
  EXPECT_TRUE(CheckedOutMark(row)) << HostUIUser::Dump(Row(row));
}

// Twenty check-outs and check-ins of the layout in a row, each with an edit:
// every check-in takes the edit up and closes the layout, and what kept the
// reference of the last round's layout (as a paint, an observer or an idle
// task may) finds nothing there, never the layout opened after it. Five
// rounds under a sanitizer, where each takes many times as long.
TEST_F(UserRoadTest, TwentyCheckInsInARowEachTakeTheEditUpAndCloseTheLayout) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  std::vector<UIDRef> closed;
  constexpr int kRounds = qztest::kUnderSanitizer ? 5 : 20;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_NO_FATAL_FAILURE(DoubleClickTheJob());
    ASSERT_TRUE(Until([&] { return documents->GetDocCount() == 1 && CmdUtils::CountScheduledCmds() == 0; }));
    const UIDRef doc = documents->GetFrontDoc();
    for (const UIDRef& gone : closed) {
      EXPECT_FALSE(InstantiateInterface<IDocument>(gone)) << "an earlier round's layout answers no more";
      EXPECT_FALSE(HostLayoutView::HasView(gone));
    }
    // The frame one point further right each round.
    const UIDRef frame(doc.GetDataBase(), UID(6));
    const PMRect before = HostLayoutView::GetPasteboardBounds(frame);
    const PMPoint from((before.Left() + before.Right()) / 2, (before.Top() + before.Bottom()) / 2);
    ASSERT_TRUE(HostUIUser::PressDragRelease(from, {PMPoint(from.X() + 0.5, from.Y())}, PMPoint(from.X() + 1, from.Y())));
    ASSERT_NO_FATAL_FAILURE(CheckInThroughDetails());
    ASSERT_TRUE(Until([&] {
      return server_->Jobs().Get(kJobID)->checkedOutByName.empty() && documents->GetDocCount() == 0 &&
             CmdUtils::CountScheduledCmds() == 0;
    })) << "checked in and closed";
    const auto stored = server_->Jobs().Get(kJobID);
    ASSERT_EQ(stored->revisions.size(), static_cast<size_t>(round + 1));
    const std::string left = "left=\"" + std::to_string(72 + round) + "\"";
    EXPECT_NE(stored->revisions.back().bytes.find(left), std::string::npos) << stored->revisions.back().bytes;
    closed.push_back(doc);
    // The check-in moved the job to a status the server's world lets no one
    // check out in; it goes back to the first, and the user refreshes the
    // panels to see it.
    server_->Jobs().Update(kJobID, [](qzserver::StoredJob& job) { job.statusID = "S1"; });
    ASSERT_TRUE(HostUIUser::ChooseMenuItem(
        PMString((std::string(QZUIMenus::kPluginMenu) + ":0x1aa100kQZUIRefreshAllPanelsMenuKey").c_str())));
    ASSERT_TRUE(Until([&] { return !CheckedOutMark(job_) && model_->CanCheckout(K2Vector<PMString>{job_}) == 1; }));
  }
  EXPECT_EQ(Told(), std::vector<std::string>{}) << "nothing went wrong to tell";
}

}  // namespace

}  // namespace user_road_test
