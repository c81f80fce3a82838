// The jobs placed in a layout job's open document, as job records: the
// records the workspace holds, the others asked of the server.
#include <algorithm>
#include <string>
#include <vector>

#include "HostLayout.h"
#include "StoryJobSupport.h"

namespace {

using namespace storytest;

class PlacedJobsForJobTest : public StoryJobTest {
 protected:
  void SetUp() override {
    StoryJobTest::SetUp();
    // The layout L1 and the story ST1 are in the workspace; P1 and P2 only
    // on the server.
    SeedJobList({"L1"}, {kStory});
    for (const char* id : {"7001", "7002"}) {
      StoredJob job;
      job.id = id;
      job.name = std::string("Placed ") + id;
      job.statusID = job.statusName = "OPEN";
      server_->Jobs().Put(job);
      server_->Jobs().AddRevision(id, std::string(id) + ".jpg", "jpg", kServerFileTimeMs);
    }
  }

  // An open layout of the job placing the given jobs, one link each, in
  // that order.
  UIDRef Layout(const char* jobID, const std::vector<const char*>& placed) {
    const UIDRef doc = documents_list_->NewDoc(std::string(jobID) + ".indd");
    InstantiateInterface<IScriptLabel>(doc)->SetTag("com.corvash.quzara.jobid", jobID);
    const UIDRef page(doc.GetDataBase(), InstantiateInterface<IPageList>(doc)->GetNthPageUID(0));
    for (const char* id : placed) {
      UID link;
      HostLayout::PlaceFile(page, PMRect(0, 0, 50, 50), URI(std::string("weblink://") + id + "/" + id + ".jpg"), &link);
      InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), link))->SetTag("com.corvash.quzara.jobid", id);
    }
    return doc;
  }

  std::vector<std::string> Names(const K2Vector<CQZJobTO>& jobs) {
    std::vector<std::string> names;
    for (const CQZJobTO& job : jobs) names.push_back(U8(job.GetJobID()) + ":" + U8(job.GetJobName()));
    return names;
  }

  // ERROR lines of the model log that hold the text.
  size_t ErrorLines(const std::string& text) {
    const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find("ERROR") != std::string::npos && line.find(text) != std::string::npos;
    }));
  }

  InterfacePtr<IQZMDocumentUtils> docUtils_{QZServices::DocumentUtils()};
  InterfacePtr<IQZJobsModel> model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
};

std::vector<std::string> DetailsAskedFor(const qzserver::StandInServer& server) {
  std::vector<std::string> asked;
  for (const auto& request : server.Requests())
    if (request.path == "/home/rest/job/details.xml")
      for (const auto& item : request.queryItems)
        if (item.first == "jobIdentifier") asked.push_back(item.second);
  return asked;
}

// The layout's placed jobs in link order, each once: those the workspace
// holds as it holds them, the others as the server has them now. A job the
// server does not know is no placed job; read-only copies of the layout and
// layouts of other jobs are passed over.
TEST_F(PlacedJobsForJobTest, PlacedJobsComeFromTheWorkspaceOrTheServer) {
  const UIDRef copy = Layout("L1", {"7001"});
  InstantiateInterface<IScriptLabel>(copy)->SetTag("com.corvash.quzara.readOnly", "true");
  Layout("L2", {"7001"});
  Layout("L1", {"7002", kStory, "7001", "7002", "7999"});
  server_->ClearRequests();
  EXPECT_EQ(Names(docUtils_->GetPlacedJobsForJob("L1")),
            (std::vector<std::string>{"7002:Placed 7002", "ST1:Job ST1", "7001:Placed 7001"}));
  EXPECT_EQ(DetailsAskedFor(*server_), (std::vector<std::string>{"7002", "7001", "7999"}))
      << "the workspace's own job is not asked for";
}

TEST_F(PlacedJobsForJobTest, NoDocumentOrNoPlacedJobsIsAnEmptyList) {
  Layout("L1", {});
  const UIDRef copy = Layout("L2", {"7001"});
  InstantiateInterface<IScriptLabel>(copy)->SetTag("com.corvash.quzara.readOnly", "true");
  server_->ClearRequests();
  for (const char* jobID : {"L1", "L2", "L3", ""}) {
    SCOPED_TRACE(jobID);
    EXPECT_TRUE(docUtils_->GetPlacedJobsForJob(jobID).empty());
  }
  EXPECT_TRUE(DetailsAskedFor(*server_).empty());
}

// A server that cannot answer makes the question fail with its message;
// no list is given that would pass for the layout's placed jobs, and the
// failure is not remembered. A reply that reports failure is written to
// the log as an error and leaves its job out, as every details request does.
TEST_F(PlacedJobsForJobTest, AFailingServerIsReportedNotAnEmptyList) {
  Layout("L1", {kStory, "7001"});
  const struct {
    const char* what;
    qzserver::Fault fault;
    const char* thrown;  // part of the exception's text; nullptr: nothing thrown
  } rows[] = {
      // The page is not shown: the plain message with the status is.
      {"a proxy's error page", qzserver::Fault{502, "<html>bad gateway</html>", "text/html"},
       "0x1a4f00kHTTPServerErrorKey502"},
      {"a cut connection", [] { qzserver::Fault f; f.closeConnection = true; return f; }(), "ConnectionCut"},
      {"a reply that is no XML", qzserver::Fault{200, "garbage", "text/plain"}, "garbage"},
      {"a failed reply",
       qzserver::Fault{200, "<ServerResponse><success>false</success><errorCode>77</errorCode><message>No way</message>"
                            "</ServerResponse>"},
       nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    server_->SetFault("/home/rest/job/details.xml", row.fault);
    const size_t errorsBefore = ErrorLines("No way");
    if (row.thrown) {
      try {
        const K2Vector<CQZJobTO> jobs = docUtils_->GetPlacedJobsForJob("L1");
        ADD_FAILURE() << "answered " << jobs.size() << " jobs";
      } catch (const std::exception& failure) {
        EXPECT_NE(std::string(failure.what()).find(row.thrown), std::string::npos) << failure.what();
      }
    } else {
      EXPECT_EQ(Names(docUtils_->GetPlacedJobsForJob("L1")), std::vector<std::string>{"ST1:Job ST1"});
      EXPECT_EQ(ErrorLines("No way"), errorsBefore + 1);
    }
    server_->ClearFaults();
    EXPECT_EQ(Names(docUtils_->GetPlacedJobsForJob("L1")),
              (std::vector<std::string>{"ST1:Job ST1", "7001:Placed 7001"}));
    // The next row asks the server again.
    model_->Create(PMString(("<ServerResponse><success>true</success><resultList>" +
                             qzserver::JobStore::JobXml(*server_->Jobs().Get(kStory)) + "</resultList></ServerResponse>")
                                .c_str()));
  }
}

}  // namespace
