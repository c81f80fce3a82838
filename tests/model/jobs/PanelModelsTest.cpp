// Changes the utility service hands to the workspace's jobs model and to the
// model of every open jobs panel: removals, updates, newly assigned jobs and
// list refreshes. Panels are bosses with a real jobs model, listed by the
// stand-in UI facade; refreshes reach the stand-in server over loopback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BroadcastRecorder.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "IControlView.h"
#include "IPanelMgr.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "JobRoutes.h"
#include "ModelTestSupport.h"
#include "StandInServer.h"
#include "TestUIFacade.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_models_test {

namespace {

constexpr ClassID kModelPanelBoss{0x7F5072};
// A widget ID the facade still lists although its panel is gone.
constexpr int32 kClosedPanel = 90;

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "PanelModelsTest",
      {{kModelPanelBoss,
        "kModelPanelBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_IQZJOBSMODEL, kQZMJobsModelImpl}}}});
  return true;
}();

CQZJobTO Job(const char* id, const char* name) {
  CQZJobTO job;
  job.SetJobID(id);
  job.SetJobName(name);
  return job;
}

// "R" holds "C", which holds "G"; "S" stands alone.
K2Vector<CQZJobTO> Tree() {
  CQZJobTO child = Job("C", "Child");
  child.AddChildJob(Job("G", "Grandchild"));
  CQZJobTO root = Job("R", "Root");
  root.AddChildJob(child);
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(root);
  jobs.push_back(Job("S", "Single"));
  return jobs;
}

class PanelModelsTest : public qztest::ScopedTestUIPlugIn, public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    LogInToNewServer();
    workspace_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(workspace_);
  }
  void TearDown() override {
    CmdUtils::ProcessScheduledCmds();
    server_.reset();
  }

  // A jobs panel with its own model under `filterID`, listed by the UI.
  IQZJobsModel* AddPanel(int32 widgetID, const char* filterID) {
    return qztest::OpenJobsPanel(kModelPanelBoss, widgetID, filterID);
  }

  static bool Holds(IQZJobsModel* model, const char* jobID) {
    std::unique_ptr<CQZJobTO> job(model->FindJobInList(jobID));
    return job != nullptr;
  }
  // In the tree or kept for lookups beside it (a lookup also copies what
  // another model holds).
  static bool Knows(IQZJobsModel* model, const char* jobID) { return model->PeekJob(jobID) != nullptr; }

  int RequestsTo(const char* path) const {
    int count = 0;
    for (const auto& request : server_->Requests())
      if (request.path == path) ++count;
    return count;
  }

  InterfacePtr<IQZJobsModel> workspace_;
};

TEST_F(PanelModelsTest, RemovingJobsTakesThemAndTheirDescendantsFromEveryModel) {
  qztest::TestUI().panelIDs.push_back(kClosedPanel);  // first in the list, and skipped
  IQZJobsModel* myJobs = AddPanel(11, "MyJobsFilterID");
  IQZJobsModel* search = AddPanel(12, "Q-7");
  for (IQZJobsModel* model : {workspace_.get(), myJobs, search}) qztest::HoldJobs(model, Tree());

  K2Vector<PMString> ids;
  ids.push_back("C");
  utils_->RemoveJobs(ids);

  for (IQZJobsModel* model : {workspace_.get(), myJobs, search}) {
    EXPECT_FALSE(Holds(model, "C"));
    EXPECT_FALSE(Holds(model, "G")) << "a removed job's descendants go with it";
    EXPECT_TRUE(Holds(model, "R"));
    EXPECT_TRUE(Holds(model, "S"));
  }
  EXPECT_EQ(RequestsTo(qzserver::kJobDetailsPath), 0) << "jobs the models hold are not fetched";
}

// The jobs of a session that ended are no one's to see: the logout empties
// the workspace's list (through its controller), every panel's past a closed
// one and the scripts' list, and the next user's list holds only what the
// server lists for them.
TEST_F(PanelModelsTest, ALogoutLeavesNoJobOfTheEndedSessionInAnyModel) {
  LogInToNewServer([](qzserver::StandInServer& server) {
    // The world's jobs of user "2" are of the tenant "Tenant B & Co": hers.
    server.Data().users.push_back(qzserver::UserRecord{"bea", "bea", "2", "Bea Second", {{"Tenant B & Co", "22"}}});
  });
  IQZJobsModel* first = AddPanel(41, "MyJobsFilterID");
  qztest::TestUI().panelIDs.push_back(kClosedPanel);
  IQZJobsModel* second = AddPanel(42, "Q-7");
  InterfacePtr<IQZJobsModel> script(
      static_cast<IQZJobsModel*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSMODEL)));
  ASSERT_TRUE(script);
  prefs_->SetScriptJobsModel(script.get());
  const std::vector<IQZJobsModel*> models = {workspace_.get(), first, second, script.get()};
  for (IQZJobsModel* model : models) qztest::HoldJobs(model, Tree());

  utils_->Logout();

  for (size_t i = 0; i < models.size(); ++i) {
    EXPECT_TRUE(models[i]->GetJobList().empty()) << "model " << i;
    EXPECT_FALSE(Holds(models[i], "G")) << "model " << i;
  }

  ASSERT_TRUE(utils_->Login("bea", "bea", ""));
  workspace_->ListJobs(1, kTrue);
  EXPECT_FALSE(workspace_->GetJobList().empty()) << "the second user's own jobs are listed";
  for (size_t i = 0; i < models.size(); ++i)
    for (const char* old : {"R", "C", "G", "S"}) EXPECT_FALSE(Holds(models[i], old)) << "model " << i << ": " << old;
  prefs_->SetScriptJobsModel(nullptr);
}

// Fetched jobs reach every model and the panels hear of them; without the
// flag a job some model holds already is not fetched again.
TEST_F(PanelModelsTest, FetchedJobsReachEveryModelAndKnownOnesAreFetchedOnlyWhenAsked) {
  for (const char* id : {"61", "62"}) {
    qzserver::StoredJob job;
    job.id = id;
    job.name = std::string("Job ") + id;
    server_->Jobs().Put(job);
  }
  IQZJobsModel* panel = AddPanel(51, "MyJobsFilterID");
  const struct {
    int16 includeKnownJobs;
    std::string asked;  // the IDs the details request names
  } cases[] = {{0, "62"}, {1, "61,62"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.includeKnownJobs);
    workspace_->Clear();
    panel->Clear();
    qztest::HoldJobs(workspace_.get(), K2Vector<CQZJobTO>{Job("61", "Held")});
    CmdUtils::ProcessScheduledCmds();
    qztest::BroadcastRecorder recorder;
    server_->ClearRequests();

    utils_->FetchJobsAndUpdate(qztest::IDList({"61", "62"}), c.includeKnownJobs);

    std::vector<std::string> asked;
    for (const auto& request : server_->Requests())
      if (request.path == qzserver::kJobDetailsPath) asked.push_back(request.QueryValue("jobIdentifier"));
    EXPECT_EQ(asked, std::vector<std::string>{c.asked});
    for (IQZJobsModel* model : {workspace_.get(), panel}) EXPECT_TRUE(Knows(model, "62"));
    qztest::BroadcastRecorder::Drain();
    const auto delivered = recorder.Take();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].messageID, IQZJobsController::kJobsUpdatedMsg);
  }
}

TEST_F(PanelModelsTest, BroadcastingJobsUpdatesEveryPanelsModel) {
  qztest::TestUI().panelIDs.push_back(kClosedPanel);
  IQZJobsModel* first = AddPanel(21, "MyJobsFilterID");
  IQZJobsModel* second = AddPanel(22, "");

  utils_->Broadcast(-1, Tree());

  for (IQZJobsModel* model : {workspace_.get(), first, second}) {
    EXPECT_TRUE(Knows(model, "G"));
    EXPECT_TRUE(Knows(model, "S"));
  }
}

// A panel that is gone is passed over and the later panels still get the jobs;
// a panel without a filter (or with "0") shows no assignment list and is left
// alone; a saved query is asked again.
TEST_F(PanelModelsTest, NewAssignmentsReachEveryPanelWithAFilterPastAClosedOne) {
  qztest::TestUI().panelIDs.push_back(kClosedPanel);
  IQZJobsModel* myJobs = AddPanel(31, "MyJobsFilterID");
  IQZJobsModel* unfiltered = AddPanel(32, "");
  IQZJobsModel* zero = AddPanel(33, "0");
  IQZJobsModel* search = AddPanel(34, "Q-9");

  K2Vector<CQZJobTO> assigned;
  assigned.push_back(Job("N1", "New One"));
  server_->ClearRequests();
  utils_->UpdateAssignedJobs(assigned);

  EXPECT_TRUE(Knows(workspace_.get(), "N1"));
  EXPECT_TRUE(Knows(myJobs, "N1"));
  EXPECT_EQ(RequestsTo("/home/rest/query/runWithIdentifier.xml"), 1) << "the saved query runs again";
  EXPECT_FALSE(Holds(search, "N1"));
  EXPECT_FALSE(Holds(unfiltered, "N1"));
  EXPECT_FALSE(Holds(zero, "N1"));
}

TEST_F(PanelModelsTest, TheActiveDocumentPanelCountsAsFiltered) {
  IQZJobsModel* active = AddPanel(41, "");
  active->SetActiveDocFilterID("");
  EXPECT_FALSE(active->IsNoFilterSelected());
  EXPECT_TRUE(AddPanel(42, "")->IsNoFilterSelected());
  EXPECT_TRUE(AddPanel(43, "0")->IsNoFilterSelected());
  EXPECT_FALSE(AddPanel(44, "MyJobsFilterID")->IsNoFilterSelected());
}

TEST_F(PanelModelsTest, RefreshingListsTheWorkspaceAndEachPanelWithAFilter) {
  qztest::TestUI().panelIDs.push_back(kClosedPanel);
  AddPanel(51, "AllJobsFilterID");
  AddPanel(52, "");  // no filter: not refreshed
  AddPanel(53, "AllJobsFilterID");

  utils_->RefreshPanels();

  EXPECT_EQ(RequestsTo(qzserver::kJobsForUserPath), 1) << "the workspace's list of the user's jobs";
  EXPECT_EQ(RequestsTo(qzserver::kJobViewRootPath), 2) << "one tree for each All Jobs panel";
}

// Records by ID come from the workspace's model, in the order asked; a job it
// lacks is asked of the server, and left out when the server does not know it.
TEST_F(PanelModelsTest, RecordsByIDAreTheWorkspaceModelsInTheOrderAsked) {
  qztest::HoldJobs(workspace_.get(), Tree());
  K2Vector<PMString> ids;
  for (const char* id : {"S", "404", "G"}) ids.push_back(id);
  const K2Vector<CQZJobTO> jobs = utils_->BuildJobTOArray(ids);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].GetJobID().GetUTF8String(), "S");
  EXPECT_EQ(jobs[1].GetJobID().GetUTF8String(), "G") << "a job deep in the tree is found too";
  EXPECT_EQ(RequestsTo(qzserver::kJobDetailsPath), 1) << "only the job the model lacks is asked for";
}

}  // namespace

}  // namespace panel_models_test
