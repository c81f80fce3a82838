// The quit road end to end against the stand-in server: a layout job checked
// out and edited but not saved, the host's quit intercepted, the person asked
// about the edit as a close asks, the job document saved into its working
// file when they say so, the save-on-exit prompt answered by the scripted
// user, and the check-in run to its end before the host quits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

  // A layout job checked out to the user, its document saved over the
  // working file and then given an edit left unsaved (`edit`, a label).
  // Its working file's path in `local`.
  UIDRef CheckedOutLayoutWithAnUnsavedEdit(const char* id, const char* name, const char* file, const char* edit,
                                           PMString* local) {
    qzserver::StoredJob stored;
    stored.id = id;
    stored.name = name;
    stored.statusID = "S1";
    server_->Jobs().Put(stored);
    server_->Jobs().AddRevision(id, file, "layout", 1767225600000LL);
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>();
    InterfacePtr<IQZJobsController> controller = qztest::WorkspaceData<IQZJobsController>();
    EXPECT_TRUE(model && controller);
    if (!model || !controller) return UIDRef();
    qztest::HoldJobs(model.get(), controller->GetJobDetails(IDList({id})));
    EXPECT_EQ(model->Checkout(IDList({id}), 0), 1);
    qztest::PumpIdleTasks();
    EXPECT_TRUE(model->IsJobCheckedOutByCurrentUser(id));
    const CQZJobTO* job = model->PeekJob(id);
    if (!job) return UIDRef();
    *local = job->GetLocalFile();
    InterfacePtr<IDocumentList> docs = QueryDocumentList();
    InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>();
    const UIDRef doc = docs->NewDoc(file);
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc);
    labels->SetTag("com.corvash.quzara.jobid", id);
    EXPECT_EQ(files->SaveAs(doc, IDFile(*local), 0), kSuccess);
    labels->SetTag("test.edit", edit);
    EXPECT_TRUE(doc.GetDataBase()->IsModified());
    return doc;
  }
  // The quit's question about the edited layout, answered with `button`.
  static void AnswerTheSaveQuestion(WidgetID button) {
    HostUIUser::QueueTurn({kQZUICloseModifiedJobPromptRsrcID, [button] { EXPECT_TRUE(HostUIUser::Press(button)); },
                           kInvalidWidgetID});
  }
};

TEST_F(InterceptedQuitRoadTest, AnUnsavedEditOfACheckedOutLayoutIsSavedAndCheckedInBeforeTheHostQuits) {
  PMString local;
  const UIDRef doc = CheckedOutLayoutWithAnUnsavedEdit("7301", "Cover", "cover.indd", "the unsaved edit", &local);
  ASSERT_TRUE(doc.GetDataBase());
  InterfacePtr<IDocumentList> docs = QueryDocumentList();
  server_->ClearRequests();

  // Asked first, as a close asks: Save.
  AnswerTheSaveQuestion(kOKButtonWidgetID);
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
  PMString local;
  const UIDRef doc = CheckedOutLayoutWithAnUnsavedEdit("7302", "Back", "back.indd", "kept edit", &local);
  ASSERT_TRUE(doc.GetDataBase());
  InterfacePtr<IDocumentList> docs = QueryDocumentList();
  const size_t revisions = server_->Jobs().Get("7302")->revisions.size();

  AnswerTheSaveQuestion(kOKButtonWidgetID);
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

// Don't Save at the quit's question: the working file stays as last saved,
// the job is not offered for check-in (a check-in would write the edit the
// person dropped), the host quits and the server still holds the job.
TEST_F(InterceptedQuitRoadTest, DontSaveLeavesTheLastSavedFileAndTheCheckOut) {
  PMString local;
  const UIDRef doc = CheckedOutLayoutWithAnUnsavedEdit("7303", "Inside", "inside.indd", "the dropped edit", &local);
  ASSERT_TRUE(doc.GetDataBase());
  const std::string saved = qztest::ReadFile(local.GetUTF8String());
  const size_t revisions = server_->Jobs().Get("7303")->revisions.size();

  AnswerTheSaveQuestion(kQZUICloseWithoutSavingButtonWidgetID);
  HostCommands::Quit();
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  qztest::PumpIdleTasks();

  std::vector<int32> asked;
  for (const auto& record : HostUIUser::GetRecord()) asked.push_back(record.rsrcID);
  EXPECT_EQ(asked, std::vector<int32>{kQZUICloseModifiedJobPromptRsrcID}) << "no check-in is offered";
  EXPECT_TRUE(HostAlerts::GetRecord().empty()) << "the host's close does not ask again";
  EXPECT_TRUE(HostCommands::HasQuit());
  EXPECT_EQ(QueryDocumentList()->GetDocCount(), 0);
  EXPECT_EQ(qztest::ReadFile(local.GetUTF8String()), saved) << "the file as last saved";
  EXPECT_EQ(server_->Jobs().Get("7303")->checkedOutByID, "1") << "the check-out stays";
  EXPECT_EQ(server_->Jobs().Get("7303")->revisions.size(), revisions) << "nothing was sent";
}

}  // namespace intercepted_quit_road_test
