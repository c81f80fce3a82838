// Creating a job as a user does, against the stand-in server's world: the
// plug-ins start, the user logs in through the login dialog, chooses New job
// from the plug-in's menu, names the job, picks its profile and presses OK.
// The server keeps the job, and the jobs panel the user sees lists it
// without being refreshed by hand: the creation broadcast reaches the panel.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "BroadcastRecorder.h"
#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "FaultSchedule.h"
#include "HostAlerts.h"
#include "HostClock.h"
#include "HostUIUser.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "UtilsBoss.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "IStartupShutdownService.h"
#include "JobStore.h"
#include "MainLoop.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZJobDetailsConfirmation.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "QZUIMenus.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"
#include "QZMID.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_details_create_road_test {

constexpr const char* kNewJobName = "Ferry & Co Überfahrt";

class JobDetailsCreateRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    qzserver::InstallWorld(*server_);
    server_->Start();
    utils_->Logout();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    prefs_->SetRegionName(PMString());
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  // The host started, the user logged in through the login dialog, and the
  // first jobs panel, in `panel`.
  static void StartAndLogIn(IControlView** panel) {
    HostStartup::Startup();
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return panels->IsPanelRegistered(kQZUIFilterPanel1WidgetID); }, 5000));
    qzuitest::LogInThroughTheLoginDialog();
    *panel = CJobsPanelUtils::GetJobsPanelView(kQZUIFilterPanel1WidgetID);
    ASSERT_TRUE(*panel);
  }

  // The server's job of that name, if it has one.
  std::optional<qzserver::StoredJob> StoredNamed(const std::string& name) {
    for (const qzserver::StoredJob& job : server_->Jobs().All())
      if (job.name == name && !job.deleted) return job;
    return std::nullopt;
  }
  static bool Lists(IQZJobsModel* model, const std::string& id) {
    if (!model) return false;
    for (int32 i = 0; i < model->GetJobCount(PMString(), kFalse); ++i)
      if (model->GetJobID(i, PMString()).GetUTF8String() == id) return true;
    return false;
  }

  qzserver::PublishedFileHost regions_;
  qztest::TempDir folder_;
};

TEST_F(JobDetailsCreateRoadTest, AJobCreatedThroughTheDialogShowsInTheJobsPanelsTree) {
  IControlView* panel = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn(&panel));
  InterfacePtr<IQZJobsModel> model(panel, IID_IQZJOBSMODEL);
  ASSERT_TRUE(model);
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return model->GetJobCount(PMString(), kFalse) > 0; }, 5000))
      << "the panel lists the world's jobs after login";

  // The working file: a layout the user saved, checked out as it is created,
  // so that it is one of the user's jobs, which the first panel lists.
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef doc = documents->NewDoc(PMString("ferry.indd"));
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  pages->InsertPage(0, 600, 800);
  const std::string layoutPath = (folder_.path() / "ferry.indd").string();
  InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER);
  ASSERT_EQ(files->SaveAs(doc, IDFile(layoutPath), 0), kSuccess);
  documents->CloseDoc(doc);
  HostUIUser::QueueFileChoice(layoutPath);

  qztest::BroadcastRecorder recorder;
  bool okEnabled = false;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                           ASSERT_TRUE(HostUIUser::Press(kQZUIJobDlgChooseWorkingFileWidgetID));
                           ASSERT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString(kNewJobName)));
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Layout")));
                           ASSERT_TRUE(HostUIUser::Tick(kQZUIJobDlgCheckOutWidgetID, kTrue));
                           IControlView* ok = qzuitest::Find(kOKButtonWidgetID);
                           okEnabled = ok && ok->IsEnabled();
                         }});
  const PMString newJob((std::string(QZUIMenus::kPluginMenu) + ":0x1aa100kQZUINewJobMenuKey").c_str());
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(newJob));
  ASSERT_TRUE(okEnabled);

  std::optional<qzserver::StoredJob> created;
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { created = StoredNamed(kNewJobName);
    return created && created->Current();
  }, 5000))
      << "the server keeps the new job with its working file";
  EXPECT_EQ(created->profileID, "P-LAY");
  EXPECT_EQ(created->checkedOutByID, "1") << "checked out to the user as it was created";
  EXPECT_EQ(created->assigneeID, "1") << "the dialog's assignee, the user";
  EXPECT_EQ(created->assigneeName, "Demo User");
  // The creation message reaches the subject the panels listen on...
  constexpr int32 kJobCreatedMsg = kQZMJobCreatedMsg;
  EXPECT_TRUE(HostMainLoop::RunUntil(
      [&] {
        qztest::BroadcastRecorder::Drain();
        for (const auto& delivery : recorder.Delivered())
          if (delivery.messageID == kJobCreatedMsg) return true;
        return false;
      },
      5000))
      << "the panels hear of the new job";
  // ...and, with no refresh by the user, the panel lists the job and its
  // tree draws a row for it once the message was handled.
  EXPECT_TRUE(HostMainLoop::RunUntil(
      [&] {
        return Lists(model, created->id) &&
               HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(PMString(created->id.c_str())),
                                     panel) != nullptr;
      },
      5000))
      << "the jobs panel's tree shows the new job " << created->id;
}

// The user makes a child job through the dialog, and the
// server makes it but its reply never reaches the user as its own: cut after
// the server acted, a gateway's page in its place, or a redirect to nowhere.
// The creation reads the parent's children back and finishes the one job the
// server made (its file, its check-in) as if the reply had come: the user is
// told of no failure that did not happen (nor that the job's name is taken,
// by the job just made), the dialog closes, and nothing is sent twice.
TEST_F(JobDetailsCreateRoadTest, AChildJobWhoseCreationReplyWasLostIsFinishedOnce) {
  const struct {
    const char* name;
    const char* fault;
    bool withFile;  // else the create process makes the job, with nothing to upload
  } cases[] = {
      {"no fault", nullptr, true},
      {"reply cut after the server acted", "cut=0,times=1", true},
      {"a gateway's page after the server acted", "acted,html=502,times=1", true},
      {"without a file, reply cut after the server acted", "cut=0,times=1", false},
      // Last: a failure here logs the user out.
      {"a redirect to nowhere after the server acted", "acted,redirect=307:http://127.0.0.1:1/gone,times=1", true},
  };
  IControlView* panel = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn(&panel));
  const std::string path = (folder_.path() / "quay.txt").string();
  qztest::WriteFile(folder_.path() / "quay.txt", "quay notes\n");
  int turn = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "Quay notes " + std::to_string(++turn);
    if (c.fault) {
      qzserver::ScheduledFault scheduled;
      std::string error;
      ASSERT_TRUE(qzserver::ParseFaultEntry(std::string("/home/rest/job/addWithDetails.xml=") + c.fault, &scheduled,
                                            &error))
          << error;
      server_->SetFault(scheduled.path, scheduled.fault);
    }
    server_->ClearRequests();
    HostAlerts::Reset();
    HostUIUser::ClearRecord();
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                             ASSERT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString(name.c_str())));
                             ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Article")));
                           }});
    CJobsUIUtils::OpenJobDetailsDlg(IQZUIJobDetailsDlgData::kNewChildJobFunction, panel, PMString(), PMString("7050"),
                                    kInvalidUIDRef, c.withFile ? PMString(path.c_str()) : PMString());
    std::vector<qzserver::StoredJob> made;
    const auto madeUnderTheDesk = [&] {
      made.clear();
      for (const qzserver::StoredJob& job : server_->Jobs().All())
        if (job.parentID == "7050" && job.name.rfind(name, 0) == 0 && !job.deleted) made.push_back(job);
      return made;
    };
    EXPECT_TRUE(HostMainLoop::RunUntil(
        [&] {
          return madeUnderTheDesk().size() == 1 && (made[0].Current() != nullptr) == c.withFile &&
                 made[0].checkedOutByID.empty();
        },
        10000))
        << "the job the server made is finished: its file up (when it has one), checked in";
    for (int i = 0; i < 100 && HostMainLoop::RunOnce(0) > 0; ++i) {
    }
    EXPECT_EQ(madeUnderTheDesk().size(), 1u) << "one job for one creation";
    size_t sent = 0;
    for (const auto& request : server_->Requests()) sent += request.path == "/home/rest/job/addWithDetails.xml" ? 1 : 0;
    EXPECT_EQ(sent, 1u) << "the creation reached the server once";
    for (const auto& alert : HostAlerts::GetRecord()) ADD_FAILURE() << "told: " << alert.message.GetUTF8String();
    for (const auto& dialog : HostUIUser::GetRecord()) {
      if (dialog.rsrcID == kQZUIJobDetailsDialogRsrcID) {
        EXPECT_EQ(dialog.result, IDialog::kClosedOK) << "the dialog closes on the job it made";
      }
    }
    for (const auto& dialog : HostUIUser::GetRecord())
      EXPECT_NE(dialog.rsrcID, kQZUIMessageDialogRsrcID) << "a message: " << dialog.title.GetUTF8String() << "\n"
                                                         << dialog.dumpWhenOpened;
    server_->ClearFaults();
  }
}

}  // namespace job_details_create_road_test

namespace job_details_create_road_test {

// The user makes "Note" under a desk that already holds a job of that name
// (or "Note (2)", the name the server would make of it), held by the user and
// without a file, as an earlier creation may leave one; the connection is
// closed before the request reaches the server. Nothing was made: the old
// job is not taken for the new one (it gets no file, no check-in, no place
// at the top of the list), and the dialog does not close as on success.
TEST_F(JobDetailsCreateRoadTest, ACreationThatNeverReachedTheServerTakesNoJobThatWasThereBefore) {
  const char* const leftovers[] = {"Note", "Note (2)"};
  IControlView* panel = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn(&panel));
  InterfacePtr<IQZJobsModel> model(panel, IID_IQZJOBSMODEL);
  ASSERT_TRUE(model);
  const std::string path = (folder_.path() / "note.txt").string();
  qztest::WriteFile(folder_.path() / "note.txt", "note text\n");
  int turn = 0;
  for (const char* leftoverName : leftovers) {
    SCOPED_TRACE(leftoverName);
    const std::string leftoverID = std::to_string(8900 + ++turn);
    qzserver::StoredJob leftover;
    leftover.id = leftoverID;
    leftover.name = leftoverName;
    leftover.parentID = "7050";
    leftover.tenantID = "7";
    leftover.profileID = "P-ART";
    leftover.profileName = "Article";
    leftover.checkedOutByID = "1";
    leftover.checkedOutByName = "Demo User";
    server_->Jobs().Put(leftover);
    qzserver::ScheduledFault scheduled;
    std::string error;
    ASSERT_TRUE(qzserver::ParseFaultEntry("/home/rest/job/addWithDetails.xml=close,times=1", &scheduled, &error))
        << error;
    server_->SetFault(scheduled.path, scheduled.fault);
    HostAlerts::Reset();
    HostUIUser::ClearRecord();
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID,
                           [&] {
                             ASSERT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString("Note")));
                             ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Article")));
                             HostUIUser::PressOK();
                           },
                           kCancelButtonWidgetID});
    CJobsUIUtils::OpenJobDetailsDlg(IQZUIJobDetailsDlgData::kNewChildJobFunction, panel, PMString(), PMString("7050"),
                                    kInvalidUIDRef, PMString(path.c_str()));
    for (int i = 0; i < 200 && HostMainLoop::RunOnce(0) > 0; ++i) {
    }
    for (const auto& dialog : HostUIUser::GetRecord()) {
      if (dialog.rsrcID == kQZUIJobDetailsDialogRsrcID) {
        EXPECT_NE(dialog.result, IDialog::kClosedOK) << "the dialog does not close as on success";
      }
    }
    const std::optional<qzserver::StoredJob> old = server_->Jobs().Get(leftoverID);
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->Current(), nullptr) << "no file went to the job that was there before";
    EXPECT_EQ(old->checkedOutByID, "1") << "the job that was there before is left as it was";
    size_t notes = 0;
    for (const qzserver::StoredJob& job : server_->Jobs().All())
      notes += job.parentID == "7050" && job.name.rfind("Note", 0) == 0 && !job.deleted ? 1 : 0;
    EXPECT_EQ(notes, 1u) << "the server made no job";
    EXPECT_FALSE(Lists(model, leftoverID)) << "no job of the desk shows at the top level";
    server_->ClearFaults();
    server_->Jobs().Update(leftoverID, [](qzserver::StoredJob& job) { job.deleted = true; });
  }
}

}  // namespace job_details_create_road_test

namespace job_details_create_road_test {

// The user makes a job at the top level through the New Job dialog, and the
// server makes it but its reply is cut: the top level's jobs are read back
// as a parent's children are, and the one job the server made is finished
// (its file up, checked in) once, the dialog closing on it.
TEST_F(JobDetailsCreateRoadTest, ATopLevelJobWhoseCreationReplyWasLostIsFinishedOnce) {
  IControlView* panel = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn(&panel));
  const std::string path = (folder_.path() / "pier.txt").string();
  qztest::WriteFile(folder_.path() / "pier.txt", "pier notes\n");
  const std::string name = "Pier notes";
  qzserver::ScheduledFault scheduled;
  std::string error;
  ASSERT_TRUE(qzserver::ParseFaultEntry("/home/rest/job/addWithDetails.xml=cut=0,times=1", &scheduled, &error)) << error;
  server_->SetFault(scheduled.path, scheduled.fault);
  server_->ClearRequests();
  HostAlerts::Reset();
  HostUIUser::ClearRecord();
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                           ASSERT_TRUE(HostUIUser::SetText(kQZUIJobDlgJobNameWidgetID, PMString(name.c_str())));
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIJobDlgProfileWidgetID, PMString("Article")));
                         }});
  CJobsUIUtils::OpenJobDetailsDlg(IQZUIJobDetailsDlgData::kNewJobFunction, panel, PMString(), PMString(),
                                  kInvalidUIDRef, PMString(path.c_str()));
  std::vector<qzserver::StoredJob> made;
  const auto madeAtTheTop = [&] {
    made.clear();
    for (const qzserver::StoredJob& job : server_->Jobs().All())
      if (job.parentID.empty() && job.name.rfind(name, 0) == 0 && !job.deleted) made.push_back(job);
    return made;
  };
  EXPECT_TRUE(HostMainLoop::RunUntil(
      [&] { return madeAtTheTop().size() == 1 && made[0].Current() != nullptr && made[0].checkedOutByID.empty(); },
      10000))
      << "the job the server made is finished: its file up, checked in";
  for (int i = 0; i < 100 && HostMainLoop::RunOnce(0) > 0; ++i) {
  }
  EXPECT_EQ(madeAtTheTop().size(), 1u) << "one job for one creation";
  size_t sent = 0;
  for (const auto& request : server_->Requests()) sent += request.path == "/home/rest/job/addWithDetails.xml" ? 1 : 0;
  EXPECT_EQ(sent, 1u) << "the creation reached the server once";
  for (const auto& alert : HostAlerts::GetRecord()) ADD_FAILURE() << "told: " << alert.message.GetUTF8String();
  for (const auto& dialog : HostUIUser::GetRecord()) {
    if (dialog.rsrcID == kQZUIJobDetailsDialogRsrcID) {
      EXPECT_EQ(dialog.result, IDialog::kClosedOK) << "the dialog closes on the job it made";
    }
    EXPECT_NE(dialog.rsrcID, kQZUIMessageDialogRsrcID) << "a message: " << dialog.dumpWhenOpened;
  }
  server_->ClearFaults();
}

}  // namespace job_details_create_road_test
