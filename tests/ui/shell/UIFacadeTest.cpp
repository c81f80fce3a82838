// The UI facade on the session workspace as the model reaches it: each
// operation answered by the UI, most through the model's own callers, with
// the scripted user answering what the UI shows, against the stand-in server.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CQZMCreateOrUpdateJobData.h"
#include "CmdUtils.h"
#include "HostDesktop.h"
#include "HostUIUser.h"
#include "IDocumentList.h"
#include "IQZJobsController.h"
#include "IQZUIFacade.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "TestSupport.h"
#include "UITestSupport.h"
#include "jobs/JobStateTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace ui_facade_test {

using qztest::IDList;

class UIFacadeTest : public qztest::JobStateTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    HostDesktop::Reset();
    JobStateTest::SetUp();
    SeedIn("S1", "A", "", "story.txt");
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    qztest::HoldJobs(model.get(), Records({"A"}));
    facade_ = QZServices::UIFacade();
    server_->ClearRequests();
  }
  void TearDown() override {
    CmdUtils::ProcessScheduledCmds();
    HostUIUser::Reset();
  }

  size_t Count(const std::string& path) const {
    size_t n = 0;
    for (const auto& request : server_->Requests()) n += request.path == path ? 1 : 0;
    return n;
  }

  InterfacePtr<IQZUIFacade> facade_;
};

// Each operation once, through the model's caller where the model has one:
// what the user then sees or the answer the model gets.
TEST_F(UIFacadeTest, TheModelsCallsAreAnsweredByTheUI) {
  ASSERT_TRUE(facade_) << "the UI plug-in's facade is on the workspace";
  const struct {
    const char* operation;
    std::function<void()> call;
    std::function<void()> check;
  } cases[] = {
      {"ShowAlert",
       [&] {
         HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, nullptr, kOKButtonWidgetID});
         EXPECT_TRUE(utils_->ShowAlert(PMString("0x1aa100kQZUIDeleteJobDialogTitleKey"), PMString("Gone."),
                                       kQZUIMessageDialogRsrcID));
       },
       [] {
         const auto record = HostUIUser::GetRecord();
         ASSERT_EQ(record.size(), 1u);
         EXPECT_EQ(record[0].title.GetUTF8String(), "Delete jobs");
       }},
      {"OpenURL", [&] { utils_->OpenURL(PMString("https://example.test/job")); },
       [] { EXPECT_EQ(HostDesktop::OpenedURLs(), std::vector<std::string>{"https://example.test/job"}); }},
      {"PromptAndLogInUser",
       [&] {
         // The user declines the prompt to log in: not logged in (1).
         HostUIUser::QueueTurn({kQZUILogInPromptDialogRsrcID, nullptr, kCancelButtonWidgetID});
         EXPECT_EQ(utils_->PromptAndLogInUser(), 1);
       },
       [] {
         const auto record = HostUIUser::GetRecord();
         ASSERT_EQ(record.size(), 1u);
         EXPECT_EQ(record[0].rsrcID, kQZUILogInPromptDialogRsrcID);
       }},
      {"GetSelectedJobs", [&] { EXPECT_TRUE(facade_->GetSelectedJobs().empty()); }, [] {}},
      {"IsPanelWithWidgetIDVisible", [&] { EXPECT_FALSE(utils_->IsPanelWithWidgetIDVisible(0x1B551B)); }, [] {}},
      {"UnloadPlaceGun", [&] { utils_->UnloadPlaceGun(PMString("A")); }, [] {}},
      {"AddRouteArticlesDynamicMenu", [&] { facade_->AddRouteArticlesDynamicMenu(UIDRef()); }, [] {}},
      {"IsDocumentVisible", [&] { EXPECT_FALSE(facade_->IsDocumentVisible(UIDRef())); }, [] {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    HostUIUser::Reset();
    HostDesktop::Reset();
    c.call();
    c.check();
  }
}

TEST_F(UIFacadeTest, OpenWithDrawnDocOpensTheFileInAWindow) {
  const std::filesystem::path copy = documents_.path() / "Welcome.indd";
  std::filesystem::copy_file(qztest::FixturePath("../../examples/layout/Welcome.indd"), copy);
  UIDRef opened;
  EXPECT_EQ(facade_->OpenWithDrawnDoc(&opened, PMString(copy.string().c_str())), 0);
  EXPECT_NE(opened.GetDataBase(), nullptr);
  UIDRef none;
  EXPECT_NE(facade_->OpenWithDrawnDoc(&none, PMString((documents_.path() / "missing.indd").string().c_str())), 0);
  EXPECT_EQ(none.GetDataBase(), nullptr);
}

// The model reopens an edit it prepared (it locked the job for it); giving
// the edit up frees the job, and only that kind of edit.
TEST_F(UIFacadeTest, AGivenUpReopenedEditUnlocksTheJob) {
  InterfacePtr<IQZJobsController> controller = qztest::WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
  ASSERT_TRUE(controller);
  ASSERT_EQ(controller->Lock(IDList({"A"})), 1);
  CQZMCreateOrUpdateJobData data;
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(Record("A"));
  data.SetJobTOs(jobs);
  server_->ClearRequests();

  facade_->OpenJobDetailsDlg(data, 6);
  EXPECT_EQ(Count("/home/rest/job/cancelCheckout.xml"), 0u) << "a plain edit leaves the lock alone";
  facade_->OpenJobDetailsDlg(data, 7);
  EXPECT_EQ(Count("/home/rest/job/cancelCheckout.xml"), 1u);
}

}  // namespace ui_facade_test
