// The quit road end to end against the stand-in server: a layout job checked
// out and edited but not saved, the host's quit intercepted, the job
// document saved into its working file, the save-on-exit prompt answered by
// the scripted user, and the check-in run to its end before the host quits.
#include <gtest/gtest.h>

#include <string>

#include "CIdleTaskThread.h"
#include "CmdUtils.h"
#include "HostAlerts.h"
#include "HostClock.h"
#include "HostCommands.h"
#include "HostUIUser.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "IViewListBoxControlData.h"
#include "MainLoop.h"
#include "QZUICommandInterception.h"
#include "QZUIID.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"

namespace intercepted_quit_road_test {

using qztest::IDList;

IControlView* Row(int32 index) {
  InterfacePtr<IViewListBoxControlData> list(qzuitest::Find(kQZUISaveOnExitListBoxWidgetID),
                                             IID_IVIEWLISTBOXCONTROLDATA);
  return list ? list->Get(index) : nullptr;
}

class InterceptedQuitRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    utils_->PostLoginProcess();
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    HostAlerts::Reset();
    QZUICommandInterceptorInstall::Install();
  }
  void TearDown() override {
    QZUICommandInterceptorInstall::Remove();
    HostUIUser::Reset();
    HostAlerts::Reset();
  }
};

TEST_F(InterceptedQuitRoadTest, AnUnsavedEditOfACheckedOutLayoutIsSavedAndCheckedInBeforeTheHostQuits) {
  qzserver::StoredJob stored;
  stored.id = "7301";
  stored.name = "Cover";
  stored.statusID = "S1";
  server_->Jobs().Put(stored);
  server_->Jobs().AddRevision("7301", "cover.indd", "layout", 1767225600000LL);
  InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>();
  InterfacePtr<IQZJobsController> controller = qztest::WorkspaceData<IQZJobsController>();
  ASSERT_TRUE(model && controller);
  qztest::HoldJobs(model.get(), controller->GetJobDetails(IDList({"7301"})));
  ASSERT_EQ(model->Checkout(IDList({"7301"}), 0), 1);
  qztest::PumpIdleTasks();
  ASSERT_TRUE(model->IsJobCheckedOutByCurrentUser("7301"));
  const CQZJobTO* job = model->PeekJob("7301");
  ASSERT_TRUE(job);
  const PMString local = job->GetLocalFile();

  // The user's layout over the working file, then an edit left unsaved.
  InterfacePtr<IDocumentList> docs = QueryDocumentList();
  InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>();
  const UIDRef doc = docs->NewDoc("cover.indd");
  InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc);
  labels->SetTag("com.corvash.quzara.jobid", "7301");
  ASSERT_EQ(files->SaveAs(doc, IDFile(local), 0), kSuccess);
  labels->SetTag("test.edit", "the unsaved edit");
  ASSERT_TRUE(doc.GetDataBase()->IsModified());
  server_->ClearRequests();

  bool listed = false;
  HostUIUser::QueueTurn({kQZUISaveOnExitDialogRsrcID,
                         [&] {
                           listed = qzuitest::TextOf(kQZUISaveOnExitRowJobIDWidgetID, Row(0)) == "7301";
                           EXPECT_TRUE(HostUIUser::Tick(kQZUISaveOnExitRowCheckBoxWidgetID, kTrue, Row(0)));
                           EXPECT_TRUE(HostUIUser::Press(kQZUICheckInButtonWidgetID));
                         },
                         kInvalidWidgetID});
  EXPECT_EQ(HostCommands::Quit(), kSuccess);
  EXPECT_TRUE(listed) << "the prompt listed the checked-out job";
  EXPECT_EQ(server_->Jobs().Get("7301")->checkedOutByID, "") << "checked in while the quit was being scheduled";
  const std::string sent = server_->Jobs().Get("7301")->revisions.back().bytes;
  EXPECT_NE(sent.find("the unsaved edit"), std::string::npos) << "the check-in sent the edit the quit saved";

  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  EXPECT_TRUE(HostCommands::HasQuit());
  EXPECT_EQ(docs->GetDocCount(), 0);
}

// A cancel at the save-on-exit prompt ends the quit: the document stays open
// with its edit, nothing is checked in, and the host keeps running.
TEST_F(InterceptedQuitRoadTest, ACancelAtTheSaveOnExitPromptStopsTheQuit) {
  qzserver::StoredJob stored;
  stored.id = "7302";
  stored.name = "Back";
  stored.statusID = "S1";
  server_->Jobs().Put(stored);
  server_->Jobs().AddRevision("7302", "back.indd", "layout", 1767225600000LL);
  InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>();
  InterfacePtr<IQZJobsController> controller = qztest::WorkspaceData<IQZJobsController>();
  ASSERT_TRUE(model && controller);
  qztest::HoldJobs(model.get(), controller->GetJobDetails(IDList({"7302"})));
  ASSERT_EQ(model->Checkout(IDList({"7302"}), 0), 1);
  qztest::PumpIdleTasks();
  ASSERT_TRUE(model->IsJobCheckedOutByCurrentUser("7302"));
  const CQZJobTO* job = model->PeekJob("7302");
  ASSERT_TRUE(job);
  const PMString local = job->GetLocalFile();

  InterfacePtr<IDocumentList> docs = QueryDocumentList();
  InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>();
  const UIDRef doc = docs->NewDoc("back.indd");
  InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc);
  labels->SetTag("com.corvash.quzara.jobid", "7302");
  ASSERT_EQ(files->SaveAs(doc, IDFile(local), 0), kSuccess);
  labels->SetTag("test.edit", "kept edit");
  const size_t revisions = server_->Jobs().Get("7302")->revisions.size();

  bool prompted = false;
  HostUIUser::QueueTurn({kQZUISaveOnExitDialogRsrcID,
                         [&] {
                           prompted = true;
                           EXPECT_TRUE(HostUIUser::Tick(kQZUISaveOnExitRowCheckBoxWidgetID, kTrue, Row(0)));
                           EXPECT_TRUE(HostUIUser::Press(kCancelButtonWidgetID));
                         },
                         kInvalidWidgetID});
  HostCommands::Quit();
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  qztest::PumpIdleTasks();

  EXPECT_TRUE(prompted);
  EXPECT_FALSE(HostCommands::HasQuit()) << "the host keeps running";
  EXPECT_EQ(docs->GetDocCount(), 1) << "nothing was closed";
  EXPECT_EQ(server_->Jobs().Get("7302")->checkedOutByID, "1") << "nothing was checked in";
  EXPECT_EQ(server_->Jobs().Get("7302")->revisions.size(), revisions) << "nothing was sent";
  EXPECT_FALSE(utils_->IsQuitting()) << "the session is no longer marked as quitting";
  docs->CloseDoc(doc);
}

}  // namespace intercepted_quit_road_test
