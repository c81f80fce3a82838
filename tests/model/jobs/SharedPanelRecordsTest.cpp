// "My Jobs" panels show the workspace's list of the user's jobs: they share
// its records instead of copying them (a hundred thousand jobs per panel
// otherwise). A change one panel's model makes to its own record must not
// show in the workspace or in another panel, while a change the model makes
// to a job everywhere (a broadcast) shows in every one of them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "CmdUtils.h"
#include "ComponentModel.h"
#include "IControlView.h"
#include "IQZJobsModel.h"
#include "ModelTestSupport.h"
#include "QZMID.h"
#include "TestUIFacade.h"

// Compiled in one batch with other test files: its names stay its own.
namespace shared_panel_records_test {

constexpr ClassID kSharingPanelBoss{0x1AA530};

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "SharedPanelRecordsTest",
      {{kSharingPanelBoss,
        "kSharingPanelBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl},
         {IID_IQZJOBSMODEL, kQZMJobsModelImpl},
         {IID_IQZGRIDCOLUMNINFO, kQZMJobsGridColumnInfoImpl}}}});
  return true;
}();

CQZJobTO Job(const char* id, const char* name) {
  CQZJobTO job;
  job.SetJobID(id);
  job.SetJobName(name);
  return job;
}

// "R" holds "C", which holds "G" and "H"; "S" stands alone.
K2Vector<CQZJobTO> Tree() {
  CQZJobTO child = Job("C", "Child");
  child.AddChildJob(Job("G", "Grandchild"));
  child.AddChildJob(Job("H", "Hatch"));
  CQZJobTO root = Job("R", "Root");
  root.AddChildJob(child);
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(root);
  jobs.push_back(Job("S", "Single"));
  return jobs;
}

// Two records share their values while their children live in one list.
bool Shared(IQZJobsModel* a, IQZJobsModel* b, const char* id) {
  const CQZJobTO* first = a->PeekJob(id);
  const CQZJobTO* second = b->PeekJob(id);
  return first && second && &first->GetChildJobs() == &second->GetChildJobs();
}

class SharedPanelRecordsTest : public qztest::ScopedTestUIPlugIn, public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    LogInToNewServer();
    workspace_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(workspace_);
    OpenPanels();
  }
  // The workspace holds the tree afresh and two new "My Jobs" panels list it.
  void OpenPanels() {
    workspace_->Clear();
    qztest::HoldJobs(workspace_.get(), Tree());
    first_ = qztest::OpenJobsPanel(kSharingPanelBoss, nextWidget_++, "MyJobsFilterID");
    second_ = qztest::OpenJobsPanel(kSharingPanelBoss, nextWidget_++, "MyJobsFilterID");
    for (IQZJobsModel* panel : {first_, second_}) panel->ListJobs(1, kFalse);
    CmdUtils::ProcessScheduledCmds();
  }
  void TearDown() override {
    CmdUtils::ProcessScheduledCmds();
    server_.reset();
  }

  InterfacePtr<IQZJobsModel> workspace_;
  IQZJobsModel* first_ = nullptr;
  IQZJobsModel* second_ = nullptr;
  int32 nextWidget_ = 61;
};

TEST_F(SharedPanelRecordsTest, MyJobsPanelsShareTheWorkspacesRecordsInsteadOfCopyingThem) {
  for (IQZJobsModel* panel : {first_, second_}) {
    EXPECT_EQ(panel->GetJobName("G"), PMString("Grandchild"));
    for (const char* id : {"R", "C"}) EXPECT_TRUE(Shared(workspace_.get(), panel, id)) << id;
  }
}

// Each change is made through the first panel's model only, to a job two
// levels down; the workspace and the second panel keep their values.
TEST_F(SharedPanelRecordsTest, AChangeThroughOnePanelsRecordStaysInThatPanel) {
  const struct {
    const char* name;
    std::function<void(IQZJobsModel*)> change;
    std::function<std::string(IQZJobsModel*)> read;
    std::string before;
    std::string after;
  } cases[] = {
      {"checked out by", [](IQZJobsModel* m) {
         CQZCheckOutBy holder;
         holder.SetCheckOutByName("Zoe Park");
         holder.SetCheckOutByID("U-zoe");
         m->SetJobCheckedOutBy("G", holder);
       },
       [](IQZJobsModel* m) { return m->GetCheckedOutByUserName("G").GetUTF8String(); }, "", "Zoe Park"},
      {"may confirm its close", [](IQZJobsModel* m) { m->SetCanConfirmForClose("G", 0); },
       [](IQZJobsModel* m) { return std::to_string(m->PeekJob("G")->CanConfirmForClose()); }, "1", "0"},
      {"record replaced", [](IQZJobsModel* m) { m->UpdateJob(Job("G", "Renamed")); },
       [](IQZJobsModel* m) { return m->GetJobName("G").GetUTF8String(); }, "Grandchild", "Renamed"},
      {"removed", [](IQZJobsModel* m) { m->RemoveJobs(qztest::IDList({"H"})); },
       [](IQZJobsModel* m) {
         std::unique_ptr<CQZJobTO> job(m->FindJobInList("H"));
         return std::string(job ? "held" : "gone");
       },
       "held", "gone"},
      {"sorted its own way", [](IQZJobsModel* m) { m->SetSortDirection("0x1a4f00kQZMColumnHeaderNameKey", 1); },
       [](IQZJobsModel* m) { return m->GetJobID(0, "C").GetUTF8String(); }, "G", "H"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPanels();
    for (IQZJobsModel* model : {workspace_.get(), first_, second_}) ASSERT_EQ(c.read(model), c.before);

    c.change(first_);

    EXPECT_EQ(c.read(first_), c.after);
    EXPECT_EQ(c.read(workspace_.get()), c.before) << "the workspace's record changed with the panel's";
    EXPECT_EQ(c.read(second_), c.before) << "the other panel's record changed with the first's";
    EXPECT_TRUE(Shared(workspace_.get(), second_, "C")) << "what the first panel wrote was its own copy";
  }
}

// One job to the model: a broadcast of its new record reaches every list,
// the panels' included, and the untouched records stay shared.
TEST_F(SharedPanelRecordsTest, AJobBroadcastToEveryModelShowsInEveryPanel) {
  K2Vector<CQZJobTO> changed;
  changed.push_back(Job("G", "Renamed"));

  utils_->Broadcast(-1, changed);

  for (IQZJobsModel* model : {workspace_.get(), first_, second_}) {
    EXPECT_EQ(model->GetJobName("G"), PMString("Renamed"));
    EXPECT_EQ(model->GetJobName("H"), PMString("Hatch"));
  }
  EXPECT_TRUE(Shared(workspace_.get(), first_, "S"));
}

}  // namespace shared_panel_records_test
