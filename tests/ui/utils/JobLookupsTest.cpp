// Job lookups through the jobs model, the controller and the panels, with the
// real model behind them: which object is asked, what the caller's pointer
// holds afterwards, and what is answered when there is nothing to ask.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "CJobsUIUtils.h"
#include "ComponentModel.h"
#include "HostSession.h"
#include "IPanelMgr.h"
#include "QZUIID.h"
#include "UITestSupport.h"

namespace {

// The first boss carries a view, a controller and a model, so a panel made from it has its own
// list of jobs beside the workspace's. The second has a controller alone, for the case where no
// model can be found next to it.
constexpr ClassID kLookupPanelBoss{0x7F5201};
constexpr ClassID kControllerOnlyBoss{0x7F5202};
// The initializer runs during static initialization, so both bosses are registered before a test
// creates one. The bool exists only to give the call a place to run.
const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "JobLookupsTest",
      {{kLookupPanelBoss,
        "kLookupPanelBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl},
         {IID_IQZJOBSCONTROLLER, kQZMJobsControllerImpl},
         {IID_IQZJOBSMODEL, kQZMJobsModelImpl}}},
       {kControllerOnlyBoss, "kControllerOnlyBoss", {{IID_IQZJOBSCONTROLLER, kQZMJobsControllerImpl}}}});
  return true;
}();

using qztest::JobXml;

std::string ListReply(const std::string& jobs) {
  return "<ServerResponse><success>true</success><resultList>" + jobs + "</resultList></ServerResponse>";
}

// Logged in as user "1" on a stand-in server; the workspace's model lists
// job 101 (held by user 2) and job 102 (held by nobody). Job IDs are numbers,
// as the server's are.
class JobLookupsTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    workspaceModel_ = qztest::WorkspaceData<IQZJobsModel>();
    ASSERT_TRUE(workspaceModel_);
    // The list is read from this XML, not fetched. The server's store is filled separately by
    // Serve, so a test can let the two disagree and see which one answered.
    workspaceModel_->Create(PMString(ListReply(JobXml("101", "2", "S-draft") + JobXml("102", "", "S-draft"))));
  }

  // Stores the job on the server only; the workspace's model does not learn of it. An empty
  // holderID means that nobody has it checked out.
  void Serve(const std::string& id, const std::string& holderID) {
    qzserver::StoredJob job;
    job.id = id;
    job.name = "Job " + id;
    job.checkedOutByID = holderID;
    job.checkedOutByName = holderID.empty() ? "" : "User " + holderID;
    server_->Jobs().Put(job);
  }

  // CreateObject returns an object that already carries a reference, and the InterfacePtr takes
  // that one over. The panel lives as long as something still refers to it.
  InterfacePtr<IControlView> NewPanel() {
    return InterfacePtr<IControlView>(static_cast<IControlView*>(::CreateObject(kLookupPanelBoss, IID_ICONTROLVIEW)));
  }

  InterfacePtr<IQZJobsModel> workspaceModel_;
};

TEST_F(JobLookupsTest, AnEmptyModelPointerIsFilledByNameLookupsAndOnlyBorrowedByCounts) {
  InterfacePtr<IQZJobsModel> counted;
  // The empty parent ID asks for the jobs at the top of the list, here 101 and 102.
  EXPECT_EQ(CJobsUIUtils::GetJobsCount(counted, "", 0), 2);
  EXPECT_TRUE(CJobsUIUtils::HasSubJobs(counted, "102") == false);
  EXPECT_FALSE(counted) << "the workspace's model was borrowed for the call only";

  InterfacePtr<IQZJobsModel> named;
  EXPECT_EQ(CJobsUIUtils::GetJobName(named, "102"), PMString("Job 102"));
  EXPECT_EQ(named.get(), workspaceModel_.get()) << "the caller's pointer holds the workspace's model";

  InterfacePtr<IQZJobsModel> indexed;
  // The order of the two jobs is not fixed by the test: the IDs are compared as a set.
  // GetChildIndex must then undo GetJobID, so the ID read at index 1 is found at index 1 again.
  const PMString first = CJobsUIUtils::GetJobID(indexed, 0, "");
  const PMString second = CJobsUIUtils::GetJobID(indexed, 1, "");
  EXPECT_EQ(indexed.get(), workspaceModel_.get());
  EXPECT_EQ(std::set<std::string>({first.GetUTF8String(), second.GetUTF8String()}),
            std::set<std::string>({"101", "102"}));
  InterfacePtr<IQZJobsModel> positioned;
  EXPECT_EQ(CJobsUIUtils::GetChildIndex(positioned, "", second), 1);
  EXPECT_EQ(positioned.get(), workspaceModel_.get());
}

TEST_F(JobLookupsTest, AGivenModelIsAskedInsteadOfTheWorkspaces) {
  InterfacePtr<IControlView> panel = NewPanel();
  InterfacePtr<IQZJobsModel> panelModel(panel.get(), IID_IQZJOBSMODEL);
  ASSERT_TRUE(panelModel);
  panelModel->Create(PMString(ListReply(JobXml("104", "", "S-draft"))));
  IQZJobsModel* given = panelModel.get();
  // The panel's model has one job and the workspace's has two, so a count of 1 shows which of them
  // was asked.
  EXPECT_EQ(CJobsUIUtils::GetJobsCount(panelModel, "", 0), 1);
  EXPECT_EQ(CJobsUIUtils::GetJobName(panelModel, "104"), PMString("Job 104"));
  EXPECT_EQ(panelModel.get(), given);
}

TEST_F(JobLookupsTest, WithoutAWorkspaceEachLookupAnswersItsEmptyValue) {
  HostSession::SetWorkspaceAvailable(false);
  InterfacePtr<IQZJobsModel> model;
  EXPECT_TRUE(CJobsUIUtils::GetJobName(model, "102").IsEmpty());
  EXPECT_TRUE(CJobsUIUtils::GetJobID(model, 0, "").IsEmpty());
  // Positions count from 0, so this empty answer is the same number as the first job's position.
  EXPECT_EQ(CJobsUIUtils::GetChildIndex(model, "", "102"), 0);
  EXPECT_EQ(CJobsUIUtils::GetJobsCount(model, "", 0), 0);
  EXPECT_FALSE(CJobsUIUtils::HasSubJobs(model, "102"));
  EXPECT_FALSE(model);
  EXPECT_TRUE(CJobsUIUtils::GetParentJobID("102").IsEmpty());
  EXPECT_EQ(CJobsUIUtils::FetchJobDetails("102"), nullptr);
  EXPECT_TRUE(CJobsUIUtils::GetCheckOutByID("101").IsEmpty());
  HostSession::SetWorkspaceAvailable(true);
}

TEST_F(JobLookupsTest, TheCheckedOutStateTakesOverTheCallersControllerReference) {
  // Without a controller the answer is 2, the same as for a job that nobody holds.
  EXPECT_EQ(CJobsUIUtils::GetJobCheckedoutState("101", nullptr), 2);

  // A controller whose boss has no jobs model: 2, and the boss is gone after.
  const int before = HostDiagnostics::LiveBossCount();
  // The raw pointer owns one reference, and the call below releases it. The live count, taken
  // before the boss was made, must come back to the same number, and bare must not be used after
  // the call.
  auto* bare = static_cast<IQZJobsController*>(::CreateObject(kControllerOnlyBoss, IID_IQZJOBSCONTROLLER));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(CJobsUIUtils::GetJobCheckedoutState("101", bare), 2);
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before);

  // The workspace's controller, with a reference of the caller's own to give.
  const struct {
    const char* jobID;
    int32 state;
  } cases[] = {{"101", 1}, {"102", 2}, {"199", 3}};
  // User 1 is logged in. Job 101 is held by user 2 and gives 1, job 102 is free and gives 2, and
  // 199 is not in the model's list and gives 3.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jobID);
    InterfacePtr<IQZJobsController> workspaceController = qztest::WorkspaceData<IQZJobsController>();
    ASSERT_TRUE(workspaceController);
    // The call releases the reference it is given, so forget() hands it over and leaves the
    // pointer empty. Passing get() would release the same reference twice, which is also why each
    // round queries the controller afresh.
    EXPECT_EQ(CJobsUIUtils::GetJobCheckedoutState(c.jobID, workspaceController.forget()), c.state);
  }
  EXPECT_TRUE(CJobsUIUtils::GetJobIcon("102", nullptr).IsEmpty());
}

TEST_F(JobLookupsTest, PanelLookupsAskThePanelsOwnControllerAndModelOnly) {
  InterfacePtr<IControlView> panel = NewPanel();
  InterfacePtr<IQZJobsModel> panelModel(panel.get(), IID_IQZJOBSMODEL);
  ASSERT_TRUE(panelModel);
  EXPECT_TRUE(CJobsUIUtils::GetChildrenJobIDs("102", nullptr).empty());
  InterfacePtr<IControlView> none;
  EXPECT_TRUE(CJobsUIUtils::GetParentByID("102", none).IsEmpty());
  // The panel's empty model knows no job the workspace's model knows.
  EXPECT_TRUE(CJobsUIUtils::GetParentByID("102", panel).IsEmpty());
  EXPECT_TRUE(CJobsUIUtils::GetChildrenJobIDs("102", panel).empty());
}

TEST_F(JobLookupsTest, TheJobsPanelViewIsTheRegisteredPanelOfItsWidgetID) {
  EXPECT_EQ(CJobsUIUtils::GetJobsPanelView(), nullptr);
  InterfacePtr<IControlView> panel = NewPanel();
  // The panel manager finds panels by widget ID, so the ID is set before the panel is registered.
  panel->SetWidgetID(kQZUIJobsPanelWidgetID);
  InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
  ASSERT_TRUE(panels);
  panels->RegisterPanel(panel.get());
  EXPECT_EQ(CJobsUIUtils::GetJobsPanelView(), panel.get());
  // Taken out again so that later lookups do not find this test's panel.
  panels->UnregisterPanel(kQZUIJobsPanelWidgetID);
}

TEST_F(JobLookupsTest, JobRecordsComeFromTheModelOrFreshFromTheServer) {
  Serve("102", "7");  // the server knows more than the model's copy
  Serve("103", "");
  // The record returned belongs to the caller, so each one goes into a unique_ptr.
  std::unique_ptr<CQZJobTO> cached(CJobsUIUtils::FetchJobDetails("102"));
  ASSERT_TRUE(cached);
  EXPECT_TRUE(cached->GetCheckedOutBy().GetCheckOutByID().IsEmpty()) << "the model's copy";
  server_->ClearRequests();
  // The model has 102 as free while the server has it held by user 7, so the holder tells where a
  // record came from.
  std::unique_ptr<CQZJobTO> fresh(CJobsUIUtils::FetchJobDetailsFromServer("102"));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->GetCheckedOutBy().GetCheckOutByID(), PMString("7"));
  EXPECT_FALSE(server_->Requests().empty());
  // Nothing was broadcast: the model still holds its own copy.
  std::unique_ptr<CQZJobTO> after(CJobsUIUtils::FetchJobDetails("102"));
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->GetCheckedOutBy().GetCheckOutByID().IsEmpty());

  std::unique_ptr<CQZJobTO> fetched(CJobsUIUtils::FetchJobDetails("103"));
  ASSERT_TRUE(fetched) << "a job the model lacks is fetched";
  EXPECT_EQ(fetched->GetJobName(), PMString("Job 103"));
  // Neither the model nor the server has 198, so the fetch finds nothing and the answer is null.
  EXPECT_EQ(CJobsUIUtils::FetchJobDetails("198"), nullptr);
}

TEST_F(JobLookupsTest, TheCheckOutHolderIsTheUserIDOrEmpty) {
  EXPECT_EQ(CJobsUIUtils::GetCheckOutByID("101"), PMString("2"));
  EXPECT_TRUE(CJobsUIUtils::GetCheckOutByID("102").IsEmpty());
  EXPECT_TRUE(CJobsUIUtils::GetCheckOutByID("198").IsEmpty());
}

TEST_F(JobLookupsTest, AGivenControllerIsAskedInsteadOfTheWorkspaces) {
  InterfacePtr<IControlView> panel = NewPanel();
  InterfacePtr<IQZJobsModel> panelModel(panel.get(), IID_IQZJOBSMODEL);
  InterfacePtr<IQZJobsController> panelController(panel.get(), IID_IQZJOBSCONTROLLER);
  ASSERT_TRUE(panelModel && panelController);
  // Job 102 is held by user 9 here and by nobody in the workspace's model, so a holder of "9" can
  // only come from the panel's controller.
  panelModel->Create(PMString(ListReply(JobXml("102", "9", "S-draft"))));
  // The controller is only borrowed here, so get() is right, unlike for GetJobCheckedoutState,
  // which takes a reference over.
  std::unique_ptr<CQZJobTO> job(CJobsUIUtils::FetchJobDetails("102", panelController.get()));
  ASSERT_TRUE(job);
  EXPECT_EQ(job->GetCheckedOutBy().GetCheckOutByID(), PMString("9"));
  EXPECT_TRUE(panelController) << "the caller's pointer is never changed";
}

// A panel's model with a filter asks the server for its view; the
// workspace's, without one, has nothing to ask.
TEST_F(JobLookupsTest, ListingRefreshesTheGivenControllersListElseTheWorkspaces) {
  InterfacePtr<IControlView> panel = NewPanel();
  InterfacePtr<IQZJobsModel> panelModel(panel.get(), IID_IQZJOBSMODEL);
  InterfacePtr<IQZJobsController> panelController(panel.get(), IID_IQZJOBSCONTROLLER);
  ASSERT_TRUE(panelModel && panelController);
  // The filter makes this model's listing ask the server for a view; the workspace's model is
  // given none.
  panelModel->SetFilterID("AllJobsFilterID");
  const auto viewRequests = [this] {
    size_t n = 0;
    for (const auto& request : server_->Requests()) n += request.path == "/home/rest/job/viewRoot.xml";
    return n;
  };
  server_->ClearRequests();
  CJobsUIUtils::ListJobs(panelController.get());
  EXPECT_EQ(viewRequests(), 1u) << "the given controller's list was refreshed";
  EXPECT_TRUE(panelController) << "the caller's pointer is never changed";
  // A listing without a filter sends no view request, so the controller's log line is what shows
  // that it was called. The count is compared with the one taken just before, because the log may
  // already hold such lines.
  const auto listings = [this] {
    size_t n = 0;
    for (const std::string& line :
         qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      n += line.find("CQZJobsController - ListJobs") != std::string::npos;
    return n;
  };
  const size_t before = listings();
  CJobsUIUtils::ListJobs(nullptr);
  EXPECT_EQ(listings(), before + 1) << "a controller was asked";
  // The total is still the single request made for the panel; the second listing added none.
  EXPECT_EQ(viewRequests(), 1u) << "the workspace's, whose list has no view to ask for";
  EXPECT_EQ(workspaceModel_->GetJobCount("", kFalse), 2) << "and its list, without a view, stays";
}

}  // namespace
