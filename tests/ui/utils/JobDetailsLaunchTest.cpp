// Opening the job-details dialog for the rest of the UI: its title for each
// kind of use, the refresh a check-in asks for before the dialog, and the
// server's kept refusal shown once and forgotten.
#include <gtest/gtest.h>

#include <string>

#include "HostAlerts.h"
#include "CJobsUIUtils.h"
#include "CmdUtils.h"
#include "HostUIUser.h"
#include "QZMID.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "ServerEnvelope.h"
#include "UITestSupport.h"
#include "jobs/JobStateTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_details_launch_test {

class UIJobDetailsLaunchTest : public qztest::JobStateTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    JobStateTest::SetUp();
    for (const char* id : {"P", "C"}) Seed(id, "");
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    qztest::HoldJobs(model.get(), Records({"P", "C"}));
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
};

TEST_F(UIJobDetailsLaunchTest, TheTitleShowsThePathTheDialogWorksAt) {
  const std::string pathP = Record("P").GetJobPath("/").GetUTF8String();
  const std::string pathC = Record("C").GetJobPath("/").GetUTF8String();
  ASSERT_FALSE(pathP.empty());
  // The title says what the dialog does: a check-in is not shown as plain
  // job details.
  const struct {
    int32 type;
    std::string title;
  } cases[] = {{0, "New Job"},
               {1, "New Job"},
               {2, "New Job"},
               {3, "New Child Job - " + pathP + "/"},
               {5, "New Child Job - " + pathP + "/"},
               {6, "Edit Job - " + pathC},
               {7, "Edit Job - " + pathC},
               {8, "Check In - " + pathC},
               {9, "Check In - " + pathC},
               {12, "Job details"}};
  for (const auto& c : cases) {
    const PMString title = CJobsUIUtils::GetJobDlgTitle(c.type, PMString("C"), PMString("P"), nullptr);
    EXPECT_EQ(title.GetUTF8String(), c.title) << "type " << c.type;
  }
}

// A check-in shows the job as the server has it now: the job is fetched
// again before the dialog, even when the dialog then cannot open.
TEST_F(UIJobDetailsLaunchTest, ACheckInRefreshesTheJobBeforeTheDialog) {
  EXPECT_EQ(CJobsUIUtils::OpenJobDetailsDlg(8, nullptr, PMString("C"), PMString(), UIDRef(), PMString()), 0);
  EXPECT_GE(Count("/home/rest/job/details.xml"), 1u);
  server_->ClearRequests();
  EXPECT_EQ(CJobsUIUtils::OpenJobDetailsDlg(6, nullptr, PMString("C"), PMString(), UIDRef(), PMString()), 0);
  EXPECT_EQ(Count("/home/rest/job/details.xml"), 0u) << "an edit opens on what the model holds";
}

TEST_F(UIJobDetailsLaunchTest, TheKeptRefusalIsShownOnceAndForgotten) {
  utils_->CreateServerResponseData(PMString(qzserver::ErrorEnvelopeXml(500, "The name is taken.").c_str()),
                                   IID_IQZSERVERERRORRESPONSEDATA);
  HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, nullptr, kOKButtonWidgetID});
  CJobsUIUtils::ShowErrorMessage();
  auto record = HostUIUser::GetRecord();
  ASSERT_EQ(record.size(), 1u);
  EXPECT_NE(record[0].dumpWhenOpened.find("The name is taken."), std::string::npos);
  EXPECT_TRUE(utils_->GetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA).IsEmpty());

  HostUIUser::ClearRecord();
  CJobsUIUtils::ShowErrorMessage();
  EXPECT_TRUE(HostUIUser::GetRecord().empty()) << "nothing kept: nothing shown";
}

TEST_F(UIJobDetailsLaunchTest, SavingGoesToTheWorkspacesController) {
  std::unique_ptr<CQZJobTO> job(CJobsUIUtils::FetchJobDetails(PMString("C")));
  ASSERT_TRUE(job);
  job->SetJobName(PMString("Renamed C"));
  EXPECT_TRUE(CJobsUIUtils::SaveJobName(job.get(), nullptr, 2));
  EXPECT_EQ(Store().Get("C")->name, "Renamed C");

  // A rename the model refuses (the job is deleted on the server) is answered
  // as refused, so that the panel does not show the name as saved.
  Store().Update("C", [](qzserver::StoredJob& stored) { stored.deleted = true; });
  job->SetJobName(PMString("Renamed again"));
  HostAlerts::SetDefaultAnswer(HostAlerts::Answer{HostAlerts::kOK, {}});
  EXPECT_FALSE(CJobsUIUtils::SaveJobName(job.get(), nullptr, 2));
  EXPECT_EQ(Store().Get("C")->name, "Renamed C");
}

}  // namespace job_details_launch_test
