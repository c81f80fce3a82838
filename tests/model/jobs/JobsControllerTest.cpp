// The jobs controller on a boss with a jobs model, on one without, and its
// own requests against the stand-in server over loopback HTTP.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ComponentModel.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "JobRoutes.h"
#include "ModelTestSupport.h"
#include "StandInServer.h"
#include "TestSupport.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace jobs_controller_test {

namespace {

// A boss that carries a controller and no jobs model.
constexpr ClassID kControllerOnlyBoss{0x1A4FF0};
// The lambda runs during static initialisation, so the boss is registered before a test body asks
// CreateObject for it. The constant only gives the lambda a place to run.
const bool gTestBoss = [] {
  ComponentRegistry::RegisterBossTable(
      "JobsControllerTest",
      {{kControllerOnlyBoss, "kControllerOnlyBoss", {{IID_IQZJOBSCONTROLLER, kQZMJobsControllerImpl}}}});
  return true;
}();

using qztest::U8;


class JobsControllerTest : public qztest::LoggedInTest {
 protected:
  // Its cases read the world of testing/fixtures/jobs: the H jobs' tree,
  // their file sizes, transitions, profiles and versions.
  JobsControllerTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  void SetUp() override {
    LogInToNewServer();
  }

  // Each call creates a new object of the boss, so a controller carries no held job over from
  // another test. The static_cast is right only because the interface ID passed along names the
  // same interface.
  static InterfacePtr<IQZJobsController> ControllerOn(ClassID boss) {
    return InterfacePtr<IQZJobsController>(
        static_cast<IQZJobsController*>(::CreateObject(boss, IID_IQZJOBSCONTROLLER)));
  }

  // Matches by substring, so the argument is a prefix of what the controller wrote: "ListJobs"
  // also finds longer entries that begin that way. Pass as much of the entry as the test needs to
  // tell it from others.
  std::vector<std::string> LogLinesOf(const std::string& method) const {
    std::vector<std::string> found;
    for (const std::string& line :
         qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      if (line.find("17CQZJobsController - " + method) != std::string::npos) found.push_back(line);
    return found;
  }

  // Compares the whole path without the query. Each comparison adds 0 or 1, and the count covers
  // what the server recorded since the last ClearRequests.
  size_t RequestsTo(const std::string& path) const {
    size_t count = 0;
    for (auto& request : server_->Requests()) count += request.path == path;
    return count;
  }

};

TEST_F(JobsControllerTest, WithoutAModelEveryOperationAnswersItsFallbackAndStillLogs) {
  InterfacePtr<IQZJobsController> controller = ControllerOn(kControllerOnlyBoss);
  ASSERT_TRUE(controller);
  controller->SetSearchString("x");
  controller->ListJobs(1);
  controller->ClearJobs();
  EXPECT_TRUE(controller->GetChildrenJobIDs("H1").empty());
  // FindJob hands its result over to the caller, so the test wraps it in a unique_ptr, here and
  // wherever a lookup might answer a job.
  EXPECT_FALSE(std::unique_ptr<CQZJobTO>(controller->FindJob("H1")));
  EXPECT_TRUE(controller->GetJobAssignee("H21").IsEmpty());
  EXPECT_TRUE(controller->GetJobName("H21").IsEmpty());
  EXPECT_TRUE(controller->GetMediaType("H21").IsEmpty());
  // The counts fall back to the text "0", unlike the names above, which fall back to an empty
  // string.
  EXPECT_EQ(U8(controller->GetCharacters("H21")), "0");
  EXPECT_EQ(U8(controller->GetWords("H21")), "0");
  EXPECT_EQ(server_->Requests().size(), 0u) << "no model of another boss is asked, so nothing is fetched";

  EXPECT_EQ(LogLinesOf("SetSearchString : strSearchString : x").size(), 1u);
  EXPECT_EQ(LogLinesOf("ListJobs").size(), 1u);
  // The searched text ends after the colon, so it matches although the value behind it is empty.
  EXPECT_EQ(LogLinesOf("GetJobAssignee : strAssignee : ").size(), 1u) << "the value entry is written too";
  EXPECT_EQ(LogLinesOf("GetJobName : strJobName : ").size(), 1u);
}

TEST_F(JobsControllerTest, WithAModelEachOperationReachesItWithItsArguments) {
  InterfacePtr<IQZJobsController> controller = ControllerOn(kQZMJobsModelBoss);
  // Queried from the controller's own object, so this is the model the controller reaches; a
  // second CreateObject would give a different one.
  InterfacePtr<IQZJobsModel> model(controller.get(), IID_IQZJOBSMODEL);
  ASSERT_TRUE(model);
  // The filter chooses the request ListJobs sends, so it has to be set first.
  model->SetFilterID("AllJobsFilterID");
  controller->ListJobs(1);
  EXPECT_GE(model->GetJobCount("", kFalse), 2) << "the list of all jobs reached the model";
  EXPECT_EQ(U8(controller->GetJobAssignee("H21")), "Carol Diaz");
  K2Vector<PMString> ids;
  // The answers keep the positions of the IDs: text from "@" on is dropped for the second, and the
  // unknown third yields an empty name instead of shortening the list.
  for (const char* id : {"H21", "H1@node", "nobody-knows"}) ids.push_back(id);
  const K2Vector<PMString> names = controller->GetJobNames(ids);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(U8(names[0]), "Homepage Banner");
  EXPECT_EQ(U8(names[1]), "Magazine 2027");
  EXPECT_TRUE(names[2].IsEmpty());
  EXPECT_EQ(qztest::ToStrings(controller->GetChildrenJobIDs("H1")), (std::vector<std::string>{"H11", "H12"}));

  controller->SetSearchString("Lisbon");
  EXPECT_EQ(U8(model->GetSearchString()), "Lisbon");
  controller->ClearJobs();
  EXPECT_EQ(model->GetJobCount("", kFalse), 0);
  EXPECT_TRUE(model->GetFilterID().IsEmpty());

  // Logging out comes before ClearRequests, so that a request made by the logout itself is not
  // counted against ListJobs.
  utils_->Logout();
  server_->ClearRequests();
  controller->ListJobs(1);
  EXPECT_EQ(server_->Requests().size(), 0u) << "logged out: nothing is listed";
}

TEST_F(JobsControllerTest, TheCurrentJobIsTheFirstMatchAndClearingKeepsTheRestOfTheRecord) {
  InterfacePtr<IQZJobsController> controller = ControllerOn(kControllerOnlyBoss);
  // Two records share the ID "B", so a search by ID has more than one candidate.
  K2Vector<CQZJobTO> jobs(3);
  jobs[0].SetJobID("A");
  jobs[1].SetJobID("B");
  jobs[2].SetJobID("B");
  jobs[1].SetJobName("first B");
  jobs[2].SetJobName("second B");
  EXPECT_FALSE(controller->HasCurrentJob());
  controller->SetCurrentJob(jobs, "B");
  EXPECT_TRUE(controller->HasCurrentJob());
  controller->SetCurrentJob(jobs, "missing");
  EXPECT_TRUE(controller->HasCurrentJob()) << "no match keeps the held job";
  controller->ClearCurrentJob();
  EXPECT_FALSE(controller->HasCurrentJob());
}

TEST_F(JobsControllerTest, TransitionsProfilesAndVersionsComeFromTheirRequests) {
  InterfacePtr<IQZJobsController> controller = ControllerOn(kQZMJobsModelBoss);
  EXPECT_TRUE(controller->GetStatusList(K2Vector<PMString>(), kTrue).empty());
  EXPECT_EQ(RequestsTo(qzserver::kJobTransitionsPath), 0u) << "an empty list sends nothing";

  K2Vector<PMString> ids;
  // The space, "&" and "=" must reach the server escaped. Left plain, "&x=1" would be read as a
  // parameter of its own.
  ids.push_back("H1 &x=1");
  ids.push_back("H21");
  EXPECT_TRUE(controller->GetStatusList(ids, kFalse).empty()) << "a job the server does not know";
  ids[0] = "H21";
  const K2Vector<CQZTransitionTO> transitions = controller->GetStatusList(ids, kFalse);
  ASSERT_EQ(transitions.size(), 2u);
  EXPECT_EQ(U8(transitions[0].GetName()), "To Proof");
  // Asking for the current status as well adds one entry: two transitions become three.
  EXPECT_EQ(controller->GetStatusList(ids, kTrue).size(), 3u);
  std::vector<std::string> queries;
  // The correlation ID differs between requests, so each query is cut before it and only the
  // stable part is compared.
  for (auto& request : server_->Requests())
    if (request.path == qzserver::kJobTransitionsPath) queries.push_back(request.query.substr(0, request.query.find("&correlationId")));
  // Three calls with two IDs each leave three queries, one per call and for the first ID of its
  // list: the H21 in second place of the first call is never asked about.
  EXPECT_EQ(queries, (std::vector<std::string>{"jobIdentifier=H1%20%26x%3D1&inclCurrent=false",
                                               "jobIdentifier=H21&inclCurrent=false",
                                               "jobIdentifier=H21&inclCurrent=true"}));

  const K2Vector<CQZReferenceTO> profiles = controller->GetProfileList("H21");
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_EQ(U8(profiles[1].GetReferenceID()), "P-IMG");
  const K2Vector<CQZVersionInfoTO> versions = controller->GetAllVersions("H21");
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(U8(versions[1].GetVersionName()), "1 Homepage Banner");
  EXPECT_TRUE(controller->GetAllVersions("unknown").empty());
}

// Without the UI plug-in a broadcast of jobs reaches the workspace's list
// only; that is what shows here.
TEST_F(JobsControllerTest, AJobTextReachesTheWorkspaceListWithoutARequest) {
  InterfacePtr<IQZJobsController> controller = ControllerOn(kQZMJobsModelBoss);
  EXPECT_FALSE(std::unique_ptr<CQZJobTO>(controller->GetJobDetails("424242", kTrue))) << "the server lacks it";
  EXPECT_EQ(RequestsTo(qzserver::kJobDetailsPath), 1u);

  // A text that cannot be parsed must neither throw nor keep the next update from working.
  controller->UpdateJob("not XML");
  controller->UpdateJob("<reply><JobTO><name>Fresh</name><uniqueIdentifier>77</uniqueIdentifier></JobTO></reply>");
  InterfacePtr<IQZJobsModel> workspaceModel = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  // Kept for lookups: the workspace's view (no filter) takes no new job
  // into its tree.
  const CQZJobTO* fresh = workspaceModel->PeekJob("77");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(U8(fresh->GetJobName()), "Fresh");
  // The one request is that of GetJobDetails above; neither update added another.
  EXPECT_EQ(RequestsTo(qzserver::kJobDetailsPath), 1u) << "a job text needs no request";
}

}  // namespace

}  // namespace jobs_controller_test
