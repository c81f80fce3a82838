// Job and profile queries of the utility service: jobs by ID from the
// workspace jobs model, profiles from the stand-in server over HTTP.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "HostSession.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZServerFacade.h"
#include "IQZTransferData.h"
#include "ModelTestSupport.h"
#include "QZServices.h"
#include "QueryRoutes.h"
#include "StandInServer.h"
#include "TestSupport.h"

namespace {

using qztest::ToStrings;

using qztest::U8;

// Keeps the order and any repeats of the given list, so a comparison with its result also checks
// the reference order and a child listed twice.
std::vector<std::string> IDsOf(const K2Vector<CQZDNATO>& profiles) {
  std::vector<std::string> ids;
  for (const CQZDNATO& profile : profiles) ids.push_back(U8(profile.GetDNA_ID()));
  return ids;
}

class JobQueriesTest : public qztest::SessionTest {
 protected:
  // The server has to be running before its base URL is read, and the URL has to be in the
  // workspace's preferences before a test makes the first query. A failed assertion here keeps the
  // test body from running; TearDown still runs.
  void SetUp() override {
    server_ = std::make_unique<qzserver::StandInServer>(qzserver::StandInServer::Options{});
    server_->Start();
    InterfacePtr<IQZMPrefData> prefs = qztest::WorkspaceData<IQZMPrefData>();
    ASSERT_TRUE(prefs);
    prefs->SetServerURL(PMString(server_->BaseURL()));
    InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
    ASSERT_TRUE(facade);
    facade->SetConnected();
    ASSERT_TRUE(utils_);
  }
  void TearDown() override { server_.reset(); }

  // Matches the path alone; the query is kept apart in each record, so requests for different IDs
  // count together. The records are copies and stay as they are when further requests arrive.
  std::vector<qzserver::RecordedRequest> RequestsTo(const std::string& path) const {
    std::vector<qzserver::RecordedRequest> found;
    for (auto& r : server_->Requests())
      if (r.path == path) found.push_back(r);
    return found;
  }

  // A failed assertion leaves only this helper, not the test that called it: the test would go on
  // with a model that lacks the jobs.
  static void PutJobsIntoModel(const K2Vector<CQZJobTO>& jobs) {
    InterfacePtr<IQZJobsModel> jobsModel = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(jobsModel);
    jobsModel->UpdateJobs(jobs);
  }

  std::unique_ptr<qzserver::StandInServer> server_;
  // Fetched while the fixture is constructed, before SetUp runs; SetUp asserts that it was found.
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

TEST_F(JobQueriesTest, ProfilesOfTheTopLevelAndUnderAParent) {
  server_->Edit([](qzserver::ServerData& data) {
    // The last flag is set for "top1" and "parent", the two the top-level query must return. The
    // flag before it is set for "open" alone: its reference list names just "c1", yet all five
    // profiles come back as its possible children.
    data.profiles = {
        {"top1", "Top one", {}, false, true},
        {"parent", "Parent", {"c2", "nowhere", "c1", "c2"}, false, true},
        {"c1", "Child one", {}, false, false},
        {"c2", "Child two", {}, false, false},
        {"open", "Open", {"c1"}, true, false},
    };
  });
  EXPECT_EQ(IDsOf(utils_->GetProfileNames()), (std::vector<std::string>{"top1", "parent"}));
  const struct {
    const char* parent;
    std::vector<std::string> children;
  } cases[] = {
      {"", {"top1", "parent", "c1", "c2", "open"}},
      {"open", {"top1", "parent", "c1", "c2", "open"}},  // every profile may be a child
      {"parent", {"c2", "c1", "c2"}},                     // reference order; unknown references skipped
      {"c1", {}},
      {"unknown", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(IDsOf(utils_->GetChildProfiles(c.parent)), c.children) << c.parent;
  // One request for the top-level names and one for each of the five parents, the empty and the
  // unknown one included.
  EXPECT_EQ(RequestsTo(qzserver::kAllProfilesPath).size(), 6u) << "each call asks the server anew";
}

TEST_F(JobQueriesTest, ProfileDetailsAskWithAnEncodedID) {
  // Sent unencoded, this ID would fall apart at the "&": "id" would end before it and "c" would
  // arrive as a parameter of its own.
  server_->Edit([](qzserver::ServerData& data) { data.profiles = {{"a b&c=d", "Odd", {}, false, true}}; });
  EXPECT_EQ(U8(utils_->GetDNADetails("a b&c=d").GetDNA_name()), "Odd");
  const auto requests = RequestsTo(qzserver::kProfileDetailsPath);
  ASSERT_EQ(requests.size(), 1u);
  // Collects every value sent as "id", so a repeated parameter fails the comparison just as a cut
  // one does.
  std::vector<std::string> ids;
  for (const auto& item : requests[0].queryItems)
    if (item.first == "id") ids.push_back(item.second);
  EXPECT_EQ(ids, std::vector<std::string>{"a b&c=d"}) << requests[0].query;
  EXPECT_EQ(requests[0].queryItems.size(), 2u) << requests[0].query << ": the ID and the facade's correlation";

  EXPECT_TRUE(utils_->GetDNADetails("missing").GetDNA_ID().IsEmpty()) << "an unsuccessful reply";
  EXPECT_TRUE(utils_->GetDNADetails("").GetDNA_ID().IsEmpty());
  // The two are the odd ID and "missing": an unknown ID is still put to the server, an empty one
  // is answered without it.
  EXPECT_EQ(RequestsTo(qzserver::kProfileDetailsPath).size(), 2u) << "no request for the empty ID";
}

TEST_F(JobQueriesTest, WorkingFileNamesOfJobsByID) {
  // The extension is what follows the last dot, so "archive.tar.gz" gives "gz". A dot that starts
  // the name, as in ".profile", begins no extension.
  const struct {
    const char* id;
    const char* file;
    const char* extension;
  } cases[] = {{"J1", "story.icml", "icml"}, {"J2", "archive.tar.gz", "gz"}, {"J3", ".profile", ""},
               {"J4", "README", ""}};
  K2Vector<CQZJobTO> jobs;
  for (const auto& c : cases) {
    CQZJobTO job;
    job.SetJobID(c.id);
    job.SetTrueFileName(c.file);
    jobs.push_back(job);
  }
  PutJobsIntoModel(jobs);
  for (const auto& c : cases) {
    EXPECT_EQ(U8(utils_->GetWorkingFileExtension(c.id)), c.extension) << c.file;
    EXPECT_EQ(U8(utils_->GetJobTrueFileName(c.id)), c.file) << "the true file name, not a preview";
  }
  EXPECT_EQ(U8(utils_->GetJobTrueFileName("unknown")), "");
}

TEST_F(JobQueriesTest, HolderQuestionsByID) {
  InterfacePtr<IQZMPrefData> prefs = qztest::WorkspaceData<IQZMPrefData>();
  // The session's user is "me" with the ID "U-1". The jobs below carry the holder's ID as the
  // holder's name too, so only a comparison of IDs can find the user's own job.
  prefs->SetSessionInfo(
      "<ServerResponse><success>true</success><resultList><SessionInfoTO><userName>me</userName>"
      "<userID>U-1</userID></SessionInfoTO></resultList></ServerResponse>");
  K2Vector<CQZJobTO> jobs;
  // The empty holder makes the job "held-by-", which the model lists but nobody holds; it must be
  // told apart from "unknown", which the model does not list.
  for (const char* holder : {"U-1", "U-2", ""}) {
    CQZJobTO job;
    job.SetJobID(PMString(std::string("held-by-") + holder));
    CQZCheckOutBy by;
    by.SetCheckOutByID(holder);
    by.SetCheckOutByName(holder);
    job.SetCheckOutBy(by);
    jobs.push_back(job);
  }
  PutJobsIntoModel(jobs);
  // The states are 0 for a job the user holds, 1 for one held by somebody else, 2 for one nobody
  // holds and 3 for one not found.
  const struct {
    const char* id;
    bool checkedOut, canCheckIn;
    int32 state;
  } cases[] = {{"held-by-U-1", true, true, 0}, {"held-by-U-2", true, false, 1}, {"held-by-", false, false, 2},
               {"unknown", false, false, 3}};  // the model's answer for a job it cannot find
  for (const auto& c : cases) {
    EXPECT_EQ(utils_->IsJobCheckedOut(c.id), c.checkedOut ? kTrue : kFalse) << c.id;
    EXPECT_EQ(utils_->CanCheckIn(c.id), c.canCheckIn ? kTrue : kFalse) << c.id;
    EXPECT_EQ(utils_->GetJobCheckedoutState(c.id, 0, nullptr, kInvalidUID), c.state) << c.id;
  }
  HostSession::SetWorkspaceAvailable(false);
  // An expectation rather than an assertion, so that a failure still reaches the next line, which
  // makes the workspace available again.
  EXPECT_EQ(utils_->GetJobCheckedoutState("held-by-U-1", 0, nullptr, kInvalidUID), 2) << "no jobs model: nobody holds it";
  HostSession::SetWorkspaceAvailable(true);
  size_t logged = 0;
  for (const std::string& line :
       qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
    logged += line.find("INFO\t7QZUtils - GetJobCheckedoutState") != std::string::npos;
  // Four questions from the loop and one without a workspace make five. The other two queries in
  // the loop do not count, as the search text names GetJobCheckedoutState.
  EXPECT_EQ(logged, std::size(cases) + 1) << "every question is logged, with or without a model";
}

TEST_F(JobQueriesTest, ARunsEndClearsTheWorkspacesProgress) {
  InterfacePtr<IQZTransferData> progress = qztest::WorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA);
  ASSERT_TRUE(progress);
  CQZJobTO job;
  job.SetJobID("J1");
  job.SetTrueFileName("a.indd");
  job.SetTrueFileSize(10);
  ASSERT_TRUE(progress->AddDownload(job));
  // Shows that the download is listed first; otherwise the -1 after the clearing would prove
  // nothing.
  ASSERT_GE(progress->IsJobDownloading("J1"), 0);
  utils_->ClearWorkspaceTransferData();
  EXPECT_EQ(progress->IsJobDownloading("J1"), -1);
}

// A job without a version number is keyed by its ID alone. One with a version joins ID, version
// number and file name with "~": "J2", "3" and "a.indd" give "J2~3~a.indd".
TEST_F(JobQueriesTest, VersionKeys) {
  CQZJobTO plain;
  plain.SetJobID("J1");
  CQZJobTO version;
  version.SetJobID("J2");
  version.SetVersionNumber("3");
  version.SetTrueFileName("a.indd");
  EXPECT_EQ(ToStrings(utils_->GetJobVersionKeys(K2Vector<CQZJobTO>{plain, version})),
            (std::vector<std::string>{"J1", "J2~3~a.indd"}));
}

}  // namespace
