// The whole road of a person at the stand-in server, through the scripted
// user alone: the host starts, the user logs in through the login dialog,
// the jobs panel fills, a double click on a job's row checks it out and its
// layout opens, the user drags a frame, checks the job in through the
// job-details dialog, sees the row change and logs out. Log-in, check-in and
// log-out are the plug-in's actions run as the host runs a chosen menu item
// (the plug-in's menus do not list them yet).
// What the server holds at the end is the edited document, and nothing is
// left checked out. With QZ_SCREENS_DIR set, each step is written as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CmdUtils.h"
#include "HostClock.h"
#include "HostLayoutView.h"
#include "HostUI.h"
#include "ComponentModel.h"
#include "IActionComponent.h"
#include "IActiveContext.h"
#include "HostUIUser.h"
#include "IActionManager.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IJobsPanelController.h"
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
#include "QZUIPaletteIDs.h"
#include "ServerEnvelope.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace user_road_test {

namespace {

constexpr ActionID kLoginLogoutAction = 0x1AA104;
constexpr ActionID kCheckInWithDetailsAction = 0x1AA134;
constexpr const char* kCheckOutPath = "/home/rest/job/checkOutJobContextPairs.xml";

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
    // logged in yet.
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    qzserver::InstallWorld(*server_);
    qzserver::StoredJob job;
    job.id = kJobID;
    job.name = "Harbour Front";
    job.statusID = "S1";
    job.statusName = "Draft";
    job.assigneeID = "1";  // the demo user's own job, so the panel lists it
    job.assigneeName = "Demo User";
    server_->Jobs().Put(job);
    server_->Jobs().AddRevision(kJobID, kFileName, kLayout, 1767225600000LL);
    server_->Start();
    utils_->Logout();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    prefs_->SetRegionName(PMString());
    if (const char* dir = std::getenv("QZ_SCREENS_DIR")) screens_ = dir;
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  // With QZ_SCREENS_DIR set, the window of `where` (the front dialog when
  // null) as a PNG named after the step.
  void Shot(const std::string& step, IControlView* where = nullptr) {
    // Only a back end draws pictures; headless, the steps run without.
    if (screens_.empty() || !HostUI::GetBackend()) return;
    EXPECT_TRUE(HostUIUser::Screenshot(screens_ + "/road-" + step + ".png", where)) << step;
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
  // The plug-in's action, as the host runs it for its menu item chosen over
  // `widget`.
  static void Act(ActionID action, IControlView* widget) {
    InterfacePtr<IActionComponent> actions(
        CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
    ASSERT_TRUE(actions);
    actions->DoAction(HostUI::GetActiveContext(widget), action, GSysPoint(), widget);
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
  IControlView* Row(const PMString& id) {
    return HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(id), panel_);
  }

  // Start-up, and the login through the login dialog; the panel lists the
  // job.
  void StartAndLogIn() {
    HostStartup::Startup();
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return panels->IsPanelRegistered(kQZUIFilterPanel1WidgetID); }, 5000));
    ASSERT_FALSE(utils_->IsLoggedIn());
    HostUIUser::Turn turn;
    turn.expectRsrcID = kQZUILoginDialogRsrcID;
    turn.actions = [this] {
      ASSERT_TRUE(HostUIUser::TypeKeys(kQZUILoginUserNameWidgetID, PMString("demo")));
      Shot("1-login");
      ASSERT_TRUE(HostUIUser::PressOK());
      ASSERT_TRUE(HostUIUser::TypeKeys(kQZUILoginPasswordWidgetID, PMString("demo")));
      ASSERT_TRUE(HostUIUser::PressOK());
    };
    turn.end = kInvalidWidgetID;
    HostUIUser::QueueTurn(turn);
    Act(kLoginLogoutAction, CJobsPanelUtils::GetJobsPanelView(kQZUIFilterPanel1WidgetID));
    EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the login dialog opened";
    ASSERT_TRUE(utils_->IsLoggedIn());
    // The panel fills with the jobs of its filter, ours among them.
    panel_ = CJobsPanelUtils::GetJobsPanelView(kQZUIFilterPanel1WidgetID);
    ASSERT_TRUE(panel_);
    controller_ = InterfacePtr<IJobsPanelController>(panel_, IID_IJOBSPANELCONTROLLER);
    model_ = InterfacePtr<IQZJobsModel>(panel_, IID_IQZJOBSMODEL);
    ASSERT_TRUE(controller_ && model_);
    ASSERT_TRUE(Until([&] { return Row(job_) != nullptr; })) << HostUIUser::Dump(panel_);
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
  // The single-job check-in action over the panel's tree, through the
  // job-details dialog, OK.
  void CheckInThroughDetails() {
    HostUIUser::Turn details;
    details.expectRsrcID = kQZUIJobDetailsDialogRsrcID;
    details.actions = [this] { Shot("4-details"); };
    HostUIUser::QueueTurn(details);
    server_->ClearRequests();
    Act(kCheckInWithDetailsAction, controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID));
    EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the job-details dialog opened";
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
  EXPECT_EQ(server_->Jobs().Get(kJobID)->checkedOutByName, "Demo User");
  const UIDRef doc = documents->GetFrontDoc();
  ASSERT_TRUE(doc.GetDataBase());
  Shot("3-opened", panel_);
  EXPECT_TRUE(CheckedOutMark(job_)) << "the row shows the job checked out to the user";

  ASSERT_NO_FATAL_FAILURE(MoveTheFrame(doc));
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

  // The row shows the job free again; nothing of the user's is checked out.
  EXPECT_TRUE(Until([&] { return !CheckedOutMark(job_); })) << HostUIUser::Dump(Row(job_));
  EXPECT_FALSE(model_->IsJobCheckedOut(job_));
  for (const qzserver::StoredJob& any : server_->Jobs().All())
    EXPECT_EQ(any.checkedOutByName, "") << any.id;

  // Log out, the same action again.
  Act(kLoginLogoutAction, panel_);
  Until([] { return CmdUtils::CountScheduledCmds() == 0; });
  EXPECT_FALSE(utils_->IsLoggedIn());
  Shot("6-logged-out", panel_);
  EXPECT_EQ(Told(), std::vector<std::string>{}) << "nothing went wrong to tell";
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
  server_->SetFault("/home/rest/job/unifiedCheckin.xml", gone);
  ASSERT_NO_FATAL_FAILURE(CheckInThroughDetails());
  EXPECT_TRUE(Until([] { return !Told().empty() && CmdUtils::CountScheduledCmds() == 0; }));
  EXPECT_EQ(server_->Jobs().Get(kJobID)->checkedOutByName, "Demo User") << "still the user's, to check in again";
  EXPECT_TRUE(CheckedOutMark(job_));
  // The check-in failed for the cut connection, told once (the model's
  // words by their keys in this test; the record shows the line break as
  // "\n").
  EXPECT_EQ(Told(), std::vector<std::string>{"0x1a4f00kQZMCheckInFailedJobsMsgKey\\nHarbour Front: "
                                             "0x1a4f00kQZMConnectionCutErrorKey"});
  // The working file on disk holds the moved frame.
  std::string kept;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(documents_.path()))
    if (entry.path().filename() == kFileName) kept = qztest::ReadFile(entry.path());
  EXPECT_NE(kept.find("left=\"122\" top=\"102\" right=\"422\" bottom=\"302\""), std::string::npos) << kept;
}

}  // namespace

}  // namespace user_road_test
